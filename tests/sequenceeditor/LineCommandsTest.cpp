// The grid's line commands and its mark: Add, Insert and Delete of lines with runs 1, the mark on
// the second line after a load, the method drop-down and the runs edit box, and every change marking
// the sequence as changed.
#include "SequenceEditorFixture.h"

#include "editors/ui/CInPlaceComboBox.h"
#include "editors/ui/CInPlaceEdit.h"

namespace {

struct LineCommands : SequenceEditorFixture {
    void SetUp() override
    {
        seed();
        storeSequence("One", {{"M1", "4"}});
        storeSequence("Two", {{"M1", "1"}, {"M2", "2"}});
        ASSERT_TRUE(CSequenceRegistry(env.services, configuration, journal).AddSequenceKey("Empty"));
    }
    CSequenceEdit& openOn(const QString& name)
    {
        current.SequenceName = name;
        return open();
    }
};

// Kept as it has always been: a load puts the mark on the second line, so Delete and Insert act
// there until the operator picks a line; with a single line the mark lies past it.
TEST_F(LineCommands, AfterALoadTheMarkIsOnTheSecondLine)
{
    enum Command { Delete, Insert };
    struct Case {
        const char* what;
        QString sequence;
        Command command;
        QStringList lines;
        int selectedLine;
    };
    const Case cases[] = {
        {"Delete removes the second line", "Alpha", Delete, {"M1|2", "F|1"}, 1},
        {"Insert puts the line before the second", "Alpha", Insert, {"M1|2", "|1", "M2|1", "F|1"}, 1},
        {"Delete of two lines removes the second", "Two", Delete, {"M1|1"}, 0},
        {"Delete of a single line changes no text and selects it", "One", Delete, {"M1|4"}, 0},
        {"Insert with a single line adds one at the end", "One", Insert, {"M1|4", "|1"}, 1},
        {"Insert into an empty grid adds a line", "Empty", Insert, {"|1"}, 0},
        {"Delete in an empty grid does nothing", "Empty", Delete, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialog.reset();
        CSequenceEdit& d = openOn(c.sequence);
        ASSERT_FALSE(d.bModified);
        click(c.command == Delete ? d.deleteLineButton() : d.insertButton());
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(selectedLine(), c.selectedLine);
        if (c.selectedLine >= 0) {
            EXPECT_EQ(grid().focusedRow(), c.selectedLine);
            EXPECT_EQ(grid().selectionMark(), c.selectedLine);
            EXPECT_TRUE(grid().hasFocus());
        }
        EXPECT_TRUE(d.bModified);
    }
}

TEST_F(LineCommands, AddAppendsALineOfOneRunAndSelectsIt)
{
    CSequenceEdit& d = openOn("Two");
    click(d.addButton());
    click(d.addButton());
    EXPECT_EQ(lines(), QStringList({"M1|1", "M2|2", "|1", "|1"}));
    EXPECT_EQ(selectedLine(), 3);
    EXPECT_EQ(grid().selectionMark(), 3);
    EXPECT_TRUE(d.bModified);
}

TEST_F(LineCommands, InsertAndDeleteActOnThePickedLine)
{
    CSequenceEdit& d = openOn("Alpha");
    clickCell(0, 0);
    EXPECT_EQ(grid().selectionMark(), 0);
    click(d.insertButton());
    EXPECT_EQ(lines(), QStringList({"|1", "M1|2", "M2|1", "F|1"}));
    EXPECT_EQ(selectedLine(), 0);

    clickCell(3, 1);
    click(d.deleteLineButton());
    EXPECT_EQ(lines(), QStringList({"|1", "M1|2", "M2|1"}));
    // The same index, on the last line now.
    EXPECT_EQ(selectedLine(), 2);
    click(d.deleteLineButton());
    click(d.deleteLineButton());
    EXPECT_EQ(lines(), QStringList({"|1"}));
    // The grid keeps its last line and empties it.
    EXPECT_EQ(selectedLine(), 0);
    clickCell(0, 0);
    click(d.deleteLineButton());
    EXPECT_EQ(lines(), QStringList({"|"}));
    EXPECT_EQ(grid().rowCount(), 1);
}

TEST_F(LineCommands, TheMethodIsChosenFromTheStoredMethodsAndTheRunsAreTyped)
{
    CSequenceEdit& d = openOn("Two");
    auto* combo = qobject_cast<CInPlaceComboBox*>(openCell(1, 0));
    ASSERT_NE(combo, nullptr);
    QStringList offered;
    for (int i = 0; i < combo->count(); ++i)
        offered << combo->itemText(i);
    EXPECT_EQ(offered, QStringList({"F", "M1", "M2"}));
    EXPECT_EQ(combo->currentText(), "M2");
    // Down moves to the next stored method and reports it at once.
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(lines(), QStringList({"M1|1", "M1|2"}));
    QTest::keyClick(combo, Qt::Key_Return);
    settle();
    EXPECT_TRUE(d.bModified);

    typeRuns(0, "12");
    EXPECT_EQ(lines(), QStringList({"M1|12", "M1|2"}));
    // Esc leaves the cell as it was.
    QWidget* edit = openCell(1, 1);
    ASSERT_NE(qobject_cast<CInPlaceEdit*>(edit), nullptr);
    QTest::keyClicks(edit, "99");
    QTest::keyClick(edit, Qt::Key_Escape);
    settle();
    EXPECT_EQ(lines(), QStringList({"M1|12", "M1|2"}));
}

// The runs are stored as typed and read back with room for 199 characters: the cell takes no more, and
// what it took comes back whole.
TEST_F(LineCommands, TheRunsCellTakesWhatTheStoreCanReadBack)
{
    CSequenceEdit& d = openOn("Two");
    auto* edit = qobject_cast<CInPlaceEdit*>(openCell(0, 1));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 199);
    EXPECT_EQ(edit->selectedText(), "1") << "the cell's text is selected whole";
    QTest::keyClicks(edit, QString(250, QChar('7')));
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_EQ(grid().cellText(0, 1), QString(199, QChar('7')));
    click(d.saveButton());
    EXPECT_TRUE(env.messageBoxes.shown().empty());
    EXPECT_EQ(stored("Two"), QStringList({"M1|" + QString(199, QChar('7')), "M2|2"}));
}

TEST_F(LineCommands, EveryClickIntoTheGridAndEveryEndedEditCountsAsAChange)
{
    CSequenceEdit& d = openOn("Two");
    clickCell(0, 0);
    EXPECT_TRUE(d.bModified);

    dialog.reset();
    CSequenceEdit& again = openOn("Two");
    QWidget* edit = openCell(0, 1);
    ASSERT_NE(edit, nullptr);
    again.bModified = false;
    QTest::keyClick(edit, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(again.bModified) << "a cancelled edit counts too";
    EXPECT_EQ(lines(), QStringList({"M1|1", "M2|2"}));
}

}
