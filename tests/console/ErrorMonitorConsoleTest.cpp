// The error monitor in the headless program: the tick runs it, a critical error disables the instrument
// in the same tick, the error list comes up through the dialog factory, and the alarm reaches the
// schematic and the instrument's own display.
#include "ConsoleRig.h"

#include "records/CMethodRegistry.h"
#include "records/CSequenceRegistry.h"

#include <gtest/gtest.h>

namespace {
const QString HighPressure = "High Pressure on Pump1\n\nInstrument was Disabled";

struct ErrorMonitorInTheProgram : ::testing::Test {
    ErrorMonitorInTheProgram()
    {
        rig.sim().pump(0).setLeak(0.0);
        rig.sim().pump(1).setLeak(0.0);
    }

    // Started and connected, a one-method sequence loaded, and the instrument enabled.
    bool startEnabled()
    {
        if (!rig.startConnected())
            return false;
        CZKV7100App& app = rig.program();
        CMethod method;
        method.MethodName = "M";
        method.ColumnT = "40";
        method.ReactorT = "50";
        method.Runtime = "2";
        method.EquilTime = "0";
        method.Pump1Flow = "0.5";
        method.Pump2Flow = "0.3";
        CSequence sequence;
        sequence.SequenceName = "S";
        sequence.MethodNames << "M";
        sequence.RepeatTexts << "1";
        if (!CMethodRegistry(app.services, app.configuration, app.journal).StoreMethodRecord(method)
            || !CSequenceRegistry(app.services, app.configuration, app.journal).StoreSequenceRecord(sequence)
            || !app.SetDefaultSequence("S"))
            return false;
        return rig.frame().bEnableInstrument(true) && rig.engine().bInstrumentEnabled;
    }

    ConsoleRig rig;
};
} // namespace

TEST_F(ErrorMonitorInTheProgram, CriticalErrorInTheTickDisablesTheInstrument)
{
    ASSERT_TRUE(startEnabled());
    rig.ticks(3);
    ASSERT_TRUE(rig.engine().bInstrumentEnabled);
    EXPECT_FALSE(rig.logged("#main: ErrorMessagesDialog Critical Error"));

    rig.sim().pump(0).setPressure(495.0);
    ASSERT_TRUE(rig.advanceUntil([this] { return !rig.engine().bInstrumentEnabled; }, 3000));
    EXPECT_TRUE(rig.logged("#main: ErrorMessagesDialog Critical Error"));
    EXPECT_TRUE(rig.logged("#Instrument Disabled."));
    EXPECT_EQ(rig.dialogs.errorList.shownTexts, QStringList {HighPressure});
    const QString journal = rig.journalText();
    EXPECT_TRUE(journal.contains(HighPressure)) << qPrintable(journal);
    EXPECT_TRUE(journal.contains("Instrument Disabled."));

    // From the next tick on the alarm stands on the schematic and on the instrument's display, and the
    // program goes on in the ready mode with the instrument disabled.
    rig.ticks(2);
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    EXPECT_FALSE(rig.engine().bInstrumentEnabled);
    EXPECT_EQ(rig.screen().bannerText, "HIGH PRESSURE ON PUMP1");
    EXPECT_EQ(rig.screen().bannerType, ScreenBanner::TypeAlarm);
    rig.advance(500);
    EXPECT_EQ(rig.sim().display().shown(), "HIGH PRESSURE ON PUMP1");
    EXPECT_EQ(rig.dialogs.errorList.shownTexts.size(), 1);

    // Enabled again while the pressure is still high: disabled again at the next tick.
    ASSERT_TRUE(rig.frame().bEnableInstrument(true));
    rig.ticks(1);
    EXPECT_FALSE(rig.engine().bInstrumentEnabled);
}

TEST_F(ErrorMonitorInTheProgram, MissingSensorDoesNotDisable)
{
    rig.sim().setPressureSensorMissing(0, true);
    ASSERT_TRUE(startEnabled());
    rig.ticks(5);
    EXPECT_TRUE(rig.engine().bInstrumentEnabled);
    EXPECT_EQ(rig.screen().bannerText, "TRANSDUCER1 NOT CONNECTED");
    EXPECT_EQ(rig.screen().bannerType, ScreenBanner::TypePlain);
    EXPECT_TRUE(rig.dialogs.errorList.shownTexts.isEmpty());
    EXPECT_FALSE(rig.logged("#main: ErrorMessagesDialog Critical Error"));
}
