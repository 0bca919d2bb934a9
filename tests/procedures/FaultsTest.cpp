// The machines when the instrument misbehaves: a pump that stops by itself, a valve that is lost or never
// arrives, a status read before a start went out; and parking.
#include "ProcedureRig.h"

#include "instrument/UsbCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace SimProtocol;

TEST(EveryMachine, GoesOnWhenThePumpStopsByItselfInMidMove)
{
    for (const Machine& machine : everyMachine()) {
        SCOPED_TRACE(machine.name);
        ProcedureRig rig;
        rig.prepare(machine);
        rig.arm(machine);
        ASSERT_TRUE(rig.stopPumpAfter(0.2, 300));
        ASSERT_TRUE(rig.env.scheduler.advanceUntil([&] { return rig.finished(); }, 900000));

        EXPECT_EQ(machine.state(rig.pump1), machine.finalState);
        const auto moves = rig.sim.liquidRecord().movesOf(0);
        ASSERT_FALSE(moves.empty());
        EXPECT_GE(moves.front().volumeMl, 0.2);
        EXPECT_LT(moves.front().volumeMl, 0.25);
    }
}

TEST(EveryMachine, WaitsForAValveThatIsLostOrNeverArrives)
{
    struct Case {
        const char* machine;
        int waitingState;
    };
    const Case cases[] {{"empty", 7}, {"strokes", 7}, {"prime and fill", 3}, {"flush", 3}, {"pump on", 3}};
    for (SimulatedValve::Fault fault : {SimulatedValve::Fault::Lost, SimulatedValve::Fault::None}) {
        for (const Case& c : cases) {
            const bool lost = fault == SimulatedValve::Fault::Lost;
            SCOPED_TRACE(std::string(c.machine) + (lost ? ", valve lost" : ", valve stuck"));
            ProcedureRig rig;
            const Machine& machine = machineNamed(c.machine);
            rig.prepare(machine);
            rig.sim.valve(0).setFault(fault);
            rig.sim.valve(0).setStuck(!lost);
            rig.arm(machine);
            rig.advanceSeconds(300);

            EXPECT_FALSE(rig.finished());
            EXPECT_EQ(machine.state(rig.pump1), c.waitingState);
            EXPECT_EQ(rig.pump1.bValvePositionUnknown(), lost);
            EXPECT_TRUE(rig.sim.liquidRecord().moves().empty());
            EXPECT_EQ(rig.sim.history().count(PumpStart) + rig.sim.history().count(MovePumpToVolume), 0);
        }
    }
}

TEST(ValvePosition, IsUnknownWhenTheIdleValveReportsLostOrHasNotReportedYet)
{
    struct Case {
        const char* name;
        std::function<void(ProcedureRig&)> make;
        bool unknown;
    };
    const Case cases[] {
        {"nothing reported yet", [](ProcedureRig&) {}, true},
        {"lost (6)", [](ProcedureRig& rig) { rig.sim.valve(0).setFault(SimulatedValve::Fault::Lost); }, true},
        {"at WASTE", [](ProcedureRig& rig) { rig.sim.valve(0).setPosition(Waste); }, false},
        {"at HOME", [](ProcedureRig& rig) { rig.sim.valve(0).setPosition(Home); }, false},
        {"valve error 10", [](ProcedureRig& rig) { rig.sim.valve(0).setFault(SimulatedValve::Fault::Error10); }, false},
        {"turning", [](ProcedureRig& rig) {
             rig.sim.setValveBusyMs(60000);
             rig.model.valve1.SetPosition(CPumpProcedures::REACTOR);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcedureRig rig(false);
        c.make(rig);
        if (std::string_view(c.name) != "nothing reported yet")
            rig.advanceSeconds(2);
        EXPECT_EQ(rig.pump1.bValvePositionUnknown(), c.unknown);
    }
    ProcedureRig rig;
    CPumpProcedures unbound(rig.model, rig.configuration, rig.env.clock, 0);
    EXPECT_FALSE(unbound.bValvePositionUnknown());
    EXPECT_FALSE(unbound.bFlushSelected());
}

namespace {
// What a pump did: each move's direction, port and rate the same, and its volume within 5 % (or 0.05
// ml) of the other run's, where the timing of a status decides when a move is stopped.
void expectSameLiquid(const std::vector<LiquidRecord::Move>& expected, const std::vector<LiquidRecord::Move>& actual)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(LiquidRecord::describe(expected[i]).toStdString());
        EXPECT_EQ(actual[i].drawn, expected[i].drawn);
        EXPECT_EQ(actual[i].port, expected[i].port);
        EXPECT_EQ(actual[i].rateMlMin, expected[i].rateMlMin);
        EXPECT_NEAR(actual[i].volumeMl, expected[i].volumeMl, std::max(0.05, 0.05 * expected[i].volumeMl));
    }
}
} // namespace

TEST(EveryMachine, TrustsOnlyAStatusAskedForAfterItsStartWentOut)
{
    for (const Machine& machine : everyMachine()) {
        SCOPED_TRACE(machine.name);
        std::vector<LiquidRecord::Move> runs[2];
        for (bool stale : {false, true}) {
            ProcedureRig rig;
            rig.staleStatusAtEachStart = stale;
            rig.prepare(machine);
            ASSERT_TRUE(rig.run(machine, 900));
            EXPECT_EQ(machine.state(rig.pump1), machine.finalState);
            runs[stale] = rig.sim.liquidRecord().movesOf(0);
        }
        ASSERT_FALSE(runs[0].empty());
        expectSameLiquid(runs[0], runs[1]);
    }
}

TEST(StatusCounter, NumbersEachStatusByTheRequestItAnswers)
{
    ProcedureRig rig;
    CQuellantAPI& model = rig.model;
    model.link.CommandQueue.clear();
    model.sendGetStatus();
    const qint64 mark = model.StatusRequestCount;
    model.pump1.SetEmptyRate(1.0f);
    model.pump1.Empty();
    model.sendGetStatus();
    EXPECT_EQ(model.StatusRequestCount, mark + 1);

    rig.exchangeOne();
    EXPECT_EQ(model.StatusCounter, mark);
    EXPECT_FALSE(model.bStatusSince(mark));
    rig.exchangeOne();
    EXPECT_FALSE(model.bStatusSince(mark));
    rig.exchangeOne();
    EXPECT_EQ(model.StatusCounter, mark + 1);
    EXPECT_TRUE(model.bStatusSince(mark));

    // Requests dropped with the queue when the link went down never answer; the next answer is still
    // numbered by its own request.
    model.sendGetStatus();
    model.sendGetStatus();
    const qint64 dropped = model.StatusRequestCount;
    model.link.CommandQueue.clear();
    model.sendGetStatus();
    rig.exchangeOne();
    EXPECT_EQ(model.StatusCounter, dropped + 1);
    EXPECT_TRUE(model.bStatusSince(dropped));
}

TEST(Park, LeavesEveryMachineIdleAndSendsNothing)
{
    ProcedureRig rig;
    CPumpProcedures& p = rig.pump1;
    // Idle from the start, the pressurize machine in its final state.
    EXPECT_EQ(p.pressurizeState, 10);
    EXPECT_FALSE(p.PressurizeStep());

    for (const Machine& machine : everyMachine())
        machine.start(p);
    rig.model.link.CommandQueue.clear();
    EXPECT_TRUE(p.Park());
    for (const Machine& machine : everyMachine()) {
        SCOPED_TRACE(machine.name);
        EXPECT_FALSE(machine.step(p));
    }
    EXPECT_FALSE(p.StrokesStep());
    EXPECT_EQ(p.pressurizeState, 10);
    EXPECT_TRUE(rig.model.link.CommandQueue.isEmpty());
}

namespace {
// Sets pump 1 moving by hand, refilling or dispensing through the valve at `port`, and forgets what was
// sent and moved so far: the machine under test then starts on a pump still in motion.
bool startPumpMoving(ProcedureRig& rig, double volumeMl, int port, bool refilling)
{
    rig.sim.pump(0).setVolume(volumeMl);
    rig.sim.valve(0).setPosition(port);
    rig.advanceSeconds(2);
    if (refilling) {
        rig.model.pump1.SetRefillRate(10.0f);
        rig.model.pump1.Refill();
    } else {
        rig.model.pump1.SetEmptyRate(10.0f);
        rig.model.pump1.Empty();
    }
    rig.advanceSeconds(3);
    if (!rig.sim.pump(0).running())
        return false;
    rig.sim.history().clear();
    rig.sim.liquidRecord().clear();
    return true;
}
} // namespace

TEST(StartOperations, StrokesAndFlushStopAPumpStillMovingBeforeTheyTurnItsValve)
{
    struct Case {
        const char* machine;
        const char* how;
        bool refilling; // else dispensing
        int port;
    };
    const Case cases[] {
        {"flush", "refilling from the bottle", true, Reagent},
        {"flush", "pumping to the reactor", false, Reactor},
        {"strokes", "refilling from the bottle", true, Reagent},
        {"strokes", "pumping to the reactor", false, Reactor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + " started while " + c.how);
        ProcedureRig rig;
        ASSERT_TRUE(startPumpMoving(rig, c.refilling ? 10.0 : 40.0, c.port, c.refilling));

        ASSERT_TRUE(rig.run(machineNamed(c.machine), 900));
        const QStringList commands = rig.commands();
        ASSERT_FALSE(commands.isEmpty());
        EXPECT_EQ(commands.front(), "PUMP_STOP PUMP0");
        for (const LiquidRecord::Move& move : rig.sim.liquidRecord().movesOf(0)) {
            EXPECT_FALSE(move.port == Moving && move.volumeMl > 1e-9) << LiquidRecord::describe(move).toStdString();
        }
        EXPECT_DOUBLE_EQ(rig.sim.liquidRecord().drawnMl(0, Waste), 0.0);
        EXPECT_DOUBLE_EQ(rig.sim.liquidRecord().sentMl(0, Reagent), 0.0);
    }
}

TEST(StartOperations, PrimeAndFillStopsAPumpStillMovingBeforeItTurnsItsValveToTheReagent)
{
    // A refill chosen while an emptying or a flush still moves the pump; the syringe holds more than
    // 5 ml, so the machine turns the valve to REAGENT in its first steps, without priming.
    struct Case {
        const char* how;
        bool refilling; // else dispensing
        int port;
    };
    const Case cases[] {
        {"emptying to waste", false, Waste},
        {"pumping to the reactor", false, Reactor},
        {"refilling from the flush bottle", true, Flush},
    };
    const Machine fillTo60 {"prime and fill to 60 ml", 0.0, Home,
                            [](CPumpProcedures& p) { p.StartPrimeAndFill(60.0f); },
                            [](CPumpProcedures& p) { return p.PrimeAndFillStep(); },
                            [](const CPumpProcedures& p) { return p.fillState; }, 42};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("prime and fill started while ") + c.how);
        ProcedureRig rig;
        ASSERT_TRUE(startPumpMoving(rig, 30.0, c.port, c.refilling));

        ASSERT_TRUE(rig.run(fillTo60, 900));
        const QStringList commands = rig.commands();
        ASSERT_FALSE(commands.isEmpty());
        EXPECT_EQ(commands.front(), "PUMP_STOP PUMP0");
        EXPECT_DOUBLE_EQ(rig.sim.liquidRecord().sentMl(0, Reagent), 0.0);
        EXPECT_DOUBLE_EQ(rig.sim.liquidRecord().sentMl(0, Flush), 0.0);
        // The fill itself still comes from the reagent bottle, up to its target.
        EXPECT_GT(rig.sim.liquidRecord().drawnMl(0, Reagent), 0.0);
        EXPECT_NEAR(rig.sim.pump(0).volume(), 60.0, 0.5);
    }
}

namespace {
// Lets the machine's first `done` movements run out, then stops the next one by itself 200 ms after it
// began (or lets it end, when it is over sooner). False when that movement never comes.
bool stopMovement(ProcedureRig& rig, int done, int limitSeconds)
{
    const qint64 limit = limitSeconds * 1000LL;
    auto running = [&] { return rig.sim.pump(0).running(); };
    for (int i = 0; i < done; ++i) {
        if (!rig.env.scheduler.advanceUntil(running, limit, 10)
            || !rig.env.scheduler.advanceUntil([&] { return !running(); }, limit, 10))
            return false;
    }
    if (!rig.env.scheduler.advanceUntil(running, limit, 10))
        return false;
    rig.env.scheduler.advanceUntil([&] { return !running(); }, 200, 10);
    if (running())
        rig.sim.pump(0).stop();
    return true;
}

// How many times the pump starts moving while the machine runs undisturbed.
int movementsOf(const Machine& machine)
{
    ProcedureRig rig;
    rig.prepare(machine);
    rig.arm(machine);
    int movements = 0;
    bool was = false;
    rig.env.scheduler.advanceUntil(
        [&] {
            const bool now = rig.sim.pump(0).running();
            movements += now && !was ? 1 : 0;
            was = now;
            return rig.finished();
        },
        900000, 10);
    EXPECT_TRUE(rig.finished()) << machine.name;
    return movements;
}
} // namespace

TEST(EveryMachine, StoppedInAnyMovementFinishesAndNeverSendsLiquidIntoABottle)
{
    for (const Machine& machine : everyMachine()) {
        const int movements = movementsOf(machine);
        ASSERT_GT(movements, 0) << machine.name;
        for (int n = 0; n < movements; ++n) {
            SCOPED_TRACE(std::string(machine.name) + ", movement " + std::to_string(n + 1) + " of "
                         + std::to_string(movements));
            ProcedureRig rig;
            rig.prepare(machine);
            rig.arm(machine);
            ASSERT_TRUE(stopMovement(rig, n, 900));
            ASSERT_TRUE(rig.env.scheduler.advanceUntil([&] { return rig.finished(); }, 900000));
            EXPECT_EQ(machine.state(rig.pump1), machine.finalState);
            // A fill to a lower volume would also be a protocol violation, which fails the test.
            EXPECT_DOUBLE_EQ(rig.sim.liquidRecord().sentMl(0, Reagent), 0.0);
            EXPECT_DOUBLE_EQ(rig.sim.liquidRecord().sentMl(0, Flush), 0.0);
        }
    }
}
