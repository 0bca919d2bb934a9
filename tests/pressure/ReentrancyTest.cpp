// The ticks go on while a box of the test is open (the box runs its own event loop): they must neither
// run the test twice nor let a box's answer reach a test that has since ended or begun anew.
#include "PressureRig.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(Reentrancy, TheErrorBoxLetsTheTicksFinishTheTestAndNothingRunsAfterIt)
{
    PressureRig rig;
    rig.answerTheQuestions(false);
    int commandsWhenStartedByHand = -1;
    size_t stepsBeforeBox = 0;
    rig.boxes().expect("Stopping the test.", MbAnswer::Ok, [&] {
        stepsBeforeBox = rig.steppedIn.size();
        // The operator reads the box while the ticks release the pressure, empty the pumps and end the
        // test; then, with the box still open, runs pump 1 by hand.
        rig.advanceSeconds(400);
        ASSERT_EQ(rig.frame.mode, omReady);
        rig.api().pump1.SetRefillRate(1.0f);
        rig.api().pump1.Refill();
        rig.advanceSeconds(2);
        commandsWhenStartedByHand = int(rig.commands().size());
    });
    rig.startPumpTest(CPressureTest::Pump1);
    ASSERT_TRUE(rig.settleAt(470.0, 0.0));
    ASSERT_TRUE(rig.runUntilLeft(500, 700));
    rig.setPressures(400.0, 0.0);
    ASSERT_TRUE(rig.runToEnd(600));
    rig.advanceSeconds(5);

    // The ticks inside the box ran the release and the end.
    ASSERT_GT(rig.steppedIn.size(), stepsBeforeBox);
    EXPECT_EQ(rig.steppedIn[stepsBeforeBox], Step::ReleaseStart);
    EXPECT_EQ(rig.steppedIn.back(), Step::Finish);
    // The end once: one "Done", one return to the ready mode, and the failure journaled before it.
    EXPECT_EQ(rig.journalEntries(),
              (std::vector<QStringList> {{"Pump Pressure Test started for Pump1."},
                                         {"Pressure in Pump 1 fell more than 50 psi in 2 minutes. Stopping the test."},
                                         {"Done with Pressure Test"}}));
    EXPECT_EQ(rig.finishedCount, 1);
    EXPECT_EQ(rig.frame.modeRequests, (std::vector<qint32> {omPressureTest, omReady}));
    // Nothing was sent after the box closed: the pump the operator started keeps running.
    ASSERT_GT(commandsWhenStartedByHand, 0);
    EXPECT_EQ(rig.commands().mid(commandsWhenStartedByHand), QStringList());
    EXPECT_TRUE(rig.sim().pump(0).running());
}

TEST(Reentrancy, TheHotReactorBoxEndsTheTestOnceWhileItIsOpen)
{
    PressureRig rig;
    rig.sim().heater(0).setTemperature(70.0);
    rig.boxes().expect("You requested", MbAnswer::Yes);
    rig.boxes().expect("Flush", MbAnswer::Yes);
    rig.boxes().expect("Reactor Temperature must be less than 40", MbAnswer::Ok, [&] { rig.advanceSeconds(10); });
    rig.startSystemTest();
    ASSERT_TRUE(rig.runToEnd(60));
    rig.advanceSeconds(5);

    EXPECT_EQ(rig.journalEntries(),
              (std::vector<QStringList> {{"System Pressure Test started."}, {"Done with Pressure Test"}}));
    EXPECT_EQ(rig.finishedCount, 1);
    EXPECT_EQ(rig.frame.modeRequests, (std::vector<qint32> {omSystemPressureTest, omReady}));
}

TEST(Reentrancy, AQuestionsTicksDoNothingAndItsAnswerKeepsOffATestStartedMeanwhile)
{
    PressureRig rig;
    rig.boxes().expect("You requested", MbAnswer::Yes);
    rig.boxes().expect("Flush", MbAnswer::No);
    rig.boxes().expect("blocked union", MbAnswer::Ok);
    rig.boxes().expect("Press OK when ready to continue.", MbAnswer::Ok, [&] {
        // While the instructions are open the ticks leave the test alone...
        const size_t before = rig.steppedIn.size();
        rig.advanceSeconds(5);
        EXPECT_EQ(rig.steppedIn.size(), before + 5);
        EXPECT_TRUE(std::all_of(rig.steppedIn.begin() + long(before), rig.steppedIn.end(),
                                [](Step s) { return s == Step::BoxOpen; }));
        // ...then the operator stops, resets and starts a test of pump 2, which asks its first question
        // at the next tick.
        rig.frame.setMode(omEmergencyStop);
        rig.frame.setMode(omReady);
        rig.startPumpTest(CPressureTest::Pump2);
        rig.advanceSeconds(1);
    });
    rig.boxes().expect("You requested Pump Pressure Test Procedure.", MbAnswer::Yes);
    rig.boxes().expect("Flush", MbAnswer::Yes);
    rig.boxes().expect("blocked union", MbAnswer::Cancel);
    rig.startPumpTest(CPressureTest::Pump1);
    ASSERT_TRUE(rig.runUntilStep(Step::Instructions, 1200));
    ASSERT_TRUE(rig.runToEnd(60));

    // The first test's OK did not send the new test on to pressurizing: it asked its own questions.
    EXPECT_EQ(rig.boxes().pending(), 0);
    EXPECT_EQ(rig.test.pumpSelection, CPressureTest::Pump2);
    EXPECT_FALSE(rig.test.skipFlush);
    EXPECT_EQ(std::count(rig.steppedIn.begin(), rig.steppedIn.end(), Step::PressuriseTo480psiStart), 0);
    EXPECT_EQ(rig.journalEntries(),
              (std::vector<QStringList> {{"Pump Pressure Test started for Pump1."},
                                         {"Pump Pressure Test started for Pump2."},
                                         {"Done with Pressure Test"}}));
}
