// The status pane update per mode: pane 0's text, the menus it enables and grays, the run panes of the
// sequence mode, the pumps-on texts, and when the panes are written again.
#include "ConsoleRig.h"

#include "console/MenuId.h"

#include <gtest/gtest.h>

namespace {

// Enabled flags of Control, Method, Sequence, Instrument, Maintenance and Stop.
struct MenuState {
    // Read from the menu model after each UpdateStatusPane, in the order the table rows list them.
    bool control, method, sequence, instrument, maintenance, stop;
    // Defaulted so EXPECT_EQ can compare whole rows.
    bool operator==(const MenuState&) const = default;
};

// Found by gtest through argument lookup, so failures print the six flags by name instead of raw
// bytes.
void PrintTo(const MenuState& s, std::ostream* out)
{
    *out << "control " << s.control << " method " << s.method << " sequence " << s.sequence << " instrument "
         << s.instrument << " maintenance " << s.maintenance << " stop " << s.stop;
}

// Maintenance is the only entry read one level down, as an item inside the Instrument menu; the
// others are top-level positions.
MenuState menuState(const MenuModel& menu)
{
    using namespace MenuId;
    return {menu.itemAt({ControlMenuPosition})->enabled,    menu.itemAt({MethodMenuPosition})->enabled,
            menu.itemAt({SequenceMenuPosition})->enabled,   menu.itemAt({InstrumentMenuPosition})->enabled,
            menu.itemAt({InstrumentMenuPosition, MaintenanceItemPosition})->enabled,
            menu.itemAt({StopMenuPosition})->enabled};
}

// Puts every menu in one known state, so each table row shows exactly what UpdateStatusPane
// enables and what it grays.
void setAll(CMainFrame& frame, bool enable)
{
    frame.EnableControlMenu(enable);
    frame.EnableMethodMenu(enable);
    frame.EnableSequenceMenu(enable);
    frame.EnableInstrumentMenu(enable);
    frame.EnableMaintenanceMenu(enable);
    frame.EnableStopMenu(enable);
}

TEST(Panes, PaneZeroAndTheMenusPerMode)
{
    // Short names keep each row's six flags aligned in columns.
    const bool X = true, o = false;
    const struct {
        qint32 mode;
        QString text;
        MenuState fromEnabled;  // all menus enabled before
        MenuState fromGrayed;   // all menus grayed before
    } cases[] = {
        {0, "NOT CONNECTED", {o, X, X, X, o, o}, {o, o, o, o, o, o}},
        {1, "UNKNOWN", {X, X, X, X, X, X}, {o, o, o, o, o, o}},
        {2, "READY", {X, X, X, X, X, X}, {X, X, X, X, X, X}},
        {3, "STOP", {X, X, X, X, X, X}, {o, o, o, o, o, o}},
        {4, "EMERGENCY STOP", {o, o, o, o, X, X}, {o, o, o, o, o, o}},
        {5, "UNKNOWN", {X, X, X, X, X, X}, {o, o, o, o, o, o}},
        {8, "SEQ SUSPENDED", {o, X, X, o, X, X}, {o, o, o, o, o, o}},
        {9, "SEQ STOPPED", {X, X, X, X, X, X}, {o, o, o, o, o, o}},
        {10, "UNKNOWN", {X, X, X, X, X, X}, {o, o, o, o, o, o}},
        {11, "FLUSH", {X, X, X, X, o, X}, {o, o, o, o, o, o}},
        {12, "REFILL", {X, X, X, X, X, X}, {o, o, o, o, o, o}},
        {13, "PREP FOR STORING", {X, X, X, X, o, X}, {o, o, o, o, o, o}},
        {14, "PRESSURE TEST", {X, X, X, X, o, X}, {o, o, o, o, o, o}},
        {15, "SYS PRESS TEST", {X, X, X, X, o, X}, {o, o, o, o, o, o}},
        {16, "EMPTYING", {X, X, X, X, o, X}, {o, o, o, o, o, o}},
        {17, "INSTR FLUSH", {X, X, X, X, o, X}, {o, o, o, o, o, o}},
        {18, "SEAL CHANGE", {X, X, X, X, o, X}, {o, o, o, o, o, o}},
        {19, "INSTRUMENT DISABLED", {X, X, X, X, X, X}, {o, o, o, o, o, o}},
        {20, "UNKNOWN", {X, X, X, X, X, X}, {o, o, o, o, o, o}},
        {-3, "UNKNOWN", {X, X, X, X, X, X}, {o, o, o, o, o, o}},
    };
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    CMainFrame& frame = rig.frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        setAll(frame, true);
        // 99 is no mode in the table; it forces a rewrite, since the panes are written only when
        // the mode differs from eShownMode.
        frame.eShownMode = 99;
        frame.UpdateStatusPane(c.mode);
        EXPECT_EQ(frame.StatusBar.text(0), c.text);
        EXPECT_EQ(menuState(frame.Menu), c.fromEnabled);
        // UpdateStatusPane records the mode it wrote, which is what makes a second call with the
        // same mode a no-op.
        EXPECT_EQ(frame.eShownMode, c.mode);
        setAll(frame, false);
        frame.eShownMode = 99;
        // From all grayed, only mode 2 enables anything, so most modes only gray menus and never
        // enable them.
        frame.UpdateStatusPane(c.mode);
        EXPECT_EQ(menuState(frame.Menu), c.fromGrayed);
    }
}

TEST(Panes, WrittenOnlyWhenTheModeChangedExceptWhileASequenceRuns)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    CMainFrame& frame = rig.frame();
    // The first call writes the panes; the second, with the same mode, must leave the hand-set
    // stale text and the grayed Control menu as they are.
    frame.UpdateStatusPane(omReady);
    frame.StatusBar.setText(0, "stale");
    frame.EnableControlMenu(false);
    frame.UpdateStatusPane(omReady);
    EXPECT_EQ(frame.StatusBar.text(0), "stale");
    EXPECT_FALSE(frame.Menu.itemAt({MenuId::ControlMenuPosition})->enabled);

    rig.engine().CurrentSequence.SequenceName = "SEQ-A";
    rig.engine().CurrentSequence.MethodNames = {"M1", "M2"};
    rig.engine().CurrentSequence.RepeatTexts = {"2", "3"};
    rig.engine().CurrentMethod.MethodName = "M2";
    rig.engine().iSequenceItem = 1;
    rig.engine().iMethodsStarted = 3;
    // In the sequence-run mode every call rewrites: the stale text is replaced and the re-enabled
    // Control menu is grayed again.
    frame.UpdateStatusPane(omSequenceRun);
    frame.StatusBar.setText(0, "stale");
    frame.EnableControlMenu(true);
    frame.UpdateStatusPane(omSequenceRun);
    EXPECT_EQ(frame.StatusBar.text(0), "RUN(0.0)");
    // 3 methods started of 2 + 3 = 5 runs from the repeat texts.
    EXPECT_EQ(frame.StatusBar.text(1), "3 of 5");
    // iSequenceItem 1 shows as item 2, followed by the current method's name.
    EXPECT_EQ(frame.StatusBar.text(2), "Method (2): M2");
    EXPECT_FALSE(frame.Menu.itemAt({MenuId::ControlMenuPosition})->enabled);
    EXPECT_FALSE(frame.Menu.itemAt({MenuId::InstrumentMenuPosition})->enabled);
}

// Pane 0 shows minutes to one decimal: counting down while the equilibration timeout runs (125 s
// gives -2.08, shown as -2.1), and otherwise the stopwatch's elapsed time (40 s gives 0.67, shown
// as 0.7).
TEST(Panes, RunMinutesFromTheEnginesStatusSeconds)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    TInstrumentModule& engine = rig.engine();
    const struct {
        qint32 state;
        int equilibrationSeconds; // 0: none running
        int runSeconds;
        QString text;
    } cases[] = {
        {4, 125, 0, "RUN(-2.1)"},    // counting the equilibration down
        {18, 30, 0, "RUN(-0.5)"},
        {35, 0, 40, "RUN(0.7)"},     // the run's elapsed time
        {35, 0, 600, "RUN(10.0)"},
        {35, 0, 3000, "RUN(50.0)"},
        {2, 0, 0, "RUN(0.0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        engine.eRunState = c.state;
        // Cleared on the other rows so a previous row's timeout cannot turn the elapsed time into
        // a countdown.
        if (c.equilibrationSeconds)
            engine.EquilibrationTimeout.Start(c.equilibrationSeconds);
        else
            engine.EquilibrationTimeout.Clear();
        // Restarted before the clock moves, so the elapsed time is exactly runSeconds; on the
        // countdown rows the clock does not move, so the full timeout remains.
        engine.RunStopwatch.Start(0);
        rig.env.clock.advanceSeconds(c.runSeconds);
        rig.frame().UpdateStatusPane(omSequenceRun);
        EXPECT_EQ(rig.frame().StatusBar.text(0), c.text);
    }
}

// A pump state counts as on only in 1, 2, 3, 6 or 7 (see the next test), so {2, 9} names pump 1
// alone. A one-pump system shows PUMP ON even with neither pump active, and PUMPS ON once both are
// active.
TEST(Panes, PumpsOnTextByTheRunningMachinesAndTheInstrumentKind)
{
    const struct {
        qint32 pump1State;
        qint32 pump2State;
        bool single;
        QString text;
    } cases[] = {
        {1, 1, false, "PUMPS ON"},   {7, 6, false, "PUMPS ON"},  {3, 0, false, "PUMP 1 ON"},
        {2, 9, false, "PUMP 1 ON"},  {0, 2, false, "PUMP 2 ON"}, {9, 0, false, "PUMP 2 ON"},
        {6, 0, true, "PUMP ON"},     {0, 0, true, "PUMP ON"},    {6, 7, true, "PUMPS ON"},
    };
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Read by UpdateStatusPane each call, so one rig serves both kinds of instrument.
        rig.program().configuration.ForceOnePumpSystem = c.single;
        rig.engine().Pump1Procedures.pumpOnState = c.pump1State;
        rig.engine().Pump2Procedures.pumpOnState = c.pump2State;
        rig.frame().eOperatoinMode = omPumpsOn;
        // Forces the rewrite, since every row uses the same mode.
        rig.frame().eShownMode = 99;
        rig.frame().UpdateStatusPane(omPumpsOn);
        EXPECT_EQ(rig.frame().StatusBar.text(0), c.text);
    }
}

TEST(Panes, IsPumpOnOnlyInModeSixAndInTheActiveStates)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    rig.frame().eOperatoinMode = omPumpsOn;
    // States 0 to 10 checked one by one; only 1, 2, 3, 6 and 7 count as on.
    for (qint32 state = 0; state <= 10; ++state) {
        rig.engine().Pump1Procedures.pumpOnState = state;
        const bool active = state == 1 || state == 2 || state == 3 || state == 6 || state == 7;
        EXPECT_EQ(rig.frame().IsPumpOn(0), active) << state;
    }
    rig.engine().Pump1Procedures.pumpOnState = 6;
    // Indexes beyond the two pumps, and negative ones, are off even though pump 1's state is
    // active.
    EXPECT_FALSE(rig.frame().IsPumpOn(2));
    EXPECT_FALSE(rig.frame().IsPumpOn(-1));
    // The same active state outside the pumps-on mode is not on.
    rig.frame().eOperatoinMode = omFlushPumps;
    EXPECT_FALSE(rig.frame().IsPumpOn(0));
}

TEST(Panes, SuspendedDuringEquilibrationClearsTheBannerAndRampingShowsItsOwn)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    rig.screen().ShowBanner("FINISHING CURRENT RUN", -1);
    rig.engine().EquilibrationTimeout.Start(100);
    // Suspended while the equilibration timeout runs: the banner is cleared.
    rig.frame().UpdateStatusPane(omSequenceSuspend);
    EXPECT_TRUE(rig.screen().bannerText.isEmpty());

    rig.screen().ShowBanner("FINISHING CURRENT RUN", -1);
    rig.engine().EquilibrationTimeout.Clear();
    // Forces a rewrite in the same suspended mode, now without equilibration, which leaves the
    // banner alone.
    rig.frame().eShownMode = 99;
    rig.frame().UpdateStatusPane(omSequenceSuspend);
    EXPECT_EQ(rig.screen().bannerText, "FINISHING CURRENT RUN");

    // Ramping during a sequence run replaces the banner for 2 seconds; the ready mode afterwards
    // leaves the new banner untouched, although bTempRamping is still set.
    rig.engine().bTempRamping = true;
    rig.frame().UpdateStatusPane(omSequenceRun);
    EXPECT_EQ(rig.screen().bannerText, "DOING TEMP RAMPING");
    EXPECT_EQ(rig.screen().bannerTimeout.Remaining(), 2);
    rig.screen().ShowBanner("OTHER", 5);
    rig.frame().UpdateStatusPane(omReady);
    EXPECT_EQ(rig.screen().bannerText, "OTHER");
}

TEST(Panes, EdgesAtCreationAndAfterAResize)
{
    ConsoleRig rig;
    ASSERT_TRUE(rig.start());
    // The pane texts for method and sequence are already written before anything is loaded.
    EXPECT_EQ(rig.frame().StatusBar.edges(), (StatusPanes::Edges {140, 244, 454, -1}));
    EXPECT_EQ(rig.frame().StatusBar.text(2), "Method: NOT LOADED");
    EXPECT_EQ(rig.frame().StatusBar.text(3), "Sequence: NOT LOADED");
    rig.window.width = 1000;
    // Only the end of a resize recomputes the edges from the new width; they are stored in
    // PaneEdges and applied to the bar.
    rig.frame().OnExitSizeMove();
    EXPECT_EQ(rig.frame().PaneEdges, (StatusPanes::Edges {200, 350, 649, -1}));
    EXPECT_EQ(rig.frame().StatusBar.edges(), (StatusPanes::Edges {200, 350, 649, -1}));
}

} // namespace
