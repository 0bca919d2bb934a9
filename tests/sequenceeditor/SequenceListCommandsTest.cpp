// The commands on whole sequences: Create, Delete Sequence, Load and Print, with their questions,
// refusals and store failures.
#include "SequenceEditorFixture.h"
#include "support/Recorded.h"

namespace {

// The common ending of the refusal box for a name that holds a backslash or runs past 199
// characters; a case's full text is "Error!: Sequence Name \"" plus the name plus this tail.
const QString UnusableNameTail =
    "\" can not be used: a name may not hold \"\\\" or be longer than 199 characters. Please, pick another one.";

// Every test here starts on the seeded store plus a sequence with no lines, so Empty appears in
// the lists sorted between Beta and Gamma.
struct SequenceCommands : SequenceEditorFixture {
    void SetUp() override
    {
        seed();
        // Only the key is made, with no lines, which is what the Load case "no lines" needs.
        ASSERT_TRUE(CSequenceRegistry(env.services, configuration, journal).AddSequenceKey("Empty"));
    }
    // Alpha with its first line's runs changed to 8, not saved.
    void changeAlpha()
    {
        // No current sequence is set, so the dialog opens on the first name in the list, Alpha.
        ASSERT_EQ(selected(), "Alpha");
        // Only the grid changes, from "M1|2" to "M1|8"; the store keeps alphaStored until
        // something saves.
        typeRuns(0, "8");
        ASSERT_TRUE(dialog->bModified);
    }
    // Alpha exactly as seed() stores it, used where a command must leave the stored lines alone.
    const QStringList alphaStored {"M1|2", "M2|1", "F|1"};
};

TEST_F(SequenceCommands, CreateAddsAnEmptySequenceAndSelectsIt)
{
    CSequenceEdit& d = open();
    // The next name prompt answers with this text, as if the operator typed it and pressed OK.
    prompt.answer("Delta");
    click(d.createButton());
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked().front().label, "New Sequence Name:");
    EXPECT_EQ(prompt.asked().front().title, "Sequence");
    EXPECT_EQ(prompt.asked().front().owner, &d);
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(listed(), QStringList({"Alpha", "Beta", "Delta", "Empty", "Gamma"}));
    EXPECT_EQ(selected(), "Delta");
    EXPECT_EQ(stored("Delta"), QStringList());
    EXPECT_EQ(lines(), QStringList());
    EXPECT_EQ(d.EditedName, "Delta");
    EXPECT_FALSE(d.bModified) << "a new sequence does not count as changed";
}

TEST_F(SequenceCommands, CreateRefusesExistingAndUnusableNames)
{
    CSequenceEdit& d = open();
    // One character past the 199 allowed.
    const QString tooLong(200, QChar('s'));
    struct Case {
        QString name;
        QString box;
    };
    const Case cases[] = {
        {"alpha", "Error!: Sequence Name \"alpha\" already exist. Please, pick another one."},
        {"", "Warning: Please, enter Sequence name."},
        {"  ", "Warning: Please, enter Sequence name."},
        {"night\\run", "Error!: Sequence Name \"night\\run" + UnusableNameTail},
        {tooLong, "Error!: Sequence Name \"" + tooLong + UnusableNameTail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each case starts with no boxes recorded and scripts one Ok answer, so boxes() holds that
        // case's box alone.
        env.messageBoxes.clear();
        prompt.answer(c.name);
        env.messageBoxes.expect("", MbAnswer::Ok);
        click(d.createButton());
        EXPECT_EQ(boxes(), QStringList({c.box}));
        // A refused name stores nothing and leaves the selection on Alpha.
        EXPECT_EQ(storedNames(), QStringList({"Alpha", "Beta", "Empty", "Gamma"}));
        EXPECT_EQ(selected(), "Alpha");
    }
    // A cancelled prompt is no error: no box is shown and the store is unchanged.
    prompt.cancel();
    env.messageBoxes.clear();
    click(d.createButton());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(storedNames(), QStringList({"Alpha", "Beta", "Empty", "Gamma"}));
}

TEST_F(SequenceCommands, CreateAsksAboutChangedLinesFirst)
{
    CSequenceEdit& d = open();
    changeAlpha();
    // The save question comes before the name prompt; Yes stores Alpha's changed line before Delta
    // is made and selected.
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::Yes);
    prompt.answer("Delta");
    click(d.createButton());
    EXPECT_EQ(stored("Alpha"), QStringList({"M1|8", "M2|1", "F|1"}));
    EXPECT_EQ(selected(), "Delta");
}

// No SetUp, so the store has no methods, no sequences and no key for sequences.
struct FreshInstallation : SequenceEditorFixture {};

// On a fresh installation nothing has made the key of the sequences yet.
TEST_F(FreshInstallation, CreateMakesTheFirstSequence)
{
    CSequenceEdit& d = open();
    ASSERT_EQ(listed(), QStringList());
    prompt.answer("First");
    click(d.createButton());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(storedNames(), QStringList({"First"}));
    EXPECT_EQ(listed(), QStringList({"First"}));
    EXPECT_EQ(selected(), "First");
}

TEST_F(FreshInstallation, ACreateThatFailsIsReported)
{
    CSequenceEdit& d = open();
    prompt.answer("First");
    env.messageBoxes.expect("", MbAnswer::Ok);
    // The first registry write fails; it is set back to 0 right after the click, before the store
    // is read for the checks.
    env.registry.failNthWrite(1);
    click(d.createButton());
    env.registry.failNthWrite(0);
    ASSERT_EQ(boxes(), QStringList({"Info: Can't Add Sequence!"}));
    // The failure box is owned by the dialog, not shown free of it.
    EXPECT_EQ(firstOf(env.messageBoxes.shown()).owner, &d);
    EXPECT_EQ(storedNames(), QStringList());
    EXPECT_EQ(listed(), QStringList());
}

TEST_F(SequenceCommands, DeleteSequenceAsksAndDeletesTheSelectedOne)
{
    CSequenceEdit& d = open();
    clickSequence("Beta");
    // Cancel leaves Beta stored and still selected.
    env.messageBoxes.expect("", MbAnswer::Cancel);
    click(d.deleteSequenceButton());
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    const MessageBoxRequest& box = env.messageBoxes.shown().front();
    EXPECT_EQ(box.text, "Delete Sequence \"Beta\"?");
    EXPECT_EQ(box.caption, "Please, confirm");
    EXPECT_EQ(box.buttons, MbButtons::OkCancel);
    EXPECT_EQ(storedNames(), QStringList({"Alpha", "Beta", "Empty", "Gamma"}));
    EXPECT_EQ(selected(), "Beta");

    // The same command again, now answered Ok.
    env.messageBoxes.expect("Delete Sequence \"Beta\"?", MbAnswer::Ok);
    click(d.deleteSequenceButton());
    EXPECT_EQ(storedNames(), QStringList({"Alpha", "Empty", "Gamma"}));
    EXPECT_EQ(listed(), QStringList({"Alpha", "Empty", "Gamma"}));
    // With Beta gone the list falls back to its first row, Alpha, and loads Alpha's stored lines.
    EXPECT_EQ(selected(), "Alpha");
    EXPECT_EQ(lines(), alphaStored);
    EXPECT_EQ(d.EditedName, "Alpha");
    EXPECT_EQ(d.messageLine()->text(), "Sequence \"Beta\" deleted.");
    EXPECT_TRUE(d.messageLine()->isVisible());
    // The next showing hides the message line again.
    d.hide();
    // The deletion's message line stays up until the dialog is hidden and shown again.
    showActive(d);
    EXPECT_FALSE(d.messageLine()->isVisible());
}

TEST_F(SequenceCommands, DeleteSequenceWithNothingSelected)
{
    // A current sequence that is not stored leaves the list with no selection.
    current.SequenceName = "Gone";
    CSequenceEdit& d = open();
    ASSERT_EQ(selected(), "");
    env.messageBoxes.expect("", MbAnswer::Ok);
    click(d.deleteSequenceButton());
    EXPECT_EQ(boxes(), QStringList({"Warning: Please, select sequence name to be deleted!"}));
    EXPECT_EQ(storedNames(), QStringList({"Alpha", "Beta", "Empty", "Gamma"}));
}

// The refresh after the deletion asks about the changed lines under the deleted name; Yes stores the
// sequence again (the list shows it at its next refill).
TEST_F(SequenceCommands, DeletingTheChangedSequenceAsksToSaveItAgain)
{
    CSequenceEdit& d = open();
    changeAlpha();
    env.messageBoxes.expect("Delete Sequence \"Alpha\"?", MbAnswer::Ok);
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::Yes);
    // Order of the two boxes: the deletion question first, then the refresh's save question about
    // the lines still held under Alpha.
    click(d.deleteSequenceButton());
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(stored("Alpha"), QStringList({"M1|8", "M2|1", "F|1"}));
    // The list is refilled before Yes stores Alpha again, so it shows Beta first and selects it.
    EXPECT_EQ(listed(), QStringList({"Beta", "Empty", "Gamma"}));
    EXPECT_EQ(selected(), "Beta");
    EXPECT_EQ(lines(), QStringList({"M2|3"}));
}

// Alpha deleted while its changed lines cannot be saved: the list must not go back to a sequence whose
// name merely begins with "Alpha", or a Save would store Alpha's lines over it.
TEST_F(SequenceCommands, DeletingAChangedSequenceWithInvalidLinesSelectsNoOtherSequence)
{
    // A name that begins with "Alpha", so a prefix match on the deleted name would land on it.
    storeSequence("Alpha2", {{"M2", "4"}});
    CSequenceEdit& d = open();
    ASSERT_EQ(selected(), "Alpha");
    // Runs of 0 make the lines invalid, so the Yes to the save question ends in the
    // positive-number box and nothing is stored.
    typeRuns(0, "0");
    env.messageBoxes.expect("Delete Sequence \"Alpha\"?", MbAnswer::Ok);
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::Yes);
    env.messageBoxes.expect("Runs for method M1 should be a positive number", MbAnswer::Ok);
    click(d.deleteSequenceButton());
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(listed(), QStringList({"Alpha2", "Beta", "Empty", "Gamma"}));
    // Nothing is selected while the grid keeps Alpha's invalid lines, its name and its changed
    // flag.
    EXPECT_EQ(selected(), "") << "no row is equal to the deleted name";
    EXPECT_EQ(lines(), QStringList({"M1|0", "M2|1", "F|1"}));
    EXPECT_EQ(d.EditedName, "Alpha");
    EXPECT_TRUE(d.bModified);

    // Put right, Save has no name to store under; Alpha2 keeps its own line.
    typeRuns(0, "6");
    // With no row selected, Save refuses before it looks at the lines.
    env.messageBoxes.expect("No Sequence Name selected.", MbAnswer::Ok);
    click(d.saveButton());
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(stored("Alpha2"), QStringList({"M2|4"}));
    // Alpha stays deleted until something saves under its name.
    EXPECT_EQ(stored("Alpha"), QStringList({"<none>"}));

    // The lines still belong to Alpha: Close asks to save them under its name, and Yes stores it again.
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::Yes);
    // Close hides the dialog, and the hiding's refresh asks about the lines under EditedName.
    click(d.closeButton());
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(stored("Alpha"), QStringList({"M1|6", "M2|1", "F|1"}));
    EXPECT_EQ(stored("Alpha2"), QStringList({"M2|4"}));
}

TEST_F(SequenceCommands, LoadMakesASequenceCurrentOnlyWhenAllItsMethodsAreStored)
{
    struct Case {
        const char* what;
        QString sequence;
        QString box;
        bool loaded;
    };
    const Case cases[] = {
        {"all methods stored", "Alpha", "", true},
        {"a method missing", "Gamma",
         "Warning: The following Method Names for the Sequence are missing: \n- M9\n\nYou can not continue.", false},
        {"no lines", "Empty", "Error!: Please, define at least one Method.\n\nYou can not continue.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh dialog with its sequence current, so that sequence is the one
        // selected.
        dialog.reset();
        loader.loaded.clear();
        env.messageBoxes.clear();
        current.SequenceName = c.sequence;
        CSequenceEdit& d = open();
        ASSERT_EQ(selected(), c.sequence);
        // Only a refused load shows a box, and it is answered Ok.
        if (!c.box.isEmpty())
            env.messageBoxes.expect("", MbAnswer::Ok);
        click(d.loadButton());
        ASSERT_EQ(boxes(), c.box.isEmpty() ? QStringList() : QStringList({c.box}));
        if (!c.box.isEmpty()) {
            EXPECT_EQ(firstOf(env.messageBoxes.shown()).owner, &d);
        }
        EXPECT_EQ(loader.loaded, c.loaded ? QStringList({c.sequence}) : QStringList());
        // The dialog stays open exactly when the load is refused and hides once the sequence is
        // handed over.
        EXPECT_EQ(d.isVisible(), !c.loaded);
    }
}

TEST_F(SequenceCommands, LoadSavesChangedLinesFirstOrRefusesInvalidOnes)
{
    CSequenceEdit& d = open();
    changeAlpha();
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::Yes);
    click(d.loadButton());
    EXPECT_EQ(stored("Alpha"), QStringList({"M1|8", "M2|1", "F|1"}));
    EXPECT_EQ(loader.loaded, QStringList({"Alpha"}));
    EXPECT_FALSE(d.isVisible());

    // Invalid lines: nothing is loaded and the dialog hides, whose refresh asks once more.
    current.SequenceName = "Alpha";
    showActive(d);
    typeRuns(0, "0");
    env.messageBoxes.clear();
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::Yes);
    env.messageBoxes.expect("Runs for method M1 should be a positive number", MbAnswer::Ok);
    // Three boxes in this order: Yes to the save question, the invalid-runs box, then the hiding's
    // own save question, answered No so the stored M1|8 stays.
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::No);
    click(d.loadButton());
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    // Still only the first load: invalid lines hand nothing over.
    EXPECT_EQ(loader.loaded, QStringList({"Alpha"}));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(stored("Alpha"), QStringList({"M1|8", "M2|1", "F|1"}));
}

// Making the sequence current can still fail (the main frame logs it and shows "NOT LOADED" in the
// status panes); the dialog hides all the same.
TEST_F(SequenceCommands, AFailedHandOverHidesTheDialogToo)
{
    CSequenceEdit& d = open();
    // The loader reports failure for the hand-over; the dialog shows no box for it.
    loader.result = false;
    click(d.loadButton());
    EXPECT_EQ(loader.loaded, QStringList({"Alpha"}));
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_FALSE(d.isVisible());
}

TEST_F(SequenceCommands, LoadWithNothingSelectedDoesNothing)
{
    // Nothing selected: Load neither hands anything over nor hides the dialog.
    current.SequenceName = "Gone";
    CSequenceEdit& d = open();
    click(d.loadButton());
    EXPECT_TRUE(loader.loaded.isEmpty());
    EXPECT_TRUE(d.isVisible());
}

TEST_F(SequenceCommands, PrintPrintsTheSelectedSequenceAsStored)
{
    CSequenceEdit& d = open();
    changeAlpha();
    // Print reads the stored record, so the grid's unsaved M1|8 is not printed and the changed
    // flag stays set.
    click(d.printButton());
    ASSERT_EQ(printer.printed.size(), 1u);
    EXPECT_EQ(printer.printed.front().first, "Alpha");
    EXPECT_EQ(printer.printed.front().second, alphaStored);
    EXPECT_TRUE(d.bModified);

    dialog.reset();
    current.SequenceName = "Gone";
    // A rebuilt dialog with nothing selected prints nothing, so the count stays at one.
    click(open().printButton());
    EXPECT_EQ(printer.printed.size(), 1u);
}

}
