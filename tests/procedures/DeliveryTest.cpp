// Delivering reagent: deliver, pump on, pressurize and the delivery operations of a run.
#include "ProcedureRig.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SimProtocol;

TEST(Deliver, EmptiesThroughTheValveAsItStandsAtTheGivenRate)
{
    ProcedureRig rig;
    const Machine& deliver = machineNamed("deliver");
    rig.prepare(deliver);
    ASSERT_TRUE(rig.run(deliver, 300));

    EXPECT_EQ(rig.liquid(), QStringList {"PUMP0 sent 2.000 ml to REACTOR at 1.000 ml/min"});
    EXPECT_EQ(rig.sim.history().count(SetValvePosition), 0);
    EXPECT_EQ(lastOf(rig.commands()), "PUMP_STOP PUMP0");
    EXPECT_EQ(rig.pump1.deliverState, 0);
}

TEST(PumpOn, TurnsTheValveToTheReactorAndDeliversUntilEmpty)
{
    ProcedureRig rig;
    const Machine& pumpOn = machineNamed("pump on");
    rig.prepare(pumpOn);
    std::vector<int> states;
    Machine watched = pumpOn;
    watched.step = [&states](CPumpProcedures& p) {
        if (states.empty() || states.back() != p.pumpOnState)
            states.push_back(p.pumpOnState);
        return p.PumpOnStep(1.0f);
    };
    ASSERT_TRUE(rig.run(watched, 300));

    // Nothing leaves the syringe before the valve has arrived.
    EXPECT_EQ(rig.liquid(), QStringList {"PUMP0 sent 2.000 ml to REACTOR at 1.000 ml/min"});
    EXPECT_EQ(rig.sim.history().linesWithCode(SetValvePosition), QStringList {"SET_VALVE_POSITION VALVE0 to 5 REACTOR"});
    EXPECT_EQ(states, (std::vector<int> {1, 2, 3, 6, 7, 9}));
    EXPECT_EQ(rig.pump1.pumpOnState, 0);
    EXPECT_EQ(lastOf(rig.commands()), "PUMP_STOP PUMP0");
}

namespace {
// The rate the simulated pump 1 runs at, with the pressure at the moment it changed.
struct RateChange {
    double rate;
    double psi;
    qint64 atMs;
};

std::vector<RateChange> pressurizeWatchingRates(ProcedureRig& rig, const Machine& machine)
{
    std::vector<RateChange> changes;
    rig.arm(machine);
    double rate = 0.0;
    for (int slice = 0; slice < 20 * 600 && !rig.finished(); ++slice) {
        rig.advanceMilliseconds(50);
        if (rig.sim.pump(0).rate() != rate) {
            rate = rig.sim.pump(0).rate();
            changes.push_back({rate, rig.sim.pump(0).pressure(), rig.env.clock.utcMilliseconds()});
        }
    }
    return changes;
}
} // namespace

TEST(Pressurize, AgainstAClosedPathSlowsDownAtTargetMinus100AndMinus50AndStopsAtTheTarget)
{
    ProcedureRig rig;
    const Machine& pressurize = machineNamed("pressurize");
    rig.prepare(pressurize);
    const std::vector<RateChange> changes = pressurizeWatchingRates(rig, pressurize);
    ASSERT_TRUE(rig.finished());
    ASSERT_EQ(changes.size(), 6u);

    EXPECT_NEAR(changes[0].rate, 1.0, 1e-6);
    EXPECT_EQ(changes[1].rate, 0.0);
    // One status a half second and one step a second: the stop comes within two seconds of the threshold.
    EXPECT_GE(changes[1].psi, 370.0);
    EXPECT_LE(changes[1].psi, 370.0 + 2 * 1000.0 / 60.0);
    EXPECT_NEAR(changes[2].rate, 0.1, 1e-6);
    EXPECT_EQ(changes[3].rate, 0.0);
    EXPECT_GE(changes[3].psi, 420.0);
    EXPECT_LE(changes[3].psi, 424.0);
    // The settle pause of three seconds before the last stage.
    EXPECT_NEAR(changes[4].rate, 0.05, 1e-6);
    EXPECT_GE(changes[4].atMs - changes[3].atMs, 3000);
    EXPECT_EQ(changes[5].rate, 0.0);
    EXPECT_GE(changes[5].psi, 470.0);
    EXPECT_LE(changes[5].psi, 472.0);

    EXPECT_EQ(rig.pump1.pressurizeState, 10);
    EXPECT_FALSE(rig.pump1.PressurizeStep());
    for (const LiquidRecord::Move& move : rig.sim.liquidRecord().moves())
        EXPECT_EQ(move.port, Home);
}

TEST(Pressurize, AgainstAnOpenPathEndsWhenTheSyringeIsEmpty)
{
    ProcedureRig rig;
    Machine pressurize = machineNamed("pressurize");
    pressurize.startMl = 2.0;
    pressurize.valvePort = Waste;
    rig.prepare(pressurize);
    ASSERT_TRUE(rig.run(pressurize, 600));

    // The slower stages find the syringe empty and end at once.
    EXPECT_EQ(rig.liquid(), QStringList {"PUMP0 sent 2.000 ml to WASTE at 1.000 ml/min"});
    EXPECT_EQ(rig.pump1.pressurizeState, 10);
    EXPECT_LT(rig.sim.pump(0).pressure(), 1.0);
}

TEST(Delivery, ApplyFlowChangesTheRunningDeliveryOnlyWhenTheRateChanges)
{
    ProcedureRig rig;
    rig.sim.pump(0).setVolume(30.0);
    rig.sim.valve(0).setPosition(Reactor);
    rig.advanceSeconds(2);
    auto applyEverySecond = [&](float rate, int seconds) {
        for (int i = 0; i < seconds; ++i) {
            rig.pump1.ApplyFlow(rate);
            rig.advanceSeconds(1);
        }
    };

    rig.pump1.StartDelivery(0.5f);
    rig.advanceSeconds(1);
    EXPECT_EQ(rig.pump1.lastAppliedRate, -1.0f);
    // The first timetable row after the start restarts the delivery even at the same rate.
    applyEverySecond(0.5f, 60);
    EXPECT_EQ(rig.commands(), (QStringList {"PUMP_START PUMP0 EMPTY at 0.500000", "PUMP_STOP PUMP0",
                                            "PUMP_START PUMP0 EMPTY at 0.500000"}));
    // A rate of 0 stops the pump until a rate above 0 comes.
    applyEverySecond(0.0f, 60);
    EXPECT_FALSE(rig.sim.pump(0).running());
    applyEverySecond(1.0f, 60);
    rig.pump1.StopDelivery();
    rig.advanceSeconds(1);

    // Every change of rate stops the pump first, also when it stands.
    EXPECT_EQ(rig.commands(), (QStringList {"PUMP_START PUMP0 EMPTY at 0.500000", "PUMP_STOP PUMP0",
                                            "PUMP_START PUMP0 EMPTY at 0.500000", "PUMP_STOP PUMP0", "PUMP_STOP PUMP0",
                                            "PUMP_START PUMP0 EMPTY at 1.000000", "PUMP_STOP PUMP0"}));
    // A second at 0.5 ml/min, a minute at 0.5, a minute at 1.0; each command waits its turn on the link.
    const std::vector<LiquidRecord::Move> moves = rig.sim.liquidRecord().movesOf(0);
    const double rates[] {0.5, 0.5, 1.0};
    const double volumes[] {0.5 / 60.0, 0.5, 1.0};
    ASSERT_EQ(moves.size(), 3u);
    for (size_t i = 0; i < moves.size(); ++i) {
        EXPECT_FALSE(moves[i].drawn);
        EXPECT_EQ(moves[i].port, Reactor);
        EXPECT_NEAR(moves[i].rateMlMin, rates[i], 1e-6);
        EXPECT_NEAR(moves[i].volumeMl, volumes[i], 0.005);
    }
}
