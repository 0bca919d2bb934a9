// The sequence run end to end: the real run engine, pump procedures, USB link and simulator in virtual
// time, with methods and sequences in the registry and the HPLC run signal from the HPLC type setting.
#include "support/EngineRig.h"

#include "sim/SimProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using Path = std::vector<int>;

// Each test gets its own rig, connected in the constructor. A failed connect is recorded with
// EXPECT, not ASSERT, so the test body still runs after it.
struct SequenceRun : ::testing::Test {
    SequenceRun() { EXPECT_TRUE(rig.connect()); }

    // What a pump sent out through `port`, and whether every such move ran at `rate`.
    double sentThrough(int pump, int port) { return rig.sim().liquidRecord().sentMl(pump, port); }
    // Checks only the moves that pushed liquid out through the port, not the draws, each against
    // the rate within 1e-4 ml/min. With no such move it returns true, so it is paired with a
    // volume check such as sentThrough.
    bool allMovesAt(int pump, int port, double rate)
    {
        for (const LiquidRecord::Move& m : rig.sim().liquidRecord().movesOf(pump)) {
            if (!m.drawn && m.port == port && std::abs(m.rateMlMin - rate) > 1e-4)
                return false;
        }
        return true;
    }
    // Counts the lines of rig.commands() that start with the prefix, that is, what was sent since
    // the last clearCommands a test made.
    int commandsStartingWith(const QString& prefix)
    {
        const QStringList lines = rig.commands();
        return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix); }));
    }

    EngineRig rig;
    TInstrumentModule& engine = rig.engine;
};
} // namespace

TEST_F(SequenceRun, OneLineSequenceRunsThroughItsStatesAndDeliversAtTheMethodFlow)
{
    ASSERT_TRUE(rig.storeMethod({.name = "M", .runtime = "2", .pump1Flow = "0.5", .pump2Flow = "0.3"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    rig.sim().liquidRecord().clear();

    ASSERT_GT(rig.runToEnd(600), 0);

    EXPECT_EQ(rig.statePath(), (Path {0, 1, 2, 3, 4, 8, 9, 18, 32, 33, 20, 19, 34, 35, 36, 37, 38}));
    // Only the step that reached the end state returned 1; every earlier step returned something
    // else.
    EXPECT_EQ(std::count(rig.results.begin(), rig.results.end(), 1), 1);
    // Two minutes: the step that starts the stopwatch and 120 steps of the run.
    EXPECT_EQ(rig.stepsIn(35), 120);
    EXPECT_EQ(engine.iStopReason, TInstrumentModule::StopReasonEnd);
    EXPECT_EQ(engine.iRunsDone, 1);
    EXPECT_EQ(engine.iMethodsStarted, 1);
    EXPECT_TRUE(engine.bInstrumentEnabled);

    // Delivery starts a few steps before the run signal and stops when the run ends.
    EXPECT_NEAR(sentThrough(0, SimProtocol::Reactor), 0.5 * 2, 0.05);
    EXPECT_NEAR(sentThrough(1, SimProtocol::Reactor), 0.3 * 2, 0.03);
    EXPECT_TRUE(allMovesAt(0, SimProtocol::Reactor, 0.5));
    EXPECT_TRUE(allMovesAt(1, SimProtocol::Reactor, 0.3));
    // Gives the stop commands two seconds of virtual time to reach the simulator before the pumps
    // are checked.
    rig.rig.advance(2000);
    EXPECT_FALSE(rig.sim().pump(0).running());
    EXPECT_FALSE(rig.sim().pump(1).running());

    EXPECT_TRUE(rig.logged("#bRun(): Sequence started, erunGetSequenceParams, S"));
    EXPECT_TRUE(rig.logged("#bRun(): HPLC Run signal received, starting Run M"));
    EXPECT_TRUE(rig.logged("#bRun(): Run finished, M"));
    EXPECT_TRUE(rig.logged("#bRun(): Sequence finished, S"));
    // The journal keeps its markup, so the names show inside bold tags in the detail lines.
    const QString journal = rig.journalText();
    EXPECT_TRUE(journal.contains("Sequence started: S")) << qPrintable(journal);
    EXPECT_TRUE(journal.contains("Sequence name: <b>S</b>"));
    EXPECT_TRUE(journal.contains("Method started: M"));
    EXPECT_TRUE(journal.contains("Method name: <b>M</b>"));
    EXPECT_TRUE(journal.contains("Sequence S stopped."));
    // The end state repeats its stops and returns 1 again.
    EXPECT_EQ(engine.bRun(TInstrumentModule::RunModeRun), 1);
}

TEST_F(SequenceRun, RepeatCountZeroRunsOnceForWholeMinutes)
{
    ASSERT_TRUE(rig.storeMethod({.name = "M", .runtime = "1.9"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "0"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_GT(rig.runToEnd(600), 0);
    EXPECT_EQ(engine.iRunsDone, 1);
    // A repeat count of 0 still gives one run. The run time of 1.9 min is cut to whole minutes,
    // which is 60 s, so state 35 takes 60 steps and not 114.
    EXPECT_EQ(engine.iRunSeconds, 60);
    EXPECT_EQ(rig.stepsIn(35), 60);
}

TEST_F(SequenceRun, SecondRunTopsUpFromReagentAndWaitsForEquilibrationAndTheRelay)
{
    rig.setHplcType("Other");
    ASSERT_TRUE(rig.storeMethod({.name = "M", .runtime = "2", .equilTime = "2", .pump1Flow = "0.5", .pump2Flow = "0.3"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "2"}}));
    // Both syringes start at 3 ml, below the 8.5 and 5.1 ml that one run and 15 minutes need at
    // 0.5 and 0.3 ml/min. The top-up before the second run must therefore draw from the reagent
    // bottle.
    rig.sim().pump(0).setVolume(3.0);
    rig.sim().pump(1).setVolume(3.0);
    rig.rig.advance(1000);
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();

    // First run: no top-up; the run waits for the relay.
    ASSERT_TRUE(rig.runUntilState(19, 60));
    // Ten steps with the relay input off: with HPLC type Other the run waits for it in state 19.
    for (int i = 0; i < 10; ++i)
        rig.tick();
    EXPECT_EQ(engine.eRunState, 19);
    rig.sim().setRemoteInput(true);
    ASSERT_TRUE(rig.runUntilState(36, 200));
    // Drops the relay input again so the second run has to wait for it anew, and clears the liquid
    // record so the draws checked below are the top-up's alone.
    rig.sim().setRemoteInput(false);
    rig.sim().liquidRecord().clear();

    // Second run: top-up to one run plus 15 minutes at the base flow, from the bottle.
    ASSERT_TRUE(rig.runUntilState(10, 120));
    EXPECT_GE(rig.sim().pump(0).volume(), 0.5 * 17 - 0.01);
    EXPECT_GE(rig.sim().pump(1).volume(), 0.3 * 17 - 0.01);
    EXPECT_GT(rig.sim().liquidRecord().drawnMl(0, SimProtocol::Reagent), 5.0);
    EXPECT_GT(rig.sim().liquidRecord().drawnMl(1, SimProtocol::Reagent), 2.0);
    // The logged target is 0.5 x (2 + 15) = 8.5 ml for pump 1.
    EXPECT_TRUE(rig.logged("#Calculated Refill Volume for Pump1: 8.500000"));

    ASSERT_TRUE(rig.runUntilState(19, 120));
    rig.sim().setRemoteInput(true);
    ASSERT_TRUE(rig.runUntilState(35, 300));
    // The run began only after the two minutes of equilibration begun in state 3.
    EXPECT_GE(rig.stretchStartMs(34, 1) - rig.stretchStartMs(3, 1), 120 * 1000);
    ASSERT_GT(rig.runToEnd(300), 0);

    const Path path = rig.statePath();
    // The second run from the end of the first. State 37 leads straight to 3 because the same line
    // runs again, and the top-up states come before 8. std::search finds this as one unbroken
    // stretch of the path.
    const Path secondRun {37, 3, 4, 5, 6, 12, 10, 11, 8, 9, 18, 32, 33, 20, 19, 34, 35, 36, 37, 38};
    EXPECT_TRUE(std::search(path.begin(), path.end(), secondRun.begin(), secondRun.end()) != path.end());
    EXPECT_EQ(engine.iRunsDone, 2);
    EXPECT_EQ(engine.iMethodsStarted, 2);
    EXPECT_EQ(engine.iStopReason, TInstrumentModule::StopReasonEnd);
}

TEST_F(SequenceRun, NoRunSignalFor900SecondsDisablesTheInstrument)
{
    rig.setHplcType("Other");
    ASSERT_TRUE(rig.storeMethod({.name = "M"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();

    // With HPLC type Other and the relay input never set, the run waits in state 19 until the
    // timeout, so state 35 is never reached.
    ASSERT_GT(rig.runToEnd(1200), 0);
    // The end comes 900 to 903 s after the wait in state 19 began: the timeout itself plus the few
    // steps that act on it.
    EXPECT_GE(rig.stretchStartMs(38) - rig.stretchStartMs(19), 900 * 1000);
    EXPECT_LE(rig.stretchStartMs(38) - rig.stretchStartMs(19), 903 * 1000);
    EXPECT_EQ(rig.stepsIn(35), 0);
    EXPECT_EQ(engine.iStopReason, TInstrumentModule::StopReasonNoRunSignal);
    // Unlike an ordinary end, the timeout disables the instrument. The checks below show the
    // heaters off and the pumps stopped two seconds later.
    EXPECT_FALSE(engine.bInstrumentEnabled);
    EXPECT_TRUE(rig.logged("#bRun(): HPLC timeout, stopping Sequence, current Method M"));
    rig.rig.advance(2000);
    EXPECT_FALSE(rig.sim().heater(SimProtocol::ColumnHeater).controlOn());
    EXPECT_FALSE(rig.sim().heater(SimProtocol::ReactorHeater).controlOn());
    EXPECT_FALSE(rig.sim().pump(0).running());
    EXPECT_FALSE(rig.sim().pump(1).running());
}

namespace {
// With startCoolingSequence("15") the equilibration is long enough for both cooling phases to run
// their own 300 s and 120 s, as the test below requires.
struct PowerCooling : SequenceRun {
    PowerCooling() { EXPECT_TRUE(rig.startCoolingSequence("15")); }
};
} // namespace

TEST_F(PowerCooling, CoolsWithTheDoorOpenThenRecirculatesWithTheDoorClosed)
{
    ASSERT_TRUE(rig.runUntilState(13, 200));
    rig.settle();
    rig.clearCommands();
    rig.tick();
    rig.rig.advance(1000);
    // The first four commands after the step into state 13, in this order: heater off at the set
    // point, recirculation fan off, cooling fan on, door open.
    EXPECT_EQ(rig.commands().mid(0, 4),
              (QStringList {"SET_TEMPERATURE_CTL COLUMN control OFF at 40.000000", "COLUMN_RECIRCULATION_FAN OFF",
                            "COLUMN_COOLING_FAN ON", "COLUMN_DOOR OPEN"}));
    EXPECT_TRUE(rig.sim().doorOpen());
    EXPECT_TRUE(rig.sim().coolingFanOn());
    EXPECT_TRUE(rig.logged("#bRun(): Heater OFF, Cooling fan ON, Recirculation Fan OFF, Door open"));

    ASSERT_TRUE(rig.runUntilState(16, 400));
    // The open door took the column below the new set point.
    EXPECT_LT(rig.api().column.GetTemperature(), 40.0f);
    EXPECT_GT(rig.api().column.GetTemperature(), 30.0f);
    rig.settle();
    rig.clearCommands();
    rig.tick();
    // Phase 1 ran its 300 s.
    EXPECT_GE(rig.stretchStartMs(16) - rig.stretchStartMs(13), 300 * 1000);
    rig.rig.advance(1000);
    EXPECT_EQ(rig.commands().mid(0, 3),
              (QStringList {"COLUMN_COOLING_FAN OFF", "COLUMN_RECIRCULATION_FAN ON", "COLUMN_DOOR CLOSE"}));
    EXPECT_TRUE(rig.logged("#bRun(): Recirculating Fan ON, Cooling Fan OFF, Cooling Door Closed"));

    ASSERT_TRUE(rig.runUntilState(18, 200));
    rig.tick();
    // Phase 2 held for at least its 120 s. This runs from state 17 to the second stretch of state
    // 18, since the first stretch of 18 belongs to the first run.
    EXPECT_GE(rig.stretchStartMs(18, 1) - rig.stretchStartMs(17), 120 * 1000);
    rig.rig.advance(1000);
    EXPECT_TRUE(rig.sim().heater(SimProtocol::ColumnHeater).controlOn());
    EXPECT_FLOAT_EQ(float(rig.sim().heater(SimProtocol::ColumnHeater).setpoint()), 40.0f);
    EXPECT_FALSE(rig.sim().doorOpen());
    EXPECT_FALSE(rig.sim().coolingFanOn());
    EXPECT_TRUE(rig.sim().recirculationFanOn());

    ASSERT_GT(rig.runToEnd(1200), 0);
    EXPECT_EQ(engine.iRunsDone, 2);
    EXPECT_EQ(engine.iStopReason, TInstrumentModule::StopReasonEnd);
}

TEST_F(PowerCooling, StopInTheMiddleRestoresTheOven)
{
    ASSERT_TRUE(rig.runUntilState(14, 200));
    // Sixty steps into phase 1, well short of its 300 s, so the stop comes while the door is open.
    for (int i = 0; i < 60; ++i)
        rig.tick();
    ASSERT_EQ(engine.eRunState, 14);
    ASSERT_TRUE(rig.sim().doorOpen());

    EXPECT_EQ(rig.tick(TInstrumentModule::RunModeStop), 1);
    rig.rig.advance(2000);
    EXPECT_FALSE(rig.sim().doorOpen());
    EXPECT_FALSE(rig.sim().coolingFanOn());
    EXPECT_TRUE(rig.sim().recirculationFanOn());
    EXPECT_TRUE(rig.sim().heater(SimProtocol::ColumnHeater).controlOn());
    EXPECT_FLOAT_EQ(float(rig.sim().heater(SimProtocol::ColumnHeater).setpoint()), 40.0f);
    // A stop by the operator leaves the instrument enabled, unlike the run-signal timeout.
    EXPECT_TRUE(engine.bInstrumentEnabled);

    // The end state's further calls do not send the oven commands again.
    rig.clearCommands();
    EXPECT_EQ(engine.bRun(TInstrumentModule::RunModeStop), 1);
    rig.rig.advance(1000);
    EXPECT_EQ(commandsStartingWith("COLUMN_"), 0);
}

TEST_F(PowerCooling, AStopSequenceAfterStopSendsNoSetPointOfTheClearedMethod)
{
    // Once state 14 is reached, phase 1 is under way with the door open.
    ASSERT_TRUE(rig.runUntilState(14, 200));
    // Stop as the main frame does it: the instrument shut down, the method and sequence cleared, the
    // engine left in its state.
    engine.bShutdown();
    engine.CurrentMethod.Clear();
    engine.CurrentSequence.Clear();
    rig.rig.advance(2000);
    rig.clearCommands();

    // Stop Sequence, from any mode.
    EXPECT_EQ(rig.tick(TInstrumentModule::RunModeStop), 1);
    rig.rig.advance(2000);
    EXPECT_EQ(commandsStartingWith("SET_TEMPERATURE_CTL COLUMN"), 0) << qPrintable(rig.commands().join('\n'));
    // The heater keeps the set point of 0 and the control off that it had after the shutdown; only
    // the door and the fans are restored.
    EXPECT_EQ(rig.sim().heater(SimProtocol::ColumnHeater).setpoint(), 0.0);
    EXPECT_FALSE(rig.sim().heater(SimProtocol::ColumnHeater).controlOn());
    // The oven is handed back all the same.
    EXPECT_FALSE(rig.sim().doorOpen());
    EXPECT_TRUE(rig.sim().recirculationFanOn());
}

// The last guard before a heater: a column set point beyond the method limits in the engine's method
// (put there by hand; a loaded method holds none) is not sent, above the highest limit or below the
// lowest, from a timetable step of the run or from the oven's restore after a stop during power cooling.
TEST(SetpointGuard, NothingBeyondTheLimitsGoesOutFromATimetableStepOrTheCoolingRestore)
{
    struct Case {
        const char* what;
        bool coolingRestore; // else a timetable step
        float degrees;
        const char* warning;
    };
    // 76 and 29 are each one degree outside the 30 to 75 range that the ramp test below sends
    // without a warning. The warning prints the refused value with one decimal.
    const Case cases[] = {
        {"timetable step above the highest", false, 76.0f, "column set point 76.0"},
        {"timetable step below the lowest", false, 29.0f, "column set point 29.0"},
        {"cooling restore above the highest", true, 76.0f, "column set point 76.0"},
        {"cooling restore below the lowest", true, 29.0f, "column set point 29.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineRig run;
        ASSERT_TRUE(run.connect());
        TInstrumentModule& engine = run.engine;
        // Cooling case: the method's ColumnT is changed during phase 1, so the oven's restore on
        // stop is the step that would send it.
        if (c.coolingRestore) {
            ASSERT_TRUE(run.startCoolingSequence("15"));
            ASSERT_TRUE(run.runUntilState(14, 200));
            engine.CurrentMethod.ColumnTValue = c.degrees;
            run.settle();
            run.clearCommands();
            EXPECT_EQ(run.tick(TInstrumentModule::RunModeStop), 1);
            // The oven is handed back all the same.
            run.settle();
            EXPECT_FALSE(run.sim().doorOpen());
            EXPECT_TRUE(run.sim().heater(SimProtocol::ColumnHeater).controlOn());
        } else {
            // Timetable case: one column row at 1 min. Once state 35 is reached, the row is moved
            // to 0 min with the out-of-range value, so the next ten-second step computes that
            // value and must refuse it.
            ASSERT_TRUE(run.storeMethod({.name = "TT", .columnT = "40", .runtime = "2", .columnRows = {{"1", "50"}}}));
            ASSERT_TRUE(run.storeSequence("S", {{"TT", "1"}}));
            ASSERT_TRUE(run.loadAndEnable("S"));
            run.startSequence();
            ASSERT_TRUE(run.runUntilState(35, 60));
            engine.CurrentMethod.ColumnTempTT.values[0] = c.degrees;
            engine.CurrentMethod.ColumnTimeTT.values[0] = 0.0f;
            run.settle();
            run.clearCommands();
            // Eleven steps cross at least one ten-second boundary.
            for (int i = 0; i < 11; ++i)
                run.tick();
            run.settle();
        }
        QStringList column;
        for (const QString& line : run.commands()) {
            if (line.startsWith("SET_TEMPERATURE_CTL COLUMN"))
                column << line;
        }
        // The filter matches the value as the commands print it, with six decimals.
        EXPECT_EQ(column.filter(QString::asprintf("at %f", double(c.degrees))), QStringList()) << qPrintable(column.join('\n'));
        EXPECT_NE(run.sim().heater(SimProtocol::ColumnHeater).setpoint(), double(c.degrees));
        EXPECT_TRUE(run.logged(QString("WARNING: TInstrumentModule: %1 not sent: beyond the method limits").arg(c.warning)));
    }
}

TEST_F(SequenceRun, AStopSequenceAfterStopFinishesTheRunWithoutTheClearedMethodsSetPoints)
{
    ASSERT_TRUE(rig.storeMethod({.name = "M", .runtime = "2"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_TRUE(rig.runUntilState(35, 60));
    // Shut down and cleared while the run is in state 35, the way a stop from the main frame
    // leaves it.
    engine.bShutdown();
    engine.CurrentMethod.Clear();
    engine.CurrentSequence.Clear();
    rig.rig.advance(2000);
    rig.clearCommands();

    // The run in progress goes on to its end, every ten seconds asking for the column's set point.
    ASSERT_GT(rig.runToEnd(300, TInstrumentModule::RunModeStop), 0);
    rig.rig.advance(2000);
    // Every ten-second step computes the cleared method's set point, and the guard refuses it each
    // time, so no temperature command goes out at all, for the reactor included.
    EXPECT_EQ(commandsStartingWith("SET_TEMPERATURE_CTL"), 0) << qPrintable(rig.commands().join('\n'));
    EXPECT_EQ(rig.sim().heater(SimProtocol::ColumnHeater).setpoint(), 0.0);
    EXPECT_TRUE(rig.logged("WARNING: TInstrumentModule: column set point -100.0 not sent: beyond the method limits"));
}

TEST_F(SequenceRun, MethodDeletedDuringTheSequenceEndsItOnError)
{
    ASSERT_TRUE(rig.storeMethod({.name = "A", .runtime = "1"}));
    ASSERT_TRUE(rig.storeMethod({.name = "B", .runtime = "1"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"A", "1"}, {"B", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_TRUE(rig.runUntilState(35, 60));
    // B is deleted while A runs. A finishes, then state 2 fails to load B and the sequence goes to
    // the end state 38, as the last four states show.
    ASSERT_TRUE(rig.deleteMethod("B"));

    ASSERT_GT(rig.runToEnd(300), 0);
    const Path path = rig.statePath();
    EXPECT_EQ(Path(path.end() - 4, path.end()), (Path {36, 37, 2, 38}));
    EXPECT_NE(engine.iStopReason, TInstrumentModule::StopReasonEnd);
    EXPECT_NE(engine.iStopReason, TInstrumentModule::StopReasonNoRunSignal);
    EXPECT_TRUE(rig.logged("#bRun(): Method can't be loaded, stopping Sequence, current Method B"));
    for (const QString& line : rig.commands())
        EXPECT_FALSE(line.contains("at -100")) << qPrintable(line);
}

TEST_F(SequenceRun, StopWhileWaitingForTheRunSignalEndsAtOnce)
{
    rig.setHplcType("Other");
    ASSERT_TRUE(rig.storeMethod({.name = "M"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_TRUE(rig.runUntilState(19, 60));
    rig.tick();
    // The pumps are already running in state 19, because the delivery starts before the run
    // signal; a stop here must therefore send PUMP_STOP to both.
    ASSERT_TRUE(rig.sim().pump(0).running());

    rig.clearCommands();
    EXPECT_EQ(rig.tick(TInstrumentModule::RunModeStop), 1);
    rig.rig.advance(1000);
    EXPECT_TRUE(rig.commands().contains("PUMP_STOP PUMP0"));
    EXPECT_TRUE(rig.commands().contains("PUMP_STOP PUMP1"));
    EXPECT_FALSE(rig.sim().pump(0).running());
    EXPECT_FALSE(rig.sim().pump(1).running());
    // A stop before the run signal counts as an ordinary end, not as the run-signal timeout.
    EXPECT_EQ(engine.iStopReason, TInstrumentModule::StopReasonEnd);
}

TEST_F(SequenceRun, StopDuringARunLetsTheRunFinish)
{
    ASSERT_TRUE(rig.storeMethod({.name = "M", .runtime = "1"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "3"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_TRUE(rig.runUntilState(35, 60));
    for (int i = 0; i < 10; ++i)
        rig.tick();

    // Stop mode from the eleventh second on. The run still takes its full 60 steps, and the
    // sequence ends after the first of its three runs, going from 36 to 38 without 37.
    ASSERT_GT(rig.runToEnd(120, TInstrumentModule::RunModeStop), 0);
    EXPECT_EQ(rig.stepsIn(35), 60);
    const Path path = rig.statePath();
    EXPECT_EQ(Path(path.end() - 3, path.end()), (Path {35, 36, 38}));
    EXPECT_EQ(engine.iRunsDone, 1);
}

TEST_F(SequenceRun, SuspendHoldsBeforeDelivery)
{
    ASSERT_TRUE(rig.storeMethod({.name = "M", .runtime = "1"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    // Suspend mode from the start holds the run in state 18, the step before the delivery, for as
    // long as it lasts, and no pump is started.
    ASSERT_TRUE(rig.runUntilState(18, 60, TInstrumentModule::RunModeSuspend));
    rig.settle();
    rig.clearCommands();
    for (int i = 0; i < 100; ++i)
        rig.tick(TInstrumentModule::RunModeSuspend);
    EXPECT_EQ(engine.eRunState, 18);
    EXPECT_EQ(commandsStartingWith("PUMP_START"), 0);

    // Back in Run mode the run goes from 18 to 32, then one more step to 20, where the deliveries
    // are queued. The start reaches the simulator a second later at 0.5 ml/min, though the method
    // sets no flow.
    rig.tick();
    EXPECT_EQ(engine.eRunState, 32);
    rig.tick();
    rig.tick();
    EXPECT_EQ(engine.eRunState, 20);
    rig.rig.advance(1000);
    EXPECT_TRUE(rig.commands().contains("PUMP_START PUMP0 EMPTY at 0.500000"));
}

TEST_F(SequenceRun, TimetablesRampTheColumnAndChangeTheFlows)
{
    // Pump rows come at 0.5 min and twice at 1 min, and the later of the two 1 min rows stops pump
    // 2. The column ramps from 40 at 0 min to 46 at 1 min, which is 0.1 degree a second.
    ASSERT_TRUE(rig.storeMethod({.name = "TT",
                                 .columnT = "40",
                                 .runtime = "2",
                                 .pump1Flow = "0.5",
                                 .pump2Flow = "0.3",
                                 .pumpRows = {{"0.5", "1.0", "0.8"}, {"1", "0.2", "0.1"}, {"1", "0.4", "0"}},
                                 .columnRows = {{"0", "40"}, {"1", "46"}}}));
    ASSERT_TRUE(rig.storeSequence("S", {{"TT", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_TRUE(rig.runUntilState(34, 60));
    rig.settle();
    rig.clearCommands();
    rig.tick();  // the stopwatch starts: second 0
    ASSERT_EQ(engine.eRunState, 35);
    for (int i = 0; i < 30; ++i)
        rig.tick();
    EXPECT_TRUE(engine.bTempRamping);
    ASSERT_GT(rig.runToEnd(200), 0);
    // The ramp ended with the run.
    EXPECT_FALSE(engine.bTempRamping);

    // Each ten-second step raises the set point by one degree, from 41 at 10 s up to 46 at 60 s.
    // Each flow change is a stop followed by a start at the new flow. A flow of 0 sends only the
    // stop, and the last two stops end the run.
    QStringList columnSetpoints;
    QStringList pumpStarts;
    for (const QString& line : rig.commands()) {
        if (line.startsWith("SET_TEMPERATURE_CTL COLUMN"))
            columnSetpoints << line.mid(line.indexOf(" at ") + 4);
        if (line.startsWith("PUMP_START") || line.startsWith("PUMP_STOP"))
            pumpStarts << line;
    }
    // One degree every ten seconds up to the last row; the held set point sends nothing more.
    EXPECT_EQ(columnSetpoints, (QStringList {"41.000000", "42.000000", "43.000000", "44.000000", "45.000000",
                                             "46.000000"}));
    // At 30 s the first row; at 60 s the later of the two rows at the same time, which stops pump 2.
    EXPECT_EQ(pumpStarts, (QStringList {"PUMP_STOP PUMP0", "PUMP_START PUMP0 EMPTY at 1.000000", "PUMP_STOP PUMP1",
                                        "PUMP_START PUMP1 EMPTY at 0.800000", "PUMP_STOP PUMP0",
                                        "PUMP_START PUMP0 EMPTY at 0.400000", "PUMP_STOP PUMP1", "PUMP_STOP PUMP0",
                                        "PUMP_STOP PUMP1"}));
}

// A row time that is no whole second (0.51 min is 30.6 s) puts the ten-second step at second 30 before
// the row's own time: the set point there stays between the two rows' temperatures and goes out.
TEST_F(SequenceRun, TheColumnRampAtARowOfNoWholeSecondStaysBetweenItsRowsAndGoesOut)
{
    struct Case {
        const char* what;
        QString columnT;
        std::vector<std::vector<QString>> rows;
        QString atSecond30; // the command the step at second 30 sends; empty: none, the set point is held
    };
    // Rising: at second 30 the ramp is still at row 0's 30 degrees, equal to ColumnT 30, so
    // nothing goes out. Falling: at second 30 the set point is row 0's 75, unlike ColumnT 40, so
    // it is sent. Both stay within the limits.
    const Case cases[] = {
        {"rising from the lowest limit", "30", {{"0.51", "30"}, {"1", "75"}}, ""},
        {"falling from the highest limit", "40", {{"0.51", "75"}, {"1", "30"}}, "75.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineRig run;
        ASSERT_TRUE(run.connect());
        ASSERT_TRUE(run.storeMethod({.name = "TT", .columnT = c.columnT, .runtime = "2", .columnRows = c.rows}));
        ASSERT_TRUE(run.storeSequence("S", {{"TT", "1"}}));
        ASSERT_TRUE(run.loadAndEnable("S"));
        run.startSequence();
        ASSERT_TRUE(run.runUntilState(34, 60));
        run.tick();
        ASSERT_EQ(run.engine.eRunState, 35);
        // Twenty-nine more steps after the one at second 0 bring the stopwatch to second 29.
        for (int i = 0; i < 29; ++i)
            run.tick();
        run.settle();
        run.clearCommands();
        run.tick();  // second 30
        run.settle();
        QStringList sent;
        for (const QString& line : run.commands()) {
            if (line.startsWith("SET_TEMPERATURE_CTL COLUMN"))
                sent << line.mid(line.indexOf(" at ") + 4);
        }
        EXPECT_EQ(sent, c.atSecond30.isEmpty() ? QStringList() : QStringList {c.atSecond30});
        // Both cases are still ramping at second 30, because the last row at 1 min lies ahead.
        EXPECT_TRUE(run.engine.bTempRamping);
        EXPECT_EQ(run.rig.capture.lines.filter("not sent: beyond the method limits"), QStringList());
    }
}

TEST_F(SequenceRun, ALateTickStillAppliesTheColumnStep)
{
    // One degree a second.
    ASSERT_TRUE(rig.storeMethod({.name = "TT", .columnT = "40", .runtime = "2", .columnRows = {{"0", "40"}, {"0.5", "70"}}}));
    ASSERT_TRUE(rig.storeSequence("S", {{"TT", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_TRUE(rig.runUntilState(34, 60));
    rig.tick();
    ASSERT_EQ(engine.eRunState, 35);
    for (int i = 0; i < 9; ++i)
        rig.tick();
    // Second 10 is skipped: the tick comes at second 11.
    rig.rig.advance(1000);
    rig.clearCommands();
    rig.tick();
    rig.rig.advance(1000);
    // The step at second 11 sends the set point for its own second, 40 + 11 = 51, rather than the
    // 50 of the skipped second 10.
    EXPECT_TRUE(rig.commands().contains("SET_TEMPERATURE_CTL COLUMN control ON at 51.000000"))
        << qPrintable(rig.commands().join('\n'));
    // Within the same ten-second step nothing more is sent.
    rig.clearCommands();
    rig.tick();
    rig.rig.advance(1000);
    EXPECT_EQ(commandsStartingWith("SET_TEMPERATURE_CTL"), 0);
}

TEST_F(SequenceRun, FlushMethodFlushesRefillsFromFlushAndPumpsUntilEmpty)
{
    ASSERT_TRUE(rig.storeMethod({.name = "F", .runtime = "1", .pump1Flow = "1.0", .pump2Flow = "1.0", .flush = true}));
    ASSERT_TRUE(rig.storeSequence("S", {{"F", "1"}}));
    rig.sim().pump(0).setVolume(10.0);
    rig.sim().pump(1).setVolume(10.0);
    rig.rig.advance(1000);
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    rig.sim().liquidRecord().clear();

    ASSERT_GT(rig.runToEnd(2000), 0);
    const Path path = rig.statePath();
    // The flush run skips the top-up states: after 3 it goes straight to 18. After the wait in 19
    // it passes the flush states from 21 to 31 before the run in 34 and 35.
    EXPECT_EQ(Path(path.begin(), path.begin() + 9), (Path {0, 1, 2, 3, 18, 32, 20, 19, 21}));
    EXPECT_EQ(Path(path.end() - 15, path.end()), (Path {22, 23, 24, 25, 26, 29, 30, 27, 28, 31, 34, 35, 36, 37, 38}));
    // The run lasts until the syringes are empty, at least the method's minute.
    EXPECT_GE(rig.stepsIn(35), 60);
    EXPECT_TRUE(rig.logged("#bRun(): Flush Pumping for Run started, F"));
    for (int pump = 0; pump < 2; ++pump) {
        LiquidRecord& record = rig.sim().liquidRecord();
        // Each pump drew more than a full 70 ml syringe of flush solvent, sent more than that to
        // waste, and took nothing from the reagent bottle.
        EXPECT_GT(record.drawnMl(pump, SimProtocol::Flush), 70.0) << pump;
        EXPECT_GT(record.sentMl(pump, SimProtocol::Waste), 70.0) << pump;
        EXPECT_DOUBLE_EQ(record.drawnMl(pump, SimProtocol::Reagent), 0.0) << pump;
        // The last fill took one run's volume of flush solvent (stopped within a step of the refill
        // speed), and the run pumped it all out.
        EXPECT_GE(record.sentMl(pump, SimProtocol::Reactor), 1.0) << pump;
        // The upper bound allows two seconds of refilling at 70 ml/min beyond the 1 ml that one
        // minute at 1.0 ml/min needs.
        EXPECT_LE(record.sentMl(pump, SimProtocol::Reactor), 1.0 + 2 * 70.0 / 60.0) << pump;
        EXPECT_NEAR(rig.sim().pump(pump).volume(), 0.0, 1e-6) << pump;
    }
}

TEST(SinglePumpRun, LeavesPumpAndValveTwoAloneButForTheStops)
{
    EngineRig one;
    // The simulator is set to one pump before connect, so the engine already sees it when it
    // connects.
    one.sim().setOnePumpSystem(true);
    ASSERT_TRUE(one.connect());
    ASSERT_TRUE(one.engine.bSinglePumpSystem());
    ASSERT_TRUE(one.storeMethod({.name = "M", .runtime = "1", .equilTime = "1"}));
    ASSERT_TRUE(one.storeSequence("S", {{"M", "2"}}));
    // Only pump 1's syringe is set low, at 3 ml, so the second run's top-up draws reagent for it,
    // as the check below shows.
    one.sim().pump(0).setVolume(3.0);
    one.rig.advance(1000);
    ASSERT_TRUE(one.loadAndEnable("S"));
    one.startSequence();
    one.clearCommands();
    ASSERT_GT(one.runToEnd(1000), 0);
    EXPECT_EQ(one.engine.iRunsDone, 2);
    EXPECT_GT(one.sim().liquidRecord().drawnMl(0, SimProtocol::Reagent), 2.0);

    // Across both runs, the only command naming PUMP1 or VALVE1 that may appear is the stop of
    // PUMP1.
    for (const QString& line : one.commands()) {
        if (line.contains("PUMP1") || line.contains("VALVE1")) {
            EXPECT_EQ(line, "PUMP_STOP PUMP1");
        }
    }
}
