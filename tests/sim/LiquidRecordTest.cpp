// The record of what each pump drew through which port and sent where.
#include "SimTestSupport.h"

#include "sim/SimProtocol.h"
#include "support/Recorded.h"

class Liquid : public SimFixture {
protected:
    // Polls the status every 500 ms for `seconds`, as the program does, so that motion is worked out in
    // many small pieces.
    void pollFor(double seconds)
    {
        for (int i = 0; i < int(seconds * 2); ++i) {
            clock.advanceMilliseconds(500);
            status();
        }
    }
};

TEST_F(Liquid, AStrokeFromReagentToWasteIsOneDrawAndOneDispense)
{
    sim.setValveBusyMs(1000);
    valveTo(0, SimProtocol::Reagent);
    pollFor(1);
    moveToVolume(0, 70.0f, 3.0f);
    pollFor(5);
    valveTo(0, SimProtocol::Waste);
    pollFor(1);
    pumpStart(0, 70.0f, true);
    pollFor(5);

    EXPECT_EQ(sim.liquidRecord().lines(0),
              (QStringList {"PUMP0 drew 3.000 ml from REAGENT at 70.000 ml/min",
                            "PUMP0 sent 3.000 ml to WASTE at 70.000 ml/min"}));
    EXPECT_NEAR(sim.liquidRecord().drawnMl(0, SimProtocol::Reagent), 3.0, 1e-9);
    EXPECT_NEAR(sim.liquidRecord().sentMl(0, SimProtocol::Waste), 3.0, 1e-9);
    EXPECT_EQ(sim.liquidRecord().sentMl(0, SimProtocol::Reagent), 0.0);
    EXPECT_TRUE(sim.liquidRecord().lines(1).empty());
}

TEST_F(Liquid, RecordsEachPumpApartWithItsRateAndTheValveTurnsInBetween)
{
    sim.pump(0).setVolume(10.0);
    sim.pump(1).setVolume(10.0);
    sim.valve(0).setPosition(SimProtocol::Reactor);
    sim.valve(1).setPosition(SimProtocol::Reactor);
    sim.setValveBusyMs(2000);
    pumpStart(0, 0.5f, true);
    pumpStart(1, 1.0f, true);
    pollFor(60);
    // A new rate is a new move; a turn of the valve in mid-delivery shows as liquid pushed while turning.
    pumpStart(0, 0.25f, true);
    valveTo(1, SimProtocol::Waste);
    pollFor(60);

    EXPECT_EQ(sim.liquidRecord().lines(0),
              (QStringList {"PUMP0 sent 0.500 ml to REACTOR at 0.500 ml/min",
                            "PUMP0 sent 0.250 ml to REACTOR at 0.250 ml/min"}));
    EXPECT_EQ(sim.liquidRecord().lines(1),
              (QStringList {"PUMP1 sent 1.000 ml to REACTOR at 1.000 ml/min",
                            "PUMP1 sent 0.033 ml to VALVE MOVING at 1.000 ml/min",
                            "PUMP1 sent 0.967 ml to WASTE at 1.000 ml/min"}));
    const auto first = firstOf(sim.liquidRecord().movesOf(0));
    EXPECT_NEAR(first.endMs - first.startMs, 60000.0, 1e-6);

    sim.liquidRecord().clear();
    EXPECT_TRUE(sim.liquidRecord().moves().empty());
}
