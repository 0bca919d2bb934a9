// Flush Instrument end to end on one-pump and two-pump instruments: the whole procedure with its
// reactor flush ended by the step limit, a reactor flush ended by empty syringes, and the line a step
// after the end writes.
#include "MaintenanceRig.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

namespace {
using namespace SimProtocol;
constexpr double Speed = 70.0; // the RefillSpeed setting's default
const QString Started = "Instrument Flush procedure started.";
const QString Finished = "Flush Instrument procedure was finished successfully.";

struct FlushInstrument : PumpCount {};
} // namespace

TEST_P(FlushInstrument, RinsesThePumpsAndFlushesTheReactorForAtMost900Steps)
{
    MaintenanceRig rig(onePump());
    rig.fillSyringes(30.0);
    rig.startFlushInstrument();
    EXPECT_EQ(rig.journalEntries(), QStringList {Started});
    ASSERT_TRUE(rig.runToEnd(3600));

    EXPECT_EQ(rig.journalEntries(), (QStringList {Started, Finished}));
    EXPECT_EQ(rig.frame.modeRequests, (std::vector<qint32> {omInstrumentFlush, omReady}));
    std::vector<int> path;
    for (int s = 0; s <= 25; ++s)
        path.push_back(s);
    EXPECT_EQ(rig.statePath(rig.flush), path);
    // The counter runs from 0 to 901: the step that sees it above 900 stops both pumps.
    EXPECT_EQ(rig.stepsIn(rig.flush, 20), 902);

    // The syringe emptied to waste, 10 ml of flush solvent through it to waste, a full syringe of flush
    // solvent of which the reactor gets what 0.3 ml/min carries in 901 s, the rest to waste.
    const double reactorMl = 0.3 * 901.0 / 60.0;
    const std::vector<ExpectedMove> expected {
        {false, Waste, 30.0, 1e-6, Speed},
        {true, Flush, 11.0, 1.0, Speed},
        {false, Waste, 11.0, 1.0, Speed},
        {true, Flush, 70.0, 1e-6, Speed},
        {false, Reactor, reactorMl, 0.01, 0.3},
        {false, Waste, 70.0 - reactorMl, 0.01, Speed},
    };
    for (int p = 0; p < pumps(); ++p) {
        expectMoves(rig.moves(p), expected, QString::asprintf("pump %d", p + 1));
        EXPECT_EQ(rig.sim().pump(p).volume(), 0.0) << p;
        EXPECT_EQ(rig.sim().valve(p).position(), Waste) << p;
    }
    if (onePump()) {
        EXPECT_TRUE(rig.moves(1).empty());
        EXPECT_EQ(rig.commandsToUnit2(), QStringList {"PUMP_STOP PUMP1"});
    }

    // Stepped again after the end, as the frame never does, it writes the stopped line.
    EXPECT_EQ(rig.flush.Step(), 0);
    EXPECT_EQ(rig.journalEntries(), (QStringList {Started, Finished, "Flush Instrument procedure was stopped."}));
    EXPECT_EQ(rig.flush.state, CFlushInstrumentProcedure::FinalState);

    // A new start begins again from the first state.
    rig.startFlushInstrument();
    EXPECT_EQ(rig.flush.state, 0);
    EXPECT_EQ(lastOf(rig.journalEntries()), Started);
}

TEST_P(FlushInstrument, ReactorFlushEndsWhenBothSyringesAreEmpty)
{
    MaintenanceRig rig(onePump());
    rig.fillSyringes(30.0);
    rig.startFlushInstrument();
    // The full-syringe fill stops by itself after 1 ml in every pump: 200 s at 0.3 ml/min.
    ASSERT_TRUE(rig.runUntil([&] { return rig.flush.state == 16 && rig.sim().pump(0).running(); }, 600));
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim().pump(0).volume() >= 1.0; }, 60));
    for (int p = 0; p < pumps(); ++p)
        rig.sim().pump(p).stop();
    const double held = rig.sim().pump(0).volume();
    ASSERT_TRUE(rig.runToEnd(3600));

    EXPECT_EQ(rig.journalEntries(), (QStringList {Started, Finished}));
    // Each syringe went to the reactor whole, and the flush ended a step or two after it was empty.
    const double emptySeconds = held / 0.3 * 60.0;
    const int steps = rig.stepsIn(rig.flush, 20);
    EXPECT_GE(steps, int(emptySeconds));
    EXPECT_LE(steps, int(emptySeconds) + 3);
    for (int p = 0; p < pumps(); ++p) {
        EXPECT_NEAR(rig.sim().liquidRecord().sentMl(p, Reactor), held, 0.06) << p;
        EXPECT_EQ(lastOf(rig.sim().liquidRecord().movesOf(p)).port, Reactor) << p;
        EXPECT_EQ(rig.sim().pump(p).volume(), 0.0) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Pumps, FlushInstrument, ::testing::Bool(), pumpsName);
