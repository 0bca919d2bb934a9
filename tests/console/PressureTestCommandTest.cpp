// The pressure tests in the program: the menu commands start them in their modes, the tick steps them to
// the ready mode, and the diagnostics dialog's button shows the sample results.
#include "ConsoleRig.h"

#include "console/MenuId.h"

#include <gtest/gtest.h>

TEST(PressureTestCommand, RunsAPumpTestFromTheMenuToTheReadyMode)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    rig.boxes().expect("You requested Pump Pressure Test Procedure.", MbAnswer::Yes);
    rig.boxes().expect("Would you like to Flush", MbAnswer::No);
    rig.boxes().expect("blocked union", MbAnswer::Ok);
    rig.boxes().expect("Press OK when ready to continue.", MbAnswer::Ok);

    ASSERT_TRUE(rig.program().OnCommand(MenuId::PressureTestPump1));
    EXPECT_TRUE(rig.logged("#Menu: Instrument->Maintenance->PressureTest->Pump1"));
    EXPECT_EQ(rig.frame().eOperatoinMode, omPressureTest);
    EXPECT_EQ(rig.screen().bannerText, "PRESSURE TEST STARTED");
    ASSERT_TRUE(rig.runUntilMode(omReady, 3600));

    EXPECT_EQ(rig.boxes().pending(), 0);
    EXPECT_EQ(rig.screen().bannerText, "PRESSURE TEST DONE");
    // The start, the mode's banner, the result, the end and the ready mode's banner, in this order.
    const QString journal = rig.journalText();
    qsizetype at = 0;
    for (const char* entry : {"Pump Pressure Test started for Pump1.", "PRESSURE TEST STARTED",
                              "Pump1 passes the Pressure Test.", "Done with Pressure Test", "PRESSURE TEST DONE"}) {
        SCOPED_TRACE(entry);
        const qsizetype found = journal.indexOf(QLatin1String(entry), at);
        ASSERT_GE(found, 0);
        at = found;
    }
    EXPECT_EQ(journal.count("Done with Pressure Test"), 1);
    EXPECT_EQ(rig.program().pressureTest.report.title, "Pump and Valve Seal Pressure Test Results");
    EXPECT_TRUE(rig.program().pressureTest.report.pump1.passed);
    EXPECT_FALSE(rig.program().pressureTest.report.pump2.tested);
}

TEST(PressureTestCommand, TheDiagnosticsButtonShowsTheSampleResults)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    const QString journalBefore = rig.journalText();
    rig.engine().OnPressureTestDialogButton();
    EXPECT_EQ(rig.program().pressureTest.resultsTitle, "SAMPLE - System Pressure Test Results");
    EXPECT_EQ(rig.journalText(), journalBefore);
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
}
