// Syringe motion at the commanded rate with its end sensors, move-to-volume, stop, and the valves'
// busy time and fault states, seen through the status report.
#include "SimTestSupport.h"

#include "sim/SimProtocol.h"

namespace {
// Status offsets of pump 1 (pump 2 is 20 bytes further) and valve 1.
constexpr int State = 5, Direction = 6, Rate = 7, Position = 11, Pressure = 15, FullSensor = 19, EmptySensor = 20;
constexpr int ValveState = 21, ValvePosition = 22, ValveSensor1 = 23, ValveSensor2 = 24;
// Pump 2's fields sit 20 bytes after pump 1's, and valve 2's 20 bytes after valve 1's. For
// example, pump 2's Direction is byte 26 and valve 2's ValvePosition is byte 42.
constexpr int Pump2 = 20, Valve2 = 20;
}

// Adds nothing to SimFixture, so each test starts with a fresh manual clock and simulated
// instrument.
class Pump : public SimFixture {};

TEST_F(Pump, EmptiesAtTheCommandedRateAndRaisesTheEmptySensor)
{
    sim.pump(0).setVolume(10.0);
    sim.valve(0).setPosition(SimProtocol::Waste);
    pumpStart(0, 2.0f, true);

    // Emptying at 2 ml/min for 60 s removes 2 ml, so the syringe goes from 10 ml to 8 ml. State 2
    // and Direction 1 are how the report shows an emptying syringe in motion.
    advanceSeconds(60);
    Bytes r = status();
    EXPECT_EQ(r[State], 2);
    EXPECT_EQ(r[Direction], 1);
    EXPECT_FLOAT_EQ(f32(r, Rate), 2.0f);
    EXPECT_NEAR(f32(r, Position), 8.0f, 1e-4);
    EXPECT_EQ(r[EmptySensor], 0);

    // 8 ml at 2 ml/min take 240 s; the status a long while later shows the syringe stopped at 0.
    advanceSeconds(600);
    r = status();
    EXPECT_EQ(r[State], 0);
    EXPECT_EQ(r[Direction], 2);
    EXPECT_FLOAT_EQ(f32(r, Rate), 0.0f);
    EXPECT_FLOAT_EQ(f32(r, Position), 0.0f);
    EXPECT_EQ(r[EmptySensor], 1);
    EXPECT_EQ(r[FullSensor], 0);
    // Exactly what was in the syringe went to waste, over exactly 300 s.
    const auto moves = sim.liquidRecord().movesOf(0);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(moves[0].volumeMl, 10.0, 1e-9);
    // 10 ml at 2 ml/min take 5 minutes, which is 300000 ms. The status read at 60 s does not split
    // the move, so the record holds a single move.
    EXPECT_NEAR(moves[0].endMs - moves[0].startMs, 300000.0, 1e-6);
}

TEST_F(Pump, MovesAsCommanded)
{
    struct Case {
        const char* what;
        double startMl;
        int code;        // 18 start, 30 move to volume
        float rate;
        bool empty;      // direction of a start
        float volume;    // target of a move
        double seconds;
        float expectedMl;
        int state;
        int direction;
        int fullSensor;
        int emptySensor;
    };
    // Tracing the first case: 65 ml refilled at 70 ml/min for 30 s would reach 100 ml. The syringe
    // stops at 70 ml instead, with the full sensor raised. In the fifth case, 10 ml moved to 4 ml
    // at 6 ml/min take 60 s, well inside the 600 s allowed.
    const Case cases[] = {
        {"refill stops at the full end", 65.0, 18, 70.0f, false, 0, 30, 70.0f, 0, 2, 1, 0},
        {"refill part way", 0.0, 18, 35.0f, false, 0, 60, 35.0f, 2, 0, 0, 0},
        {"move to volume stops at the target", 0.0, 30, 70.0f, false, 3.0f, 60, 3.0f, 0, 2, 0, 0},
        {"move to volume on its way", 0.0, 30, 1.0f, false, 3.0f, 60, 1.0f, 2, 0, 0, 0},
        {"move to a volume below the syringe's dispenses", 10.0, 30, 6.0f, false, 4.0f, 600, 4.0f, 0, 2, 0, 0},
        {"an empty syringe cannot empty", 0.0, 18, 5.0f, true, 0, 1, 0.0f, 0, 2, 0, 1},
        {"rate 0 does not move", 20.0, 18, 0.0f, true, 0, 60, 20.0f, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The valve and the volume are set again for each case, so no case depends on where the
        // previous one left the syringe.
        sim.valve(0).setPosition(SimProtocol::Reagent);
        sim.pump(0).setVolume(c.startMl);
        if (c.code == 18)
            pumpStart(0, c.rate, c.empty);
        else
            moveToVolume(0, c.rate, c.volume);
        advanceSeconds(c.seconds);
        const Bytes r = status();
        EXPECT_NEAR(f32(r, Position), c.expectedMl, 1e-4);
        EXPECT_EQ(r[State], c.state);
        EXPECT_EQ(r[Direction], c.direction);
        EXPECT_EQ(r[FullSensor], c.fullSensor);
        EXPECT_EQ(r[EmptySensor], c.emptySensor);
        // Code 19 with byte 2 = 0 stops pump 1, so the next case starts from a stopped pump.
        send({0, 19, 0});
    }
}

TEST_F(Pump, StopHaltsTheSyringeWhereItIsAndPumpsMoveIndependently)
{
    sim.pump(0).setVolume(0.0);
    sim.pump(1).setVolume(70.0);
    sim.valve(0).setPosition(SimProtocol::Reagent);
    sim.valve(1).setPosition(SimProtocol::Reactor);
    pumpStart(0, 6.0f, false);
    pumpStart(1, 0.5f, true);
    advanceSeconds(30);
    // Only pump 1 is stopped. Pump 1 refilled at 6 ml/min for 30 s gives 3 ml. Pump 2 empties at
    // 0.5 ml/min for the full 60 s, going from 70 ml to 69.5 ml.
    send({0, 19, 0});
    advanceSeconds(30);
    const Bytes r = status();
    EXPECT_EQ(r[State], 0);
    EXPECT_NEAR(f32(r, Position), 3.0f, 1e-4);
    EXPECT_EQ(r[State + Pump2], 2);
    EXPECT_EQ(r[Direction + Pump2], 1);
    EXPECT_NEAR(f32(r, Position + Pump2), 69.5f, 1e-4);
}

TEST_F(Pump, StoppedOrStalledByItself)
{
    sim.pump(0).setVolume(20.0);
    sim.valve(0).setPosition(SimProtocol::Waste);
    pumpStart(0, 10.0f, true);
    advanceSeconds(6);
    // This stops the simulated pump directly, not through a command. By this point, 6 s at 10
    // ml/min have taken 1 ml out, leaving 19 ml.
    sim.pump(0).stop(); // blocked in mid-move
    advanceSeconds(6);
    Bytes r = status();
    EXPECT_EQ(r[State], 0);
    EXPECT_EQ(r[Direction], 2);
    EXPECT_NEAR(f32(r, Position), 19.0f, 1e-4);

    // A stalled pump takes the start command but does not move, so the position stays at 19 ml.
    sim.pump(0).setStalled(true);
    pumpStart(0, 10.0f, true);
    advanceSeconds(6);
    r = status();
    EXPECT_EQ(r[State], 0);
    EXPECT_NEAR(f32(r, Position), 19.0f, 1e-4);
}

TEST_F(Pump, OnePumpInstrumentTakesPump2CommandsAndDoesNothing)
{
    // On a one-pump instrument, pump 2 and valve 2 commands are still acknowledged with byte 2 =
    // 1. The status reports pump 2 as empty with pressure -1000 and valve 2 as all zero, and no
    // liquid move is recorded.
    sim.setOnePumpSystem(true);
    sim.pump(1).setVolume(30.0);
    EXPECT_EQ(pumpStart(1, 5.0f, true)[2], 1);
    EXPECT_EQ(valveTo(1, SimProtocol::Waste)[2], 1);
    advanceSeconds(10);
    const Bytes r = status();
    EXPECT_EQ(r[State + Pump2], 0);
    EXPECT_FLOAT_EQ(f32(r, Position + Pump2), 0.0f);
    EXPECT_FLOAT_EQ(f32(r, Pressure + Pump2), -1000.0f);
    EXPECT_EQ(r[ValvePosition + Valve2], 0);
    EXPECT_TRUE(sim.liquidRecord().movesOf(1).empty());
}

class Valve : public SimFixture {};

TEST_F(Valve, IsBusyForItsTimeThenReportsTheCommandedPosition)
{
    sim.setValveBusyMs(1500);
    EXPECT_EQ(valveTo(0, SimProtocol::Waste)[2], 1);
    Bytes r = status();
    EXPECT_EQ(r[ValveState], 3);        // busy
    EXPECT_EQ(r[ValvePosition], 0);     // still where it came from
    EXPECT_EQ(r[ValveState + Valve2], 0);

    // The valve is still busy at 1499 ms and finishes exactly at 1500 ms, ending at WASTE, which
    // is position 4.
    clock.advanceMilliseconds(1499);
    EXPECT_EQ(status()[ValveState], 3);
    clock.advanceMilliseconds(1);
    r = status();
    EXPECT_EQ(r[ValveState], 0);
    EXPECT_EQ(r[ValvePosition], 4);
    EXPECT_EQ(r[ValveSensor1], 1); // resting in a detent

    // Already there: no turn at all.
    valveTo(0, SimProtocol::Waste);
    EXPECT_EQ(status()[ValveState], 0);

    // A new command in mid-turn restarts the turn towards the new position.
    valveTo(0, SimProtocol::Reactor);
    clock.advanceMilliseconds(1000);
    valveTo(0, SimProtocol::Flush);
    clock.advanceMilliseconds(1000);
    EXPECT_EQ(status()[ValveState], 3);
    clock.advanceMilliseconds(500);
    r = status();
    EXPECT_EQ(r[ValveState], 0);
    EXPECT_EQ(r[ValvePosition], 2);
}

TEST_F(Valve, FaultStatesAreReportedAndKeepTheValveWhereItIs)
{
    struct Case {
        SimulatedValve::Fault fault;
        int state;
        int position;
    };
    // Error10 and Error15 report their number as the state and keep the valve at REAGENT (1). Lost
    // reports state 0 and position 6.
    const Case cases[] = {
        {SimulatedValve::Fault::Error10, 10, 1},
        {SimulatedValve::Fault::Error15, 15, 1},
        {SimulatedValve::Fault::Lost, 0, 6},
    };
    for (const Case& c : cases) {
        // The trace label combines state and position, for example 101, 151 and 6.
        SCOPED_TRACE(c.state * 10 + c.position);
        sim.valve(1).setPosition(SimProtocol::Reagent);
        sim.valve(1).setFault(c.fault);
        EXPECT_EQ(valveTo(1, SimProtocol::Reactor)[2], 1); // taken, not carried out
        advanceSeconds(10);
        const Bytes r = status();
        EXPECT_EQ(r[ValveState + Valve2], c.state);
        EXPECT_EQ(r[ValvePosition + Valve2], c.position);
        EXPECT_EQ(r[ValveState], 0); // valve 1 untouched
        sim.valve(1).setFault(SimulatedValve::Fault::None);
        // Once the fault is cleared, the valve reads REAGENT again, which shows it never turned
        // towards Reactor.
        EXPECT_EQ(status()[ValvePosition + Valve2], 1);
    }
}

TEST_F(Valve, AStuckValveNeverArrivesAndInitializeBringsALostValveHome)
{
    sim.valve(0).setStuck(true);
    valveTo(0, SimProtocol::Reactor);
    // A stuck valve stays busy even after a virtual hour. Once it is freed, 1 ms more is enough
    // for it to report REACTOR (5).
    advanceSeconds(3600);
    EXPECT_EQ(status()[ValveState], 3);
    sim.valve(0).setStuck(false);
    advanceSeconds(0.001);
    EXPECT_EQ(status()[ValvePosition], 5);

    sim.valve(0).setFault(SimulatedValve::Fault::Lost);
    // VALVE_INITIALIZE moves a lost valve to HOME (position 0), where ValveSensor2 reads 1.
    send({0, 21, 0}); // VALVE_INITIALIZE
    advanceSeconds(2);
    const Bytes r = status();
    EXPECT_EQ(r[ValveState], 0);
    EXPECT_EQ(r[ValvePosition], 0);
    EXPECT_EQ(r[ValveSensor2], 1); // at HOME
}

TEST_F(Pump, AClockSetBackMovesNothingBackwards)
{
    sim.pump(0).setVolume(10.0);
    sim.valve(0).setPosition(SimProtocol::Waste);
    pumpStart(0, 1.0f, true);
    advanceSeconds(60);
    EXPECT_NEAR(f32(status(), Position), 9.0f, 1e-4);
    // After the clock jumps back an hour, the position stays at 9 ml. The next 60 s then remove
    // exactly 1 ml, so only time after the jump counts.
    clock.jumpSeconds(-3600);
    EXPECT_NEAR(f32(status(), Position), 9.0f, 1e-4);
    advanceSeconds(60);
    EXPECT_NEAR(f32(status(), Position), 8.0f, 1e-4);
}

TEST_F(Valve, TakesEveryPositionTheProtocolNamesAndRefusesTheRest)
{
    // Every position from HOME to VALVE LOST is accepted. With the default busy time, each turn is
    // finished within 2 s.
    for (int position = SimProtocol::Home; position <= SimProtocol::ValveLost; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(valveTo(0, position)[2], 1);
        advanceSeconds(2);
        const Bytes r = status();
        EXPECT_EQ(r[ValveState], 0);
        EXPECT_EQ(r[ValvePosition], position);
    }
    // Position 7 is refused with byte 2 = 0, and the valve stays at VALVE LOST.
    EXPECT_EQ(valveTo(0, 7)[2], 0);
    advanceSeconds(2);
    EXPECT_EQ(status()[ValvePosition], SimProtocol::ValveLost);
}

TEST_F(Valve, EachValveHasItsOwnBusyTime)
{
    // Only valve 2 gets 4000 ms. Valve 1 keeps its default busy time and is done by 1.5 s.
    sim.setValveBusyMs(1, 4000);
    valveTo(0, SimProtocol::Waste);
    valveTo(1, SimProtocol::Waste);
    advanceSeconds(1.5);
    Bytes r = status();
    EXPECT_EQ(r[ValveState], 0);
    EXPECT_EQ(r[ValvePosition], SimProtocol::Waste);
    EXPECT_EQ(r[ValveState + Valve2], 3);
    // At 1.5 + 2.499 = 3.999 s, valve 2 is still busy. It finishes at exactly 4 s.
    advanceSeconds(2.499);
    EXPECT_EQ(status()[ValveState + Valve2], 3);
    advanceSeconds(0.001);
    r = status();
    EXPECT_EQ(r[ValveState + Valve2], 0);
    EXPECT_EQ(r[ValvePosition + Valve2], SimProtocol::Waste);

    // Setting both again gives them the same time.
    sim.setValveBusyMs(500);
    valveTo(0, SimProtocol::Reactor);
    valveTo(1, SimProtocol::Reactor);
    advanceSeconds(0.5);
    r = status();
    EXPECT_EQ(r[ValvePosition], SimProtocol::Reactor);
    EXPECT_EQ(r[ValvePosition + Valve2], SimProtocol::Reactor);
}
