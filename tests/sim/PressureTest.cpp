// Pump pressures: near zero on open lines, rising on a dead end while dispensing, falling with the leak
// and while refilling, always in psi.
#include "SimTestSupport.h"

#include "sim/SimProtocol.h"

namespace {
constexpr int Pressure1 = 15, State1 = 5;
enum class Move { Dispense, Refill, Stay };
}

class PumpPressure : public SimFixture {};

TEST_F(PumpPressure, FollowsThePathTheValveGivesThePump)
{
    struct Case {
        const char* what;
        int port;
        bool reactorBlocked;
        double startPsi;
        Move move;
        float rate;
        double leakPsiPerMinute;
        double seconds;
        double expectedPsi;
        double tolerance;
    };
    // Defaults: 1000 psi per ml on a dead end, reactor line 20 psi and bottle or waste lines 0.1 psi per
    // ml/min.
    const Case cases[] = {
        {"dead end at HOME while dispensing", SimProtocol::Home, false, 0, Move::Dispense, 1.0f, 0, 30, 500, 1e-3},
        {"dispensing against the leak", SimProtocol::Home, false, 0, Move::Dispense, 0.1f, 60, 60, 100 - 60, 1e-3},
        {"a blocked reactor is a dead end", SimProtocol::Reactor, true, 0, Move::Dispense, 0.05f, 0, 60, 50, 1e-3},
        {"the leak of a dead end", SimProtocol::Home, false, 470, Move::Stay, 0, 4, 600, 430, 1e-3},
        {"refilling relieves a dead end", SimProtocol::Home, false, 470, Move::Refill, 0.5f, 0, 30, 220, 1e-3},
        {"and stops at zero", SimProtocol::Home, false, 470, Move::Refill, 0.5f, 0, 120, 0, 1e-9},
        {"waste line near zero", SimProtocol::Waste, false, 0, Move::Dispense, 70.0f, 0.5, 10, 7, 0.01},
        {"reactor line", SimProtocol::Reactor, false, 0, Move::Dispense, 0.5f, 0.5, 10, 10, 0.01},
        {"an open line lets the pressure go", SimProtocol::Reagent, false, 470, Move::Stay, 0, 0.5, 10, 0, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        send({0, 19, 0});
        sim.setReactorBlocked(c.reactorBlocked);
        sim.valve(0).setPosition(c.port);
        sim.pump(0).setVolume(35.0);
        sim.pump(0).setPressure(c.startPsi);
        sim.pump(0).setLeak(c.leakPsiPerMinute);
        if (c.move != Move::Stay)
            pumpStart(0, c.rate, c.move == Move::Dispense);
        advanceSeconds(c.seconds);
        EXPECT_NEAR(f32(status(), Pressure1), c.expectedPsi, c.tolerance);
    }
}

TEST_F(PumpPressure, BuildsAsTheValveCloses)
{
    // The line is open until the valve has turned HOME; from then on the syringe pushes into a dead end.
    sim.valve(0).setPosition(SimProtocol::Waste);
    sim.pump(0).setVolume(35.0);
    sim.pump(0).setLeak(0.0);
    sim.setValveBusyMs(0);
    pumpStart(0, 0.6f, true);
    advanceSeconds(10);
    EXPECT_LT(f32(status(), Pressure1), 1.0f);
    valveTo(0, SimProtocol::Home);
    advanceSeconds(10); // 0.1 ml pushed into the dead end, on top of the open line's 0.06 psi
    EXPECT_NEAR(f32(status(), Pressure1), 100.06f, 1e-3);
}

TEST_F(PumpPressure, TheMotorStallsAtItsLimit)
{
    sim.valve(0).setPosition(SimProtocol::Home);
    sim.pump(0).setVolume(35.0);
    sim.pump(0).setLeak(0.0);
    sim.setStallPressure(600.0);
    pumpStart(0, 1.0f, true);
    advanceSeconds(120);
    const Bytes r = status();
    EXPECT_EQ(r[State1], 0);
    EXPECT_NEAR(f32(r, Pressure1), 600.0f, 1e-3);
    EXPECT_NEAR(f32(r, 11), 34.4f, 1e-4); // 0.6 ml went in before the stall
}

TEST_F(PumpPressure, StaysInPsiWhateverTheDisplayUnits)
{
    sim.valve(0).setPosition(SimProtocol::Home);
    sim.pump(0).setVolume(35.0);
    sim.pump(0).setLeak(0.0);
    send({0, 36, 1}); // bar on the instrument's display
    pumpStart(0, 1.0f, true);
    advanceSeconds(28.2);
    EXPECT_NEAR(f32(status(), Pressure1), 470.0f, 1e-2);
    EXPECT_NEAR(sim.pump(0).pressure(), 470.0, 1e-2);
}
