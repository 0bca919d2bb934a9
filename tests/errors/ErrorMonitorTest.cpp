// The error monitor's checks on values set in the model by hand (the link up, the poll held): the
// thresholds, the missing sensors, raise and clear cycles with their pop-ups and journal entries, the
// banner, the critical result, the lost valves and the HPLC error.
#include "MonitorRig.h"

#include "instrument/OperatingMode.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using M = cErrorMessagesDialog;
using Positions = std::set<int>;

// Suffix that every raised message's text carries in the error list, in errorListText and in each
// journal entry, as the expectations below show. Many tests compare whole strings built with it,
// so changing it changes every one of those expectations.
const QString Disabled = "\n\nInstrument was Disabled";

// The monitor with the link up and the poll held, all values normal.
struct Held {
    // The link is brought up and the poll stopped before any value is set, so that the poll never
    // overwrites the values a test writes by hand. EXPECT is used rather than ASSERT because fatal
    // assertions cannot be used in a constructor: a failed connection is reported and the test
    // goes on.
    Held()
    {
        EXPECT_TRUE(rig.connectAndHold());
        // Baseline values well inside every limit the tests use: pressures of 10 against the 490
        // limit, column 30 against 80, reactor 40 against 140, and none at the -1000 that marks a
        // missing sensor.
        setValues(10.0f, 10.0f, 30.0f, 40.0f);
    }

    // Writes straight into the model's fields; the monitor sees them only at the next check that a
    // tick makes.
    void setValues(float pump1, float pump2, float column, float reactor)
    {
        model.pump1.Pressure = pump1;
        model.pump2.Pressure = pump2;
        model.column.Temperature = column;
        model.reactor.Temperature = reactor;
    }
    // A valve idle at `position` (6 the instrument's "valve lost", 7 nothing reported).
    static void setValve(cValve& valve, int position, int state = 0)
    {
        valve.ValvePosition = position;
        valve.ValveState = state;
    }
    // Hands the caller's source location on to lastOf, so that a failure names the test line that
    // asked.
    RecordingBanner::Shown lastBanner(std::source_location at = std::source_location::current()) const
    {
        return lastOf(rig.frame.screen.history, at);
    }

    // Members are initialised in declaration order, so rig must stay declared before model and
    // monitor, which are references into it.
    MonitorRig rig;
    CQuellantAPI& model = rig.model();
    cErrorMessagesDialog& monitor = rig.monitor;
};

// Gives each TEST_F a connected, held rig. Tests that need one rig per case build their own Held
// or MonitorRig inside their loops.
struct HeldMonitor : ::testing::Test, Held {};
} // namespace

TEST_F(HeldMonitor, TableOfMessagesAsBuilt)
{
    struct Row {
        int id;
        const char* text;
        bool critical;
        int code;
    };
    // Rows are in position order. Positions 7 and 8 hold ids 8 and 7, so position and id differ
    // for the two temperature limits. Paired messages share a code: both transducers have 1, both
    // pumps 4, both valves 7.
    const Row table[] = {
        {0, "Column Door Open", false, 0},          {1, "Transducer1 not connected", false, 1},
        {2, "Transducer2 not connected", false, 1}, {3, "Column Temp Sensor Error", false, 2},
        {4, "Reactor Temp Sensor Error", false, 3}, {5, "High Pressure on Pump1", true, 4},
        {6, "High Pressure on Pump2", true, 4},     {8, "Column Temp at MAX", true, 5},
        {7, "Reactor Temp at MAX", true, 6},        {9, "Valve1 Lost", true, 7},
        {10, "Valve2 Lost", true, 7},
    };
    ASSERT_EQ(monitor.messages.size(), qsizetype(std::size(table)));
    for (int p = 0; p < int(std::size(table)); ++p) {
        SCOPED_TRACE(p);
        const cErrorMessage m = monitor.GetMessageAt(p);
        EXPECT_EQ(m.id, table[p].id);
        EXPECT_EQ(m.text, table[p].text);
        EXPECT_EQ(m.critical, table[p].critical);
        EXPECT_EQ(m.code, table[p].code);
        EXPECT_EQ(m.state, cErrorMessage::Clear);
        EXPECT_FALSE(m.latched);
    }
    // A position outside 0..10 gives a message with empty text rather than failing.
    EXPECT_EQ(monitor.GetMessageAt(11).text, QString());
    EXPECT_EQ(monitor.GetMessageAt(-1).text, QString());
    // A new monitor has nothing latched, no alarm text and nothing to collect.
    EXPECT_FALSE(monitor.bAnyLatched());
    EXPECT_EQ(monitor.GetAlarmText(), QString());
    EXPECT_EQ(monitor.CollectNewMessages(), QString());
}

// One check with the given values in the given mode: which messages latch, which are raised, whether
// the result is critical, and what the banner and the error list show.
TEST_F(HeldMonitor, ThresholdsAndMissingSensors)
{
    struct Case {
        const char* name;
        float pump1, pump2, column, reactor;
        qint32 mode;
        bool single;
        Positions latched;
        Positions raised;
        QString banner; // empty: no banner shown
    };
    // Limits are strict. A pressure of 490.0 passes and 490.1 raises; the column and reactor
    // limits of 80 and 140 work the same way. Only -1000 counts as missing: -900 and -200 pass.
    // Pressure is not judged in either pressure-test mode, nor for pump 2 on a single-pump system,
    // but the column limit stays on in the pressure test. With every sensor missing, the banner
    // shows the reactor sensor, the highest id (4) among ids 1 to 4.
    const Case cases[] = {
        {"all normal", 10, 10, 30, 40, omReady, false, {}, {}, ""},
        {"pump 1 at 490.0", 490.0f, 10, 30, 40, omReady, false, {}, {}, ""},
        {"pump 1 at 490.1", 490.1f, 10, 30, 40, omReady, false, {M::HighPressurePump1}, {M::HighPressurePump1},
         "HIGH PRESSURE ON PUMP1"},
        {"pump 1 at 495 in a sequence run", 495, 10, 30, 40, omSequenceRun, false, {M::HighPressurePump1},
         {M::HighPressurePump1}, "HIGH PRESSURE ON PUMP1"},
        {"pump 1 at 495 in the pressure test", 495, 10, 30, 40, omPressureTest, false, {}, {}, ""},
        {"pump 1 at 495 in the system pressure test", 495, 10, 30, 40, omSystemPressureTest, false, {}, {}, ""},
        {"pump 2 at 490.0", 10, 490.0f, 30, 40, omReady, false, {}, {}, ""},
        {"pump 2 at 490.1", 10, 490.1f, 30, 40, omReady, false, {M::HighPressurePump2}, {M::HighPressurePump2},
         "HIGH PRESSURE ON PUMP2"},
        {"pump 2 at 495 in the pressure test", 10, 495, 30, 40, omPressureTest, false, {}, {}, ""},
        {"pump 2 at 495 on a single-pump system", 10, 495, 30, 40, omReady, true, {}, {}, ""},
        {"column at 80", 10, 10, 80.0f, 40, omReady, false, {}, {}, ""},
        {"column at 80.1", 10, 10, 80.1f, 40, omReady, false, {M::ColumnTempAtMax}, {M::ColumnTempAtMax},
         "COLUMN TEMP AT MAX"},
        {"column at 85 in the pressure test", 10, 10, 85, 40, omPressureTest, false, {M::ColumnTempAtMax},
         {M::ColumnTempAtMax}, "COLUMN TEMP AT MAX"},
        {"reactor at 140", 10, 10, 30, 140.0f, omReady, false, {}, {}, ""},
        {"reactor at 140.1", 10, 10, 30, 140.1f, omReady, false, {M::ReactorTempAtMax}, {M::ReactorTempAtMax},
         "REACTOR TEMP AT MAX"},
        {"pump 1 transducer at -900", -900.0f, 10, 30, 40, omReady, false, {}, {}, ""},
        {"pump 1 transducer missing", -1000, 10, 30, 40, omReady, false, {M::Transducer1NotConnected}, {},
         "TRANSDUCER1 NOT CONNECTED"},
        {"pump 2 transducer missing", 10, -1000, 30, 40, omReady, false, {M::Transducer2NotConnected}, {},
         "TRANSDUCER2 NOT CONNECTED"},
        {"pump 2 transducer missing on a single-pump system", 10, -1000, 30, 40, omReady, true, {}, {}, ""},
        {"column sensor at -200", 10, 10, -200.0f, 40, omReady, false, {}, {}, ""},
        {"column sensor missing", 10, 10, -1000, 40, omReady, false, {M::ColumnTempSensorError}, {},
         "COLUMN TEMP SENSOR ERROR"},
        {"reactor sensor missing", 10, 10, 30, -1000, omReady, false, {M::ReactorTempSensorError}, {},
         "REACTOR TEMP SENSOR ERROR"},
        {"every sensor missing", -1000, -1000, -1000, -1000, omReady, false,
         {M::Transducer1NotConnected, M::Transducer2NotConnected, M::ColumnTempSensorError, M::ReactorTempSensorError},
         {}, "REACTOR TEMP SENSOR ERROR"},
        {"column sensor missing, pump 1 at 495", 495, 10, -1000, 40, omReady, false,
         {M::ColumnTempSensorError, M::HighPressurePump1}, {M::HighPressurePump1}, "HIGH PRESSURE ON PUMP1"},
        {"not connected mode: latched, nothing shown", 495, 10, 30, 40, omNotConnected, false,
         {M::HighPressurePump1}, {M::HighPressurePump1}, ""},
    };
    // Each case builds its own Held, so latches and banners from one case never carry into the
    // next. The fixture's own rig is unused here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held held;
        MonitorRig& fresh = held.rig;
        held.setValues(c.pump1, c.pump2, c.column, c.reactor);
        // Mode and singlePump must be set before the tick, which reads the mode from the frame and
        // passes singlePump to the check.
        fresh.frame.mode = c.mode;
        fresh.singlePump = c.single;

        const bool critical = fresh.tick();

        EXPECT_EQ(fresh.latched(), c.latched);
        EXPECT_EQ(fresh.active(), c.raised);
        // Only a raised message of the critical kind counts; latched sensors never do.
        EXPECT_EQ(critical, !c.raised.empty() && c.mode != omNotConnected);
        // The critical-error log line is written exactly when the check returns true.
        EXPECT_EQ(fresh.logged("#main: ErrorMessagesDialog Critical Error"), critical);
        if (c.banner.isEmpty()) {
            EXPECT_TRUE(fresh.frame.screen.history.empty());
        } else {
            // Each check shows at most one banner, for 2 seconds. A sensor-only case such as a
            // missing transducer gets a plain banner, because it is not critical.
            ASSERT_EQ(fresh.frame.screen.history.size(), 1u);
            const auto& shown = fresh.frame.screen.history.back();
            EXPECT_EQ(shown.text, c.banner);
            EXPECT_EQ(shown.seconds, 2);
            EXPECT_EQ(shown.type, critical ? ScreenBanner::TypeAlarm : ScreenBanner::TypePlain);
        }
        // A raised message pops the list up, except in the not-connected mode; a sensor only latches.
        const bool popped = !c.raised.empty() && c.mode != omNotConnected;
        EXPECT_EQ(fresh.errorList.shownTexts.size(), popped ? 1 : 0);
        // The journal is written exactly when the list pops up, one entry per raising.
        EXPECT_EQ(fresh.journalEntries().size(), popped ? 1 : 0);
    }
}

TEST_F(HeldMonitor, HighPressurePopsTheListUpJournalsItAndDisables)
{
    model.pump1.Pressure = 495.0f;
    EXPECT_TRUE(rig.tick());

    // One pop-up whose text is the message plus the suffix, and the monitor's errorListText
    // matches it.
    EXPECT_EQ(rig.errorList.shownTexts, QStringList {"High Pressure on Pump1" + Disabled});
    EXPECT_EQ(monitor.errorListText, "High Pressure on Pump1" + Disabled);
    EXPECT_EQ(rig.journalEntries(), QStringList {"High Pressure on Pump1" + Disabled});
    EXPECT_EQ(monitor.GetMessageAt(M::HighPressurePump1).state, cErrorMessage::Shown);
    EXPECT_EQ(lastBanner().text, "HIGH PRESSURE ON PUMP1");
    EXPECT_EQ(lastBanner().type, ScreenBanner::TypeAlarm);
    EXPECT_TRUE(rig.logged("#main: ErrorMessagesDialog Critical Error"));
    // High pressure asks the frame for no mode change; only the HPLC path below makes a mode
    // request.
    EXPECT_TRUE(rig.frame.modeRequests.empty());
}

TEST_F(HeldMonitor, EachRaisingPopsUpOnceAndJournalsOnce)
{
    const QString text = "Column Temp at MAX" + Disabled;
    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        model.column.Temperature = 85.0f;
        EXPECT_TRUE(rig.tick());
        rig.errorList.close(); // the operator closes the list at once
        // The condition persists for 5 more ticks and each one is critical, yet the counts stay at
        // `cycle`. A closed list is not popped up again while the same raising lasts.
        EXPECT_TRUE(rig.tickFor(5));
        EXPECT_EQ(rig.errorList.shownTexts.size(), cycle);
        EXPECT_EQ(rig.journalEntries().size(), cycle);
        EXPECT_EQ(monitor.GetMessageAt(M::ColumnTempAtMax).state, cErrorMessage::Shown);

        // Once the temperature drops, the state clears but the latch stays. The next rise to 85 is
        // then a new raising, which pops up and journals again.
        model.column.Temperature = 60.0f;
        EXPECT_FALSE(rig.tick());
        EXPECT_EQ(monitor.GetMessageAt(M::ColumnTempAtMax).state, cErrorMessage::Clear);
        EXPECT_TRUE(monitor.GetMessageAt(M::ColumnTempAtMax).latched);
    }
    EXPECT_EQ(rig.errorList.shownTexts, QStringList(3, text));
    EXPECT_EQ(rig.journalEntries(), QStringList(3, text));
}

TEST_F(HeldMonitor, SeveralRaisedTogetherShareOneListAndOneEntry)
{
    // All four limits at once give a single text, joined with newlines in position order (5, 6, 7,
    // 8) and with the suffix only once at the end.
    setValues(495, 495, 85, 145);
    EXPECT_TRUE(rig.tick());
    const QString text = "High Pressure on Pump1\nHigh Pressure on Pump2\nColumn Temp at MAX\nReactor Temp at MAX" + Disabled;
    EXPECT_EQ(rig.errorList.shownTexts, QStringList {text});
    EXPECT_EQ(rig.journalEntries(), QStringList {text});
}

TEST_F(HeldMonitor, OpenListIsNotRefilledButNewRaisingsAreJournaledAtOnce)
{
    model.pump1.Pressure = 495.0f;
    rig.tick();
    ASSERT_EQ(rig.errorList.shownTexts.size(), 1);
    // Stands in for an open list that the operator is looking at.
    rig.errorList.active = true;

    model.reactor.Temperature = 145.0f;
    EXPECT_TRUE(rig.tick());
    EXPECT_EQ(rig.errorList.shownTexts.size(), 1);
    // With the list open, the new message stays Raised instead of Shown, but it is journaled at
    // once.
    EXPECT_EQ(monitor.GetMessageAt(M::ReactorTempAtMax).state, cErrorMessage::Raised);
    EXPECT_EQ(rig.journalEntries(),
              (QStringList {"High Pressure on Pump1" + Disabled, "Reactor Temp at MAX" + Disabled}));
    // Further ticks with the same raising add no journal entry.
    rig.tickFor(3);
    EXPECT_EQ(rig.journalEntries().size(), 2);

    // Closed: the next check collects what was raised meanwhile, without journaling it again.
    rig.errorList.close();
    EXPECT_TRUE(rig.tick());
    // The collected text holds only the reactor message; the pump 1 message that was already shown
    // is not repeated.
    EXPECT_EQ(rig.errorList.shownTexts.last(), "Reactor Temp at MAX" + Disabled);
    EXPECT_EQ(monitor.GetMessageAt(M::ReactorTempAtMax).state, cErrorMessage::Shown);
    EXPECT_EQ(rig.journalEntries().size(), 2);

    // Cleared while the list was open and raised again: a new raising, journaled again.
    rig.errorList.active = true;
    model.reactor.Temperature = 100.0f;
    rig.tick();
    model.reactor.Temperature = 145.0f;
    rig.tick();
    // The new raising is journaled (3 entries), while the open list keeps the pop-up count at 2.
    EXPECT_EQ(rig.journalEntries().size(), 3);
    EXPECT_EQ(rig.errorList.shownTexts.size(), 2);
}

TEST_F(HeldMonitor, OpenListThatLostTheFocusGetsItBack)
{
    model.pump1.Pressure = 495.0f;
    rig.tick();
    ASSERT_TRUE(rig.errorList.shown);
    // The pop-up itself does not count as a focus request.
    EXPECT_EQ(rig.errorList.focusCount, 0);

    rig.tick(); // shown but not active
    EXPECT_EQ(rig.errorList.focusCount, 1);
    rig.tick(); // active now: left alone
    EXPECT_EQ(rig.errorList.focusCount, 1);
    // Stands in for the list losing the focus to another window.
    rig.errorList.deactivate();
    rig.tick();
    EXPECT_EQ(rig.errorList.focusCount, 2);

    // With the condition gone but the message latched, the open list is still kept in front.
    model.pump1.Pressure = 10.0f;
    rig.errorList.deactivate();
    // Not critical any more, but the shown, inactive list still gets the focus again.
    EXPECT_FALSE(rig.tick());
    EXPECT_EQ(rig.errorList.focusCount, 3);
    // Closed and nothing new: it stays closed.
    rig.errorList.close();
    rig.tickFor(3);
    EXPECT_EQ(rig.errorList.shownTexts.size(), 1);
    EXPECT_EQ(rig.errorList.focusCount, 3);
}

TEST_F(HeldMonitor, BannerShowsTheLatchedMessageWithTheHighestId)
{
    struct Case {
        const char* name;
        std::function<void(Held&)> raise;
        QString banner;
    };
    // Ranking by id: column at max (8) beats reactor at max (7), which beats high pressure (5, 6),
    // which beats a missing sensor (1 to 4). Valve2 Lost is the highest id, 10.
    const Case cases[] = {
        {"column beats reactor overtemperature",
         [](Held& t) { t.setValues(10, 10, 85, 145); }, "COLUMN TEMP AT MAX"},
        {"reactor overtemperature beats high pressure",
         [](Held& t) { t.setValues(495, 495, 30, 145); }, "REACTOR TEMP AT MAX"},
        {"high pressure beats a missing sensor",
         [](Held& t) { t.setValues(10, 495, 30, -1000); }, "HIGH PRESSURE ON PUMP2"},
        {"valve 2 beats everything",
         [](Held& t) {
             t.setValues(495, 495, 85, 145);
             setValve(t.model.valve2, 6);
         },
         "VALVE2 LOST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held fresh;
        c.raise(fresh);
        // 24 ticks are enough for the valve case to pass the 23-second wait; the other cases need
        // only one tick and are unaffected by the rest.
        fresh.rig.tickFor(24);
        EXPECT_EQ(fresh.lastBanner().text, c.banner);
        EXPECT_EQ(fresh.lastBanner().type, ScreenBanner::TypeAlarm);
    }
}

TEST_F(HeldMonitor, LatchedMessageKeepsTheBannerUpWithoutDisabling)
{
    model.pump1.Pressure = 495.0f;
    EXPECT_TRUE(rig.tick());
    model.pump1.Pressure = 10.0f;

    // The condition is gone: the banner is shown again every second, as a plain message.
    for (int i = 0; i < 3; ++i) {
        // Cleared each second, so every tick must show the banner again on its own.
        rig.frame.screen.history.clear();
        EXPECT_FALSE(rig.tick());
        ASSERT_EQ(rig.frame.screen.history.size(), 1u);
        EXPECT_EQ(lastBanner().text, "HIGH PRESSURE ON PUMP1");
        EXPECT_EQ(lastBanner().type, ScreenBanner::TypePlain);
    }

    // A sensor missing once never disables, even after it has come back.
    model.column.Temperature = -1000.0f;
    EXPECT_FALSE(rig.tick());
    model.column.Temperature = 30.0f;
    EXPECT_FALSE(rig.tickFor(3));
    EXPECT_TRUE(monitor.GetMessageAt(M::ColumnTempSensorError).latched);
    EXPECT_EQ(monitor.GetMessageAt(M::ColumnTempSensorError).state, cErrorMessage::Clear);
    // The count is 1: only the first high-pressure tick was critical, and neither the latched
    // banner nor the missing sensor added one.
    EXPECT_EQ(rig.loggedCount("#main: ErrorMessagesDialog Critical Error"), 1);
}

// Valves idle at 6 (lost) or 7 (no position) count as lost once that has lasted more than 23 s.
TEST_F(HeldMonitor, ValveLostAfterMoreThan23Seconds)
{
    struct Case {
        const char* name;
        int valve;
        int position;
        bool single;
        bool lost;
    };
    const Case cases[] = {
        {"valve 1 at 7", 1, 7, false, true},
        {"valve 1 at 6", 1, 6, false, true},
        {"valve 2 at 7", 2, 7, false, true},
        {"valve 2 at 6", 2, 6, false, true},
        {"valve 1 at 6 on a single-pump system", 1, 6, true, true},
        {"valve 2 at 6 on a single-pump system", 2, 6, true, false},
        {"valve 1 at 5", 1, 5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare rig instead of Held, so the valves keep whatever the simulator reported when the
        // link came up.
        MonitorRig fresh;
        ASSERT_TRUE(fresh.connectAndHold());
        fresh.singlePump = c.single;
        cValve& valve = c.valve == 1 ? fresh.model().valve1 : fresh.model().valve2;
        const int position = c.valve == 1 ? M::Valve1Lost : M::Valve2Lost;
        EXPECT_FALSE(fresh.tick()); // the valve known at this check
        valve.ValvePosition = c.position;

        // The valve is first seen idle at 6 or 7 on the first of these ticks. That is 23 seconds,
        // not more, so it is not yet lost; the next tick goes past 23.
        EXPECT_FALSE(fresh.tickFor(23));
        EXPECT_EQ(fresh.active(), Positions {});
        // On a single-pump system, valve 2 is never judged lost while valve 1 still is. Position 5
        // is an ordinary position.
        EXPECT_EQ(fresh.tick(), c.lost);
        EXPECT_EQ(fresh.active(), c.lost ? Positions {position} : Positions {});

        // A position again clears it at once.
        valve.ValvePosition = 1;
        EXPECT_FALSE(fresh.tick());
        EXPECT_EQ(fresh.active(), Positions {});
    }
}

TEST_F(HeldMonitor, ValveThatReturnsOrMovesInTimeIsNotLost)
{
    // This first check records a known position for the valve.
    rig.tick();
    setValve(model.valve1, 7);
    rig.tickFor(20);
    // Returning to a position before 23 seconds have passed restarts the wait.
    setValve(model.valve1, 1);
    rig.tick();
    setValve(model.valve1, 7);
    rig.tickFor(20);
    // Turning (busy) is not lost either, whatever the position byte says.
    setValve(model.valve1, 7, 3);
    rig.tickFor(5);
    setValve(model.valve1, 7);
    // The busy spell restarted the wait, so only 20 seconds have passed here. The 4 more ticks
    // below make 24, which is past 23.
    rig.tickFor(20);
    EXPECT_EQ(rig.latched(), Positions {});
    rig.tickFor(4);
    EXPECT_EQ(rig.active(), Positions {M::Valve1Lost});
    EXPECT_EQ(rig.journalEntries(), QStringList {"Valve1 Lost" + Disabled});
}

// The HPLC in error stops the instrument once that has lasted more than 900 s in pumps-on or a run.
TEST_F(HeldMonitor, HplcErrorStopsPumpsOnAndRunsAfter900Seconds)
{
    struct Case {
        qint32 mode;
        bool stops;
    };
    const Case cases[] = {
        {omPumpsOn, true}, {omSequenceRun, true}, {omSequenceSuspend, false}, {omReady, false},
        {omSequenceStop, false}, {omFlushPumps, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MonitorRig fresh;
        ASSERT_TRUE(fresh.connectAndHold());
        fresh.frame.mode = c.mode;
        // The check first sees ePreRun, so the switch to eError starts the timing.
        fresh.hplc.State = CHPLC::ePreRun;
        EXPECT_FALSE(fresh.tick());
        fresh.hplc.State = CHPLC::eError;

        // 900 seconds in error is not more than 900; the next tick is.
        EXPECT_FALSE(fresh.tickFor(900));
        EXPECT_TRUE(fresh.frame.modeRequests.empty());
        EXPECT_EQ(fresh.tick(), c.stops);
        if (!c.stops) {
            EXPECT_TRUE(fresh.frame.modeRequests.empty());
            EXPECT_TRUE(fresh.journalEntries().isEmpty());
            continue;
        }
        // The only mode request is omHplcError, and only in pumps-on and sequence-run modes.
        EXPECT_EQ(fresh.frame.modeRequests, std::vector<qint32> {omHplcError});
        EXPECT_TRUE(fresh.logged(QString::asprintf("#main: HPLC Critical Error: HPLC State=4; eOperatoinMode=%d", c.mode)));
        EXPECT_TRUE(fresh.logged("#main: ErrorMessagesDialog Critical Error"));
        EXPECT_EQ(fresh.journalEntries(), QStringList {"HPLC Critical error, stopping Sequence."});
        // In mode 1 the time-out starts again: the stop is made once.
        EXPECT_FALSE(fresh.tickFor(1000));
        // Still only one request after 1000 more seconds in the same mode.
        EXPECT_EQ(fresh.frame.modeRequests.size(), 1u);
    }
}

TEST_F(HeldMonitor, HplcErrorThatEndsInTimeStopsNothing)
{
    rig.frame.mode = omSequenceRun;
    rig.hplc.State = CHPLC::ePreRun;
    rig.tick();
    rig.hplc.State = CHPLC::eError;
    EXPECT_FALSE(rig.tickFor(899));
    // Leaving eError after 899 seconds restarts the wait, so the next 900 seconds do not stop
    // anything.
    rig.hplc.State = CHPLC::ePreRun;
    EXPECT_FALSE(rig.tick());
    rig.hplc.State = CHPLC::eError;
    EXPECT_FALSE(rig.tickFor(900));
    // A suspend in between restarts the wait too.
    rig.frame.mode = omSequenceSuspend;
    EXPECT_FALSE(rig.tick());
    rig.frame.mode = omSequenceRun;
    // The wait counts from the suspend tick. After 900 seconds in the run nothing has happened,
    // and the 901st tick stops the run.
    EXPECT_FALSE(rig.tickFor(900));
    EXPECT_TRUE(rig.frame.modeRequests.empty());
    EXPECT_TRUE(rig.tick());
    EXPECT_EQ(rig.frame.modeRequests, std::vector<qint32> {omHplcError});
}

TEST_F(HeldMonitor, NothingIsCheckedWithoutALinkOrAFrame)
{
    // Over-limit values, so any check that ran would latch something.
    setValues(495, 495, 85, 145);
    // With no frame, the check returns false and latches nothing.
    monitor.setFrame(nullptr);
    EXPECT_FALSE(rig.tick());
    EXPECT_EQ(rig.latched(), Positions {});
    monitor.setFrame(&rig.frame);

    // The link goes down: the tick's link check finds it so and resets the counters.
    rig.sim().unplug();
    // After the unplug, a status request is sent and a second passes, so that checkConnection
    // finds no answer and marks the link down.
    model.sendGetStatus();
    rig.rig.advance(1000);
    model.checkConnection();
    ASSERT_FALSE(model.link.IsConnected());
    EXPECT_FALSE(model.bStatusFlowing());
    // The check is called directly here; with the link down it latches nothing and shows no
    // banner, despite the over-limit values.
    EXPECT_FALSE(monitor.CheckInstrumentErrors(false));
    EXPECT_EQ(rig.latched(), Positions {});
    EXPECT_TRUE(rig.frame.screen.history.empty());
}

TEST_F(HeldMonitor, ListWindowNotThereCountsAsHidden)
{
    // With no list window, the first critical check still sets errorListText and journals once.
    // The second adds no entry, because the raising is already handled.
    monitor.setErrorListWindow(nullptr);
    model.pump1.Pressure = 495.0f;
    EXPECT_TRUE(rig.tick());
    EXPECT_EQ(monitor.errorListText, "High Pressure on Pump1" + Disabled);
    EXPECT_EQ(rig.journalEntries().size(), 1);
    EXPECT_TRUE(rig.tick());
    EXPECT_EQ(rig.journalEntries().size(), 1);
}
