// The Refill Pumps commands on the whole link and the simulator in virtual time: each pump that takes
// part is primed and filled to one run of the current method plus a quarter of an hour at its base
// flow, and the pump that takes no part is left as it is.
#include "support/EngineRig.h"

#include "sim/SimProtocol.h"

#include <gtest/gtest.h>

#include <functional>

TEST(RefillTarget, EachPumpIsFilledToOneRunAndFifteenMinutesOfItsOwnFlow)
{
    EngineRig rig;
    ASSERT_TRUE(rig.connect());
    // Ten minutes at 1.0 and 0.5 ml/min: 10 + 15 and 5 + 7.5 ml.
    ASSERT_TRUE(rig.storeMethod({.name = "M", .runtime = "10", .equilTime = "5", .pump1Flow = "1.0", .pump2Flow = "0.5"}));
    ASSERT_TRUE(rig.storeSequence("S", {{"M", "1"}}));
    rig.engine.CurrentSequence.SequenceName = "S";
    ASSERT_TRUE(rig.engine.GetSequenceParams());
    ASSERT_TRUE(rig.engine.GetMethodParams());

    struct Case {
        const char* what;
        std::function<void(TInstrumentModule&)> start;
        double volumes[2]; // ml in each syringe afterwards
    };
    const Case cases[] = {
        {"pump 1 alone", [](TInstrumentModule& e) { e.StartRefillPump(0); }, {25.0, 0.0}},
        {"pump 2 alone", [](TInstrumentModule& e) { e.StartRefillPump(1); }, {0.0, 12.5}},
        {"both pumps", [](TInstrumentModule& e) { e.StartRefillBothPumps(); }, {25.0, 12.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.sim().pump(0).setVolume(0.0);
        rig.sim().pump(1).setVolume(0.0);
        rig.settle();
        rig.clearCommands();
        c.start(rig.engine);
        int seconds = 0;
        while (rig.engine.RefillStep() && seconds < 600) {
            rig.rig.advance(1000);
            ++seconds;
        }
        ASSERT_LT(seconds, 600) << "still refilling";
        rig.settle();
        for (int p = 0; p < 2; ++p) {
            EXPECT_NEAR(rig.sim().pump(p).volume(), c.volumes[p], 1e-4) << "pump " << p + 1;
            const QStringList moves = rig.sim().history().linesWithCode(SimProtocol::MovePumpToVolume);
            const QStringList ofPump = moves.filter(QString::asprintf("PUMP%d ", p));
            if (c.volumes[p] == 0.0) {
                EXPECT_TRUE(ofPump.isEmpty()) << qPrintable(ofPump.join('\n'));
                EXPECT_TRUE(rig.commands().filter(QString::asprintf("VALVE%d ", p)).isEmpty());
            } else {
                ASSERT_FALSE(ofPump.isEmpty());
                // The fill after the priming strokes, from the reagent bottle.
                EXPECT_EQ(ofPump.last(), QString::asprintf("MOVE_PUMP_TO_VOLUME PUMP%d to %f at 70.000000", p, c.volumes[p]));
                EXPECT_NEAR(rig.sim().liquidRecord().drawnMl(p, SimProtocol::Reagent), 3.0 + 3 * 1.0 + c.volumes[p], 1e-4);
            }
        }
        rig.sim().liquidRecord().clear();
    }
}
