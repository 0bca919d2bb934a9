// The hidapi backend on this machine, which has no instrument attached: listing works and finds no
// instrument, opening a path that does not exist fails cleanly, and the link searches without error.
// And the choice between it and the simulated instrument by VEXA_INSTRUMENT.
#include "instrument/CCommUSB.h"
#include "platform/HidApiBackend.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "sim/HidBackendChoice.h"
#include "sim/SimulatedHidBackend.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

// Asks the real hidapi backend on this machine to list devices, open bad paths and let the link
// search, expecting no instrument to be found and nothing to be logged.
TEST(HidApiBackend, EnumeratesWithoutAnInstrument)
{
    HidApiBackend backend;
    ASSERT_TRUE(backend.ready());
    const std::vector<HidDeviceInfo> devices = backend.enumerate();
    // A real instrument on this machine would make the no-instrument expectations below untrue, so
    // the test is skipped instead.
    const bool instrumentAttached = std::any_of(devices.begin(), devices.end(), [](const HidDeviceInfo& d) {
        return d.vendorId == quint32(CCommUSB::DefaultVendorID) && d.productId == quint32(CCommUSB::InstrumentProductID);
    });
    if (instrumentAttached)
        GTEST_SKIP() << "an instrument is attached to this machine";
    for (const HidDeviceInfo& d : devices) {
        EXPECT_FALSE(d.path.isEmpty());
        // Any other HID device listed must still report 65-byte reports both ways.
        EXPECT_EQ(d.inputReportLength, 65);
        EXPECT_EQ(d.outputReportLength, 65);
    }
    // Both a path with no node and an empty path must give no handle.
    EXPECT_FALSE(backend.open(QStringLiteral("/dev/hidraw-no-such-node")));
    EXPECT_FALSE(backend.open(QString()));

    struct Link {
        TestEnvironment env;
        CLogFile log {env.services, configuration};
        CConfiguration configuration {env.services, log};
        // The capture is built on the log before the link, so every line the link's search writes
        // is caught and checked below.
        LogCapture capture {log};
        CCommUSB link {env.services.scheduler, env.services.clock, log, configuration};
    } usb;
    usb.link.setHidBackend(&backend);
    EXPECT_FALSE(usb.link.EnsureConnected());
    EXPECT_TRUE(usb.capture.lines.isEmpty());
}

TEST(HidBackendChoice, TheSimulatorOnlyWhenTheEnvironmentAsksForIt)
{
    ScopedEnvironment environment;
    ManualClock clock;
    struct Case { const char* value; bool simulator; };
    // Only "simulator" picks the simulator; "hidapi", an empty value and no value at all (null)
    // each give the hidapi backend.
    const Case cases[] = {{"simulator", true}, {"hidapi", false}, {"", false}, {nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        environment.set("VEXA_INSTRUMENT", c.value);
        const std::unique_ptr<HidBackend> backend = chooseHidBackend(clock);
        auto* simulated = dynamic_cast<SimulatedHidBackend*>(backend.get());
        EXPECT_EQ(simulated != nullptr, c.simulator);
        EXPECT_EQ(dynamic_cast<HidApiBackend*>(backend.get()) != nullptr, !c.simulator);
        if (simulated) {
            // The simulator lists exactly one device.
            EXPECT_EQ(simulated->enumerate().size(), 1u);
        }
    }
}
