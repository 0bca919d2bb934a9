// The sequence run where its thresholds, waits and stops decide: each case pinned to the moment or the
// amount the run must keep, on the whole link and the simulator in virtual time.
#include "support/EngineRig.h"

#include "sim/SimProtocol.h"

#include <gtest/gtest.h>

namespace {
struct SequenceRunEdges : ::testing::Test {
    SequenceRunEdges() { EXPECT_TRUE(rig.connect()); }

    // Seconds from the `n`-th stretch of state `from` to the `m`-th of state `to`.
    double secondsBetween(int from, int n, int to, int m) const
    {
        return double(rig.stretchStartMs(to, m) - rig.stretchStartMs(from, n)) / 1000.0;
    }
    // Whether any liquid moved while a valve was turning.
    bool movedThroughATurningValve()
    {
        for (const LiquidRecord::Move& move : rig.sim().liquidRecord().moves())
            if (move.port == SimProtocol::Moving && move.volumeMl > 1e-9)
                return true;
        return false;
    }

    EngineRig rig;
    TInstrumentModule& engine = rig.engine;
};
} // namespace

TEST_F(SequenceRunEdges, TheRampEndsWithItsRunBeforeTheSameLineRunsAgain)
{
    // Still ramping when the run ends at two minutes.
    ASSERT_TRUE(rig.storeMethod({.name = "R", .columnT = "40", .runtime = "2", .columnRows = {{"0", "40"}, {"10", "60"}}}));
    ASSERT_TRUE(rig.storeSequence("S", {{"R", "2"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_TRUE(rig.runUntilState(36, 300));
    EXPECT_TRUE(engine.bTempRamping);
    rig.tick();
    ASSERT_EQ(engine.eRunState, 37);
    EXPECT_FALSE(engine.bTempRamping);
    rig.tick();
    ASSERT_EQ(engine.eRunState, 3); // the same line again: state 2 is not passed
    EXPECT_FALSE(engine.bTempRamping);
}

TEST_F(SequenceRunEdges, DeliveryStartsWhenLessThan300SecondsOfEquilibrationAreLeft)
{
    ASSERT_TRUE(rig.storeMethod({.name = "M", .runtime = "1", .equilTime = "10"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "2"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_TRUE(rig.runUntilState(20, 1200));
    ASSERT_TRUE(rig.runUntilState(3, 200));
    ASSERT_TRUE(rig.runUntilState(33, 700));
    // Equilibration of 600 s from state 3: 299 s are left once 301 s have passed, and the step after
    // that one starts the delivery.
    EXPECT_EQ(secondsBetween(3, 1, 32, 1), 302.0);
    rig.tick();
    rig.rig.advance(1000);
    EXPECT_TRUE(rig.sim().pump(0).running());
}

TEST_F(SequenceRunEdges, PowerCoolingGivesWayToTheEquilibrationAt420And300Seconds)
{
    // 600 s of equilibration: less than 420 s are left 181 s after state 3, less than 300 s after 301 s,
    // both long before the cooling phases' own 300 s and 120 s, and before the door has cooled the
    // column to 40 degrees.
    ASSERT_TRUE(rig.startCoolingSequence("10"));
    ASSERT_TRUE(rig.runUntilState(13, 300));
    ASSERT_TRUE(rig.runUntilState(32, 700));

    EXPECT_EQ(secondsBetween(3, 1, 13, 0), 1.0);
    EXPECT_EQ(secondsBetween(3, 1, 15, 0), 182.0); // state 14 saw less than 420 s left at 181 s
    EXPECT_EQ(secondsBetween(3, 1, 16, 0), 183.0); // and so did state 15 at once, the column still warm
    EXPECT_EQ(secondsBetween(3, 1, 18, 1), 302.0); // state 17 saw less than 300 s left at 301 s
    EXPECT_GT(rig.api().column.GetTemperature(), 40.0f); // cooling ended on the clock, not on the column
    rig.rig.advance(1000);
    EXPECT_TRUE(rig.sim().heater(SimProtocol::ColumnHeater).controlOn());
    EXPECT_FALSE(rig.sim().doorOpen());
}

TEST_F(SequenceRunEdges, TheTopUpFillsEachPumpToItsOwnVolumeAndNoMore)
{
    // A slow refill, so that the top-up's own overshoot stays small.
    rig.configuration().RefillSpeed = 6.0f;
    ASSERT_TRUE(rig.startTwoRunsFromLowSyringes({.name = "M", .runtime = "2", .pump1Flow = "0.5", .pump2Flow = "0.3"}));
    ASSERT_TRUE(rig.runUntilState(37, 400));
    ASSERT_TRUE(rig.runUntilState(10, 120));
    rig.rig.advance(1000);

    // One run and 15 minutes at the base flow: 0.5 x 17 and 0.3 x 17 ml. The refill stops at the first
    // status that shows the target, so it may overshoot by what the pump draws in a tick and a poll.
    const double targets[] = {8.5, 5.1};
    const double overshoot = 1.5 * 6.0 / 60.0;
    for (int pump = 0; pump < 2; ++pump) {
        SCOPED_TRACE(pump);
        EXPECT_FALSE(rig.sim().pump(pump).running());
        EXPECT_GE(rig.sim().pump(pump).volume(), targets[pump] - 1e-6);
        EXPECT_LE(rig.sim().pump(pump).volume(), targets[pump] + overshoot);
    }
}

TEST_F(SequenceRunEdges, TheValvesCountAsTurnedOnlyWhenValveTwoHasArrivedToo)
{
    rig.sim().setValveBusyMs(1, 12000);
    ASSERT_TRUE(rig.startTwoRunsFromLowSyringes({.name = "M", .runtime = "1", .pump1Flow = "0.5", .pump2Flow = "0.3"}));
    ASSERT_GT(rig.runToEnd(900), 0);

    // Valve 1 arrives within two seconds; the run waits for valve 2's twelve.
    EXPECT_GE(secondsBetween(8, 0, 18, 0), 12.0);  // to REACTOR before the first delivery
    EXPECT_GE(secondsBetween(4, 1, 6, 0), 12.0);   // to REAGENT before the top-up
    EXPECT_GE(secondsBetween(8, 1, 18, 1), 12.0);  // to REACTOR again
    EXPECT_FALSE(movedThroughATurningValve());
    EXPECT_EQ(engine.iRunsDone, 2);
}

TEST_F(SequenceRunEdges, TheValvesTurnToTheReactorFiveSecondsAfterTheTopUp)
{
    ASSERT_TRUE(rig.storeMethod({.name = "M", .runtime = "1"}));
    ASSERT_TRUE(rig.storeMethod({.name = "F", .runtime = "1", .pump1Flow = "1.0", .pump2Flow = "1.0", .flush = true}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "2"}, {"F", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_GT(rig.runToEnd(2400), 0);
    // The pause starts in one step and is over when more than five seconds have passed: the valves
    // turn in the step after.
    EXPECT_EQ(secondsBetween(10, 0, 8, 1), 7.0);
    EXPECT_EQ(secondsBetween(29, 0, 27, 0), 7.0);
}

TEST_F(SequenceRunEdges, AStopDuringCoolingPhaseTwoHandsTheOvenBack)
{
    ASSERT_TRUE(rig.startCoolingSequence("15"));
    ASSERT_TRUE(rig.runUntilState(17, 900));
    rig.tick();
    ASSERT_EQ(engine.eRunState, 17);
    rig.rig.advance(1000);
    ASSERT_FALSE(rig.sim().heater(SimProtocol::ColumnHeater).controlOn());

    EXPECT_EQ(rig.tick(TInstrumentModule::RunModeStop), 1);
    rig.rig.advance(2000);
    EXPECT_TRUE(rig.sim().heater(SimProtocol::ColumnHeater).controlOn());
    EXPECT_FLOAT_EQ(float(rig.sim().heater(SimProtocol::ColumnHeater).setpoint()), 40.0f);
    EXPECT_FALSE(rig.sim().doorOpen());
    EXPECT_FALSE(rig.sim().coolingFanOn());
    EXPECT_TRUE(rig.sim().recirculationFanOn());
}

TEST_F(SequenceRunEdges, AStopDuringTheTopUpStopsTheRefillingPumps)
{
    // The fastest flow a method may have, so that the top-up has a long way to draw.
    ASSERT_TRUE(rig.startTwoRunsFromLowSyringes({.name = "M", .runtime = "1", .pump1Flow = "1.5", .pump2Flow = "1.5"}));
    ASSERT_TRUE(rig.runUntilState(37, 400));
    ASSERT_TRUE(rig.runUntilState(12, 120));
    rig.tick();
    ASSERT_EQ(engine.eRunState, 12);
    ASSERT_TRUE(rig.sim().pump(0).running());

    EXPECT_EQ(rig.tick(TInstrumentModule::RunModeStop), 1);
    rig.rig.advance(2000);
    for (int pump = 0; pump < 2; ++pump) {
        SCOPED_TRACE(pump);
        EXPECT_FALSE(rig.sim().pump(pump).running());
        EXPECT_LT(rig.sim().pump(pump).volume(), 1.5 * 16 / 2); // far from the 24 ml it was drawing to
    }
}

TEST_F(SequenceRunEdges, TheEndOfASequenceStopsADeliveryTheStatusDoesNotShowYet)
{
    rig.setHplcType("Other");
    ASSERT_TRUE(rig.storeMethod({.name = "M", .runtime = "1"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_TRUE(rig.runUntilState(33, 60));
    rig.tick(); // the deliveries are queued
    ASSERT_EQ(engine.eRunState, 20);
    ASSERT_EQ(rig.api().pump1.GetSetRate(), 0.0f);

    // The operator stops before any status since the start came back.
    EXPECT_EQ(engine.bRun(TInstrumentModule::RunModeStop), 1);
    rig.rig.advance(2000);
    EXPECT_FALSE(rig.sim().pump(0).running());
    EXPECT_FALSE(rig.sim().pump(1).running());
}

TEST_F(SequenceRunEdges, AFlushRunIsNotEndedByAStatusFromBeforeItsDelivery)
{
    // A run time of 0: the run lasts exactly as long as the pumps deliver, a full syringe each.
    ASSERT_TRUE(rig.storeMethod({.name = "F", .runtime = "0", .pump1Flow = "1.5", .pump2Flow = "1.5", .flush = true}));
    ASSERT_TRUE(rig.storeSequence("S", {{"F", "1"}}));
    ASSERT_TRUE(rig.loadAndEnable("S"));
    rig.startSequence();
    ASSERT_TRUE(rig.runUntilState(31, 1200));
    rig.tick(); // the deliveries are queued
    ASSERT_EQ(engine.eRunState, 34);
    rig.sim().liquidRecord().clear();

    // The next step comes before a status since the deliveries started: the pumps are not known to
    // have stopped.
    engine.bRun(TInstrumentModule::RunModeRun);
    EXPECT_EQ(engine.eRunState, 35);
    ASSERT_GT(rig.runToEnd(3600), 0);
    for (int pump = 0; pump < 2; ++pump) {
        SCOPED_TRACE(pump);
        EXPECT_NEAR(rig.sim().liquidRecord().sentMl(pump, SimProtocol::Reactor), 70.0, 1e-6);
    }
}

// A delivery starts only with the valves at REACTOR: valves that stand elsewhere when it is due (here
// put back to REAGENT by hand) are turned there first, on the ordinary path and on the flush path, and
// in every run of a sequence, not only in its first.
TEST(DeliveryStart, WaitsForTheValvesAtTheReactorAndTurnsThemThereInEveryRun)
{
    struct Case {
        const char* what;
        bool flush;
        int startState; // the state that starts the delivery
    };
    const Case cases[] = {
        {"an ordinary run", false, 33},
        {"a flush run", true, 31},
    };
    constexpr int Runs = 3;
    const QString turning = "WARNING: #bRun(): the valves do not stand at REACTOR, turning them there before the "
                            "delivery starts, M";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineRig run;
        ASSERT_TRUE(run.connect());
        ASSERT_TRUE(run.storeMethod({.name = "M", .runtime = "1", .flush = c.flush}));
        ASSERT_TRUE(run.storeSequence("S", {{"M", QString::number(Runs)}}));
        ASSERT_TRUE(run.loadAndEnable("S"));
        run.startSequence();
        for (int delivery = 1; delivery <= Runs; ++delivery) {
            SCOPED_TRACE(delivery);
            ASSERT_TRUE(run.runUntilState(c.startState, 1800));
            run.sim().valve(0).setPosition(SimProtocol::Reagent);
            run.sim().valve(1).setPosition(SimProtocol::Reagent);
            run.rig.advance(1000);
            if (delivery == 1)
                run.sim().liquidRecord().clear();
            // The delivery starts once the valves it turned stand at REACTOR.
            for (int second = 0; second < 60 && run.engine.eRunState == c.startState; ++second)
                run.tick();
            ASSERT_NE(run.engine.eRunState, c.startState) << "the delivery start waits for valves it never turned";
            EXPECT_EQ(run.rig.capture.count(turning), delivery);
        }

        ASSERT_GT(run.runToEnd(1800), 0);
        EXPECT_EQ(run.engine.iRunsDone, Runs);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(run.sim().liquidRecord().sentMl(p, SimProtocol::Reagent), 0.0) << "pump " << p + 1;
            EXPECT_EQ(run.sim().liquidRecord().sentMl(p, SimProtocol::Moving), 0.0) << "pump " << p + 1;
            EXPECT_GT(run.sim().liquidRecord().sentMl(p, SimProtocol::Reactor), 0.0) << "pump " << p + 1;
            EXPECT_EQ(run.sim().valve(p).position(), SimProtocol::Reactor) << "valve " << p + 1;
        }
    }
}
