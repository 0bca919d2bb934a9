// The error monitor end to end: the simulated instrument's faults (missing sensors, high pressure,
// overtemperature, a lost valve, the HPLC data system in error) reach it through the USB link and the
// instrument model in virtual time.
#include "MonitorRig.h"

#include "instrument/OperatingMode.h"
#include "platform/RegKey.h"
#include "sim/SimProtocol.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

namespace {
using M = cErrorMessagesDialog;
using Positions = std::set<int>;

// The same suffix as in the dialog tests, appended to each shown list and journal entry.
const QString Disabled = "\n\nInstrument was Disabled";

struct MonitorOnSimulator : ::testing::Test {
    // Takes the caller's source location by default and hands it to lastOf, so a failure can point
    // at the test line.
    RecordingBanner::Shown lastBanner(std::source_location at = std::source_location::current()) const
    {
        return lastOf(rig.frame.screen.history, at);
    }

    MonitorRig rig;
    // Members are built in order of declaration, so rig exists before these references into it are
    // bound.
    SimulatedInstrument& sim = rig.sim();
    CQuellantAPI& model = rig.model();
};
} // namespace

TEST_F(MonitorOnSimulator, MissingTemperatureSensorDoesNotHideHighPressure)
{
    sim.setTemperatureSensorMissing(SimProtocol::ColumnHeater, true);
    sim.pump(0).setPressure(495.0);
    // Faults are set before connecting, so the first status already carries them.
    ASSERT_TRUE(rig.connect());
    // The link counter never counts with a temperature at -1000; the monitor runs all the same.
    EXPECT_FALSE(model.bCommunicating());

    EXPECT_TRUE(rig.tick());
    // Both are latched, but the banner shows the pressure alarm, not the sensor fault.
    EXPECT_EQ(rig.latched(), (Positions {M::ColumnTempSensorError, M::HighPressurePump1}));
    EXPECT_EQ(lastBanner().text, "HIGH PRESSURE ON PUMP1");
    EXPECT_EQ(lastBanner().type, ScreenBanner::TypeAlarm);
    EXPECT_EQ(rig.errorList.shownTexts, QStringList {"High Pressure on Pump1" + Disabled});
    EXPECT_EQ(rig.journalEntries(), QStringList {"High Pressure on Pump1" + Disabled});

    // The pressure falls: the alarm ends, the sensor's latch keeps a plain banner up.
    sim.pump(0).setPressure(20.0);
    // The first tick may still read a status asked for before the change; the second must raise
    // nothing.
    rig.tick();
    EXPECT_FALSE(rig.tick());
    EXPECT_EQ(rig.active(), Positions {});
    EXPECT_EQ(lastBanner().text, "HIGH PRESSURE ON PUMP1");
    EXPECT_EQ(lastBanner().type, ScreenBanner::TypePlain);
}

TEST_F(MonitorOnSimulator, MissingSensorsOnlyLatch)
{
    struct Case {
        const char* name;
        std::function<void(SimulatedInstrument&)> fault;
        bool single;
        Positions latched;
        QString banner;
    };
    // single marks a one-pump instrument; an empty banner means no banner is expected at all.
    const Case cases[] = {
        {"pump 1 transducer", [](SimulatedInstrument& s) { s.setPressureSensorMissing(0, true); }, false,
         {M::Transducer1NotConnected}, "TRANSDUCER1 NOT CONNECTED"},
        {"pump 2 transducer", [](SimulatedInstrument& s) { s.setPressureSensorMissing(1, true); }, false,
         {M::Transducer2NotConnected}, "TRANSDUCER2 NOT CONNECTED"},
        {"one-pump instrument", [](SimulatedInstrument& s) { s.setOnePumpSystem(true); }, true, {}, ""},
        {"reactor sensor", [](SimulatedInstrument& s) { s.setTemperatureSensorMissing(SimProtocol::ReactorHeater, true); },
         false, {M::ReactorTempSensorError}, "REACTOR TEMP SENSOR ERROR"},
        {"both temperature sensors",
         [](SimulatedInstrument& s) {
             s.setTemperatureSensorMissing(SimProtocol::ReactorHeater, true);
             s.setTemperatureSensorMissing(SimProtocol::ColumnHeater, true);
         },
         false, {M::ColumnTempSensorError, M::ReactorTempSensorError}, "REACTOR TEMP SENSOR ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case, so no latch carries over from the case before.
        MonitorRig fresh;
        c.fault(fresh.sim());
        // Set before connect, like the simulator's own one-pump flag.
        fresh.singlePump = c.single;
        ASSERT_TRUE(fresh.connect());

        // Five ticks, none raising an error; the banner history below then holds one banner per
        // tick, five in all.
        EXPECT_FALSE(fresh.tickFor(5));
        EXPECT_EQ(fresh.latched(), c.latched);
        EXPECT_EQ(fresh.active(), Positions {});
        EXPECT_TRUE(fresh.errorList.shownTexts.isEmpty());
        EXPECT_TRUE(fresh.journalEntries().isEmpty());
        if (c.banner.isEmpty()) {
            EXPECT_TRUE(fresh.frame.screen.history.empty());
        } else {
            // ASSERT so back() is never called on a short history.
            ASSERT_EQ(fresh.frame.screen.history.size(), 5u);
            EXPECT_EQ(fresh.frame.screen.history.back().text, c.banner);
            EXPECT_EQ(fresh.frame.screen.history.back().type, ScreenBanner::TypePlain);
        }
    }
}

TEST_F(MonitorOnSimulator, OvertemperatureRaisesAndClears)
{
    ASSERT_TRUE(rig.connect());
    sim.heater(SimProtocol::ColumnHeater).setTemperature(85.0);
    sim.heater(SimProtocol::ReactorHeater).setTemperature(145.0);
    // Discards a possibly stale status, so the next tick sees both temperatures.
    rig.tick(); // the status asked for before the change may still be on its way
    EXPECT_TRUE(rig.tick());
    EXPECT_EQ(rig.active(), (Positions {M::ColumnTempAtMax, M::ReactorTempAtMax}));
    EXPECT_EQ(lastBanner().text, "COLUMN TEMP AT MAX");
    EXPECT_EQ(rig.errorList.shownTexts, QStringList {"Column Temp at MAX\nReactor Temp at MAX" + Disabled});

    sim.heater(SimProtocol::ColumnHeater).setTemperature(40.0);
    rig.tickFor(2);
    EXPECT_EQ(rig.active(), (Positions {M::ReactorTempAtMax}));
    sim.heater(SimProtocol::ReactorHeater).setTemperature(60.0);
    EXPECT_FALSE(rig.tickFor(2));
    EXPECT_EQ(rig.active(), Positions {});
    // Both overtemperatures were raised in one tick, so the journal holds a single entry.
    EXPECT_EQ(rig.journalEntries().size(), 1);
}

TEST_F(MonitorOnSimulator, LostValveIsRaisedAfter23SecondsAndClearedWhenFound)
{
    ASSERT_TRUE(rig.connect());
    EXPECT_FALSE(rig.tick());
    sim.valve(0).setFault(SimulatedValve::Fault::Lost);
    // Whichever second the status shows it first, nothing is raised within 23 s.
    EXPECT_FALSE(rig.tickFor(23));
    EXPECT_EQ(rig.latched(), Positions {});
    EXPECT_TRUE(rig.tickFor(2));
    EXPECT_EQ(rig.active(), Positions {M::Valve1Lost});
    EXPECT_EQ(lastBanner().text, "VALVE1 LOST");
    EXPECT_EQ(rig.errorList.shownTexts, QStringList {"Valve1 Lost" + Disabled});

    sim.valve(0).setFault(SimulatedValve::Fault::None);
    rig.tick();
    EXPECT_FALSE(rig.tick());
    EXPECT_EQ(rig.active(), Positions {});
}

TEST_F(MonitorOnSimulator, ValveTwoOfAOnePumpInstrumentIsNeverLost)
{
    sim.setOnePumpSystem(true);
    sim.valve(1).setFault(SimulatedValve::Fault::Lost);
    rig.singlePump = true;
    ASSERT_TRUE(rig.connect());
    // A full minute with valve 2 lost still latches nothing.
    EXPECT_FALSE(rig.tickFor(60));
    EXPECT_EQ(rig.latched(), Positions {});
}

TEST_F(MonitorOnSimulator, StatusFlowIsCountedWithoutTheTemperaturesAndResetLikeTheLinkCounter)
{
    sim.setTemperatureSensorMissing(SimProtocol::ReactorHeater, true);
    ASSERT_TRUE(rig.connect());
    // Status counts as flowing even though the missing reactor sensor keeps the link counter at 0.
    EXPECT_TRUE(model.bStatusFlowing());
    EXPECT_EQ(model.LinkCounter, 0);

    // A failed decode starts the count again; four good statuses later the checks run again.
    model.UpdateLinkCounter(false);
    EXPECT_FALSE(model.bStatusFlowing());
    // With the status not flowing, a direct check raises nothing and latches nothing.
    EXPECT_FALSE(rig.monitor.CheckInstrumentErrors(false));
    EXPECT_EQ(rig.latched(), Positions {});
    // 2500 ms of virtual time is enough for status to count as flowing again.
    rig.rig.advance(2500);
    EXPECT_TRUE(model.bStatusFlowing());

    sim.unplug();
    rig.rig.advance(1000);
    // After a second unplugged, the connection check leaves status not flowing, so the tick below
    // raises nothing.
    model.checkConnection();
    EXPECT_FALSE(model.bStatusFlowing());
    EXPECT_FALSE(rig.tick());
    EXPECT_EQ(rig.latched(), Positions {});
}

TEST_F(MonitorOnSimulator, HplcInErrorForFifteenMinutesStopsTheRun)
{
    // The OpenLab agent reports the HPLC in error and keeps its heartbeat up.
    rig.rig.configuration.eHPLCType = 1;
    // Writes the agent's state and a heartbeat under the instrument key; ASSERT is allowed because
    // the lambda returns void.
    auto agent = [this](const QString& state) {
        RegKey key(rig.rig.env.services.registry);
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, rig.rig.configuration.InstrumentKeyPath), ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue("OpenLabInstrumentState", state), ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORDValue("OpenLabHeartbeat", 1), ERROR_SUCCESS);
    };
    rig.updateHplc = true;
    // A sequence run is going, which is what the HPLC error stops.
    rig.frame.mode = omSequenceRun;
    ASSERT_TRUE(rig.connect());
    agent("RUN");
    rig.tick();
    ASSERT_EQ(rig.hplc.State, CHPLC::eRun);

    agent("ERROR");
    int seconds = 0;
    // The loop stops at the first mode request or after 1200 ticks, so a missing stop cannot hang
    // the test.
    while (rig.frame.modeRequests.empty() && seconds < 1200) {
        // Rewriting every fifth tick keeps the heartbeat up throughout.
        if (seconds % 5 == 0)
            agent("ERROR");
        rig.tick();
        ++seconds;
    }
    // The state read at the end of one tick counts from the next check on.
    EXPECT_EQ(seconds, 902);
    EXPECT_EQ(rig.frame.modeRequests, std::vector<qint32> {omHplcError});
    EXPECT_TRUE(rig.logged("#main: HPLC Critical Error: HPLC State=4; eOperatoinMode=7"));
    EXPECT_EQ(rig.journalEntries(), QStringList {"HPLC Critical error, stopping Sequence."});
}
