// The control commands besides the sequence and pump commands: Enable and Disable, Stop and Reset, the
// maintenance procedures and pressure tests (through fakes), printing, closing and the command map.
#include "ConsoleRig.h"

#include "console/MenuId.h"
#include "editors/DatasheetPrinter.h"
#include "instrument/InstrumentErrorCheck.h"
#include "instrument/MaintenanceProcedure.h"
#include "instrument/PressureTestRunner.h"
#include "records/CMethod.h"
#include "records/CSequence.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

namespace {

// A procedure that runs for a given number of steps.
class FakeProcedure final : public MaintenanceProcedure {
public:
    // Counts its calls and counts down from `steps`, so a test can check that the frame keeps
    // stepping until the procedure says it is done. With the default of 3, Step returns 3, 2, 1
    // and then 0, which is four calls in all.
    explicit FakeProcedure(int steps = 3) : stepsToRun(steps) {}
    // Resets the countdown on every start, so one fake can be started again within a test. It
    // reports `startResult` whether or not it counted.
    bool Start() override
    {
        ++starts;
        left = stepsToRun;
        return startResult;
    }
    // Returns the number of steps still left and then lowers it by one. Once `left` reaches zero
    // it returns 0 on every later call without going below zero.
    quint8 Step() override
    {
        ++steps;
        return left > 0 ? quint8(left--) : 0;
    }
    // How many nonzero steps each start allows; Start copies it into `left`.
    int stepsToRun;
    int left = 0;
    int starts = 0;
    int steps = 0;
    // Set it to false to see how the frame handles a start that reports failure.
    bool startResult = true;
};

// Records which pump each pump test was started for, and how many system tests were started. It
// keeps the last started test running for three dialog rounds.
class FakePressureTest final : public PressureTestRunner {
public:
    // Appends the pump index rather than replacing it. A fake shared across several commands
    // therefore builds up a history, such as {0, 1, 2} after pump 1, pump 2 and both pumps.
    bool StartPumpPressureTest(int pump) override
    {
        pumps.push_back(pump);
        left = 3;
        return true;
    }
    bool StartSystemPressureTest() override
    {
        ++systemTests;
        left = 3;
        return true;
    }
    // Returns true three times after each start (left goes 3→2, 2→1, 1→0) and false on the fourth
    // call, when left goes to -1. That false is where the frame is expected to see the test as
    // over.
    bool PressureTestDialog() override { return left-- > 0; }
    // Counts how often the results dialog was reached, which is the only effect the diagnostics
    // button has on this fake.
    bool ShowSampleResults() override
    {
        ++samples;
        return true;
    }
    std::vector<int> pumps;
    int systemTests = 0;
    int left = 0;
    int samples = 0;
};

// Keeps the name of every record it was asked to print and answers every request with `result`. A
// test can then check both what was printed and how a failed print is passed on.
class FakePrinter final : public DatasheetPrinter {
public:
    bool PrintMethodDatasheet(const CMethod& method) override
    {
        methods << method.MethodName;
        return result;
    }
    bool PrintSequenceDatasheet(const CSequence& sequence) override
    {
        sequences << sequence.SequenceName;
        return result;
    }
    QStringList methods;
    QStringList sequences;
    bool result = true;
};

// Reports a critical error whenever `critical` is set and ignores its argument, so a test can
// raise an error at a chosen tick.
class Critical final : public InstrumentErrorCheck {
public:
    bool CheckInstrumentErrors(bool) override { return critical; }
    bool critical = false;
};

// The Stop/Reset item's text, which reads "Reset" while the frame is in emergency stop.
QString stopText(ConsoleRig& rig)
{
    return rig.frame().Menu.command(MenuId::StopReset)->text;
}

// Reads the enabled flag of the menu item at `path`, which is a list of positions from the top of
// the menu. A single position such as {MenuId::ControlMenuPosition} names a whole top-level menu.
bool enabledAt(ConsoleRig& rig, std::initializer_list<int> path)
{
    return rig.frame().Menu.itemAt(path)->enabled;
}

TEST(EnableDisable, EnableTogglesWithItsMenuTextBannerJournalAndLog)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.storeMethod("M1"));
    ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M1", "1"}}));
    ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-A"));

    // Goes through the application's command map, not straight to the frame, so the "#Menu:" log
    // line is also checked.
    rig.program().OnCommand(MenuId::ControlEnable);
    EXPECT_TRUE(rig.logged("#Menu: EnableInstrument"));
    EXPECT_TRUE(rig.engine().bInstrumentEnabled);
    EXPECT_EQ(rig.frame().Menu.command(MenuId::ControlEnable)->text, "Disable");
    EXPECT_EQ(rig.screen().bannerText, "Instrument Enabled. Heaters are On.");
    // The banner on the instrument's screen stays for 10 more ticks after an enable.
    EXPECT_EQ(rig.screen().bannerTimeout.Remaining(), 10);
    EXPECT_TRUE(rig.journalText().contains("Instrument Enabled."));
    EXPECT_TRUE(rig.logged("#Instrument Enabled."));

    // A second use of the same command disables the instrument, since the item toggles.
    rig.program().OnCommand(MenuId::ControlEnable);
    EXPECT_FALSE(rig.engine().bInstrumentEnabled);
    EXPECT_EQ(rig.frame().eOperatoinMode, omStop);
    EXPECT_EQ(rig.frame().Menu.command(MenuId::ControlEnable)->text, "Enable");
    EXPECT_EQ(rig.screen().bannerText, "Instrument Disabled. Heaters and Pumps are Off.");
    EXPECT_TRUE(rig.journalText().contains("Instrument Disabled."));
    EXPECT_TRUE(rig.logged("#Instrument Disabled."));
    // After a disable the frame passes through stop for one tick before it is ready again.
    rig.ticks(1);
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
}

TEST(EnableDisable, AFailedEnableSaysWhyAndChangesNothing)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    // No default sequence is set in this test, so the enable has no method to use and must refuse.
    rig.boxes().expect("Can't Enable Instrument:\n\nDefault Method Not Specified or Incorrect!", MbAnswer::Ok);
    EXPECT_FALSE(rig.frame().ToggleInstrumentEnabled());
    EXPECT_EQ(lastOf(rig.boxes().shown()).caption, "Error");
    EXPECT_EQ(lastOf(rig.boxes().shown()).buttons, MbButtons::Ok);
    EXPECT_TRUE(rig.logged("#Error while Enabling Instrument: CMainFrame::bEnableInstrument"));
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    EXPECT_EQ(rig.frame().Menu.command(MenuId::ControlEnable)->text, "Enable");
}

TEST(EnableDisable, TheEnableItemIsGrayWhileTheLinkIsDownOrInEmergencyStop)
{
    ConsoleRig rig;
    // Unplugged before start-up, so the link never comes up during the first ticks.
    rig.sim().unplug();
    ASSERT_TRUE(rig.start());
    rig.ticks(2);
    // Menu state is only recomputed by this update call, so the test calls it after each change
    // before reading the flag.
    rig.frame().OnUpdateControlMenu();
    EXPECT_FALSE(rig.frame().Menu.command(MenuId::ControlEnable)->enabled);
    rig.sim().plugIn();
    ASSERT_TRUE(rig.runUntilMode(omReady, 10));
    rig.frame().OnUpdateControlMenu();
    EXPECT_TRUE(rig.frame().Menu.command(MenuId::ControlEnable)->enabled);
    EXPECT_EQ(rig.frame().Menu.command(MenuId::ControlEnable)->text, "Enable");
    // Enters emergency stop, and that too must gray the enable item.
    rig.frame().StopReset();
    rig.frame().OnUpdateControlMenu();
    EXPECT_FALSE(rig.frame().Menu.command(MenuId::ControlEnable)->enabled);
}

// A disable ends the work it interrupts; the journal must not call it done.
TEST(EnableDisable, ADisableDuringAProcedureCarriesNoCompletionBanner)
{
    // Each procedure or run mode, paired with the banner it would journal if it ended normally.
    const struct {
        qint32 mode;
        QString completion;
    } cases[] = {
        {omFlushPumps, "FLUSH DONE"},
        {omRefillPumps, "REFILL DONE"},
        {omEmptyPumps, "EMPTY PUMP(S) DONE"},
        {omInstrumentFlush, "INSTRUMENT FLUSH DONE"},
        {omPrepareForStorage, "CLEANUP FLUSH DONE"},
        {omPressureTest, "PRESSURE TEST DONE"},
        {omSystemPressureTest, "SYSTEM PRESSURE TEST DONE"},
        {omSequenceRun, "END OF SEQUENCE REACHED"},
        {omSequenceStop, "SEQUENCE STOPPED"},
    };
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.completion.toStdString());
        // Forced back on for each case, because the previous case's disable turned it off.
        rig.engine().bInstrumentEnabled = true;
        // Makes the interrupted work look as if it reached its end, the case in which a completion
        // banner would be most expected.
        rig.engine().iStopReason = TInstrumentModule::StopReasonEnd;
        // The mode is set directly, so no real procedure is needed for the frame to believe one is
        // under way.
        rig.frame().eOperatoinMode = c.mode;
        const QString before = rig.journalText();
        rig.frame().bEnableInstrument(false);
        EXPECT_EQ(rig.frame().eOperatoinMode, omStop);
        EXPECT_EQ(rig.screen().bannerText, "Instrument Disabled. Heaters and Pumps are Off.");
        rig.ticks(1);
        EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
        // Starts the slice 20 characters before the old end of the journal, so it holds everything
        // added plus a short tail of what was there. With an old journal of 500 characters the
        // slice begins at character 480.
        const QString added = rig.journalText().mid(before.size() - 20);
        EXPECT_FALSE(added.contains(c.completion)) << added.toStdString();
        EXPECT_TRUE(added.contains("Instrument Disabled."));
    }
}

TEST(EnableDisable, ACriticalErrorDuringASequenceDisablesAndEmptiesTheRunPane)
{
    ConsoleRig rig;
    // Installed before start-up, so it is the check the frame uses from its first tick.
    Critical monitor;
    rig.frame().setErrorCheck(&monitor);
    ASSERT_TRUE(rig.startConnected());
    // Two runs, so the sequence is still running after three ticks when the error is raised.
    ASSERT_TRUE(rig.loadAndEnable("SEQ-A", "2"));
    rig.frame().StartSequence();
    rig.ticks(3);
    // Pane 1 shows the run while a sequence is going. This precondition makes the later emptiness
    // meaningful.
    ASSERT_FALSE(rig.frame().StatusBar.text(1).isEmpty());
    const QString before = rig.journalText();
    monitor.critical = true;
    // One tick is enough for the frame to see the error and stop.
    rig.ticks(1);
    EXPECT_EQ(rig.frame().eOperatoinMode, omStop);
    EXPECT_TRUE(rig.frame().StatusBar.text(1).isEmpty());
    // The return to ready takes two more ticks here, compared with one after a plain disable.
    rig.ticks(2);
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    const QString added = rig.journalText().mid(before.size() - 20);
    EXPECT_FALSE(added.contains("END OF SEQUENCE REACHED")) << added.toStdString();
    EXPECT_FALSE(added.contains("SEQUENCE STOPPED ON ERROR"));
    EXPECT_TRUE(added.contains("Instrument Disabled."));
}

TEST(StopReset, StopHaltsGraysAndUnloadsResetComesBack)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    // Lets the enabled instrument settle before the command log is cleared, so only what the stop
    // sends is left.
    rig.ticks(2);
    rig.clearCommands();

    rig.program().OnCommand(MenuId::StopReset);
    EXPECT_TRUE(rig.logged("#Menu: Stop/Reset"));
    EXPECT_TRUE(rig.logged("#main: Stop pressed"));
    EXPECT_EQ(rig.frame().eOperatoinMode, omEmergencyStop);
    EXPECT_EQ(stopText(rig), "Reset");
    EXPECT_EQ(rig.screen().bannerText, "SYSTEM HALTED, INSTRUMENT STOPPED");
    EXPECT_FALSE(rig.engine().bInstrumentEnabled);
    // Every top-level menu except Stop/Reset is grayed while the instrument is halted.
    EXPECT_FALSE(enabledAt(rig, {MenuId::ControlMenuPosition}));
    EXPECT_FALSE(enabledAt(rig, {MenuId::MethodMenuPosition}));
    EXPECT_FALSE(enabledAt(rig, {MenuId::SequenceMenuPosition}));
    EXPECT_FALSE(enabledAt(rig, {MenuId::InstrumentMenuPosition}));
    EXPECT_TRUE(enabledAt(rig, {MenuId::StopMenuPosition}));
    EXPECT_EQ(rig.frame().StatusBar.text(3), "Sequence: NOT LOADED");
    EXPECT_EQ(rig.frame().StatusBar.text(2), "Method: NOT LOADED");
    EXPECT_TRUE(rig.frame().StatusBar.text(1).isEmpty());
    // The stop unloads both the method and the sequence, which is why printing further down finds
    // nothing to print.
    EXPECT_TRUE(rig.engine().CurrentMethod.MethodName.isEmpty());
    EXPECT_TRUE(rig.engine().CurrentSequence.SequenceName.isEmpty());
    EXPECT_TRUE(rig.journalText().contains("Stop button pressed"));
    // The heater commands reach the simulated instrument only through the exchanges that run
    // during this second.
    rig.advance(1000);
    EXPECT_TRUE(rig.commands().contains("SET_TEMPERATURE_CTL COLUMN control OFF at 0.000000"));
    rig.ticks(2);
    // The status pane shows the emergency stop only after later ticks, not right after the
    // command.
    EXPECT_EQ(rig.frame().StatusBar.text(0), "EMERGENCY STOP");
    // The box is scripted before the print call, which shows it synchronously and returns false.
    rig.boxes().expect("No Sequence/Method Loaded, nothing to print!", MbAnswer::Ok);
    EXPECT_FALSE(rig.frame().PrintCurrentMethod());

    rig.program().OnCommand(MenuId::StopReset);
    EXPECT_TRUE(rig.logged("#main: Reset pressed"));
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    EXPECT_EQ(stopText(rig), "Stop");
    EXPECT_EQ(rig.screen().bannerText, "INSTRUMENT RESET");
    EXPECT_TRUE(enabledAt(rig, {MenuId::ControlMenuPosition}));
    EXPECT_TRUE(enabledAt(rig, {MenuId::MethodMenuPosition}));
    EXPECT_TRUE(enabledAt(rig, {MenuId::SequenceMenuPosition}));
    EXPECT_TRUE(enabledAt(rig, {MenuId::InstrumentMenuPosition}));
    // Reset rebuilds the pump items with their two-pump texts.
    EXPECT_EQ(rig.frame().Menu.command(MenuId::Pump1On)->text, "Pump1 On");
    EXPECT_EQ(rig.frame().Menu.command(MenuId::Pump2On)->text, "Pump2 On");
    EXPECT_TRUE(rig.journalText().contains("Reset button pressed"));
}

TEST(StopReset, AOnePumpMenuKeepsPumpOnAfterReset)
{
    ConsoleRig rig(true);
    ASSERT_TRUE(rig.startConnected());
    // Waits until the frame has switched its menus to the one-pump layout, which happens some time
    // after it connects.
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.frame().bMenusSinglePump; }, 5000));
    // A Stop and then a Reset; the rebuild that Reset does must keep the one-pump layout.
    rig.frame().StopReset();
    rig.frame().StopReset();
    EXPECT_EQ(rig.frame().Menu.command(MenuId::Pump1On)->text, "Pump On");
    EXPECT_EQ(rig.frame().Menu.command(MenuId::Pump2On), nullptr);
    // The single pump item is the last entry of the Control menu.
    EXPECT_EQ(rig.frame().Menu.texts({MenuId::ControlMenuPosition}).last(), "Pump On");
}

TEST(StopReset, TheStopItemReadsResetExactlyWhileTheModeIsEmergencyStop)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    rig.frame().StopReset();
    ASSERT_EQ(stopText(rig), "Reset");
    // The link drops and comes back: the mode leaves 4 without a Reset.
    rig.sim().unplug();
    // Losing the link moves the mode to not connected, and the item goes back to "Stop" without a
    // Reset.
    ASSERT_TRUE(rig.runUntilMode(omNotConnected, 5));
    EXPECT_EQ(stopText(rig), "Stop");
    rig.sim().plugIn();
    ASSERT_TRUE(rig.runUntilMode(omReady, 10));
    EXPECT_EQ(stopText(rig), "Stop");
    // And the error monitor's HPLC error, entered from the emergency stop.
    rig.frame().StopReset();
    // Leaving emergency stop for any other mode must also restore "Stop".
    rig.frame().setMode(omHplcError);
    EXPECT_EQ(stopText(rig), "Stop");
    // Re-entering emergency stop by setMode, not by StopReset, still turns the item into "Reset".
    rig.frame().setMode(omEmergencyStop);
    EXPECT_EQ(stopText(rig), "Reset");
}

TEST(Maintenance, EachProcedureStartsEntersItsModeAndEndsWhenItsStepsDo)
{
    ConsoleRig rig;
    // Three separate fakes, so each count shows which procedure a command started.
    FakeProcedure seal, shipping, flush;
    rig.frame().setChangeSealProcedure(&seal);
    rig.frame().setPrepareForShippingProcedure(&shipping);
    rig.frame().setFlushInstrumentProcedure(&flush);
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    rig.ticks(2);

    rig.program().OnCommand(MenuId::ChangeSeal);
    EXPECT_TRUE(rig.logged("#Menu: Instrument->Maintenance->ChangeSeal"));
    EXPECT_EQ(seal.starts, 1);
    EXPECT_EQ(rig.frame().eOperatoinMode, omSealChange);
    EXPECT_EQ(rig.screen().bannerText, "PREPARING INSTRUMENT FOR SEAL CHANGE");
    ASSERT_TRUE(rig.runUntilMode(omReady, 10));
    // Three counted steps plus the final zero make four calls; see FakeProcedure::Step.
    EXPECT_EQ(seal.steps, 4);
    // A seal change ends with no banner, unlike the storage and flush procedures below.
    EXPECT_TRUE(rig.screen().bannerText.isEmpty());

    rig.boxes().expect("You requested the Prepare for Storage/Shipping Procedure.\n\nIt will take approximately 30 "
                       "minutes.\n\nDo you want to continue?",
                       MbAnswer::No);
    // Answering No returns false and never starts the procedure.
    EXPECT_FALSE(rig.frame().PrepareForStorage());
    EXPECT_EQ(lastOf(rig.boxes().shown()).caption, "Warning");
    EXPECT_EQ(lastOf(rig.boxes().shown()).defaultButton, MbAnswer::No);
    EXPECT_EQ(shipping.starts, 0);
    // Answered Yes this time, so the procedure starts and the frame enters its mode.
    rig.boxes().expect("Prepare for Storage/Shipping", MbAnswer::Yes);
    EXPECT_TRUE(rig.frame().PrepareForStorage());
    EXPECT_EQ(rig.frame().eOperatoinMode, omPrepareForStorage);
    ASSERT_TRUE(rig.runUntilMode(omReady, 10));
    EXPECT_EQ(rig.screen().bannerText, "CLEANUP FLUSH DONE");

    EXPECT_TRUE(rig.frame().FlushInstrument());
    EXPECT_EQ(flush.starts, 1);
    EXPECT_EQ(rig.frame().eOperatoinMode, omInstrumentFlush);
    ASSERT_TRUE(rig.runUntilMode(omReady, 10));
    EXPECT_EQ(rig.screen().bannerText, "INSTRUMENT FLUSH DONE");
    // A start that reports failure is passed on; the mode is entered all the same.
    flush.startResult = false;
    EXPECT_FALSE(rig.frame().FlushInstrument());
    EXPECT_EQ(rig.frame().eOperatoinMode, omInstrumentFlush);
}

TEST(Maintenance, FlushInstrumentAsksToEnableFirst)
{
    ConsoleRig rig;
    FakeProcedure flush;
    rig.frame().setFlushInstrumentProcedure(&flush);
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.storeMethod("M1"));
    ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M1", "1"}}));
    ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-A"));
    const QString question = "Can not start Instrument Flush Procedure. You have to Enable Instrument first. Do you "
                             "want to Enable Instrument?";
    // First declined: nothing starts and the mode stays ready.
    rig.boxes().expect(question, MbAnswer::No);
    EXPECT_FALSE(rig.frame().FlushInstrument());
    EXPECT_EQ(lastOf(rig.boxes().shown()).caption, "Error");
    EXPECT_EQ(flush.starts, 0);
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    // Accepted: the frame enables the instrument itself and then starts the flush.
    rig.boxes().expect(question, MbAnswer::Yes);
    EXPECT_TRUE(rig.frame().FlushInstrument());
    EXPECT_TRUE(rig.engine().bInstrumentEnabled);
    EXPECT_EQ(flush.starts, 1);
    EXPECT_EQ(rig.frame().eOperatoinMode, omInstrumentFlush);
}

TEST(Maintenance, PressureTestsStartForTheirPumpAndEndWithTheirBanners)
{
    ConsoleRig rig;
    FakePressureTest tests;
    // Installed before start-up; the same fake serves all four commands, so its records build up
    // from case to case.
    rig.frame().setPressureTest(&tests);
    ASSERT_TRUE(rig.startConnected());
    const struct {
        int command;
        QString logLine;
        std::vector<int> pumps;
        int systemTests;
        qint32 mode;
        QString done;
    } cases[] = {
        {MenuId::PressureTestPump1, "#Menu: Instrument->Maintenance->PressureTest->Pump1", {0}, 0, omPressureTest,
         "PRESSURE TEST DONE"},
        {MenuId::PressureTestPump2, "#Menu: Instrument->Maintenance->PressureTest->Pump2", {0, 1}, 0, omPressureTest,
         "PRESSURE TEST DONE"},
        {MenuId::PressureTestBoth, "#Menu: Instrument->Maintenance->PressureTest->BothPumps", {0, 1, 2}, 0,
         omPressureTest, "PRESSURE TEST DONE"},
        {MenuId::SystemPressureTest, "#Menu: Instrument->Maintenance->SystemPressureTest", {0, 1, 2}, 1,
         omSystemPressureTest, "SYSTEM PRESSURE TEST DONE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logLine.toStdString());
        rig.program().OnCommand(c.command);
        EXPECT_TRUE(rig.logged(c.logLine));
        EXPECT_EQ(tests.pumps, c.pumps);
        EXPECT_EQ(tests.systemTests, c.systemTests);
        EXPECT_EQ(rig.frame().eOperatoinMode, c.mode);
        // Each test ends after three dialog rounds (see PressureTestDialog), and the frame returns
        // to ready before the next case.
        ASSERT_TRUE(rig.runUntilMode(omReady, 10));
        EXPECT_EQ(rig.screen().bannerText, c.done);
    }
    // The diagnostics dialog's button reaches the results dialog through the application.
    rig.engine().OnPressureTestDialogButton();
    EXPECT_EQ(tests.samples, 1);
}

TEST(Maintenance, WithoutTheirComponentsTheCommandsLogAndDoNothingAndTheirModesEnd)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    // The application hands the frame every component; take them away again to see the frame cope.
    rig.frame().setChangeSealProcedure(nullptr);
    rig.frame().setPrepareForShippingProcedure(nullptr);
    rig.frame().setFlushInstrumentProcedure(nullptr);
    rig.frame().setPressureTest(nullptr);
    EXPECT_FALSE(rig.frame().ChangeSeal());
    EXPECT_FALSE(rig.frame().PrepareForStorage());
    EXPECT_FALSE(rig.frame().FlushInstrument());
    EXPECT_FALSE(rig.frame().PumpPressureTest(0));
    EXPECT_FALSE(rig.frame().SystemPressureTest());
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
    EXPECT_TRUE(rig.logged("ERROR: CMainFrame: no Change Seal procedure in this program"));
    EXPECT_TRUE(rig.logged("ERROR: CMainFrame: no pressure test in this program"));
    // Each mode is entered with no component behind it. It must fall back to ready within two
    // seconds rather than wait on a procedure that does not exist.
    for (qint32 mode : {omSealChange, omPrepareForStorage, omInstrumentFlush, omPressureTest, omSystemPressureTest}) {
        rig.frame().setMode(mode);
        EXPECT_TRUE(rig.runUntilMode(omReady, 2)) << mode;
    }
    // Called with no pressure test installed; the test only needs this call to return.
    rig.engine().OnPressureTestDialogButton();
}

TEST(Printing, PrintsTheCurrentRecordsOrSaysNothingIsLoaded)
{
    ConsoleRig rig;
    FakePrinter printer;
    rig.frame().setDatasheetPrinter(&printer);
    ASSERT_TRUE(rig.startConnected());
    // Nothing is loaded yet, so the print command shows an error box instead of calling the
    // printer.
    rig.boxes().expect("No Sequence Loaded, nothing to print!", MbAnswer::Ok);
    rig.program().OnCommand(MenuId::SequencePrint);
    EXPECT_TRUE(rig.logged("#Menu: Sequence->Print"));
    EXPECT_EQ(lastOf(rig.boxes().shown()).caption, "Error");
    ASSERT_TRUE(rig.storeMethod("M1"));
    ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M1", "1"}}));
    ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-A"));
    EXPECT_TRUE(rig.frame().PrintCurrentMethod());
    EXPECT_TRUE(rig.frame().PrintCurrentSequence());
    EXPECT_EQ(printer.methods, QStringList {"M1"});
    EXPECT_EQ(printer.sequences, QStringList {"SEQ-A"});
    // A failing printer makes the frame's print call return false as well.
    printer.result = false;
    EXPECT_FALSE(rig.frame().PrintCurrentMethod());
}

TEST(Closing, NoKeepsEverythingRunning)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable());
    // A running sequence, so the test can see that answering No leaves it running.
    rig.frame().StartSequence();
    rig.ticks(2);
    rig.boxes().expect("Would you like to close VexaZKV Software?", MbAnswer::No);
    rig.program().OnCommand(MenuId::FileExit);
    // With a window, File/Exit asks the window to close; the window's close asks the frame.
    EXPECT_EQ(rig.window.closeRequests, 1);
    // The recording window only counts the close request, so the test makes the call the window's
    // close would make.
    EXPECT_FALSE(rig.frame().OnClose());
    const MessageBoxRequest question = lastOf(rig.boxes().shown());
    EXPECT_EQ(question.caption, "Confirm");
    EXPECT_EQ(question.buttons, MbButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MbAnswer::Yes);
    EXPECT_TRUE(rig.program().bRunning);
    // Status polls are counted through their log lines. At least six more in three ticks means the
    // polling goes on at two or more per second.
    const int pollsBefore = rig.loggedCount("Enqueued command CQuellantAPI::sendGetStatus");
    const qint32 stateBefore = rig.engine().eRunState;
    rig.ticks(3);
    EXPECT_GE(rig.loggedCount("Enqueued command CQuellantAPI::sendGetStatus"), pollsBefore + 6);
    // The run state keeps moving, which shows the instrument module is still ticking after the
    // declined close.
    EXPECT_NE(rig.engine().eRunState, stateBefore);
    EXPECT_EQ(rig.frame().eOperatoinMode, omSequenceRun);
    EXPECT_FALSE(rig.journalText().contains("Software closed."));
}

TEST(Closing, YesStopsTheTimersThenJournalsThenLogs)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    bool timersStoppedFirst = false;
    bool journaledFirst = false;
    // Runs at the moment "Software closed." is logged. It records whether the timers had already
    // stopped and whether the journal already held the line, which fixes the order timers, then
    // journal, then log.
    rig.program().log.addLineObserver([&](const QString& line) {
        if (line != "Software closed.")
            return;
        timersStoppedFirst = !rig.program().bRunning
                             && !rig.env.scheduler.isTimerActive(&rig.frame(), CMainFrame::TickTimerId)
                             && !rig.env.scheduler.isTimerActive(&rig.engine(), TInstrumentModule::ModuleTimerId);
        journaledFirst = rig.journalText().contains("Software closed.");
    });
    rig.boxes().expect("Would you like to close VexaZKV Software?", MbAnswer::Yes);
    EXPECT_TRUE(rig.frame().OnClose());
    EXPECT_TRUE(timersStoppedFirst);
    EXPECT_TRUE(journaledFirst);
    // No tick and no poll runs any more, and nothing more is queued for the instrument.
    const qsizetype lines = rig.logLines().size();
    rig.ticks(3);
    for (const QString& line : rig.logLines().mid(lines))
        EXPECT_FALSE(line.startsWith("Enqueued command") || line.startsWith("#CHPLC")) << line.toStdString();
    // ExitInstance is called after OnClose and must still return 0 and close the log.
    EXPECT_EQ(rig.program().ExitInstance(), 0);
    EXPECT_EQ(rig.program().log.state(), CLogFile::Closed);
}

TEST(CommandMap, DialogCommandsLogTheirLineAndShowTheirDialog)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    // Each command paired with its log line and the dialog it must open.
    const struct {
        int id;
        QString logLine;
        HiddenDialog dialog;
    } cases[] = {
        {MenuId::MethodEdit, "#Menu: Method->Edit/Delete", HiddenDialog::MethodEditor},
        {MenuId::SequenceEdit, "#Menu: Sequence->Edit/Delete", HiddenDialog::SequenceEditor},
        {MenuId::SequenceLoad, "#Menu: LoadSequence selected.", HiddenDialog::LoadSequence},
        {MenuId::InstrumentConfigure, "#Menu: Instrument Configuration selected.", HiddenDialog::Configuration},
        {MenuId::MaintenanceTracking, "#Menu: Instrument->Maintenance->Maintenance Tracking->PistonWash",
         HiddenDialog::MaintenanceTracking},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(rig.program().OnCommand(c.id));
        EXPECT_TRUE(rig.logged(c.logLine)) << c.logLine.toStdString();
        EXPECT_EQ(lastOf(rig.dialogs.shown), c.dialog);
    }
    // Send Log shows its dialog first, then logs without "#".
    const qsizetype before = rig.logLines().size();
    // Send Log opens its dialog before it logs, and its line carries no "#" prefix, unlike the
    // other menu lines.
    rig.program().OnCommand(MenuId::SendLog);
    EXPECT_EQ(lastOf(rig.dialogs.shown), HiddenDialog::LogFile);
    EXPECT_TRUE(rig.logLines().mid(before).contains("Menu: Help->Send Log to Support"));
    // About, Index and Exit log nothing.
    const qsizetype quiet = rig.logLines().size();
    rig.program().OnCommand(MenuId::About);
    rig.program().OnCommand(MenuId::HelpIndex);
    // About and Help Index go to the dialog factory's about counter and the help service, not to
    // the list of shown dialogs.
    EXPECT_EQ(rig.dialogs.aboutBoxes, 1);
    EXPECT_EQ(rig.env.help.opened, 1);
    for (const QString& line : rig.logLines().mid(quiet))
        EXPECT_FALSE(line.startsWith("#Menu") || line.startsWith("Menu")) << line.toStdString();
    EXPECT_FALSE(rig.program().OnCommand(12345));
}

} // namespace
