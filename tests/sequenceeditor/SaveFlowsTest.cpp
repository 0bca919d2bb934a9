// Saving: the save question on every move away from changed lines, Close and Cancel, Save, the Save
// As loop that ends on Cancel, the boxes of invalid lines, and a store that fails.
#include "SequenceEditorFixture.h"
#include "support/Recorded.h"

namespace {

// The first line of the warning box when Save, or a Yes to the save question, meets invalid lines;
// each invalid line follows as "- reason\n", in grid order.
const QString SaveHeader =
    "You can not save changes. Please, correct the following errors in your submission:\n";
// The same box's first line when Save As meets invalid lines; no name is asked for then.
const QString SaveAsHeader =
    "This Sequence can not be saved. Please, correct the following errors in your submission:\n";

// SetUp seeds the store and opens the dialog, so every test starts with Alpha selected and its
// stored lines in the grid. In the store, Alpha is M1|2, M2|1, F|1, Beta is M2|3 and Gamma is
// M1|1, M9|1.
struct SaveFlows : SequenceEditorFixture {
    void SetUp() override
    {
        seed();
        open();
    }
    // Alpha with a fourth line of M1 run 5 in the grid, not saved.
    void changeAlpha()
    {
        ASSERT_EQ(selected(), "Alpha");
        // The flush method must stay last: the new line goes in before it.
        clickCell(2, 0);
        click(dialog->insertButton());
        // This writes the cell text directly, while typeRuns goes through the runs edit box, as an
        // operator would.
        grid().setCellText(2, 0, "M1");
        typeRuns(2, "5");
        ASSERT_EQ(lines(), QStringList({"M1|2", "M2|1", "M1|5", "F|1"}));
        ASSERT_TRUE(dialog->bModified);
    }
    // A new dialog on Alpha as stored, with changeAlpha done and nothing shown or logged yet.
    void startOverWithAlphaChanged()
    {
        storeSequence("Alpha", {{"M1", "2"}, {"M2", "1"}, {"F", "1"}});
        dialog.reset();
        open();
        env.messageBoxes.clear();
        logged.lines.clear();
        changeAlpha();
    }
    // Alpha as lines of "method|runs": as stored, and as the grid holds it after changeAlpha.
    const QStringList alphaStored {"M1|2", "M2|1", "F|1"};
    const QStringList alphaChanged {"M1|2", "M2|1", "M1|5", "F|1"};
};

// The answers to the save question, and Alpha in the store after each.
struct AnswerCase {
    const char* what;
    MbAnswer answer;
    QStringList alphaAfter;
};
// Each case starts over, so their order does not matter. Only Yes leaves the M1|5 line in the
// store.
const AnswerCase answerCases[] = {
    {"Yes stores the lines", MbAnswer::Yes, {"M1|2", "M2|1", "M1|5", "F|1"}},
    {"No drops them", MbAnswer::No, {"M1|2", "M2|1", "F|1"}},
};

TEST_F(SaveFlows, MovingAwayFromChangedLinesAsksWhetherToSaveThem)
{
    for (const AnswerCase& c : answerCases) {
        SCOPED_TRACE(c.what);
        startOverWithAlphaChanged();
        // The box's text is checked in full after the click, so the expectation only scripts the
        // answer.
        env.messageBoxes.expect("", c.answer);
        clickSequence("Beta");
        ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
        const MessageBoxRequest& box = env.messageBoxes.shown().front();
        EXPECT_EQ(box.text, "Save changes for the sequence \"Alpha\"");
        EXPECT_EQ(box.caption, "Please, confirm");
        EXPECT_EQ(box.buttons, MbButtons::YesNo);
        EXPECT_EQ(box.defaultButton, MbAnswer::Yes);
        // Whatever the answer, the move goes through: Beta is selected and shown, and the dialog's
        // changes are cleared.
        EXPECT_EQ(stored("Alpha"), c.alphaAfter);
        EXPECT_EQ(selected(), "Beta");
        EXPECT_EQ(lines(), QStringList({"M2|3"}));
        EXPECT_EQ(dialog->EditedName, "Beta");
        EXPECT_FALSE(dialog->bModified);
        // The log line holds the name and then each line, each followed by "||". Only the Yes case
        // stores, so only that case logs it.
        EXPECT_EQ(logged.contains("#EditSequence: SaveSequence(success): Alpha||M1|2||M2|1||M1|5||F|1||"),
                  c.answer == MbAnswer::Yes);
    }
    // Checked once after both cases, since only the Yes case stores.
    EXPECT_TRUE(journalText().contains(encoded("Sequence saved: ")));
}

// M9 is not a stored method, and M2's runs cell is emptied. The one warning box lists both faults.
// After it, the list goes back to Alpha with the invalid lines and the change mark kept, and the
// store untouched.
TEST_F(SaveFlows, InvalidLinesStayWithTheirSequenceAndAreListedInOneBox)
{
    changeAlpha();
    grid().setCellText(0, 0, "M9");
    grid().setCellText(1, 1, "");
    env.messageBoxes.expect("Save changes", MbAnswer::Yes);
    env.messageBoxes.expect("", MbAnswer::Ok);
    clickSequence("Beta");
    ASSERT_EQ(env.messageBoxes.shown().size(), 2u);
    const MessageBoxRequest& box = env.messageBoxes.shown().back();
    EXPECT_EQ(box.text, SaveHeader + "- method M9 does not exist\n- Runs for method M2 should be defined\n");
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.buttons, MbButtons::Ok);
    EXPECT_EQ(box.owner, dialog.get());
    EXPECT_EQ(selected(), "Alpha") << "the list returns to the edited sequence";
    EXPECT_EQ(lines(), QStringList({"M9|2", "M2|", "M1|5", "F|1"}));
    EXPECT_EQ(dialog->EditedName, "Alpha");
    EXPECT_TRUE(dialog->bModified);
    EXPECT_EQ(stored("Alpha"), alphaStored);
}

// Close asks once. After Yes or No alike, the dialog hides with no changes marked.
TEST_F(SaveFlows, CloseAsksAndHidesWhateverTheAnswer)
{
    for (const AnswerCase& c : answerCases) {
        SCOPED_TRACE(c.what);
        startOverWithAlphaChanged();
        env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", c.answer);
        click(dialog->closeButton());
        EXPECT_EQ(env.messageBoxes.shown().size(), 1u) << "no second question at the hiding";
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(stored("Alpha"), c.alphaAfter);
        EXPECT_FALSE(dialog->bModified);
    }
}

// A runs of 0 fails the check, so the Yes answer ends in the warning box and the dialog still
// hides. The hiding then asks again, and its No leaves Alpha as stored. pending() of 0 shows that
// all three scripted boxes came up.
TEST_F(SaveFlows, CloseWithInvalidLinesHidesAndTheHidingAsksAgain)
{
    changeAlpha();
    grid().setCellText(0, 1, "0");
    env.messageBoxes.expect("Save changes", MbAnswer::Yes);
    env.messageBoxes.expect("Runs for method M1 should be a positive number", MbAnswer::Ok);
    env.messageBoxes.expect("Save changes", MbAnswer::No);
    click(dialog->closeButton());
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored("Alpha"), alphaStored);
}

// Cancel asks a single question before hiding; here Yes stores the changed lines.
TEST_F(SaveFlows, CancelAsksThroughItsRefreshAndHides)
{
    changeAlpha();
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::Yes);
    click(dialog->cancelButton());
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored("Alpha"), alphaChanged);

    // Esc is Cancel too.
    storeSequence("Alpha", {{"M1", "2"}, {"M2", "1"}, {"F", "1"}});
    showActive(*dialog);
    changeAlpha();
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::No);
    // Esc pressed on the sequence list acts as Cancel. The No answer leaves the restored lines in
    // the store.
    QTest::keyClick(dialog->sequenceList(), Qt::Key_Escape);
    EXPECT_EQ(env.messageBoxes.shown().size(), 2u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored("Alpha"), alphaStored);
}

// An edit box still open when the window's close box is pressed hands in its text first.
TEST_F(SaveFlows, TheCloseBoxTakesTheOpenEditWithIt)
{
    // The open box takes the typed 7 in place of M1's runs of 2. Closing hands that text in before
    // the save question, so Yes stores M1|7, and no cell editor is left open afterwards.
    QWidget* edit = openCell(0, 1);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "7");
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::Yes);
    dialog->close();
    settle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(stored("Alpha"), QStringList({"M1|7", "M2|1", "F|1"}));
    EXPECT_EQ(grid().cellEditor(), nullptr);
}

// Save stores under the selected name without asking, and clears the change mark.
TEST_F(SaveFlows, SaveStoresUnderTheSelectedNameWithoutAQuestion)
{
    changeAlpha();
    click(dialog->saveButton());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(stored("Alpha"), alphaChanged);
    EXPECT_FALSE(dialog->bModified);
    EXPECT_EQ(selected(), "Alpha");
    EXPECT_EQ(lines(), alphaChanged);
    EXPECT_TRUE(logged.contains("#EditSequence: SaveSequence(success): Alpha||M1|2||M2|1||M1|5||F|1||"));

    // Also unchanged lines are stored again; invalid ones are refused.
    click(dialog->saveButton());
    // An unchanged grid is stored again, so the same success line appears twice in the log.
    EXPECT_EQ(logged.count("#EditSequence: SaveSequence(success): Alpha||M1|2||M2|1||M1|5||F|1||"), 2);
    // Add appends a |1 line after F|1. A line without a method is allowed, but F is now no longer
    // last, so Save is refused and the store keeps the previous lines.
    click(dialog->addButton());
    env.messageBoxes.expect("", MbAnswer::Ok);
    click(dialog->saveButton());
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown().front().text,
              SaveHeader + "- The Flush method F should be the last one in Sequence\n");
    EXPECT_TRUE(dialog->bModified);
    EXPECT_EQ(stored("Alpha"), alphaChanged);
}

// Lines without a method pass and are not stored; a grid of them stores a sequence without lines.
TEST_F(SaveFlows, LinesWithoutAMethodAreNotStored)
{
    // The added line gets runs 0 and no method. It passes the check and is left out of the store,
    // yet the log line still records it as "|0".
    clickSequence("Beta");
    click(dialog->addButton());
    grid().setCellText(1, 1, "0");
    click(dialog->saveButton());
    EXPECT_EQ(stored("Beta"), QStringList({"M2|3"}));
    EXPECT_TRUE(logged.contains("#EditSequence: SaveSequence(success): Beta||M2|3|||0||"));
    // With the only method cleared too, Beta is stored with no lines at all.
    grid().setCellText(0, 0, "");
    click(dialog->saveButton());
    EXPECT_EQ(stored("Beta"), QStringList());
}

// The run engine's sequence is not listed, so showing the dialog again selects nothing. Save then
// only warns: the lines stay, and no sequence is added to the store.
TEST_F(SaveFlows, SaveWithNoSequenceSelectedWarnsAndKeepsTheLines)
{
    current.SequenceName = "Gone";
    dialog->hide();
    showActive(*dialog);
    ASSERT_EQ(selected(), "");
    click(dialog->addButton());
    grid().setCellText(0, 0, "M1");
    env.messageBoxes.expect("", MbAnswer::Ok);
    click(dialog->saveButton());
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown().front().text, "No Sequence Name selected.");
    EXPECT_EQ(env.messageBoxes.shown().front().caption, "Warning");
    EXPECT_EQ(lines(), QStringList({"M1|1"}));
    EXPECT_TRUE(dialog->bModified);
    EXPECT_EQ(storedNames(), QStringList({"Alpha", "Beta", "Gamma"}));
}

// The grid emptied because the run engine's sequence is not listed belongs to no sequence: lines
// typed into it must not overwrite the one shown before, nor the one moved to.
TEST_F(SaveFlows, AnEmptiedGridForgetsTheSequenceItShowedBefore)
{
    // Showing the dialog on an unlisted sequence clears EditedName and the change mark. The typed
    // line then belongs to nothing: moving to Beta asks no question and writes neither Alpha nor
    // Beta.
    ASSERT_EQ(dialog->EditedName, "Alpha");
    current.SequenceName = "Gone";
    dialog->hide();
    showActive(*dialog);
    EXPECT_EQ(dialog->EditedName, "");
    EXPECT_FALSE(dialog->bModified);
    click(dialog->addButton());
    grid().setCellText(0, 0, "M1");
    clickSequence("Beta");
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(stored("Alpha"), alphaStored);
    EXPECT_EQ(stored("Beta"), QStringList({"M2|3"}));
    EXPECT_EQ(lines(), QStringList({"M2|3"}));
    EXPECT_EQ(dialog->EditedName, "Beta");
}

// Each name the prompt returns gets the grid's lines, until Cancel ends the loop. The last name
// stored becomes the edited and selected sequence, and the list stays sorted. Alpha is never
// written.
TEST_F(SaveFlows, SaveAsStoresUnderEachNewNameUntilCancel)
{
    changeAlpha();
    prompt.answer("Night");
    prompt.answer("Day");
    prompt.cancel();
    click(dialog->saveAsButton());
    ASSERT_EQ(prompt.asked().size(), 3u);
    for (const ScriptedTextPrompt::Asked& asked : prompt.asked()) {
        EXPECT_EQ(asked.label, "New Sequence Name:");
        EXPECT_EQ(asked.title, "Save As Sequence");
        EXPECT_EQ(asked.owner, dialog.get());
    }
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(stored("Night"), alphaChanged);
    EXPECT_EQ(stored("Day"), alphaChanged);
    EXPECT_EQ(stored("Alpha"), alphaStored) << "the edited sequence keeps its stored lines";
    EXPECT_EQ(listed(), QStringList({"Alpha", "Beta", "Day", "Gamma", "Night"}));
    EXPECT_EQ(selected(), "Day");
    EXPECT_EQ(dialog->EditedName, "Day");
    EXPECT_EQ(dialog->messageLine()->text(), "Sequence \"Day\" added");
    EXPECT_TRUE(dialog->messageLine()->isVisible());
    EXPECT_FALSE(dialog->bModified);
    EXPECT_EQ(lines(), alphaChanged);

    // Further changes are saved under the new name.
    clickCell(0, 0);
    typeRuns(0, "9");
    env.messageBoxes.expect("Save changes for the sequence \"Day\"", MbAnswer::Yes);
    clickSequence("Beta");
    EXPECT_EQ(stored("Day"), QStringList({"M1|9", "M2|1", "M1|5", "F|1"}));
    EXPECT_EQ(stored("Alpha"), alphaStored);
}

// Names are matched regardless of case, so beta and BETA both find Beta. No asks for another name,
// and Yes replaces the sequence, which is then listed under the spelling typed last. Cancel on
// gamma ends the loop, leaving Gamma as it was.
TEST_F(SaveFlows, SaveAsOverAnExistingNameAsksYesNoCancel)
{
    changeAlpha();
    prompt.answer("beta");   // No: asked again
    prompt.answer("BETA");   // Yes: replaced
    prompt.answer("gamma");  // Cancel: the end
    env.messageBoxes.expect("", MbAnswer::No);
    env.messageBoxes.expect("", MbAnswer::Yes);
    env.messageBoxes.expect("", MbAnswer::Cancel);
    click(dialog->saveAsButton());
    EXPECT_EQ(prompt.pending(), 0);
    ASSERT_EQ(env.messageBoxes.shown().size(), 3u);
    const MessageBoxRequest& box = env.messageBoxes.shown().front();
    EXPECT_EQ(box.text, "Sequence Name beta already exist. Overwtire?");
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.buttons, MbButtons::YesNoCancel);
    // The overwrite question defaults to No.
    EXPECT_EQ(box.defaultButton, MbAnswer::No);
    EXPECT_EQ(env.messageBoxes.shown()[1].text, "Sequence Name BETA already exist. Overwtire?");
    EXPECT_EQ(stored("BETA"), alphaChanged);
    EXPECT_EQ(stored("Gamma"), QStringList({"M1|1", "M9|1"}));
    EXPECT_EQ(listed(), QStringList({"Alpha", "BETA", "Gamma"})) << "the name as typed last";
    EXPECT_EQ(selected(), "BETA");
    EXPECT_EQ(dialog->EditedName, "BETA");
    EXPECT_EQ(dialog->messageLine()->text(), "Sequence \"BETA\" replaced.");
}

// Empty and blank names get the enter-a-name warning. A name holding a backslash, or 200
// characters long, gets the error. Each refusal asks for a name again, until Cancel; nothing is
// stored and the lines stay marked changed.
TEST_F(SaveFlows, SaveAsRefusesEmptyAndUnusableNamesAndAsksAgain)
{
    changeAlpha();
    const QString tooLong(200, QChar('n'));
    const QString tail =
        "\" can not be used: a name may not hold \"\\\" or be longer than 199 characters. Please, pick another one.";
    prompt.answer("");
    prompt.answer("   ");
    prompt.answer("a\\b");
    prompt.answer(tooLong);
    prompt.cancel();
    for (int i = 0; i < 4; ++i)
        env.messageBoxes.expect("", MbAnswer::Ok);
    click(dialog->saveAsButton());
    EXPECT_EQ(prompt.pending(), 0);
    EXPECT_EQ(boxes(), QStringList({
                           "Warning: Please, enter Sequence name.",
                           "Warning: Please, enter Sequence name.",
                           "Error!: Sequence Name \"a\\b" + tail,
                           "Error!: Sequence Name \"" + tooLong + tail,
                       }));
    EXPECT_EQ(storedNames(), QStringList({"Alpha", "Beta", "Gamma"}));
    EXPECT_TRUE(dialog->bModified);
}

TEST_F(SaveFlows, SaveAsOfInvalidLinesAsksNoName)
{
    // The last line, F, becomes M9. The lines are checked before any name is asked for, so the
    // prompt is never shown.
    changeAlpha();
    grid().setCellText(3, 0, "M9");
    env.messageBoxes.expect("", MbAnswer::Ok);
    click(dialog->saveAsButton());
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    EXPECT_EQ(env.messageBoxes.shown().front().text, SaveAsHeader + "- method M9 does not exist\n");
    EXPECT_EQ(env.messageBoxes.shown().front().caption, "Warning");
    EXPECT_TRUE(prompt.asked().empty());
}

// A store that fails saved nothing: it says so, the changes stay marked and the old lines stay.
TEST_F(SaveFlows, AFailedStoreIsReportedAndTheChangesStay)
{
    changeAlpha();
    // Only the first registry write of the Save fails. Resetting to 0 after the click lets later
    // steps write normally.
    env.registry.failNthWrite(1);
    env.messageBoxes.expect("", MbAnswer::Ok);
    click(dialog->saveButton());
    env.registry.failNthWrite(0);
    ASSERT_EQ(boxes(), QStringList({"Warning: Error while saving to registry."}));
    EXPECT_EQ(firstOf(env.messageBoxes.shown()).owner, dialog.get());
    EXPECT_TRUE(logged.contains("#EditSequence: SaveSequence(failed): Alpha||M1|2||M2|1||M1|5||F|1||"));
    EXPECT_TRUE(dialog->bModified);
    EXPECT_EQ(stored("Alpha"), alphaStored);
    EXPECT_EQ(lines(), alphaChanged);

    // The next move away asks again; a store that fails then keeps the operator on the lines.
    env.registry.failNthWrite(1);
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::Yes);
    env.messageBoxes.expect("Error while saving to registry.", MbAnswer::Ok);
    clickSequence("Beta");
    env.registry.failNthWrite(0);
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(selected(), "Alpha");
    EXPECT_EQ(lines(), alphaChanged);
    EXPECT_TRUE(dialog->bModified);

    // And once the store works, the lines are saved.
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::Yes);
    clickSequence("Beta");
    EXPECT_EQ(stored("Alpha"), alphaChanged);
    EXPECT_EQ(lines(), QStringList({"M2|3"}));
}

TEST_F(SaveFlows, AFailedSaveAsUnderANewNameIsReportedAndAsksAgain)
{
    // A failed Save As under a new name keeps Alpha as the edited and selected sequence, and does
    // not show the added message.
    changeAlpha();
    // The first write makes the new name's key; the second is the store's.
    prompt.answer("Night");
    prompt.cancel();
    env.registry.failNthWrite(2);
    env.messageBoxes.expect("", MbAnswer::Ok);
    click(dialog->saveAsButton());
    env.registry.failNthWrite(0);
    EXPECT_EQ(boxes(), QStringList({"Warning: Error while saving to registry."}));
    EXPECT_TRUE(logged.contains("#EditSequence: SaveSequence(failed): Night||M1|2||M2|1||M1|5||F|1||"));
    EXPECT_TRUE(dialog->bModified);
    EXPECT_EQ(dialog->EditedName, "Alpha");
    EXPECT_EQ(selected(), "Alpha");
    EXPECT_NE(dialog->messageLine()->text(), "Sequence \"Night\" added");
    EXPECT_EQ(lines(), alphaChanged);
}

// Whichever write of an overwrite fails, the sequence overwritten is still there whole.
TEST_F(SaveFlows, AFailedOverwriteLeavesTheOldSequenceWhole)
{
    // The first Save As finds out how many writes an overwrite of Beta takes. The loop then fails
    // each of those writes in turn, and checks that Beta still holds its old M2|3.
    changeAlpha();
    const int before = env.registry.writeCount();
    prompt.answer("Beta");
    prompt.cancel();
    env.messageBoxes.expect("Overwtire?", MbAnswer::Yes);
    click(dialog->saveAsButton());
    const int writes = env.registry.writeCount() - before;
    ASSERT_EQ(stored("Beta"), alphaChanged);
    ASSERT_GT(writes, 1);

    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE(n);
        storeSequence("Beta", {{"M2", "3"}});
        // The successful Save As cleared the change mark, so it is set again each round. The check
        // after the click then shows that the failed store left it set.
        dialog->bModified = true;
        env.messageBoxes.clear();
        prompt.answer("Beta");
        prompt.cancel();
        env.messageBoxes.expect("Overwtire?", MbAnswer::Yes);
        env.messageBoxes.expect("Error while saving to registry.", MbAnswer::Ok);
        env.registry.failNthWrite(n);
        click(dialog->saveAsButton());
        env.registry.failNthWrite(0);
        EXPECT_EQ(env.messageBoxes.pending(), 0);
        EXPECT_EQ(stored("Beta"), QStringList({"M2|3"}));
        EXPECT_TRUE(dialog->bModified);
    }
}

}
