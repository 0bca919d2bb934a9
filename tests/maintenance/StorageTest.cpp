// Prepare for Storage/Shipping end to end on one-pump and two-pump instruments: the whole procedure with
// both boxes held open while the tick runs, a cancel at each box, the 900-step limit of the reactor
// flush with a pump that empties early, and the 40 ml park threshold of the last emptying.
#include "MaintenanceRig.h"

#include <gtest/gtest.h>

namespace {
using namespace SimProtocol;
constexpr double Speed = 70.0; // the RefillSpeed setting's default
constexpr qint32 Box = CPrepareForShippingProcedure::BoxState;
const QString FirstBox = "Please replace your reagent with mixture of water-methanol (80/20).\nRemove the analytical "
                         "column from the instrument. Remove the tubing connecting column outlet to the mixing "
                         "manifold and place a plug into the open port of the mixing manifold.\nClick OK when "
                         "finished.";
const QString AirBox = "Please remove the reagent and flush lines from their bottles. Place the piston wash line "
                       "into an empty beaker. The pumps will now fill with air.\nClick OK when finished.";
const QStringList Journaled {"Prepare for Shipping procedure started.", "Prepare for Shipping procedure finished."};
// The reactor flush runs 902 steps (its counter 0 to 901) and the pump runs from the first to the
// last of them: 901 s at 0.3 ml/min.
constexpr int ReactorFlushSteps = 902;
constexpr double ReactorFlushMl = 0.3 * 901.0 / 60.0;

// One 3 ml and three 1 ml strokes drawn from `port`, each sent to waste.
std::vector<ExpectedMove> strokesFrom(int port)
{
    std::vector<ExpectedMove> moves {{true, port, 3.0, 1e-6, Speed}, {false, Waste, 3.0, 1e-6, Speed}};
    for (int i = 0; i < 3; ++i) {
        moves.push_back({true, port, 1.0, 1e-6, Speed});
        moves.push_back({false, Waste, 1.0, 1e-6, Speed});
    }
    return moves;
}

// What each pump does with the liquid from a syringe holding 30 ml up to the air box: strokes of
// water-methanol, a full syringe of it to waste, the flush, 20 ml of flush solvent of which the reactor
// gets what 0.3 ml/min carries in 901 s, the rest to waste.
std::vector<ExpectedMove> rinseAndReactorFlush()
{
    std::vector<ExpectedMove> moves {{false, Waste, 30.0, 1e-6, Speed}};
    for (const ExpectedMove& m : strokesFrom(Reagent))
        moves.push_back(m);
    moves.push_back({true, Reagent, 70.0, 1e-6, Speed});
    moves.push_back({false, Waste, 70.0, 1e-6, Speed});
    for (const ExpectedMove& m : strokesFrom(Flush))
        moves.push_back(m);
    moves.push_back({true, Flush, 70.0, 1e-6, Speed});
    moves.push_back({false, Waste, 70.0, 1e-6, Speed});
    // The fill to 20 ml stops when a status shows it there: up to a poll and a tick late.
    moves.push_back({true, Flush, 21.0, 1.0, Speed});
    moves.push_back({false, Reactor, ReactorFlushMl, 0.01, 0.3});
    moves.push_back({false, Waste, 21.0 - ReactorFlushMl, 1.0, Speed});
    return moves;
}

struct Storage : PumpCount {};

// Starts the procedure from 30 ml syringes with OK for both boxes.
void startAnswered(MaintenanceRig& rig)
{
    rig.fillSyringes(30.0);
    rig.boxes().expect(FirstBox, MbAnswer::Ok);
    rig.boxes().expect(AirBox, MbAnswer::Ok);
    rig.startStorage();
}

std::vector<int> wholePath()
{
    std::vector<int> path {0, 3, Box, 1, 2};
    for (int s = 4; s <= 25; ++s)
        path.push_back(s);
    path.push_back(27);
    path.push_back(Box);
    for (int s = 28; s <= 53; ++s)
        path.push_back(s);
    path.push_back(55);
    return path;
}
} // namespace

TEST_P(Storage, RunsWholeAndParksTheSyringesBelow40mlWithTheValvesHome)
{
    MaintenanceRig rig(onePump());
    rig.fillSyringes(30.0);
    rig.boxes().expect(FirstBox, MbAnswer::Ok, rig.ticksWhileOpen(rig.storage, rig.storage.state, Box));
    rig.boxes().expect(AirBox, MbAnswer::Ok, rig.ticksWhileOpen(rig.storage, rig.storage.state, Box));

    rig.startStorage();
    ASSERT_TRUE(rig.runToEnd(3600));

    ASSERT_EQ(rig.boxes().shown().size(), 2u);
    for (const MessageBoxRequest& box : rig.boxes().shown()) {
        EXPECT_EQ(box.caption, "Action Required");
        EXPECT_EQ(box.buttons, MbButtons::OkCancel);
    }
    EXPECT_EQ(rig.boxes().shown()[0].text, FirstBox);
    EXPECT_EQ(rig.boxes().shown()[1].text, AirBox);
    EXPECT_EQ(rig.boxesHeldOpen, 2);
    EXPECT_EQ(rig.journalEntries(), Journaled);
    EXPECT_EQ(rig.frame.modeRequests, (std::vector<qint32> {omPrepareForStorage, omReady}));
    EXPECT_EQ(rig.statePath(rig.storage), wholePath());
    EXPECT_EQ(rig.stepsIn(rig.storage, 21), ReactorFlushSteps);

    // Then air through the flush port, the reagent port and the flush port again, each syringe of it
    // to waste, the last one only until the syringe holds less than 40 ml.
    std::vector<ExpectedMove> expected = rinseAndReactorFlush();
    for (int port : {Flush, Reagent}) {
        expected.push_back({true, port, 70.0, 1e-6, Speed});
        expected.push_back({false, Waste, 70.0, 1e-6, Speed});
    }
    expected.push_back({true, Flush, 70.0, 1e-6, Speed});
    expected.push_back({false, Waste, 31.0, 1.0, Speed});
    for (int p = 0; p < pumps(); ++p) {
        expectMoves(rig.moves(p), expected, QString::asprintf("pump %d", p + 1));
        EXPECT_LT(rig.sim().pump(p).volume(), 40.0) << p;
        EXPECT_GT(rig.sim().pump(p).volume(), 38.0) << p;
        EXPECT_EQ(rig.sim().valve(p).position(), Home) << p;
        EXPECT_FALSE(rig.sim().pump(p).running()) << p;
    }
    if (onePump()) {
        EXPECT_TRUE(rig.moves(1).empty());
        // Pump 2 gets only the reactor flush's STOP, which goes to both pumps.
        EXPECT_EQ(rig.commandsToUnit2(), QStringList {"PUMP_STOP PUMP1"});
    }
}

TEST_P(Storage, CancelAtEitherBoxEndsThroughTheFinishedLine)
{
    struct Case {
        const char* what;
        std::vector<MbAnswer> answers;
        std::vector<int> path;
    };
    std::vector<int> toAirBox = wholePath();
    toAirBox.resize(size_t(std::find(toAirBox.begin(), toAirBox.end(), 27) - toAirBox.begin()) + 2);
    toAirBox.push_back(55);
    const Case cases[] = {
        {"Cancel at the first box", {MbAnswer::Cancel}, {0, 3, Box, 55}},
        {"Cancel at the air box", {MbAnswer::Ok, MbAnswer::Cancel}, toAirBox},
    };
    for (const Case& c : cases) {
        MaintenanceRig rig(onePump());
        rig.fillSyringes(30.0);
        for (MbAnswer answer : c.answers)
            rig.boxes().expect({}, answer, rig.ticksWhileOpen(rig.storage, rig.storage.state, Box, 5));

        rig.startStorage();
        ASSERT_TRUE(rig.runToEnd(3600)) << c.what;
        EXPECT_EQ(rig.boxes().pending(), 0) << c.what;
        EXPECT_EQ(rig.journalEntries(), Journaled) << c.what;
        EXPECT_EQ(rig.statePath(rig.storage), c.path) << c.what;
        EXPECT_EQ(rig.frame.modeRequests, (std::vector<qint32> {omPrepareForStorage, omReady})) << c.what;
        if (c.answers.size() == 1) {
            EXPECT_EQ(rig.commands(), QStringList {}) << c.what;
            EXPECT_TRUE(rig.moves(0).empty()) << c.what;
            continue;
        }
        // No air was drawn and the valves were not parked: they stay at waste.
        expectMoves(rig.moves(0), rinseAndReactorFlush(), c.what);
        EXPECT_EQ(rig.sim().valve(0).position(), Waste) << c.what;
    }
}

TEST(StorageTwoPumps, PumpEmptyEarlyInTheReactorFlushIdlesUntilTheStepLimit)
{
    MaintenanceRig rig(false);
    startAnswered(rig);

    // Pump 2's fill to 20 ml stops by itself after 1.5 ml: 300 s of the 0.3 ml/min reactor flush.
    ASSERT_TRUE(rig.runUntil([&] { return rig.storage.state == 17 && rig.sim().pump(1).running(); }, 3600));
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim().pump(1).volume() >= 1.5; }, 60));
    rig.sim().pump(1).stop();
    ASSERT_TRUE(rig.runUntil([&] { return rig.storage.state == 21; }, 600));
    rig.base.clearCommands();
    ASSERT_TRUE(rig.runUntil([&] { return rig.storage.state == 22; }, 1200));
    rig.base.settle();

    EXPECT_EQ(rig.stepsIn(rig.storage, 21), ReactorFlushSteps);
    // Pump 2 reached its empty end and got nothing more until the limit stopped both.
    EXPECT_EQ(rig.commandsToUnit2(), (QStringList {"PUMP_START PUMP1 EMPTY at 0.300000", "PUMP_STOP PUMP1",
                                                   "PUMP_STOP PUMP1"}));
    EXPECT_EQ(rig.sim().pump(1).volume(), 0.0);
    EXPECT_NEAR(rig.sim().liquidRecord().sentMl(1, Reactor), 1.5, 0.06);
    EXPECT_NEAR(rig.sim().liquidRecord().sentMl(0, Reactor), ReactorFlushMl, 0.01);
    EXPECT_TRUE(rig.runToEnd(3600));
    EXPECT_EQ(rig.journalEntries(), Journaled);
}

TEST(StorageTwoPumps, LastEmptyingStopsOnlyWhenBothSyringesHoldLessThan40ml)
{
    struct Case {
        const char* what;
        int stalledPump;
        double endVolume[2];
    };
    // A stalled pump stops at once and keeps its full syringe; the other one then empties on past 40 ml
    // to its empty end.
    const Case cases[] = {
        {"pump 2 holds 70 ml", 1, {0.0, 70.0}},
        {"pump 1 holds 70 ml", 0, {70.0, 0.0}},
    };
    for (const Case& c : cases) {
        MaintenanceRig rig(false);
        startAnswered(rig);
        ASSERT_TRUE(rig.runUntil([&] { return rig.storage.state == 51; }, 3600)) << c.what;
        rig.sim().pump(c.stalledPump).setStalled(true);
        ASSERT_TRUE(rig.runToEnd(600)) << c.what;
        for (int p = 0; p < 2; ++p) {
            EXPECT_NEAR(rig.sim().pump(p).volume(), c.endVolume[p], 1e-6) << c.what << " pump " << p + 1;
            EXPECT_EQ(rig.sim().valve(p).position(), Home) << c.what;
        }
        EXPECT_EQ(rig.journalEntries(), Journaled) << c.what;
    }
}

// An emptying to waste that the pump ends early leaves liquid in the syringe: the next stroke's move to
// 3 ml from the reagent port must not push any of it back into the reagent bottle.
TEST_P(Storage, StrokesAfterAnEmptyingTheyStopEarlyNeverSendLiquidIntoABottle)
{
    MaintenanceRig rig(onePump());
    startAnswered(rig);
    ASSERT_TRUE(rig.runUntil([&] { return rig.storage.state == 2 && rig.sim().pump(0).running(); }, 60));
    ASSERT_TRUE(rig.runUntil([&] { return rig.sim().pump(0).volume() <= 20.0; }, 60));
    rig.sim().pump(0).stop();
    ASSERT_TRUE(rig.runUntil([&] { return rig.storage.state == 6; }, 600));
    EXPECT_EQ(rig.sentToBottles(0), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Pumps, Storage, ::testing::Bool(), pumpsName);
