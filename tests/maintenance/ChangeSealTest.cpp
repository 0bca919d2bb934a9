// Change Seal end to end on one-pump and two-pump instruments: declined, cancelled, and accepted through
// its three boxes, with the liquid each pump moved and the boxes held open while the tick runs.
#include "MaintenanceRig.h"

#include <gtest/gtest.h>

namespace {
using namespace SimProtocol;
constexpr double Speed = 70.0; // the RefillSpeed setting's default

// The fixture's parameter is true for a one-pump instrument, through the shared PumpCount base.
struct ChangeSeal : PumpCount {};
} // namespace

TEST_P(ChangeSeal, AcceptedFlushesThePumpsThenDrawsAirThroughTheFlushLine)
{
    MaintenanceRig rig(onePump());
    rig.fillSyringes(20.0);
    // A reference to the live state, so the box hooks read the state at the moment each box is
    // open, not a copy taken now.
    qint32& state = rig.changeSeal.state;
    const qint32 box = CChangeSealProcedure::BoxState;
    // Each box is answered after its hook lets 30 seconds of ticks pass; the hook checks the
    // procedure stayed in BoxState, was stepped at least 29 times and sent nothing.
    rig.boxes().expect("You requested Change Seal Procedure.", MbAnswer::Yes,
                       rig.ticksWhileOpen(rig.changeSeal, state, box));
    rig.boxes().expect("Please remove the flush line", MbAnswer::Ok, rig.ticksWhileOpen(rig.changeSeal, state, box));
    rig.boxes().expect("ready for seal change", MbAnswer::Ok, rig.ticksWhileOpen(rig.changeSeal, state, box));

    rig.startChangeSeal();
    // False if the frame is not back in the ready mode within 1800 simulated seconds.
    ASSERT_TRUE(rig.runToEnd(1800));

    ASSERT_EQ(rig.boxes().shown().size(), 3u);
    const MessageBoxRequest& question = rig.boxes().shown()[0];
    EXPECT_EQ(question.text, "You requested Change Seal Procedure.\n\nThis procedure requires special training. "
                             "Please, follow step-by-step instructions.\n\nDo you want to continue?");
    EXPECT_EQ(question.caption, "Please, confirm");
    EXPECT_EQ(question.buttons, MbButtons::YesNo);
    EXPECT_EQ(question.defaultButton, MbAnswer::No);
    const MessageBoxRequest& flushLine = rig.boxes().shown()[1];
    EXPECT_EQ(flushLine.text, "The pump needs to dispense all the liquid from the syringe.\nPlease remove the flush "
                              "line from the bottle. Click OK when ready.");
    EXPECT_EQ(flushLine.caption, "Instructions");
    EXPECT_EQ(flushLine.buttons, MbButtons::OkCancel);
    const MessageBoxRequest& ready = rig.boxes().shown()[2];
    EXPECT_EQ(ready.text, "The pumps are now ready for seal change.\nPlease follow procedure in the operating manual.");
    EXPECT_EQ(ready.caption, "Instructions");
    EXPECT_EQ(ready.buttons, MbButtons::Ok);
    // Three means each of the three hooks actually ran.
    EXPECT_EQ(rig.boxesHeldOpen, 3);

    EXPECT_EQ(rig.journalEntries(), (QStringList {"Seal Change procedure started.", "Change Seal procedure finished."}));
    // The seal-change mode comes from startChangeSeal and the ready mode from the tick once Step
    // returns 0.
    EXPECT_EQ(rig.frame.modeRequests, (std::vector<qint32> {omSealChange, omReady}));
    // statePath lists each stretch of a state once, so BoxState appears once per box: after 0,
    // after 3 and after 8.
    EXPECT_EQ(rig.statePath(rig.changeSeal), (std::vector<int> {0, box, 1, 2, 4, 5, 3, box, 6, 7, 8, box, 9}));

    // The flush of each pump (its syringe emptied, one 3 ml and three 1 ml strokes of flush solvent, a
    // full syringe of it, all to waste), then 65 ml of air through the flush port.
    const std::vector<ExpectedMove> expected {
        {false, Waste, 20.0, 1e-6, Speed},
        {true, Flush, 3.0, 1e-6, Speed}, {false, Waste, 3.0, 1e-6, Speed},
        {true, Flush, 1.0, 1e-6, Speed}, {false, Waste, 1.0, 1e-6, Speed},
        {true, Flush, 1.0, 1e-6, Speed}, {false, Waste, 1.0, 1e-6, Speed},
        {true, Flush, 1.0, 1e-6, Speed}, {false, Waste, 1.0, 1e-6, Speed},
        {true, Flush, 70.0, 1e-6, Speed}, {false, Waste, 70.0, 1e-6, Speed},
        {true, Flush, 66.0, 1.0, Speed},
    };
    // Pump index 0 is pump 1, as on the wire.
    expectMoves(rig.moves(0), expected, "pump 1");
    EXPECT_EQ(rig.sim().valve(0).position(), Flush);
    if (onePump()) {
        // commandsToUnit2 keeps only lines naming PUMP1 or VALVE1, so an empty list means pump 2
        // and valve 2 got nothing.
        EXPECT_TRUE(rig.moves(1).empty());
        EXPECT_EQ(rig.commandsToUnit2(), QStringList {});
    } else {
        expectMoves(rig.moves(1), expected, "pump 2");
        EXPECT_EQ(rig.sim().valve(1).position(), Flush);
    }
}

// Each case builds a fresh rig, so the answers and records of one case cannot reach the next.
TEST_P(ChangeSeal, DeclinedOrCancelledEndsThroughTheFinishedLine)
{
    struct Case {
        const char* what;
        std::vector<MbAnswer> answers;
        QStringList journal;
        std::vector<int> path;
        bool flushed;
    };
    const qint32 box = CChangeSealProcedure::BoxState;
    const Case cases[] = {
        {"No at the question", {MbAnswer::No}, {"Change Seal procedure finished."}, {0, box, 9}, false},
        {"Cancel at the flush line box", {MbAnswer::Yes, MbAnswer::Cancel},
         {"Seal Change procedure started.", "Change Seal procedure finished."}, {0, box, 1, 2, 4, 5, 3, box, 9}, true},
    };
    for (const Case& c : cases) {
        MaintenanceRig rig(onePump());
        rig.fillSyringes(20.0);
        for (MbAnswer answer : c.answers)
            rig.boxes().expect({}, answer, rig.ticksWhileOpen(rig.changeSeal, rig.changeSeal.state, box, 5));

        rig.startChangeSeal();
        ASSERT_TRUE(rig.runToEnd(1800)) << c.what;
        // Zero means every scripted answer was taken by a box.
        EXPECT_EQ(rig.boxes().pending(), 0) << c.what;
        EXPECT_EQ(rig.journalEntries(), c.journal) << c.what;
        EXPECT_EQ(rig.statePath(rig.changeSeal), c.path) << c.what;
        EXPECT_EQ(rig.frame.modeRequests, (std::vector<qint32> {omSealChange, omReady})) << c.what;
        if (!c.flushed) {
            // The ready mode at the tick after the answer; nothing reached the instrument.
            EXPECT_EQ(rig.stepsOf(rig.changeSeal) - rig.stepsIn(rig.changeSeal, box), 2) << c.what;
            EXPECT_EQ(rig.commands(), QStringList {}) << c.what;
            EXPECT_TRUE(rig.moves(0).empty()) << c.what;
        } else {
            // Flushed and left empty: no air was drawn after the cancel.
            ASSERT_FALSE(rig.moves(0).empty()) << c.what;
            // The last move sends liquid rather than drawing it, so the cancel ended the procedure
            // after the flush.
            EXPECT_FALSE(rig.moves(0).back().drawn) << c.what;
            EXPECT_EQ(rig.sim().pump(0).volume(), 0.0) << c.what;
        }
    }
}

// The parameter true runs the one-pump instance and false the two-pump one, named OnePump and
// TwoPumps by pumpsName.
INSTANTIATE_TEST_SUITE_P(Pumps, ChangeSeal, ::testing::Bool(), pumpsName);
