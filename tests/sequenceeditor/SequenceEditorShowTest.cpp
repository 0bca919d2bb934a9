// The editor's set-up and its showing and hiding: the sorted list on the run engine's current
// sequence, the grid's columns, the reload on every real showing and hiding, and no question when
// the desktop only minimises the window.
#include "SequenceEditorFixture.h"

#include <QHeaderView>

namespace {

using SequenceEditorShow = SequenceEditorFixture;

TEST_F(SequenceEditorShow, SetsUpTheListAndTheGrid)
{
    seed();
    CSequenceEdit& d = open();
    EXPECT_EQ(d.windowTitle(), "Edit Sequence");
    EXPECT_EQ(listed(), QStringList({"Alpha", "Beta", "Gamma"}));
    EXPECT_TRUE(d.closeButton()->isDefault());
    ASSERT_EQ(grid().columnCount(), 2);
    EXPECT_EQ(grid().horizontalHeaderItem(0)->text(), "Method Name");
    EXPECT_EQ(grid().horizontalHeaderItem(1)->text(), "Runs");
    EXPECT_EQ(grid().columnWidth(0), 250);
    EXPECT_EQ(grid().columnWidth(1), 100);
    EXPECT_EQ(grid().item(0, 1)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(grid().selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(grid().selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(d.messageLine()->isVisible());
    EXPECT_FALSE(d.bModified);
}

TEST_F(SequenceEditorShow, OpensOnTheRunEnginesCurrentSequence)
{
    seed();
    struct Case {
        const char* what;
        QString current;
        QString selected;
        QStringList lines;
    };
    const Case cases[] = {
        {"no current sequence: the first", "", "Alpha", {"M1|2", "M2|1", "F|1"}},
        {"the current one, case ignored", "beta", "Beta", {"M2|3"}},
        {"a current one that is not stored: none", "Gone", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        current.SequenceName = c.current;
        dialog.reset();
        open();
        EXPECT_EQ(selected(), c.selected);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(dialog->EditedName, c.selected);
        EXPECT_FALSE(dialog->bModified);
    }
}

TEST_F(SequenceEditorShow, EveryShowingAndHidingReloadsFromTheStore)
{
    seed();
    CSequenceEdit& d = open();
    d.hide();
    // Imported while the dialog was hidden.
    storeSequence("Delta", {{"M1", "5"}});
    current.SequenceName = "Delta";
    showActive(d);
    EXPECT_EQ(listed(), QStringList({"Alpha", "Beta", "Delta", "Gamma"}));
    EXPECT_EQ(selected(), "Delta");
    EXPECT_EQ(lines(), QStringList({"M1|5"}));

    // Stored behind the open dialog: seen at the hiding.
    storeSequence("Delta", {{"M2", "6"}});
    storeSequence("Epsilon", {{"M2", "1"}});
    EXPECT_EQ(lines(), QStringList({"M1|5"}));
    d.hide();
    EXPECT_EQ(listed(), QStringList({"Alpha", "Beta", "Delta", "Epsilon", "Gamma"}));
    EXPECT_EQ(lines(), QStringList({"M2|6"}));
}

TEST_F(SequenceEditorShow, HidingWithChangedLinesAsksTheSaveQuestion)
{
    seed();
    CSequenceEdit& d = open();
    click(d.addButton());
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::No);
    d.hide();
    ASSERT_EQ(env.messageBoxes.shown().size(), 1u);
    const MessageBoxRequest& box = env.messageBoxes.shown().front();
    EXPECT_EQ(box.caption, "Please, confirm");
    EXPECT_EQ(box.buttons, MbButtons::YesNo);
    EXPECT_EQ(box.defaultButton, MbAnswer::Yes);
    EXPECT_EQ(box.owner, &d);
    EXPECT_EQ(lines(), QStringList({"M1|2", "M2|1", "F|1"}));
}

// Minimising the main window minimises the editor with it: the desktop's hiding and showing are no
// showing of the dialog, so nothing is asked and the lines stay as typed.
TEST_F(SequenceEditorShow, AMinimiseNeitherAsksNorDropsTheLines)
{
    seed();
    CSequenceEdit& d = open();
    click(d.addButton());
    d.showMinimized();
    settle();
    d.showNormal();
    settle();
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(lines(), QStringList({"M1|2", "M2|1", "F|1", "|1"}));
    EXPECT_TRUE(d.bModified);
    EXPECT_EQ(d.EditedName, "Alpha");

    // A real hiding still asks.
    env.messageBoxes.expect("Save changes for the sequence \"Alpha\"", MbAnswer::No);
    d.hide();
    EXPECT_EQ(env.messageBoxes.shown().size(), 1u);
}

// The grid's rows are one text line high with a small margin: its size in the dialog shows ten lines
// whole and the eleventh begins, not five of the style's own tall rows.
TEST_F(SequenceEditorShow, TheGridShowsAboutElevenLines)
{
    seed();
    Lines eleven;
    for (int i = 1; i <= 11; ++i)
        eleven.push_back({i % 2 ? "M1" : "M2", QString::number(i)});
    eleven.push_back({"F", "1"});
    storeSequence("Long day", eleven);
    current.SequenceName = "Long day";
    CSequenceEdit& d = open();
    ASSERT_EQ(grid().rowCount(), 12);
    EXPECT_LE(grid().rowHeight(0), grid().fontMetrics().height() + 2);
    EXPECT_LE(grid().rowViewportPosition(9) + grid().rowHeight(9), grid().viewport()->height())
        << "the tenth line is seen whole";
    EXPECT_LT(grid().rowViewportPosition(10), grid().viewport()->height()) << "the eleventh begins";
    saveScreenshot(d, "sequence_editor_11_lines.png");
}

TEST_F(SequenceEditorShow, Screenshot)
{
    seed();
    storeSequence("Night run", {{"M1", "2"}, {"M2", "10"}, {"M1", "1"}, {"F", "1"}});
    current.SequenceName = "Night run";
    CSequenceEdit& d = open();
    clickCell(1, 0);
    saveScreenshot(d, "sequence_editor.png");
}

}
