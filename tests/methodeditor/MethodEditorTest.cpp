// The "Edit Methods" dialog over a real method store: opening on the run engine's current method,
// minimising, the save question when the operator moves to another method, Save with its log line and a
// failing store, Add and Save As names, Delete, Print, Help, Cancel and Close.
#include "MethodEditorRig.h"
#include "support/Recorded.h"

#include <gtest/gtest-spi.h>
#include <gmock/gmock.h>

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Adds to the rig one seed shared by most tests here. A test calls seed() itself, so one that
// skips it starts from a store with no methods at all.
struct MethodEditor : MethodEditorRig {
    // Three methods; Gamma has a pump timetable.
    void seed()
    {
        // Beta is stored before alpha, and alpha is the only lower-case name, so the list order
        // proves a sort made without regard to case.
        storeMethod("Beta");
        storeMethod("alpha");
        // Gamma differs from the defaults in its Runtime of 20, its two-row pump timetable and its
        // flush flag, so the pages show whether Gamma or another method was loaded.
        storeMethod("Gamma", [](CMethod& m) {
            m.Runtime = "20";
            m.PumpTimeTT.texts = {"0", "5"};
            m.Pump1FlowTT.texts = {"0.5", "0.2"};
            m.Pump2FlowTT.texts = {"0.3", "0.1"};
            m.flushMethod = true;
        });
    }
};

TEST_F(MethodEditor, StartUpFillsThePagesAndEachShowingOpensOnTheCurrentMethod)
{
    seed();
    // Lower case on purpose: the stored name is "Gamma", so selecting it proves the current name
    // is matched without regard to case.
    current.name = "gamma";
    // make() does not show the dialog, and the current method counts only on showing, so start-up
    // lands on the first row, alpha.
    CMethodEdit& dialog = make();
    EXPECT_EQ(dialog.windowTitle(), "Edit Methods");
    EXPECT_FALSE(dialog.isVisible()) << "made hidden";
    // A plain code-point sort would give Beta, Gamma, alpha, because capitals sort before lower
    // case.
    EXPECT_EQ(listed(), QStringList({"alpha", "Beta", "Gamma"})) << "sorted without regard to case";
    EXPECT_EQ(selected(), "alpha") << "start-up selects the first row";
    EXPECT_EQ(dialog.EditedName, "alpha");
    EXPECT_EQ(field(MethodField::Runtime)->text(), "10");
    EXPECT_TRUE(dialog.timetableTabs()->isHidden()) << "alpha has no timetable";
    EXPECT_FALSE(dialog.flushPage()->showTimetablesBox()->isChecked());
    EXPECT_TRUE(dialog.flushPage()->showTimetablesBox()->isEnabled());
    EXPECT_TRUE(env.messageBoxes.shown().empty());

    // The first showing now selects the current method, so the pages switch from alpha to Gamma.
    open();
    EXPECT_EQ(selected(), "Gamma") << "the current method, its case ignored";
    EXPECT_EQ(dialog.EditedName, "Gamma");
    EXPECT_EQ(field(MethodField::Runtime)->text(), "20");
    EXPECT_TRUE(dialog.flushPage()->flushMethodBox()->isChecked());
    EXPECT_TRUE(dialog.timetableTabs()->isVisible());
    EXPECT_TRUE(dialog.flushPage()->showTimetablesBox()->isChecked());
    EXPECT_FALSE(dialog.flushPage()->showTimetablesBox()->isEnabled());
    // Each row joins the three timetable lists at one index: row 0 is time "0", pump 1 "0.5", pump
    // 2 "0.3", and row 1 is "5", "0.2", "0.1".
    EXPECT_EQ(dialog.pumpsPage()->rows(), (QList<QStringList> {{"0", "0.5", "0.3"}, {"5", "0.2", "0.1"}}));
    EXPECT_TRUE(dialog.statusLine()->isVisible());
    EXPECT_EQ(dialog.statusLine()->text(), "");
    EXPECT_FALSE(dialog.IsModified());

    // The current method is not listed: no row, empty pages, and Save has no name.
    dialog.hide();
    // A name that is not in the list: no row can match it, so the pages stay empty and EditedName
    // is empty.
    current.name = "Deleted";
    open();
    EXPECT_EQ(dialog.selectedRow(), -1);
    EXPECT_EQ(dialog.EditedName, "");
    EXPECT_EQ(field(MethodField::Runtime)->text(), "");
    EXPECT_EQ(dialog.pumpsPage()->rows(), QList<QStringList> {});
    EXPECT_FALSE(dialog.statusLine()->isVisible());
    // Save without a selected row warns and stores nothing. The box is owned by the dialog, not by
    // a page.
    env.messageBoxes.expect("No Method Name selected.", MbAnswer::Ok);
    dialog.saveButton()->click();
    EXPECT_EQ(lastBox().caption, "Warning");
    EXPECT_EQ(lastBox().text, "No Method Name selected.");
    EXPECT_EQ(lastBox().owner, &dialog);

    // No current method: the first row.
    dialog.hide();
    // An empty current name falls back to the first row, as at start-up.
    current.name.clear();
    open();
    EXPECT_EQ(selected(), "alpha");
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

// Minimising and restoring the window are no showing or hiding the operator asked for: the edits stay.
TEST_F(MethodEditor, MinimisingKeepsTheUnsavedEdits)
{
    seed();
    current.name = "Beta";
    CMethodEdit& dialog = open();
    type(MethodField::Runtime, "25");
    ASSERT_TRUE(dialog.IsModified());
    // A method stored meanwhile shows only when the list is filled again.
    storeMethod("Delta");

    // processEvents after each state change delivers the window-state events before the checks
    // below read the pages.
    dialog.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    dialog.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_EQ(field(MethodField::Runtime)->text(), "25");
    EXPECT_TRUE(dialog.IsModified());
    EXPECT_EQ(selected(), "Beta");
    // Delta was stored after the showing, and the list is filled again only on the next open, so
    // it is missing here.
    EXPECT_EQ(listed(), QStringList({"alpha", "Beta", "Gamma"})) << "not filled again";
    EXPECT_TRUE(env.messageBoxes.shown().empty());

    // An explicit hiding drops them without a question, and the next showing reloads.
    dialog.hide();
    // The stored Runtime of 10 is back as soon as hide() returns, before any new showing.
    EXPECT_EQ(field(MethodField::Runtime)->text(), "10");
    EXPECT_FALSE(dialog.IsModified());
    open();
    // The reopening fills the list again, and Delta now sorts between Beta and Gamma.
    EXPECT_EQ(listed(), QStringList({"alpha", "Beta", "Delta", "Gamma"}));
    EXPECT_EQ(stored("Beta").Runtime, "10");
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

TEST_F(MethodEditor, MovingToAnotherMethodAsksToSaveTheChanges)
{
    // Each case gives the answer to the save question, the Runtime typed before the move, whether
    // alpha ends up stored with it, and the warning expected when the save check fails.
    struct Case {
        const char* what;
        MbAnswer answer;
        QString runtime;
        bool saved;
        QString warning; // the box after a failed save check
    };
    const Case cases[] = {
        {"Yes with valid values", MbAnswer::Yes, "20", true, ""},
        {"Yes with invalid values", MbAnswer::Yes, "x", false,
         "Can not save changes: \n- Runtime should be a positive number.\n"},
        {"No", MbAnswer::No, "20", false, ""},
    };
    // Each case builds a fresh dialog and seeds again. The seeding stores alpha back with Runtime
    // 10, which the first case changed to 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.reset();
        seed();
        env.messageBoxes.clear();
        // Read after the seeding, because storeMethod journals a save of its own. The count then
        // covers only saves made by the dialog.
        const int journalledBefore = savesJournalled();
        logLines.lines.clear();
        current.name = "alpha";
        CMethodEdit& dialog = open();
        // "x" is not a positive number, so the Yes case with invalid values fails the save check.
        type(MethodField::Runtime, c.runtime);

        // Boxes are expected in order: the save question first, then the warning when the save
        // fails.
        env.messageBoxes.expect("Save all changes to \"alpha\"?", c.answer);
        if (!c.warning.isEmpty())
            env.messageBoxes.expect(c.warning, MbAnswer::Ok);
        // The operator clicks another method.
        const QListWidgetItem* beta = firstOf(dialog.methodList()->findItems("Beta", Qt::MatchExactly));
        // A real mouse click at the centre of Beta's row, so the move goes through the list's
        // click handling and not through setCurrentItem.
        QTest::mouseClick(dialog.methodList()->viewport(), Qt::LeftButton, {},
                          dialog.methodList()->visualItemRect(beta).center());

        ASSERT_GE(env.messageBoxes.shown().size(), 1u);
        // The save question is the first box shown, whether or not a warning follows it.
        const MessageBoxRequest& question = env.messageBoxes.shown().front();
        EXPECT_EQ(question.caption, "Please, confirm");
        EXPECT_EQ(question.buttons, MbButtons::YesNo);
        EXPECT_EQ(question.defaultButton, MbAnswer::Yes);
        EXPECT_EQ(question.owner, &dialog);
        EXPECT_EQ(env.messageBoxes.pending(), 0);

        // Only a save that passes its check writes the typed Runtime. Otherwise alpha keeps the 10
        // from the seed.
        EXPECT_EQ(stored("alpha").Runtime, c.saved ? c.runtime : QString("10"));
        EXPECT_EQ(savesJournalled(), journalledBefore + (c.saved ? 1 : 0));
        if (c.saved)
            EXPECT_THAT(logLines.lines.join("\n").toStdString(),
                        HasSubstr("#EditMethods: SaveMethod(success): alpha|RunTime 20|"));
        else
            EXPECT_FALSE(logLines.lines.join("\n").contains("SaveMethod(")) << "nothing was saved";
        // Both Yes with valid values and No complete the move: Beta is loaded from the store and
        // nothing is left changed.
        if (c.warning.isEmpty()) {
            EXPECT_EQ(selected(), "Beta");
            EXPECT_EQ(dialog.EditedName, "Beta");
            EXPECT_EQ(field(MethodField::Runtime)->text(), "10");
            EXPECT_FALSE(dialog.IsModified());
        } else {
            EXPECT_EQ(lastBox().caption, "Warning");
            EXPECT_EQ(lastBox().text, c.warning);
            // A failed save cancels the move, so the operator's values remain on the page to be
            // corrected.
            EXPECT_EQ(selected(), "alpha") << "the edited method stays selected";
            EXPECT_EQ(dialog.EditedName, "alpha");
            EXPECT_EQ(field(MethodField::Runtime)->text(), "x") << "with the operator's values";
            EXPECT_TRUE(dialog.IsModified());
        }
    }
}

TEST_F(MethodEditor, SaveStoresWhatWasTypedAndLogsOneLine)
{
    storeMethod("Amino 1");
    current.name = "Amino 1";
    CMethodEdit& dialog = open();
    // The spaces around OPA are kept on save; the log below shows them as two spaces after the
    // label.
    type(MethodField::Reagent1D, " OPA ");
    dialog.flushPage()->flushMethodBox()->setChecked(true);
    // The middle row is fully blank. The store drops it, but the log still lists it as a run of
    // empty fields.
    dialog.pumpsPage()->setRows({{"0", "0.5", "0.3"}, {"", "", ""}, {"5", "0.2", "0.1"}});
    dialog.columnPage()->setRows({{"0", "40"}});

    dialog.saveButton()->click();
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    // The flush flag is logged as "flush:1". Each timetable follows under its own heading, the
    // pump table first and then the column temperature table.
    EXPECT_EQ(logLines.lines.filter("#EditMethods").join("\n"),
              "#EditMethods: SaveMethod(success): Amino 1|RunTime 10|Equil 5|P1 0.5|P2 0.3|Col T 40|Col D C18|"
              "Reactor T 100|Reactor D 0.5|Reagent1  OPA |Reagent2 Borate|flush:1||flow rate TT||0|0.5|0.3||||||"
              "5|0.2|0.1||Col Temp TT||0|40||");
    EXPECT_EQ(dialog.statusLine()->text(), "Method \"Amino 1\" saved");
    EXPECT_TRUE(dialog.statusLine()->isVisible());
    EXPECT_EQ(selected(), "Amino 1");
    EXPECT_FALSE(dialog.IsModified());

    const CMethod back = stored("Amino 1");
    EXPECT_EQ(back.Reagent1D, " OPA ") << "texts are stored as typed";
    EXPECT_TRUE(back.flushMethod);
    EXPECT_FALSE(back.powerCoolingMethod);
    EXPECT_EQ(back.PumpTimeTT.texts, (QStringList {"0", "5"})) << "a row without a time is not stored";
    EXPECT_EQ(back.Pump2FlowTT.texts, (QStringList {"0.3", "0.1"}));
    EXPECT_EQ(back.ColumnTempTT.texts, (QStringList {"40"}));
    // Two: one save journalled by storeMethod when it stored Amino 1, plus the dialog's own save.
    EXPECT_EQ(savesJournalled(), 2);
}

TEST_F(MethodEditor, SaveRefusesInvalidValues)
{
    seed();
    current.name = "alpha";
    CMethodEdit& dialog = open();
    type(MethodField::EquilTime, "61");
    type(MethodField::Pump2Flow, "");
    const int journalledBefore = savesJournalled();
    // The exact text of this box is checked below through lastBox().
    env.messageBoxes.expect("", MbAnswer::Ok);
    dialog.saveButton()->click();
    EXPECT_EQ(lastBox().caption, "Warning");
    // Every failing field is listed in one box, Equilibration time before Pump2 flow rate.
    EXPECT_EQ(lastBox().text, "Please, correct the following errors in your submission:\n"
                              "- Equilibration time should be between 1 and 60 minutes.\n"
                              "- Pump2 flow rate should be defined.\n");
    EXPECT_EQ(dialog.statusLine()->text(), "Method \"alpha\" not saved");
    EXPECT_EQ(stored("alpha").EquilTime, "5");
    EXPECT_EQ(savesJournalled(), journalledBefore);
    // A failed check writes no log line, while a failed store writes a "failed" line (see the next
    // test).
    EXPECT_TRUE(logLines.lines.filter("#EditMethods").isEmpty());
    EXPECT_TRUE(dialog.IsModified());
}

TEST_F(MethodEditor, AFailingStoreKeepsTheChangesUnsaved)
{
    seed();
    current.name = "alpha";
    CMethodEdit& dialog = open();
    type(MethodField::Runtime, "30");
    const int journalledBefore = savesJournalled();

    // Sets the store's first write to fail. The setting is put back to 0 right after the click.
    env.registry.failNthWrite(1);
    env.messageBoxes.expect("Error while saving to registry.", MbAnswer::Ok);
    dialog.saveButton()->click();
    env.registry.failNthWrite(0);
    EXPECT_EQ(lastBox().caption, "Warning");
    EXPECT_EQ(lastBox().text, "Error while saving to registry.");
    EXPECT_EQ(dialog.statusLine()->text(), "Method \"alpha\" not saved");
    // The log line is written with "failed" and the values the operator typed, although nothing
    // reached the store.
    EXPECT_THAT(logLines.lines.filter("#EditMethods").join("\n").toStdString(),
                StartsWith("#EditMethods: SaveMethod(failed): alpha|RunTime 30|"));
    // A failing first write leaves the stored alpha untouched: its Runtime is still 10.
    EXPECT_EQ(stored("alpha").Runtime, "10") << "the stored method is whole";
    EXPECT_EQ(savesJournalled(), journalledBefore);
    EXPECT_TRUE(dialog.IsModified());

    // The save question of a move to another method meets the same failure.
    env.registry.failNthWrite(1);
    env.messageBoxes.expect("Save all changes to \"alpha\"?", MbAnswer::Yes);
    env.messageBoxes.expect("", MbAnswer::Ok);
    choose("Beta");
    env.registry.failNthWrite(0);
    // On a move, the store's error is shown after the prefix "Can not save changes: \n", and the
    // move does not happen.
    EXPECT_EQ(lastBox().text, "Can not save changes: \nError while saving to registry.");
    EXPECT_EQ(selected(), "alpha");
    EXPECT_EQ(field(MethodField::Runtime)->text(), "30");
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

TEST_F(MethodEditor, AddRefusesExistingAndUnusableNames)
{
    seed();
    current.name = "alpha";
    CMethodEdit& dialog = open();
    const QStringList before = storedNames();
    struct Case {
        QString name;
        QString box;
        QString caption;
    };
    // Each case gives a name typed into the prompt, the box it must raise and that box's caption.
    const Case cases[] = {
        {"ALPHA", "Method Name \"ALPHA\" already exist. Please, pick another one.", "Error"},
        {"", "Please, enter Method name.", "Warning"},
        {"   ", "Please, enter Method name.", "Warning"},
        {"new\\one", "Method Name \"new\\one\" can not be used", "Error"},
        // A sequence line keeps the name as a text, which the store reads back up to 199 characters.
        {QString(200, QChar('n')), "Method Name \"" + QString(200, QChar('n')) + "\" can not be used: a name may not hold "
                                   "\"\\\" or be longer than 199 characters. Please, pick another one.", "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // One queued answer per case; the Add click below takes it.
        prompt.answer(c.name);
        env.messageBoxes.expect(c.box, MbAnswer::Ok);
        dialog.addButton()->click();
        EXPECT_EQ(lastBox().caption, c.caption);
        EXPECT_EQ(lastBox().owner, &dialog);
        EXPECT_EQ(storedNames(), before);
        EXPECT_EQ(selected(), "alpha");
        // A refused name neither changes the selection nor counts as a change.
        EXPECT_FALSE(dialog.IsModified());
    }
    // A cancelled prompt ends Add with no box at all. The count of prompts below is the five cases
    // plus this one.
    prompt.cancel();
    dialog.addButton()->click();
    EXPECT_EQ(storedNames(), before);
    ASSERT_EQ(prompt.asked().size(), 6u);
    EXPECT_EQ(prompt.asked().front().label, "Method Name:");
    EXPECT_EQ(prompt.asked().front().title, "Add Method Name");
    EXPECT_EQ(prompt.asked().front().owner, &dialog);
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

TEST_F(MethodEditor, AnAddedMethodIsSelectedAndCountsAsChanged)
{
    seed();
    current.name = "Beta";
    CMethodEdit& dialog = open();
    prompt.answer("Delta");
    dialog.addButton()->click();
    EXPECT_EQ(listed(), QStringList({"alpha", "Beta", "Delta", "Gamma"}));
    EXPECT_EQ(selected(), "Delta");
    EXPECT_EQ(dialog.EditedName, "Delta");
    // A new method starts with empty fields, and the status line and the journal both name it.
    EXPECT_EQ(field(MethodField::Runtime)->text(), "");
    EXPECT_TRUE(dialog.IsModified());
    EXPECT_EQ(dialog.statusLine()->text(), "Method \"Delta\" added");
    EXPECT_TRUE(journalText().contains(journalled("Delta")));

    // Moving on asks to save the empty method, which fails its checks and stays selected.
    env.messageBoxes.expect("Save all changes to \"Delta\"?", MbAnswer::Yes);
    env.messageBoxes.expect("", MbAnswer::Ok);
    choose("alpha");
    // With empty fields the Runtime check fails first. The move is refused, so Delta stays
    // selected.
    EXPECT_THAT(lastBox().text.toStdString(), StartsWith("Can not save changes: \n- Runtime should be a positive number.\n"));
    EXPECT_EQ(selected(), "Delta");
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

// On a fresh installation the methods key does not exist: the first Add makes it; a store that fails
// is told, and nothing counts as added.
TEST_F(MethodEditor, AddWorksOnAFreshInstallationAndTellsAFailure)
{
    // No seed: the store holds no methods key, and nothing can be selected.
    CMethodEdit& dialog = open();
    EXPECT_EQ(listed(), QStringList {});
    EXPECT_EQ(dialog.selectedRow(), -1);
    prompt.answer("First");
    dialog.addButton()->click();
    EXPECT_EQ(storedNames(), QStringList {"First"});
    EXPECT_EQ(listed(), QStringList {"First"});
    EXPECT_EQ(selected(), "First");
    EXPECT_TRUE(dialog.IsModified());
    EXPECT_TRUE(env.messageBoxes.shown().empty());

    // The flag is cleared so that the failed Add below can show it changes nothing.
    dialog.ClearModified();
    // The first write of the second Add fails; the box names the method that could not be added.
    env.registry.failNthWrite(1);
    prompt.answer("Second");
    env.messageBoxes.expect("Can't Add Method Second!", MbAnswer::Ok);
    dialog.addButton()->click();
    env.registry.failNthWrite(0);
    EXPECT_EQ(storedNames(), QStringList {"First"});
    EXPECT_EQ(listed(), QStringList {"First"});
    EXPECT_EQ(selected(), "First");
    EXPECT_FALSE(dialog.IsModified()) << "nothing was added";
    EXPECT_EQ(dialog.statusLine()->text(), "");
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

TEST_F(MethodEditor, SaveAsStoresThePagesUnderANewName)
{
    seed();
    current.name = "alpha";
    CMethodEdit& dialog = open();
    type(MethodField::Runtime, "20");
    // An empty name asks again.
    prompt.answer("");
    prompt.answer("Copy");
    dialog.saveAsButton()->click();
    ASSERT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(prompt.asked().front().label, "Save As Method");
    EXPECT_EQ(prompt.asked().front().title, "New Method Name:");
    EXPECT_EQ(prompt.asked().front().owner, &dialog);
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(stored("Copy").Runtime, "20");
    // Save As writes only the new name; the edited method keeps its stored values.
    EXPECT_EQ(stored("alpha").Runtime, "10") << "the edited method keeps its stored values";
    EXPECT_EQ(listed(), QStringList({"alpha", "Beta", "Copy", "Gamma"}));
    EXPECT_EQ(selected(), "Copy");
    EXPECT_EQ(dialog.EditedName, "Copy");
    EXPECT_EQ(field(MethodField::Runtime)->text(), "20");
    // After Save As the dialog edits Copy, whose stored values now match the page, so nothing
    // counts as changed.
    EXPECT_FALSE(dialog.IsModified());
    EXPECT_EQ(dialog.statusLine()->text(), "Method \"Copy\" added");
    EXPECT_THAT(logLines.lines.filter("#EditMethods").join("\n").toStdString(),
                StartsWith("#EditMethods: SaveMethod(success): Copy|RunTime 20|"));

    // Invalid values: no name is asked.
    type(MethodField::ColumnT, "80");
    env.messageBoxes.expect("Please, correct the following errors in your submission:\n- Column Temperature", MbAnswer::Ok);
    dialog.saveAsButton()->click();
    // Still two: the failed check ended Save As before the prompt.
    EXPECT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(env.messageBoxes.pending(), 0);
}

TEST_F(MethodEditor, SaveAsAnExistingNameAsksToOverwrite)
{
    seed();
    current.name = "Beta";
    CMethodEdit& dialog = open();
    type(MethodField::ReactorT, "120");
    // Another case of a listed name: No asks again, Cancel ends without saving.
    prompt.answer("ALPHA");
    env.messageBoxes.expect("Method Name \"ALPHA\" already exist. Overwrite?", MbAnswer::No);
    prompt.cancel();
    env.messageBoxes.expect("Save all changes to \"Beta\"?", MbAnswer::No);
    dialog.saveAsButton()->click();
    // The overwrite box is the first shown; its default is No, and Cancel is also offered.
    const MessageBoxRequest overwrite = firstOf(env.messageBoxes.shown());
    EXPECT_EQ(overwrite.caption, "Warning");
    EXPECT_EQ(overwrite.buttons, MbButtons::YesNoCancel);
    EXPECT_EQ(overwrite.defaultButton, MbAnswer::No);
    EXPECT_EQ(overwrite.owner, &dialog);
    EXPECT_EQ(stored("alpha").ReactorT, "100");
    EXPECT_EQ(selected(), "Beta");

    // Yes replaces it, under the name as now typed.
    type(MethodField::ReactorT, "120");
    env.messageBoxes.clear();
    prompt.answer("ALPHA");
    env.messageBoxes.expect("Method Name \"ALPHA\" already exist. Overwrite?", MbAnswer::Yes);
    dialog.saveAsButton()->click();
    // The replaced method is stored under the name as now typed, ALPHA, and alpha is gone.
    EXPECT_EQ(storedNames(), QStringList({"ALPHA", "Beta", "Gamma"}));
    EXPECT_EQ(stored("ALPHA").ReactorT, "120");
    // Save As never writes the edited method, so Beta keeps its ReactorT of 100.
    EXPECT_EQ(stored("Beta").ReactorT, "100");
    EXPECT_EQ(selected(), "ALPHA");
    EXPECT_EQ(dialog.statusLine()->text(), "Method \"ALPHA\" replaced");
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(prompt.pending(), 0);
}

// A Save As that never gets a name would ask forever; the scripted prompt run dry fails the test and
// cancels, which ends the command.
TEST_F(MethodEditor, SaveAsEndsWhenThePromptRunsDry)
{
    seed();
    CMethodEdit& dialog = open();
    prompt.answer("");
    ::testing::TestPartResultArray failures;
    {
        // The fake reporter captures the failure the dry prompt reports, so this test can count it
        // rather than fail on it.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        dialog.saveAsButton()->click();
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_THAT(failures.GetTestPartResult(0).message(), HasSubstr("unexpected text prompt"));
    // Two prompts: the queued empty answer and the dry one that cancels.
    EXPECT_EQ(prompt.asked().size(), 2u);
    EXPECT_EQ(storedNames(), QStringList({"alpha", "Beta", "Gamma"}));
}

// Whichever of the first writes of the save fails, for a new name and for one that replaces a method.
TEST_F(MethodEditor, AFailedSaveAsEndsTheCommandWithTheValuesKept)
{
    struct Case {
        const char* what;
        QString name;
        bool overwrite;
    };
    // A new name and a name that replaces Gamma, each with one of its first four writes made to
    // fail.
    const Case cases[] = {{"a new name", "Copy", false}, {"an existing name", "Gamma", true}};
    for (const Case& c : cases) {
        for (int failingWrite = 1; failingWrite <= 4; ++failingWrite) {
            SCOPED_TRACE(std::string(c.what) + ", write " + std::to_string(failingWrite) + " fails");
            // Each round starts from a fresh dialog and a freshly seeded store, so an earlier
            // round leaves nothing behind.
            editor.reset();
            seed();
            env.messageBoxes.clear();
            logLines.lines.clear();
            current.name = "alpha";
            CMethodEdit& dialog = open();
            type(MethodField::Runtime, "15");
            const int journalledBefore = savesJournalled();

            prompt.answer(c.name);
            // For the replacing name, the overwrite question comes before the error box.
            if (c.overwrite)
                env.messageBoxes.expect("already exist. Overwrite?", MbAnswer::Yes);
            env.messageBoxes.expect("", MbAnswer::Ok);
            env.registry.failNthWrite(failingWrite);
            dialog.saveAsButton()->click();
            env.registry.failNthWrite(0);

            EXPECT_EQ(lastBox().caption, "Warning");
            EXPECT_EQ(lastBox().text, "Error while saving to registry.");
            EXPECT_EQ(env.messageBoxes.pending(), 0) << "no save question: the command ends without the refresh";
            EXPECT_EQ(storedNames(), QStringList({"alpha", "Beta", "Gamma"}));
            // Even a failure in a later write leaves the method that was to be replaced with its
            // old Runtime and timetable.
            EXPECT_EQ(stored("Gamma").Runtime, "20") << "a method that was to be replaced is still whole";
            EXPECT_EQ(stored("Gamma").PumpTimeTT.texts, (QStringList {"0", "5"}));
            EXPECT_EQ(listed(), QStringList({"alpha", "Beta", "Gamma"}));
            EXPECT_EQ(selected(), "alpha");
            EXPECT_EQ(dialog.EditedName, "alpha");
            EXPECT_EQ(field(MethodField::Runtime)->text(), "15");
            EXPECT_TRUE(dialog.IsModified());
            EXPECT_EQ(savesJournalled(), journalledBefore);
            // The failed save is logged under the new name, not under alpha.
            EXPECT_THAT(logLines.lines.filter("#EditMethods").join("\n").toStdString(),
                        StartsWith(("#EditMethods: SaveMethod(failed): " + c.name + "|RunTime 15|").toStdString()));
            EXPECT_EQ(prompt.pending(), 0);
        }
    }
}

TEST_F(MethodEditor, DeleteAsksAndThenRefreshes)
{
    seed();
    current.name = "alpha";
    CMethodEdit& dialog = open();
    type(MethodField::Runtime, "12");

    // Cancel still runs the refresh, with its save question.
    env.messageBoxes.expect("Delete Method \"alpha\"?", MbAnswer::Cancel);
    env.messageBoxes.expect("Save all changes to \"alpha\"?", MbAnswer::No);
    dialog.deleteButton()->click();
    const MessageBoxRequest confirm = firstOf(env.messageBoxes.shown());
    EXPECT_EQ(confirm.caption, "Please, confirm");
    EXPECT_EQ(confirm.buttons, MbButtons::OkCancel);
    EXPECT_EQ(storedNames(), QStringList({"alpha", "Beta", "Gamma"}));
    EXPECT_EQ(field(MethodField::Runtime)->text(), "10");

    // After the deletion the unsaved changes may be stored again under the deleted name.
    type(MethodField::Runtime, "12");
    // Ok deletes alpha. The refresh then asks to save the change, and Yes stores alpha again with
    // Runtime 12.
    env.messageBoxes.expect("Delete Method \"alpha\"?", MbAnswer::Ok);
    env.messageBoxes.expect("Save all changes to \"alpha\"?", MbAnswer::Yes);
    dialog.deleteButton()->click();
    EXPECT_EQ(stored("alpha").Runtime, "12");
    // The list was filled while alpha was deleted, so it lacks alpha even though the save put
    // alpha back in the store.
    EXPECT_EQ(listed(), QStringList({"Beta", "Gamma"})) << "the list was filled before the save";
    EXPECT_EQ(selected(), "Beta");

    // No save question here: after the refresh, Beta was loaded unchanged.
    choose("Gamma");
    env.messageBoxes.expect("Delete Method \"Gamma\"?", MbAnswer::Ok);
    dialog.deleteButton()->click();
    EXPECT_EQ(storedNames(), QStringList({"alpha", "Beta"}));
    EXPECT_EQ(listed(), QStringList({"alpha", "Beta"}));
    // Filling the list after Gamma's deletion picks up the restored alpha, and the first row is
    // selected.
    EXPECT_EQ(selected(), "alpha");
    EXPECT_EQ(dialog.statusLine()->text(), "Method \"Gamma\" deleted.");
    EXPECT_EQ(env.messageBoxes.pending(), 0);

    // Nothing selected: nothing asked.
    dialog.hide();
    current.name = "Gone";
    open();
    // No selected row: Delete asks nothing and deletes nothing.
    dialog.deleteButton()->click();
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(storedNames(), QStringList({"alpha", "Beta"}));
}

TEST_F(MethodEditor, PrintPrintsTheSelectedMethodAsStored)
{
    seed();
    current.name = "Gamma";
    CMethodEdit& dialog = open();
    type(MethodField::Runtime, "99");
    dialog.printButton()->click();
    ASSERT_EQ(printer.printed.size(), 1u);
    EXPECT_EQ(printer.printed[0].name, "Gamma");
    // Print reads the method from the store, so the unsaved 99 on the page is not printed.
    EXPECT_EQ(printer.printed[0].runtime, "20") << "not the unsaved value of the page";

    dialog.hide();
    current.name = "Gone";
    open();
    dialog.printButton()->click();
    EXPECT_EQ(printer.printed.size(), 1u) << "no row selected, nothing printed";

    dialog.helpButton()->click();
    EXPECT_EQ(env.help.opened, 1);
}

TEST_F(MethodEditor, CancelAndCloseDropTheChangesAndHide)
{
    seed();
    current.name = "Beta";
    // Three ways to hide the dialog, each run on the same dialog, since open() makes it only once.
    for (const char* button : {"Cancel", "Close", "Esc"}) {
        SCOPED_TRACE(button);
        CMethodEdit& dialog = open();
        type(MethodField::Runtime, "33");
        // The operator may have moved on: each showing opens on the current method.
        env.messageBoxes.expect("Save all changes to \"Beta\"?", MbAnswer::No);
        choose("Gamma");
        type(MethodField::Runtime, "34");
        ASSERT_EQ(env.messageBoxes.pending(), 0);
        if (QString(button) == "Cancel")
            dialog.cancelButton()->click();
        else if (QString(button) == "Close")
            dialog.closeButton()->click();
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        // Hiding already puts the selection back on the current method, Beta, and reloads its
        // stored values.
        EXPECT_EQ(selected(), "Beta");
        EXPECT_EQ(field(MethodField::Runtime)->text(), "10");
        EXPECT_FALSE(dialog.IsModified());
        // Gamma's unsaved 34 was dropped: its stored Runtime is still 20.
        EXPECT_EQ(stored("Gamma").Runtime, "20");
        // Cleared so that the next round's lastBox and pending checks see only its own boxes.
        env.messageBoxes.clear();
    }
}

// The store reads texts back with room for 200 characters: a field takes no more than it can read.
TEST_F(MethodEditor, TextFieldsTakeWhatTheStoreCanReadBack)
{
    seed();
    current.name = "alpha";
    CMethodEdit& dialog = open();
    const QString longText(250, QChar('r'));
    // Runs over every settings field by index, up to MethodFieldCount.
    for (int i = 0; i < MethodFieldCount; ++i)
        EXPECT_EQ(field(static_cast<MethodField>(i))->maxLength(), 199) << i;
    type(MethodField::Reagent2D, longText);
    // Of the 250 typed characters, the field keeps the first 199.
    EXPECT_EQ(field(MethodField::Reagent2D)->text(), longText.left(199));
    dialog.saveButton()->click();
    EXPECT_EQ(stored("alpha").Reagent2D, longText.left(199)) << "read back as saved";
}

// alpha deleted while its changed values cannot be saved: the list must not go back to a method whose
// name merely begins with "alpha", or a Save would store alpha's values over it.
TEST_F(MethodEditor, DeletingAChangedMethodWithInvalidValuesSelectsNoOtherMethod)
{
    storeMethod("alpha");
    // alpha2 begins with alpha's name, and its Runtime of 25 shows whether a save ever lands on
    // it.
    storeMethod("alpha2", [](CMethod& m) { m.Runtime = "25"; });
    storeMethod("Beta");
    current.name = "alpha";
    CMethodEdit& dialog = open();
    ASSERT_EQ(selected(), "alpha");
    // 0 is not a positive number, so the save that follows the deletion fails its check.
    type(MethodField::Runtime, "0");
    env.messageBoxes.expect("Delete Method \"alpha\"?", MbAnswer::Ok);
    env.messageBoxes.expect("Save all changes to \"alpha\"?", MbAnswer::Yes);
    // The three boxes come in order: confirm the deletion, the save question, then the failed
    // check.
    env.messageBoxes.expect("Can not save changes: \n- Runtime should be a positive number.\n", MbAnswer::Ok);
    dialog.deleteButton()->click();
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(listed(), QStringList({"alpha2", "Beta"}));
    // The deleted name matches no row exactly, so no row is selected, although EditedName and the
    // page still hold alpha's edit.
    EXPECT_EQ(selected(), "") << "no row is equal to the deleted name";
    EXPECT_EQ(dialog.EditedName, "alpha");
    EXPECT_EQ(field(MethodField::Runtime)->text(), "0");
    EXPECT_TRUE(dialog.IsModified());

    // Put right, Save has no name to store under; alpha2 keeps its own values.
    type(MethodField::Runtime, "12");
    // With no row selected, Save refuses for lack of a name, even now that the values pass their
    // checks.
    env.messageBoxes.expect("No Method Name selected.", MbAnswer::Ok);
    dialog.saveButton()->click();
    EXPECT_EQ(env.messageBoxes.pending(), 0);
    EXPECT_EQ(stored("alpha2").Runtime, "25");
    EXPECT_EQ(storedNames(), QStringList({"alpha2", "Beta"}));
    EXPECT_FALSE(logLines.lines.join("\n").contains("SaveMethod(")) << "nothing was saved";
}

} // namespace
