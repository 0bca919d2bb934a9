// The hidapi backend on this machine, which has no instrument attached: listing works and finds no
// instrument, opening a path that does not exist fails cleanly, and the link searches without error.
#include "instrument/CCommUSB.h"
#include "platform/HidApiBackend.h"
#include "records/CConfiguration.h"
#include "records/CLogFile.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(HidApiBackend, EnumeratesWithoutAnInstrument)
{
    HidApiBackend backend;
    ASSERT_TRUE(backend.ready());
    const std::vector<HidDeviceInfo> devices = backend.enumerate();
    const bool instrumentAttached = std::any_of(devices.begin(), devices.end(), [](const HidDeviceInfo& d) {
        return d.vendorId == quint32(CCommUSB::DefaultVendorID) && d.productId == quint32(CCommUSB::InstrumentProductID);
    });
    if (instrumentAttached)
        GTEST_SKIP() << "an instrument is attached to this machine";
    for (const HidDeviceInfo& d : devices) {
        EXPECT_FALSE(d.path.isEmpty());
        EXPECT_EQ(d.inputReportLength, 65);
        EXPECT_EQ(d.outputReportLength, 65);
    }
    EXPECT_FALSE(backend.open(QStringLiteral("/dev/hidraw-no-such-node")));
    EXPECT_FALSE(backend.open(QString()));

    struct Link {
        TestEnvironment env;
        CLogFile log {env.services, configuration};
        CConfiguration configuration {env.services, log};
        LogCapture capture {log};
        CCommUSB link {env.services.scheduler, log, configuration};
    } usb;
    usb.link.setHidBackend(&backend);
    EXPECT_FALSE(usb.link.EnsureConnected());
    EXPECT_TRUE(usb.capture.lines.isEmpty());
}
