// Priming, filling, flushing and topping up, judged by what the simulated pump drew and sent.
#include "ProcedureRig.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

using namespace SimProtocol;

namespace {
const QString Drew3Reagent = "PUMP0 drew 3.000 ml from REAGENT at 70.000 ml/min";
const QString Drew1Reagent = "PUMP0 drew 1.000 ml from REAGENT at 70.000 ml/min";
const QString Sent3Waste = "PUMP0 sent 3.000 ml to WASTE at 70.000 ml/min";
const QString Sent1Waste = "PUMP0 sent 1.000 ml to WASTE at 70.000 ml/min";

// One 3 ml stroke and three 1 ml strokes of `port`'s liquid, each sent to waste.
QStringList strokesFrom(const QString& port)
{
    const QString drew3 = "PUMP0 drew 3.000 ml from " + port + " at 70.000 ml/min";
    const QString drew1 = "PUMP0 drew 1.000 ml from " + port + " at 70.000 ml/min";
    return {drew3, Sent3Waste, drew1, Sent1Waste, drew1, Sent1Waste, drew1, Sent1Waste};
}

QStringList valveCommands(ProcedureRig& rig)
{
    return rig.sim.history().linesWithCode(SetValvePosition);
}
} // namespace

TEST(PrimeAndFill, PrimesASyringeOfFiveMlOrLessAndFillsAnyToTheTargetFromReagent)
{
    struct Case {
        double startMl;
        float target;
        QStringList liquid;
        int stops;  // one at the end of every movement, one in the final state
    };
    const QStringList primed = strokesFrom("REAGENT");
    const Case cases[] {
        {0.0, 20.0f, primed + QStringList {"PUMP0 drew 20.000 ml from REAGENT at 70.000 ml/min"}, 11},
        {5.0, 20.0f,
         QStringList {"PUMP0 sent 5.000 ml to WASTE at 70.000 ml/min"} + primed
             + QStringList {"PUMP0 drew 20.000 ml from REAGENT at 70.000 ml/min"},
         11},
        // Above 5 ml the syringe is not primed but filled at once.
        {6.0, 20.0f, {"PUMP0 drew 14.000 ml from REAGENT at 70.000 ml/min"}, 2},
        // Already more than the target: nothing to draw, and nothing pushed back into the bottle.
        {30.0, 20.0f, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startMl);
        Machine fill = machineNamed("prime and fill");
        fill.startMl = c.startMl;
        fill.start = [&c](CPumpProcedures& p) { p.StartPrimeAndFill(c.target); };
        ProcedureRig rig;
        rig.prepare(fill);

        ASSERT_TRUE(rig.run(fill, 600));
        EXPECT_EQ(rig.liquid(), c.liquid);
        EXPECT_EQ(rig.pump1.fillState, 42);
        EXPECT_FALSE(rig.pump1.bFlushSelected());
        if (c.startMl > c.target) {
            EXPECT_EQ(rig.sim.history().count(MovePumpToVolume), 0);
        }

        // The final state sends STOP again at every further step.
        EXPECT_EQ(rig.sim.history().count(PumpStop), c.stops);
        EXPECT_FALSE(rig.pump1.PrimeAndFillStep());
        rig.advanceSeconds(1);
        EXPECT_EQ(rig.sim.history().count(PumpStop), c.stops + 1);
    }
}

TEST(PrimeAndFill, WaitsFiveSecondsAfterTheFillBeforeItFinishes)
{
    Machine fill = machineNamed("prime and fill");
    fill.startMl = 6.0;
    ProcedureRig rig;
    rig.prepare(fill);
    rig.arm(fill);
    ASSERT_TRUE(rig.env.scheduler.advanceUntil([&] { return rig.pump1.fillState == 40; }, 120000));
    const qint64 filledAt = rig.env.clock.utcSeconds();
    ASSERT_TRUE(rig.env.scheduler.advanceUntil([&] { return rig.finished(); }, 120000));
    EXPECT_GE(rig.env.clock.utcSeconds() - filledAt, 5);
    EXPECT_NEAR(rig.sim.pump(0).volume(), 40.0, 1e-9);
}

TEST(Strokes, DrawFromTheGivenPortAndSkipTheFirstEmptyingOnlyAtExactlyZero)
{
    struct Case {
        double startMl;
        QStringList liquid;
        QString firstValveCommand;
        int stops; // one at the end of every movement
    };
    const QStringList strokes = strokesFrom("FLUSH");
    const Case cases[] {
        {0.0, strokes, "SET_VALVE_POSITION VALVE0 to 2 FLUSH", 8},
        {0.5, QStringList {"PUMP0 sent 0.500 ml to WASTE at 70.000 ml/min"} + strokes,
         "SET_VALVE_POSITION VALVE0 to 4 WASTE", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startMl);
        Machine strokesFromFlush = machineNamed("strokes");
        strokesFromFlush.startMl = c.startMl;
        strokesFromFlush.start = [](CPumpProcedures& p) { p.StartStrokes(CPumpProcedures::FLUSH); };
        ProcedureRig rig;
        rig.prepare(strokesFromFlush);

        ASSERT_TRUE(rig.run(strokesFromFlush, 300));
        EXPECT_EQ(rig.liquid(), c.liquid);
        ASSERT_FALSE(valveCommands(rig).isEmpty());
        EXPECT_EQ(valveCommands(rig).front(), c.firstValveCommand);
        EXPECT_EQ(rig.pump1.strokeState, 0);
        EXPECT_EQ(rig.pump1.strokeCounter, 0);
        // A pump at rest when the strokes start is not stopped first.
        EXPECT_EQ(rig.sim.history().count(PumpStop), c.stops);
    }
}

TEST(Flush, DiscardsStrokesOfFlushSolventThenAFullSyringeOfIt)
{
    ProcedureRig rig;
    const Machine& flush = machineNamed("flush");
    rig.prepare(flush);
    ASSERT_TRUE(rig.run(flush, 600));

    const QStringList expected = QStringList {"PUMP0 sent 10.000 ml to WASTE at 70.000 ml/min"} + strokesFrom("FLUSH")
        + QStringList {"PUMP0 drew 70.000 ml from FLUSH at 70.000 ml/min", "PUMP0 sent 70.000 ml to WASTE at 70.000 ml/min"};
    EXPECT_EQ(rig.liquid(), expected);
    EXPECT_EQ(rig.pump1.flushState, 38);
    // The last turn to WASTE keeps the mark of the flush solvent.
    EXPECT_TRUE(rig.pump1.bFlushSelected());

    // One STOP at the end of every movement but the last (the first emptying, the eight strokes, the
    // fill), one in the final state, and one more at every further step; none at the start, where
    // the pump was at rest.
    EXPECT_EQ(rig.sim.history().count(PumpStop), 11);
    EXPECT_FALSE(rig.pump1.FlushStep());
    rig.advanceSeconds(1);
    EXPECT_EQ(rig.sim.history().count(PumpStop), 12);
    EXPECT_EQ(rig.pump1.flushState, 38);
}

TEST(TopUp, RefillsFromWhereTheValveStandsOnlyWhenTheTargetIsAboveThePresentVolume)
{
    struct Case {
        const char* name;
        float target;
        bool stalled;
        double minDrawnMl;
        double maxDrawnMl;
        bool commandsSent;
    };
    const Case cases[] {
        {"below", 5.0f, false, 0.0, 0.0, false},
        {"at", 10.0f, false, 0.0, 0.0, false},
        // Refilling has no volume limit: it goes on until a status shows the target passed, one step
        // (a second at 70 ml/min) or so later.
        {"above", 25.0f, false, 15.0, 17.5, true},
        {"above, pump stalled", 25.0f, true, 0.0, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine topUp = machineNamed("top-up");
        topUp.valvePort = Flush;
        topUp.start = [&c](CPumpProcedures& p) { p.StartTopUp(c.target); };
        ProcedureRig rig;
        rig.sim.pump(0).setStalled(c.stalled);
        rig.prepare(topUp);

        ASSERT_TRUE(rig.run(topUp, 120));
        const double drawn = rig.sim.liquidRecord().drawnMl(0, Flush);
        EXPECT_GE(drawn, c.minDrawnMl);
        EXPECT_LE(drawn, c.maxDrawnMl);
        EXPECT_EQ(rig.sim.liquidRecord().moves().size(), drawn > 0.0 ? 1u : 0u);
        EXPECT_EQ(rig.pump1.fillState, 42);
        EXPECT_EQ(!rig.commands().isEmpty(), c.commandsSent);
        if (c.commandsSent) {
            EXPECT_EQ(lastOf(rig.commands()), "PUMP_STOP PUMP0");
        } else {
            EXPECT_EQ(rig.steps(), 1);
        }
        EXPECT_FALSE(rig.sim.pump(0).running());
    }
}
