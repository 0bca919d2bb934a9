// What the operator's answers do: refusing or cancelling ends the test without moving a pump, a hot
// reactor refuses the system test, declining the flush empties the pumps to waste instead; and which
// pumps take part: a one-pump instrument tests its one pump, an untested pump is neither moved, judged,
// journaled nor reported; and every question and instruction the operator reads, word for word.
#include "PressureRig.h"

#include "sim/SimProtocol.h"
#include "support/Recorded.h"

#include <gtest/gtest.h>

#include <optional>

// Each case scripts the boxes up to a refusal, then requires that the test ends with no pump or
// valve command, only the start and "Done" journal entries, exactly one finish, and no results
// dialog.
TEST(OperatorPaths, RefusalsEndTheTestWithoutMovingAnything)
{
    // The answers are pairs of a text fragment and the answer to give, in the order the boxes
    // appear; lastCaption is the caption of the box whose answer ended the test.
    struct Case {
        const char* what;
        bool system;
        double reactorDegrees;
        std::vector<std::pair<QString, MbAnswer>> answers;
        QString lastCaption;
    };
    // The first two cases run the pump test on a 22-degree reactor. The third runs the system test
    // at 60 degrees, above the limit of 40, so it stops even after the flush question is answered
    // No.
    const Case cases[] = {
        {"No to the first question", false, 22.0, {{"You requested Pump Pressure Test Procedure.", MbAnswer::No}},
         "Please, confirm"},
        {"Cancel before the blocked union is fitted", false, 22.0,
         {{"You requested", MbAnswer::Yes}, {"Flush", MbAnswer::Yes}, {"blocked union", MbAnswer::Cancel}},
         "Please, confirm"},
        {"a reactor above 40 degrees", true, 60.0,
         {{"You requested System Pressure Test Procedure.", MbAnswer::Yes},
          {"Flush", MbAnswer::No},
          {"Reactor Temperature must be less than 40 to perform the test. Test execution stopped.", MbAnswer::Ok}},
         "Test execution stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PressureRig rig;
        // The reactor temperature is set before the start, and one second of virtual time passes
        // with the poll at work.
        rig.sim().heater(SimProtocol::ReactorHeater).setTemperature(c.reactorDegrees);
        rig.advanceSeconds(1);
        // Each box is matched by a fragment of its text, in this order.
        for (const auto& [text, answer] : c.answers)
            rig.boxes().expect(text, answer);
        // Commands sent while connecting are dropped, so movements() sees only what the test sent.
        rig.engineRig.clearCommands();
        if (c.system)
            rig.startSystemTest();
        else
            rig.startPumpTest(CPressureTest::BothPumps);
        ASSERT_TRUE(rig.runToEnd(60));

        // Every scripted box was shown and none is left pending, so no further box follows the
        // refusal.
        EXPECT_EQ(rig.boxes().shown().size(), c.answers.size());
        EXPECT_EQ(lastOf(rig.boxes().shown()).caption, c.lastCaption);
        EXPECT_EQ(rig.boxes().pending(), 0);
        // movements() keeps only pump and valve commands, so an empty list means nothing moved.
        EXPECT_EQ(rig.movements(), QStringList());
        const QString start = c.system ? "System Pressure Test started." : "Pump Pressure Test started for both pumps.";
        EXPECT_EQ(rig.journalEntries(), (std::vector<QStringList> {{start}, {"Done with Pressure Test"}}));
        // finishedCount counts the ticks whose step returned false; one means the end ran once.
        EXPECT_EQ(rig.finishedCount, 1);
        EXPECT_TRUE(rig.results.shown.empty());
    }
}

// Runs up to pressurising; by then all four boxes have been answered, and their buttons and
// defaults are checked in order of appearance.
TEST(OperatorPaths, TheFirstQuestionsAskWithNoAsTheDefault)
{
    PressureRig rig;
    rig.answerTheQuestions();
    rig.startPumpTest(CPressureTest::Pump1);
    ASSERT_TRUE(rig.runUntilStep(Step::PressuriseTo480psiStart, 1200));
    const auto& shown = rig.boxes().shown();
    // Exactly four boxes come before the pressure builds.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].buttons, MbButtons::YesNo);
    EXPECT_EQ(shown[0].defaultButton, MbAnswer::No);
    EXPECT_EQ(shown[1].text, "Would you like to Flush the pumps before the pressure test?");
    EXPECT_EQ(shown[1].defaultButton, MbAnswer::No);
    EXPECT_EQ(shown[2].buttons, MbButtons::OkCancel);
    EXPECT_EQ(shown[2].caption, "Please, confirm");
    EXPECT_EQ(shown[3].buttons, MbButtons::Ok);
    EXPECT_EQ(shown[3].caption, "Instructions");
    EXPECT_TRUE(shown[3].text.startsWith("The pump(s) are now ready for pressure test."));
}

// Every question and instruction box of the pressure tests, whole, as the operator reads them.
struct BoxText {
    // Compared whole, unlike the fragments given to expect().
    QString text;
    QString caption;
    MbButtons buttons;
    std::optional<MbAnswer> defaultButton; // given for the questions only
};

// The two confirmations differ only in naming the pump or the system procedure.
const BoxText ConfirmPumpTest {
    "You requested Pump Pressure Test Procedure.\n\nPlease, follow step-by-step instructions.\n\nDo you want to "
    "continue?",
    "Please, confirm", MbButtons::YesNo, MbAnswer::No};
const BoxText ConfirmSystemTest {
    "You requested System Pressure Test Procedure.\n\nPlease, follow step-by-step instructions.\n\nDo you want to "
    "continue?",
    "Please, confirm", MbButtons::YesNo, MbAnswer::No};
const BoxText AskFlush {"Would you like to Flush the pumps before the pressure test?", "Please, confirm",
                        MbButtons::YesNo, MbAnswer::No};
// Only OK, no default; answering it ends the test.
const BoxText ReactorTooHot {"Reactor Temperature must be less than 40 to perform the test. Test execution stopped.",
                             "Test execution stopped", MbButtons::Ok, std::nullopt};
// Cancel here ends the test, as the refusal cases show.
const BoxText BlockedUnion {
    "Pressure Test Procedure is about to start.\n\nPlease, remove analytical column and replace it with a blocked "
    "union.\n\nPlease, make sure the Flush Reservoir is filled with 80/20 Water/Methanol.\n\nReady to continue?",
    "Please, confirm", MbButtons::OkCancel, std::nullopt};
// Its closing "Press OK when ready to continue." is the fragment answerTheQuestions() matches.
const BoxText PumpTestInstructions {
    "The pump(s) are now ready for pressure test.\n\nPlease, brush a kim-wipe around all the connections of the "
    "valve and pump looking for leaks.\nRemove Waste line (from port 6) and look for a small leak.\nA leak in the "
    "small o-rings of the valve will result in a small leak out of port 6.\n\nPress OK when ready to continue.",
    "Instructions", MbButtons::Ok, std::nullopt};
// Ends with the same sentence as the pump instructions, so the same scripted answer serves both.
const BoxText SystemTestInstructions {
    "Please, do following.\n\nFor Single Pump System:\n- connect a blocked union to the end of the Heated "
    "Reactor\n\nFor Dual Pump System:\n- connect a blocked union to the end of the Ambient Reactor\n\nOnce done the "
    "System will be ready to start the test.\n\nPress OK when ready to continue.",
    "Instructions", MbButtons::Ok, std::nullopt};
// The results dialog's To PDF File names the print dialog's PDF choice.
const BoxText ChoosePdfPrinter {"Please, select printer \"Print to File (PDF)\"", "Attention", MbButtons::Ok,
                                std::nullopt};

// For each path, every box is answered Yes or OK, then each shown box is compared with the
// expected one in text, caption, buttons and, for questions, the default.
TEST(OperatorBoxes, EveryQuestionAndInstructionInFull)
{
    // HotReactor is the system test with the reactor at 60 degrees; PdfResults runs no test at
    // all.
    enum class Path { PumpTest, SystemTest, HotReactor, PdfResults };
    const struct {
        const char* what;
        Path path;
        std::vector<BoxText> boxes;
    } cases[] = {
        {"pump test", Path::PumpTest, {ConfirmPumpTest, AskFlush, BlockedUnion, PumpTestInstructions}},
        {"system test", Path::SystemTest, {ConfirmSystemTest, AskFlush, BlockedUnion, SystemTestInstructions}},
        {"system test, hot reactor", Path::HotReactor, {ConfirmSystemTest, AskFlush, ReactorTooHot}},
        {"results to a PDF file", Path::PdfResults, {ChoosePdfPrinter}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PressureRig rig;
        // 60 degrees is above the limit of 40 only for the hot-reactor path.
        rig.sim().heater(SimProtocol::ReactorHeater).setTemperature(c.path == Path::HotReactor ? 60.0 : 22.0);
        rig.advanceSeconds(1);
        // Yes and OK to each, whatever it says.
        for (const BoxText& box : c.boxes)
            rig.boxes().expect("", box.buttons == MbButtons::YesNo ? MbAnswer::Yes : MbAnswer::Ok);
        switch (c.path) {
        case Path::PumpTest:
            rig.startPumpTest(CPressureTest::BothPumps);
            // All four boxes precede the pressurising step, so reaching it means each has been
            // shown.
            ASSERT_TRUE(rig.runUntilStep(Step::PressuriseTo480psiStart, 1200));
            break;
        case Path::SystemTest:
        case Path::HotReactor:
            rig.startSystemTest();
            // The system test has no step to wait for here, so time runs until no scripted box is
            // pending; the limit is 1200 seconds, in milliseconds.
            ASSERT_TRUE(rig.engineRig.rig.advanceUntil([&] { return rig.boxes().pending() == 0; }, 1200 * 1000));
            break;
        case Path::PdfResults:
            // The results dialog is shown directly and its To PDF File command invoked; that shows
            // the one printer box.
            rig.test.ShowSampleResults();
            rig.test.OnToPdfFile();
            break;
        }
        const std::vector<MessageBoxRequest>& shown = rig.boxes().shown();
        // The counts must match before the boxes are compared index by index.
        ASSERT_EQ(shown.size(), c.boxes.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "box " << i + 1);
            EXPECT_EQ(shown[i].text, c.boxes[i].text);
            EXPECT_EQ(shown[i].caption, c.boxes[i].caption);
            EXPECT_EQ(shown[i].buttons, c.boxes[i].buttons);
            // A default is given only for the Yes/No questions, so only they are checked for one.
            if (c.boxes[i].defaultButton) {
                EXPECT_EQ(shown[i].defaultButton, *c.boxes[i].defaultButton);
            }
        }
    }
}

TEST(OperatorPaths, AnEnabledInstrumentIsDisabledFirst)
{
    PressureRig rig;
    // The instrument is marked enabled before the start. Even a test cancelled at the blocked
    // union must leave it disabled.
    rig.engine.bInstrumentEnabled = true;
    rig.boxes().expect("You requested", MbAnswer::Yes);
    rig.boxes().expect("Flush", MbAnswer::Yes);
    rig.boxes().expect("blocked union", MbAnswer::Cancel);
    rig.startPumpTest(CPressureTest::Pump1);
    ASSERT_TRUE(rig.runToEnd(60));
    EXPECT_FALSE(rig.engine.bInstrumentEnabled);
    // Both heaters' control off.
    EXPECT_EQ(rig.commands().filter("SET_TEMPERATURE_CTL").filter("control OFF").size(), 2);
}

TEST(OperatorPaths, DecliningTheFlushEmptiesThePumpsToWasteInstead)
{
    // Runs once answering Yes to the flush and once answering No.
    for (bool flush : {true, false}) {
        SCOPED_TRACE(flush ? "flushed" : "not flushed");
        PressureRig rig;
        rig.answerTheQuestions(flush);
        rig.startPumpTest(CPressureTest::Pump1);
        ASSERT_TRUE(rig.runUntilStep(Step::PressuriseTo480psiStart, 1200));
        // Index 0 is pump 1, the one tested. Both paths start by sending its liquid to waste.
        const QStringList moves = rig.liquidMoves(0);
        ASSERT_GE(moves.size(), 2);
        EXPECT_EQ(moves.first(), "sent to WASTE at 70.000");
        if (flush) {
            // Strokes of flush solvent, a full syringe of it to waste, then the top-up.
            EXPECT_GT(moves.size(), 8);
            // These moves are the records of all pumps, and only pump 1 is tested here; the second
            // one moves about 3 ml.
            EXPECT_NEAR(rig.sim().liquidRecord().moves()[1].volumeMl, 3.0, 0.1);
        } else {
            // Without the flush, pump 1 is emptied to waste and refilled from the flush reservoir,
            // and nothing else.
            EXPECT_EQ(moves, (QStringList {"sent to WASTE at 70.000", "drew from FLUSH at 70.000"}));
        }
        EXPECT_EQ(moves.last(), "drew from FLUSH at 70.000");
        // Topped up to 65 ml; the top-up stops at the tick after a status shows the volume.
        EXPECT_GE(rig.sim().pump(0).volume(), 65.0);
        EXPECT_LT(rig.sim().pump(0).volume(), 67.0);
        // Valve 1 ends at position 0 on both paths.
        EXPECT_EQ(rig.api().valve1.GetPosition(), 0);
    }
}

TEST(TestedPumps, AOnePumpInstrumentTestsItsOnePump)
{
    // On a one-pump instrument, both a pump 2 selection and a both-pumps selection become a test
    // of pump 1.
    for (int selection : {CPressureTest::Pump2, CPressureTest::BothPumps}) {
        SCOPED_TRACE(selection);
        PressureRig rig(true);
        rig.answerTheQuestions(false);
        rig.startPumpTest(selection);
        ASSERT_TRUE(rig.settleAt(470.0, 0.0));
        // 470 to 465 is a drop of 5 psi, under 50, so pump 1 passes.
        ASSERT_TRUE(rig.measureEndAt(465.0, 0.0));
        ASSERT_TRUE(rig.runToEnd(600));

        EXPECT_EQ(rig.test.pumpSelection, CPressureTest::Pump1);
        // The commands number pumps and valves from 0, as the pump 2 test below uses PUMP0 for
        // pump 1, so no command reaches the second pump.
        EXPECT_EQ(rig.movements().filter("PUMP1").size() + rig.movements().filter("VALVE1").size(), 0);
        const auto entries = rig.journalEntries();
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[1].first(), "Pump1 passes the Pressure Test.");
        const CPressureTestReport& report = rig.test.report;
        EXPECT_TRUE(report.singlePump);
        EXPECT_TRUE(report.pump1.tested);
        EXPECT_FALSE(report.pump2.tested);
        EXPECT_EQ(report.pump2Text, "");
        EXPECT_EQ(report.summary, "Pump1 passes the Pressure Test.");
    }
}

TEST(TestedPumps, AnUntestedPumpIsNeitherMovedCheckedJudgedNorReported)
{
    // Pump 2 alone: pump 1's pressure collapses meanwhile, which is none of this test's business.
    PressureRig rig;
    rig.answerTheQuestions(false);
    rig.startPumpTest(CPressureTest::Pump2);
    // Both pumps settle at 470 psi, but only pump 2 is tested.
    ASSERT_TRUE(rig.settleAt(470.0, 470.0));
    // Halfway through the measuring period, with 300 seconds left, pump 1 collapses to 100 psi.
    // Pump 2 loses only 1 psi, which passes.
    ASSERT_TRUE(rig.runUntilLeft(300, 700));
    rig.setPressures(100.0, 469.0);
    ASSERT_TRUE(rig.runToEnd(600));

    // The collapse of untested pump 1 raises no error.
    EXPECT_FALSE(rig.test.errorFound);
    EXPECT_EQ(rig.movements().filter("PUMP0").size() + rig.movements().filter("VALVE0").size(), 0);
    const auto entries = rig.journalEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].first(), "Pump2 passes the Pressure Test.");
    const CPressureTestReport& report = rig.test.report;
    EXPECT_FALSE(report.pump1.tested);
    EXPECT_FALSE(report.pump1.passed);
    // Pump 1's pressures are never recorded, so they stay 0.
    EXPECT_EQ(report.pump1.pressureAfter10Minutes, 0);
    EXPECT_EQ(report.pump1Text, "");
    EXPECT_TRUE(report.pump2.tested);
    EXPECT_TRUE(report.pump2.passed);
    EXPECT_EQ(report.summary, "Pump2 passes the Pressure Test");
    ASSERT_EQ(rig.results.shown.size(), 1u);
    EXPECT_EQ(rig.results.shown[0].pump1, "");
}

TEST(TestedPumps, TheSystemTestOfOnePumpJudgesThatPumpAlone)
{
    // The one-pump setting on an instrument with two: pump 2 stands by and loses 70 psi.
    PressureRig rig;
    // The one-pump setting is forced while the simulator has two pumps; the simulated reactor is
    // blocked and valve 1 stands at Home.
    rig.engineRig.configuration().ForceOnePumpSystem = true;
    rig.sim().setReactorBlocked(true);
    rig.sim().valve(1).setPosition(SimProtocol::Home);
    rig.answerTheQuestions(false);
    rig.startSystemTest();
    ASSERT_TRUE(rig.settleAt(470.0, 470.0));
    // Pump 2 drops 70 psi, which would fail, but only pump 1 is judged: 470 to 465 is a 5 psi
    // drop, a pass.
    ASSERT_TRUE(rig.measureEndAt(465.0, 400.0));
    ASSERT_TRUE(rig.runToEnd(600));

    // The verdict entry lists pump 1 alone, with no lines for pump 2.
    const QStringList lines {"System passes the Pressure Test.", "Pump 1:", "Pressure after 10 minutes: 470 psi",
                             "Pressure after 20 minutes: 465 psi", "Pressure Drop: 5 psi",
                             "Passing Criteria: 50 psi/10 min"};
    const std::vector<QStringList> expected {{"System Pressure Test started."}, lines, {"Done with Pressure Test"}};
    EXPECT_EQ(rig.journalEntries(), expected);
    const CPressureTestReport& report = rig.test.report;
    EXPECT_EQ(report.summary, "System passes the Pressure Test.");
    EXPECT_TRUE(report.pump1.passed);
    EXPECT_FALSE(report.pump2.tested);
    EXPECT_EQ(report.pump2Text, "");
}
