// The sequence commands end to end with the run engine on the simulated instrument: Start, Suspend,
// Resume and Stop, the questions on the way, the panes of a run and the banners at its end.
#include "ConsoleRig.h"

#include "console/MenuId.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

namespace {

// Three runs of M1 and one of M2 make four runs in all, which is where the run pane's "of 4" and
// the end banner's "4 OF 4 RUNS" come from; the instrument is enabled beforehand so that Start
// asks no question and goes straight into the run mode.
TEST(SequenceCommands, StartRunsTheSequenceToItsEndWithTheRunPanes)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.storeMethod("M1"));
    ASSERT_TRUE(rig.storeMethod("M2"));
    ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M1", "3"}, {"M2", "1"}}));
    ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-A"));
    ASSERT_TRUE(rig.frame().bEnableInstrument(true));

    // The menu text is only recomputed by OnUpdateSequenceMenu, so it is called before each read:
    // the same command reads Start Sequence while ready and Suspend Sequence once the run mode is
    // entered.
    rig.frame().OnUpdateSequenceMenu();
    EXPECT_EQ(rig.frame().Menu.command(MenuId::SequenceStart)->text, "Start Sequence");
    rig.program().OnCommand(MenuId::SequenceStart);
    EXPECT_TRUE(rig.logged("#Menu: Sequence->Start Sequence"));
    EXPECT_TRUE(rig.logged("#menu: Sequence Start"));
    EXPECT_EQ(rig.frame().eOperatoinMode, omSequenceRun);
    EXPECT_EQ(rig.screen().bannerText, "SEQUENCE SEQ-A STARTED");
    rig.frame().OnUpdateSequenceMenu();
    EXPECT_EQ(rig.frame().Menu.command(MenuId::SequenceStart)->text, "Suspend Sequence");
    rig.ticks(1);
    // The count is compared with the engine's own iMethodsStarted instead of a fixed number, since
    // how far the engine has got after one tick is left to it; only the total of 4 is fixed by the
    // sequence.
    EXPECT_EQ(rig.frame().StatusBar.text(1), QString("%1 of 4").arg(rig.engine().iMethodsStarted));
    EXPECT_EQ(rig.frame().StatusBar.text(2), "Method (1): M1");
    EXPECT_TRUE(rig.frame().StatusBar.text(0).startsWith("RUN("));
    // While a sequence runs, the Control and Instrument menus are greyed out so no other command
    // can be started from them.
    EXPECT_FALSE(rig.frame().Menu.itemAt({MenuId::ControlMenuPosition})->enabled);
    EXPECT_FALSE(rig.frame().Menu.itemAt({MenuId::InstrumentMenuPosition})->enabled);

    // The second method's name may show in the pane only for part of the run, so the flag is
    // latched inside the predicate at every step rather than read once at the end.
    bool sawSecondMethod = false;
    ASSERT_TRUE(rig.advanceUntil([&] {
        sawSecondMethod = sawSecondMethod || rig.frame().StatusBar.text(2) == "Method (2): M2";
        return rig.frame().eOperatoinMode == omReady;
    }, 4 * 3600 * 1000));
    EXPECT_TRUE(sawSecondMethod);
    EXPECT_EQ(rig.screen().bannerText, "END OF SEQUENCE REACHED (4 OF 4 RUNS)");
    EXPECT_TRUE(rig.journalText().contains("END OF SEQUENCE REACHED (4 OF 4 RUNS)"));
    // At the end the count pane is cleared at once, but the mode pane reads READY only after the
    // next tick rewrites it.
    EXPECT_TRUE(rig.frame().StatusBar.text(1).isEmpty());
    rig.ticks(1);
    EXPECT_EQ(rig.frame().StatusBar.text(0), "READY");
}

// StartSequence acts by mode here: from ready it starts, from a running sequence it suspends, and
// from a suspended one it resumes, each with its own banner.
TEST(SequenceCommands, SuspendHoldsBeforeTheNextRunAndResumeContinues)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable("SEQ-A", "3"));
    rig.frame().StartSequence();
    rig.ticks(3);
    rig.frame().StartSequence();
    EXPECT_EQ(rig.frame().eOperatoinMode, omSequenceSuspend);
    EXPECT_EQ(rig.screen().bannerText, "FINISHING CURRENT RUN");
    rig.ticks(1);
    EXPECT_EQ(rig.frame().StatusBar.text(0), "SEQ SUSPENDED");
    rig.frame().StartSequence();
    EXPECT_EQ(rig.frame().eOperatoinMode, omSequenceRun);
    EXPECT_EQ(rig.screen().bannerText, "SEQUENCE SEQ-A RESUMED");
    // Back in the run mode, the run panes are written again at the next tick.
    rig.frame().StatusBar.setText(1, "stale");
    rig.ticks(1);
    EXPECT_EQ(rig.frame().StatusBar.text(1), QString("%1 of 3").arg(rig.engine().iMethodsStarted));

    // Suspended, the engine finishes the run in progress and holds before the next one.
    rig.frame().StartSequence();
    // Waits for the engine to reach run state 18, then 600 further ticks show that it stays there
    // and the mode stays suspended instead of starting the next run.
    ASSERT_TRUE(rig.advanceUntil([&] { return rig.engine().eRunState == 18; }, 3600 * 1000));
    rig.ticks(600);
    EXPECT_EQ(rig.engine().eRunState, 18);
    EXPECT_EQ(rig.frame().eOperatoinMode, omSequenceSuspend);
    // Resumed, it runs to the end of the sequence.
    rig.frame().StartSequence();
    ASSERT_TRUE(rig.runUntilMode(omReady, 3 * 3600));
    EXPECT_EQ(rig.screen().bannerText, "END OF SEQUENCE REACHED (3 OF 3 RUNS)");
    EXPECT_TRUE(rig.frame().StatusBar.text(1).isEmpty());
}

// Stop enters the stop mode with the finishing banner; the run in progress still runs out, and
// only then do READY and the stopped banner come.
TEST(SequenceCommands, StopShowsItsBannerThenFinishesTheRun)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.loadAndEnable("SEQ-A", "2"));
    rig.frame().StartSequence();
    rig.ticks(3);
    rig.program().OnCommand(MenuId::SequenceStop);
    EXPECT_TRUE(rig.logged("#Menu: Sequence->Stop Sequence"));
    EXPECT_EQ(rig.frame().eOperatoinMode, omSequenceStop);
    // "Stopping Sequence SEQ-A." went to the instrument's display before the mode's banner replaced it.
    EXPECT_EQ(rig.screen().bannerText, "FINISHING CURRENT RUN");
    // The stopping text goes to the instrument as a command, so the rig is advanced and the sent
    // commands are searched for it between its bar delimiters.
    rig.advance(500);
    bool stoppingShown = false;
    for (const QString& line : rig.commands())
        stoppingShown = stoppingShown || line.contains("|Stopping Sequence SEQ-A.|");
    EXPECT_TRUE(stoppingShown);
    ASSERT_TRUE(rig.runUntilMode(omReady, 3600));
    EXPECT_EQ(rig.screen().bannerText, "SEQUENCE STOPPED");
}

// Two refusals: while disabled, Start asks to enable (No by default, and Yes only enables); with a
// syringe below the needed volume, Start shows the refill box and stays ready.
TEST(SequenceCommands, StartRefusedWithoutReagentAndAskedToEnableWhenDisabled)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.storeMethod("M1"));
    ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M1", "1"}}));
    ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-A"));

    // Disabled: the question, default No; No changes nothing.
    rig.boxes().expect("Can not start Sequence. You have to Enable Instrument first. Do you want to Enable Instrument?",
                       MbAnswer::No);
    rig.frame().StartSequence();
    // lastOf takes the most recent box shown, so the caption, buttons and default are those of the
    // question just answered.
    const MessageBoxRequest question = lastOf(rig.boxes().shown());
    EXPECT_EQ(question.caption, "Error");
    EXPECT_EQ(question.buttons, MbButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MbAnswer::No);
    EXPECT_FALSE(rig.engine().bInstrumentEnabled);
    // Yes enables, and the sequence still does not start.
    rig.boxes().expect("Do you want to Enable Instrument?", MbAnswer::Yes);
    rig.frame().StartSequence();
    EXPECT_TRUE(rig.engine().bInstrumentEnabled);
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);

    // Empty syringes: the refill box, nothing starts.
    rig.sim().pump(0).setVolume(0.2);
    rig.ticks(1);
    rig.boxes().expect("Can not start Sequence. Please, refill your pumps to the appropriate volume.", MbAnswer::Ok);
    rig.frame().StartSequence();
    EXPECT_EQ(lastOf(rig.boxes().shown()).caption, "Error");
    EXPECT_EQ(rig.frame().eOperatoinMode, omReady);
}

// iSequenceItem is set to 1 beforehand to show that loading a sequence puts it back on its first
// line, whose method M2 becomes the current one.
TEST(SequenceCommands, SetDefaultSequenceMakesTheSequenceCurrent)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.startConnected());
    ASSERT_TRUE(rig.storeMethod("M1"));
    ASSERT_TRUE(rig.storeMethod("M2"));
    ASSERT_TRUE(rig.storeSequence("SEQ-B", {{"M2", "1"}, {"M1", "2"}}));
    rig.engine().iSequenceItem = 1;
    ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-B"));
    EXPECT_EQ(rig.engine().CurrentSequence.SequenceName, "SEQ-B");
    EXPECT_EQ(rig.engine().CurrentMethod.MethodName, "M2");
    EXPECT_EQ(rig.engine().iSequenceItem, 0);
    EXPECT_EQ(rig.frame().StatusBar.text(3), "Sequence: SEQ-B");
    EXPECT_EQ(rig.frame().StatusBar.text(2), "Method: M2");
    EXPECT_TRUE(rig.logged("#SetDefaultSequence: SEQ-B"));
    EXPECT_TRUE(rig.journalText().contains("Default Sequence Set: SEQ-B"));
    // The heater set points of the method went out.
    rig.advance(2000);
    EXPECT_TRUE(rig.commands().contains("SET_TEMPERATURE_CTL COLUMN control OFF at 30.000000"))
        << rig.commands().join("\n").toStdString();
}

// The three ways a load can fail: the name is not stored, the sequence has no lines, or a line
// names a method that is not stored.
struct FailedLoadCase {
    const char* what;
    QString sequence;
    bool storeEmpty;     // store the sequence without lines
    bool storeMissing;   // store it with a line naming a method that is not stored
};

const FailedLoadCase failedLoadCases[] = {
    {"not stored", "NOPE", false, false},
    {"without lines", "EMPTY", true, false},
    {"method gone", "GONE", false, true},
};

// For the "not stored" case nothing is stored, and true is returned so that the caller's ASSERT
// still passes.
bool storeUnloadable(ConsoleRig& rig, const FailedLoadCase& c)
{
    if (c.storeEmpty)
        return rig.storeSequence(c.sequence, {});
    if (c.storeMissing)
        return rig.storeSequence(c.sequence, {{"ABSENT", "1"}});
    return true;
}

// Only the prefix is matched, so any error text after the function's name counts as the load error
// being logged.
bool loggedLoadError(ConsoleRig& rig)
{
    const QStringList lines = rig.logLines();
    return std::any_of(lines.begin(), lines.end(),
                       [](const QString& line) { return line.startsWith("ERROR: #SetDefaultSequence"); });
}

TEST(SequenceCommands, SetDefaultSequenceThatCannotBeLoadedLeavesNothingLoaded)
{
    // Each case gets a fresh rig, so nothing from an earlier failed load carries over.
    for (const FailedLoadCase& c : failedLoadCases) {
        SCOPED_TRACE(c.what);
        ConsoleRig rig;
        ASSERT_TRUE(rig.startConnected());
        ASSERT_TRUE(storeUnloadable(rig, c));
        rig.ticks(1);
        // The commands sent while connecting are cleared after a tick, so the later check only
        // sees what followed the failed load.
        rig.clearCommands();
        EXPECT_FALSE(rig.program().SetDefaultSequence(c.sequence));
        EXPECT_TRUE(rig.engine().CurrentSequence.SequenceName.isEmpty());
        EXPECT_TRUE(rig.engine().CurrentMethod.MethodName.isEmpty());
        EXPECT_EQ(rig.frame().StatusBar.text(2), "Method: NOT LOADED");
        EXPECT_EQ(rig.frame().StatusBar.text(3), "Sequence: NOT LOADED");
        EXPECT_TRUE(loggedLoadError(rig));
        EXPECT_FALSE(rig.journalText().contains("Default Sequence Set"));
        // No set point of an unloaded method goes out.
        rig.advance(500);
        for (const QString& line : rig.commands())
            EXPECT_FALSE(line.startsWith("SET_TEMPERATURE")) << line.toStdString();
        // Nothing to print, and enabling says why.
        rig.boxes().expect("No Sequence/Method Loaded, nothing to print!", MbAnswer::Ok);
        // Both refusals show the same state: no method is loaded, so there is nothing to print and
        // nothing for enabling to take.
        EXPECT_FALSE(rig.frame().PrintCurrentMethod());
        rig.boxes().expect("Can't Enable Instrument:\n\nDefault Method Not Specified or Incorrect!", MbAnswer::Ok);
        EXPECT_FALSE(rig.frame().bEnableInstrument(true));
    }
}

// SEQ-A is loaded first, with M2 on its first line, so a failed load must leave that sequence, its
// method and the method's values in place.
TEST(SequenceCommands, SetDefaultSequenceThatCannotBeLoadedKeepsTheLoadedOne)
{
    for (const FailedLoadCase& c : failedLoadCases) {
        SCOPED_TRACE(c.what);
        ConsoleRig rig;
        ASSERT_TRUE(rig.startConnected());
        ASSERT_TRUE(rig.storeMethod("M1"));
        ASSERT_TRUE(rig.storeMethod("M2"));
        ASSERT_TRUE(rig.storeSequence("SEQ-A", {{"M2", "2"}, {"M1", "1"}}));
        ASSERT_TRUE(storeUnloadable(rig, c));
        ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-A"));
        rig.ticks(1);
        rig.clearCommands();

        EXPECT_FALSE(rig.program().SetDefaultSequence(c.sequence));
        EXPECT_TRUE(loggedLoadError(rig));
        EXPECT_EQ(rig.engine().CurrentSequence.SequenceName, "SEQ-A");
        EXPECT_EQ(rig.engine().CurrentSequence.MethodNames, (QStringList {"M2", "M1"}));
        EXPECT_EQ(rig.engine().CurrentMethod.MethodName, "M2");
        // The method's values are kept as well as its name, not only the labels in the panes.
        EXPECT_EQ(rig.engine().CurrentMethod.ColumnTValue, 30.0f);
        EXPECT_EQ(rig.frame().StatusBar.text(3), "Sequence: SEQ-A");
        EXPECT_EQ(rig.frame().StatusBar.text(2), "Method: M2");
        EXPECT_FALSE(rig.journalText().contains("Default Sequence Set: " + c.sequence));
        rig.advance(500);
        // No set point is resent after the failed load, since the loaded method did not change.
        for (const QString& line : rig.commands())
            EXPECT_FALSE(line.startsWith("SET_TEMPERATURE")) << line.toStdString();
        // What was loaded is still what enabling takes.
        EXPECT_TRUE(rig.frame().bEnableInstrument(true));
        EXPECT_EQ(rig.engine().CurrentSequence.SequenceName, "SEQ-A");
    }
}

// A sequence of three runs, started, run until its second run has begun (and, when `suspend`, then
// suspended).
bool runIntoTheSecondRun(ConsoleRig& rig, bool suspend)
{
    // M3 is stored although SEQ-A does not use it; it is there for SEQ-B in the last test. SEQ-A's
    // lines, M1 once and M2 twice, make three runs.
    if (!rig.storeMethod("M1") || !rig.storeMethod("M2") || !rig.storeMethod("M3")
        || !rig.storeSequence("SEQ-A", {{"M1", "1"}, {"M2", "2"}}) || !rig.program().SetDefaultSequence("SEQ-A")
        || !rig.frame().bEnableInstrument(true))
        return false;
    rig.frame().StartSequence();
    // Waits until the second method has started and the engine is in run state 35; false is
    // returned on any failure so that callers can ASSERT.
    if (!rig.advanceUntil([&] { return rig.engine().iMethodsStarted == 2 && rig.engine().eRunState == 35; },
                          3600 * 1000))
        return false;
    if (suspend)
        rig.frame().StartSequence();
    // One tick so that the mode reflects the suspend before it is checked.
    rig.ticks(1);
    return rig.frame().eOperatoinMode == (suspend ? omSequenceSuspend : omSequenceRun);
}

// Counts occurrences, so repeated starts of the same method can be told apart in the journal.
int journalCount(ConsoleRig& rig, const QString& text)
{
    return int(rig.journalText().count(text));
}

TEST(SequenceCommands, AFailedLoadDuringARunLeavesTheRunToGoOnToItsEnd)
{
    // A running and a suspended sequence, each with the three failing loads: six fresh rigs in
    // all.
    for (bool suspend : {false, true}) {
        for (const FailedLoadCase& c : failedLoadCases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(suspend ? "suspended" : "running");
            ConsoleRig rig;
            ASSERT_TRUE(rig.startConnected());
            ASSERT_TRUE(storeUnloadable(rig, c));
            ASSERT_TRUE(runIntoTheSecondRun(rig, suspend));
            // The run state is kept so that the check below proves the failed load did not move
            // the engine.
            const qint32 state = rig.engine().eRunState;

            EXPECT_FALSE(rig.program().SetDefaultSequence(c.sequence));
            EXPECT_TRUE(loggedLoadError(rig));
            TInstrumentModule& engine = rig.engine();
            EXPECT_EQ(engine.CurrentSequence.SequenceName, "SEQ-A");
            EXPECT_EQ(engine.CurrentSequence.MethodNames, (QStringList {"M1", "M2"}));
            EXPECT_EQ(engine.CurrentSequence.RepeatCounts, (QList<int> {1, 2}));
            EXPECT_EQ(engine.CurrentMethod.MethodName, "M2");
            EXPECT_EQ(engine.CurrentMethod.RuntimeValue, 1.0f);
            EXPECT_EQ(engine.iSequenceItem, 1);
            EXPECT_EQ(engine.eRunState, state);
            EXPECT_EQ(rig.frame().StatusBar.text(3), "Sequence: SEQ-A");
            EXPECT_EQ(rig.frame().eOperatoinMode, suspend ? omSequenceSuspend : omSequenceRun);

            // The run goes on, every run of the sequence is made, and it ends as it would have.
            if (suspend)
                rig.frame().StartSequence();
            ASSERT_TRUE(rig.runUntilMode(omReady, 3 * 3600));
            EXPECT_EQ(rig.screen().bannerText, "END OF SEQUENCE REACHED (3 OF 3 RUNS)");
            // One run of M1 plus two of M2 make the three runs, each journalled once as it
            // started.
            EXPECT_EQ(engine.iRunsDone, 3);
            EXPECT_EQ(journalCount(rig, "Method started: M1"), 1);
            EXPECT_EQ(journalCount(rig, "Method started: M2"), 2);
            EXPECT_FALSE(rig.journalText().contains("Default Sequence Set: " + c.sequence));
        }
    }
}

// SEQ-B keeps M1 and M2 on its first two lines and adds M3, so loading it mid-run keeps
// iSequenceItem at 1: the second M2 run and then M3 follow, giving M1 once, M2 twice and M3 once,
// 4 runs in all.
TEST(SequenceCommands, ALoadDuringARunKeepsTheLineTheSequenceStandsAt)
{
    for (bool suspend : {false, true}) {
        SCOPED_TRACE(suspend ? "suspended" : "running");
        ConsoleRig rig;
        ASSERT_TRUE(rig.startConnected());
        ASSERT_TRUE(runIntoTheSecondRun(rig, suspend));
        // A sequence with the running method on the same line, and a third line after it.
        ASSERT_TRUE(rig.storeSequence("SEQ-B", {{"M1", "1"}, {"M2", "2"}, {"M3", "1"}}));
        // Precondition: the running method stands on the second line, the same line M2 holds in
        // SEQ-B.
        ASSERT_EQ(rig.engine().iSequenceItem, 1);

        ASSERT_TRUE(rig.program().SetDefaultSequence("SEQ-B"));
        EXPECT_EQ(rig.engine().iSequenceItem, 1);
        EXPECT_EQ(rig.engine().CurrentSequence.SequenceName, "SEQ-B");
        EXPECT_EQ(rig.engine().CurrentMethod.MethodName, "M2");
        EXPECT_EQ(rig.frame().StatusBar.text(3), "Sequence: SEQ-B");
        EXPECT_EQ(rig.frame().StatusBar.text(2), "Method: M2");

        // It goes on from there: the rest of line 2, then line 3; line 1 is not run again.
        if (suspend)
            rig.frame().StartSequence();
        ASSERT_TRUE(rig.runUntilMode(omReady, 3 * 3600));
        EXPECT_EQ(rig.screen().bannerText, "END OF SEQUENCE REACHED (4 OF 4 RUNS)");
        EXPECT_EQ(rig.engine().iRunsDone, 4);
        EXPECT_EQ(journalCount(rig, "Method started: M1"), 1);
        EXPECT_EQ(journalCount(rig, "Method started: M2"), 2);
        EXPECT_EQ(journalCount(rig, "Method started: M3"), 1);
    }
}

} // namespace
