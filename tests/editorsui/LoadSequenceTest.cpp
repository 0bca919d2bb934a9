// The Load Sequence dialog over a real sequence and method store: the sorted list with the first name
// selected, Load by button, Enter and double click, and the refusals (missing methods, no lines) in boxes
// modal to the dialog.
#include "WidgetTestSupport.h"

#include "../records/StoreFixture.h"

#include "editors/ui/CLoadSequence.h"
#include "records/CMethod.h"
#include "records/CMethodRegistry.h"
#include "records/CSequence.h"
#include "records/CSequenceRegistry.h"
#include "support/FakeSequenceLoader.h"
#include "support/Recorded.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// Each test gets its own store from StoreFixture. seed() fills it with one sequence for each
// outcome the dialog distinguishes: loadable ("daily", "Zeta"), missing methods ("Éclair") and no
// lines ("blank").
struct LoadSequence : StoreFixture {
    LoadSequence()
    {
        // Collated as a sorted list box; the registry alone would put "Éclair" last.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // savedLocale is a member, so it was built from the default locale before the constructor body
    // replaced it. Restoring it here keeps the US English collation from leaking into later tests.
    ~LoadSequence() override { QLocale::setDefault(savedLocale); }

    // Clear() resets the record so that only the name is set. An ASSERT_TRUE inside a void helper
    // ends only the helper; the calling test goes on and reports the failure.
    void storeMethod(const QString& name)
    {
        CMethod method;
        method.Clear();
        method.MethodName = name;
        ASSERT_TRUE(CMethodRegistry(env.services, configuration, journal).StoreMethodRecord(method));
    }
    void storeSequence(const QString& name, const QStringList& methods)
    {
        CSequence sequence;
        sequence.SequenceName = name;
        // MethodNames and RepeatTexts are kept as parallel lists, with one repeat text for each
        // method line.
        for (const QString& m : methods) {
            sequence.MethodNames << m;
            sequence.RepeatTexts << "1";
        }
        ASSERT_TRUE(CSequenceRegistry(env.services, configuration, journal).StoreSequenceRecord(sequence));
    }
    void seed()
    {
        storeMethod("M1");
        storeMethod("M2");
        storeSequence("daily", {"M1", "M2"});
        storeSequence("Zeta", {"M1"});
        // M9 is never stored and appears twice, so the missing-methods warning must list it twice
        // and leave out M1, which exists.
        storeSequence("Éclair", {"M9", "M1", "M9"});
        // A sequence made by the editor's Create and never given lines.
        ASSERT_TRUE(CSequenceRegistry(env.services, configuration, journal).AddSequenceKey("blank"));
    }
    // Names come in display order, top row first, so comparisons check the dialog's sorting rather
    // than the store's.
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < dialog.sequenceList()->count(); ++i)
            names << dialog.sequenceList()->item(i)->text();
        return names;
    }
    void select(const QString& name)
    {
        // Exactly one match is required, so a misspelt or duplicated name fails here instead of
        // leaving the old row current.
        const auto found = dialog.sequenceList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        dialog.sequenceList()->setCurrentItem(found.front());
    }

    QLocale savedLocale;
    // Records each name handed over for loading; its result field decides whether the hand-over
    // reports success.
    FakeSequenceLoader loader;
    // Members are built in declaration order, so loader exists before the dialog is given it.
    CLoadSequence dialog {env.services, configuration, journal, loader};
};

TEST_F(LoadSequence, ListsTheSequencesSortedWithTheFirstSelected)
{
    seed();
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    // A plain code-unit comparison would give "Zeta", "blank", "daily", "Éclair": capitals sort
    // before lower case and "É" after all ASCII letters. The locale-aware order ignores case and
    // the accent.
    EXPECT_EQ(listed(), QStringList({"blank", "daily", "Éclair", "Zeta"}));
    ASSERT_EQ(dialog.sequenceList()->selectedItems().size(), 1);
    EXPECT_EQ(dialog.sequenceList()->selectedItems().front()->text(), "blank");
    EXPECT_TRUE(dialog.loadButton()->isDefault());

    // Every showing reads the store again.
    dialog.hide();
    // "alpha" sorts before "blank", so it becomes both the first row and the selected one. This
    // shows the selection is also reset at each showing.
    storeSequence("alpha", {"M1"});
    showActive(dialog);
    EXPECT_EQ(firstOf(listed()), "alpha");
    EXPECT_EQ(dialog.sequenceList()->selectedItems().front()->text(), "alpha");
}

TEST_F(LoadSequence, ASequenceWhoseMethodsAllExistIsMadeCurrent)
{
    seed();
    showActive(dialog);
    select("daily");
    QTest::mouseClick(dialog.loadButton(), Qt::LeftButton);
    // Exactly one hand-over and no box: a sequence whose methods all exist loads without
    // questions.
    EXPECT_EQ(loader.loaded, QStringList({"daily"}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
}

TEST_F(LoadSequence, EnterAndADoubleClickLoadToo)
{
    storeMethod("M1");
    storeSequence("daily", {"M1"});
    storeSequence("weekly", {"M1"});
    showActive(dialog);
    // Enter in the list presses Load, the default button.
    dialog.sequenceList()->setFocus();
    // The first sorted row, "daily", is current after showing, so Enter loads it without the test
    // selecting anything.
    QTest::keyClick(dialog.sequenceList(), Qt::Key_Return);
    EXPECT_EQ(loader.loaded, QStringList({"daily"}));
    EXPECT_FALSE(dialog.isVisible());

    showActive(dialog);
    QListWidget* list = dialog.sequenceList();
    // Row 1 is "weekly" because "daily" sorts first. The single click makes it current before the
    // double click, so the load is of the row under the pointer.
    const QPoint weekly = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, weekly);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, weekly);
    EXPECT_EQ(loader.loaded, QStringList({"daily", "weekly"}));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(LoadSequence, MissingMethodsAreListedAndNothingIsLoaded)
{
    seed();
    showActive(dialog);
    select("Éclair");
    env.messageBoxes.expect("missing", MbAnswer::Ok);
    QTest::mouseClick(dialog.loadButton(), Qt::LeftButton);
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    const MessageBoxRequest& box = env.messageBoxes.shown().front();
    // Each missing line is listed in line order with duplicates kept, so M9 appears once for each
    // line that names it.
    EXPECT_EQ(box.text, "The following Method Names for the Sequence are missing: \n- M9\n- M9\n\nYou can not load this "
                        "sequence.");
    EXPECT_EQ(box.caption, "Warning");
    EXPECT_EQ(box.buttons, MbButtons::Ok);
    EXPECT_EQ(box.owner, &dialog);
    EXPECT_TRUE(loader.loaded.isEmpty());
    // After the warning the dialog stays open so that another sequence can be picked.
    EXPECT_TRUE(dialog.isVisible());
}

// A sequence without lines has no first method to run: refused as the sequence editor refuses it.
TEST_F(LoadSequence, ASequenceWithoutLinesIsRefused)
{
    seed();
    showActive(dialog);
    select("blank");
    // "blank" was made by AddSequenceKey alone, so it has a name but no method lines.
    env.messageBoxes.expect("at least one Method", MbAnswer::Ok);
    QTest::mouseClick(dialog.loadButton(), Qt::LeftButton);
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    const MessageBoxRequest& box = env.messageBoxes.shown().front();
    EXPECT_EQ(box.text, "Please, define at least one Method.\n\nYou can not continue.");
    EXPECT_EQ(box.caption, "Error!");
    EXPECT_EQ(box.owner, &dialog);
    EXPECT_TRUE(loader.loaded.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(LoadSequence, AnEmptyListLoadsNothing)
{
    showActive(dialog);
    EXPECT_EQ(dialog.sequenceList()->count(), 0);
    // With no rows nothing is selected, and Load neither hands over nor shows a box.
    QTest::mouseClick(dialog.loadButton(), Qt::LeftButton);
    EXPECT_TRUE(loader.loaded.isEmpty());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_TRUE(dialog.isVisible());
}

// A hand-over that fails (the main frame logs it and shows "NOT LOADED" in the status panes) hides the
// dialog as a successful one does.
TEST_F(LoadSequence, CancelHidesAndAFailedHandOverHidesToo)
{
    seed();
    showActive(dialog);
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(loader.loaded.isEmpty());

    // From here the loader reports failure. The dialog shows no box of its own and still hides,
    // after handing "daily" over once.
    loader.result = false;
    showActive(dialog);
    select("daily");
    QTest::mouseClick(dialog.loadButton(), Qt::LeftButton);
    EXPECT_EQ(loader.loaded, QStringList({"daily"}));
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(LoadSequence, Screenshot)
{
    seed();
    showActive(dialog);
    // Seeded first so the picture shows all four names with the first one selected.
    saveScreenshot(dialog, "load_sequence.png");
}

}
