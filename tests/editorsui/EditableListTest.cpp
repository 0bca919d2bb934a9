// The editable list driven by clicks and keys: which editor each column opens and where, Enter, Esc and
// the dialog's buttons, one end-of-edit notice per edit (also when the owner opens a box), the
// drop-down's choices and preselection, widening, rows and the selection mark.
#include "WidgetTestSupport.h"

#include "../records/StoreFixture.h"

#include "editors/ui/CEditableListCtrl.h"
#include "editors/ui/CInPlaceComboBox.h"
#include "editors/ui/CInPlaceEdit.h"
#include "records/CMethod.h"
#include "records/CMethodRegistry.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <functional>
#include <vector>

namespace {

using ColumnEditor = CEditableListCtrl::ColumnEditor;

// A dialog as the editors have it: the list, another field, a default button; every notice is
// recorded and written into its cell, as the owners do.
struct ListHost {
    // Builds four columns: a drop-down filled with four names in an unsorted order, "Runs" with
    // the default edit box, "Note" with no editor and "Comment" with the default edit box; then
    // three rows.
    ListHost()
    {
        dialog.resize(560, 260);
        table = new CEditableListCtrl(&dialog);
        table->setGeometry(10, 10, 420, 200);
        table->addColumn("Method Name", 150, Qt::AlignLeft,
                         ColumnEditor::dropDown([](CInPlaceComboBox& c) { c.fill({"M10", "M1", "M2", "Alpha"}); }));
        // No editor is given, so this column gets the edit box, which takes the column's centre
        // alignment.
        table->addColumn("Runs", 100, Qt::AlignHCenter);
        table->addColumn("Note", 100, Qt::AlignLeft, ColumnEditor::none());
        table->addColumn("Comment", 120, Qt::AlignLeft);
        table->addRow({"M1", "2", "a", "first"});
        table->addRow({"M2", "1", "b", "second"});
        table->addRow({"Alpha", "3", "c", "third"});
        other = new QLineEdit(&dialog);
        other->setGeometry(440, 10, 110, 24);
        defaultButton = new QPushButton("Close", &dialog);
        defaultButton->setGeometry(440, 220, 110, 28);
        defaultButton->setDefault(true);
        QObject::connect(defaultButton, &QPushButton::clicked, [this] { ++defaultPressed; });
        QObject::connect(&dialog, &QDialog::rejected, [this] { ++rejected; });
        // The handler records the notice before writing its text into the cell, and calls onNotice
        // last, so a box opened there finds the cell already updated.
        QObject::connect(table, &CEditableListCtrl::endEdit, [this](const EndEditNotice& n) {
            notices.push_back(n);
            table->writeNoticeText(n);
            if (onNotice)
                onNotice(n);
        });
    }

    // Viewport coordinates, which is what mouse clicks on the viewport expect.
    QPoint cellCentre(int row, int column) const
    {
        return table->visualRect(table->model()->index(row, column)).center();
    }
    void click(int row, int column) { QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellCentre(row, column)); }
    // The operator's way to an editor: a click that selects the row, a second one on the cell.
    QWidget* open(int row, int column)
    {
        // Clearing the current index makes the first click only select the row, whatever an
        // earlier test left focused, so the second click is the one that opens the editor.
        table->selectionModel()->clearCurrentIndex();
        click(row, column);
        click(row, column);
        return table->cellEditor();
    }
    // Runs what the event loop has queued, deferred deletions included.
    static void settle()
    {
        // The deferred deletions queued by deleteLater are sent explicitly as well, so that
        // QPointer checks after settle see the editor gone.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int defaultPressed = 0;
    int rejected = 0;
    std::vector<EndEditNotice> notices;
    std::function<void(const EndEditNotice&)> onNotice;
    // Last, so that it goes first: a dialog hides itself as it goes, which ends an open edit.
    QDialog dialog;
    // The table, the other field and the default button are children of the dialog, which deletes
    // them.
    CEditableListCtrl* table;
    QLineEdit* other;
    QPushButton* defaultButton;
};

// Shows and activates the dialog before each test; the reference is bound after host is built,
// since host is declared first.
struct EditableList : ::testing::Test {
    void SetUp() override { showActive(host.dialog); }
    ListHost host;
    CEditableListCtrl& table = *host.table;
};

TEST_F(EditableList, AClickOnTheFocusedRowOpensTheEditorOfTheColumn)
{
    struct Case {
        const char* what;
        int row;
        int column;
        bool dropDown;
        bool opens;
        QString text;
    };
    // One case each for the edit box in "Runs", the drop-down in "Method Name", and the "Note"
    // column, which has no editor.
    const Case cases[] = {
        {"edit box", 1, 1, false, true, "1"},
        {"drop-down", 0, 0, true, true, "M1"},
        {"no editor", 2, 2, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        table.selectionModel()->clearCurrentIndex();
        host.click(c.row, c.column);
        // The first click only selects and focuses the row.
        EXPECT_EQ(table.cellEditor(), nullptr);
        EXPECT_EQ(table.focusedRow(), c.row);
        EXPECT_EQ(table.selectionMark(), c.row);
        ASSERT_EQ(table.selectionModel()->selectedRows().size(), 1);
        // Exactly one row is selected: the clicked one.
        EXPECT_EQ(table.selectionModel()->selectedRows().front().row(), c.row);

        host.click(c.row, c.column);
        QWidget* editor = table.cellEditor();
        if (!c.opens) {
            EXPECT_EQ(editor, nullptr);
            continue;
        }
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->hasFocus());
        EXPECT_EQ(editor->parentWidget(), table.viewport());
        // The editor sits 4 pixels into the cell and is 3 pixels narrower than the column,
        // spanning the row's full height: a 100-pixel "Runs" column gives a 97-pixel box.
        EXPECT_EQ(editor->geometry(), QRect(table.columnViewportPosition(c.column) + 4, table.rowViewportPosition(c.row),
                                            table.columnWidth(c.column) - 3, table.rowHeight(c.row)));
        if (c.dropDown) {
            auto* combo = qobject_cast<CInPlaceComboBox*>(editor);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->count(), 4);
            EXPECT_EQ(combo->currentText(), c.text);
        } else {
            auto* edit = qobject_cast<CInPlaceEdit*>(editor);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), c.text);
            // The whole text is selected on opening, so typing replaces it.
            EXPECT_EQ(edit->selectedText(), c.text);
            EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        }
        // Esc closes each open editor; only the edit box's Esc produces a notice, since a
        // drop-down reports choices, not cancels.
        QTest::keyClick(editor, Qt::Key_Escape);
        ListHost::settle();
    }
    // A notice without text is a cancel.
    EXPECT_TRUE(host.notices.size() == 1 && !host.notices[0].text) << "only the edit box's Esc gives a notice";
}

TEST_F(EditableList, CellsThatCannotBeEditedOpenNothing)
{
    // 4 pixels is refused and 5 accepted: a column must be at least 5 pixels wide to edit.
    table.setColumnWidth(1, 4);
    EXPECT_EQ(table.OpenCellEditor(0, 1), nullptr) << "narrower than 5 pixels";
    table.setColumnWidth(1, 5);
    QWidget* editor = table.OpenCellEditor(0, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    ListHost::settle();

    // The list has rows 0 to 2 and columns 0 to 3.
    EXPECT_EQ(table.OpenCellEditor(3, 1), nullptr) << "no such row";
    EXPECT_EQ(table.OpenCellEditor(0, 4), nullptr) << "no such column";
    // The owner's predicate refuses only row 1, column 3; the same column in row 2 still opens.
    table.setEditableCells([](int row, int column) { return !(row == 1 && column == 3); });
    EXPECT_EQ(table.OpenCellEditor(1, 3), nullptr) << "refused by the owner";
    EXPECT_NE(table.OpenCellEditor(2, 3), nullptr);
}

TEST_F(EditableList, ACellOutsideTheVisibleColumnsIsScrolledIntoView)
{
    // Columns 0 to 2 are 150 + 100 + 100 = 350 pixels wide, so the comment column starts beyond a
    // 250-pixel list.
    table.resize(250, 200);
    ListHost::settle();
    // The comment column starts right of the visible part: the list scrolls it in.
    QWidget* editor = table.OpenCellEditor(1, 3);
    ASSERT_NE(editor, nullptr);
    EXPECT_GT(table.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(editor->x(), table.columnViewportPosition(3) + 4);
    // After the scroll the column starts inside the viewport and the editor ends inside it too.
    EXPECT_GE(table.columnViewportPosition(3), 0);
    EXPECT_LE(editor->geometry().right(), table.viewport()->width() - 1);
    QTest::keyClick(editor, Qt::Key_Escape);
    ListHost::settle();

    // The first column is scrolled back in from the left.
    editor = table.OpenCellEditor(1, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    ListHost::settle();
    // Scrolling fully right first makes opening column 0 scroll back to 0, where its editor starts
    // at 0 + 4.
    table.horizontalScrollBar()->setValue(table.horizontalScrollBar()->maximum());
    editor = table.OpenCellEditor(1, 0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(table.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(editor->x(), 4);
}

TEST_F(EditableList, EnterKeepsTheTextEscCancelsAndNeitherReachesTheDialog)
{
    struct Case {
        const char* what;
        Qt::Key key;
        std::optional<QString> noticeText;
        QString cellAfter;
    };
    // The cases run in order: Esc types "99" but leaves the "18" of the previous case in the cell.
    const Case cases[] = {
        {"Enter", Qt::Key_Return, QString("17"), "17"},
        {"keypad Enter", Qt::Key_Enter, QString("18"), "18"},
        {"Esc", Qt::Key_Escape, std::nullopt, "18"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.notices.clear();
        QPointer<QWidget> editor = host.open(0, 1);
        ASSERT_NE(editor, nullptr);
        // For Esc, "99" is typed so that the cancel is seen to drop typed text.
        QTest::keyClicks(editor, c.noticeText.value_or("99"));
        QTest::keyClick(editor, c.key);
        ASSERT_EQ(host.notices.size(), 1u);
        EXPECT_EQ(host.notices[0].Item, 0);
        EXPECT_EQ(host.notices[0].SubItem, 1);
        EXPECT_EQ(host.notices[0].text, c.noticeText);
        EXPECT_EQ(table.cellText(0, 1), c.cellAfter);
        // The editor consumes Enter and Esc: neither the default button nor the dialog's reject
        // sees them, and focus returns to the list.
        EXPECT_EQ(host.defaultPressed, 0);
        EXPECT_EQ(host.rejected, 0);
        EXPECT_TRUE(host.dialog.isVisible());
        EXPECT_TRUE(table.hasFocus());
        ListHost::settle();
        EXPECT_TRUE(editor.isNull()) << "the editor deletes itself";
    }
    // With the list focused again, Enter is the dialog's: its default button.
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(host.defaultPressed, 1);
}

TEST_F(EditableList, AnEmptiedCellIsATextNotACancel)
{
    // Backspace on the fully selected "second" empties the box.
    QWidget* editor = host.open(1, 3);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(host.notices.size(), 1u);
    ASSERT_TRUE(host.notices[0].text.has_value());
    // An emptied cell gives an empty string, not a missing text, so owners can tell it from a
    // cancel.
    EXPECT_EQ(*host.notices[0].text, "");
    EXPECT_EQ(table.cellText(1, 3), "");
}

// Delete and the Ctrl keys edit the text; the dialog's shortcuts on them stay quiet meanwhile.
TEST_F(EditableList, DeleteAndCtrlKeysReachTheEditor)
{
    int shortcuts = 0;
    // Dialog shortcuts on Delete and Ctrl+A would take these keys from a line edit unless the
    // editor claims them.
    auto* del = new QAction(&host.dialog);
    del->setShortcut(QKeySequence(Qt::Key_Delete));
    auto* selectAll = new QAction(&host.dialog);
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    host.dialog.addAction(del);
    host.dialog.addAction(selectAll);
    QObject::connect(del, &QAction::triggered, [&] { ++shortcuts; });
    QObject::connect(selectAll, &QAction::triggered, [&] { ++shortcuts; });

    auto* edit = qobject_cast<CInPlaceEdit*>(host.open(0, 3));
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    // Home then Delete removes the first letter of "first".
    EXPECT_EQ(edit->text(), "irst");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A selects the editor's text rather than triggering the dialog's action.
    EXPECT_EQ(edit->selectedText(), "irst");
    EXPECT_EQ(shortcuts, 0);
}

// However the edit ends, and also when the owner answers the notice with a box of its own (which takes
// the focus and the activation away and gives them back), the owner hears of it once.
TEST_F(EditableList, OneNoticePerEditAlsoWhenTheOwnerOpensABox)
{
    enum class End { Enter, Esc, ClickElsewhere, OtherWindow };
    struct Case {
        const char* what;
        End end;
        bool withText;
    };
    const Case cases[] = {
        {"Enter", End::Enter, true},
        {"Esc", End::Esc, false},
        {"click on another field", End::ClickElsewhere, true},
        {"another window activated", End::OtherWindow, true},
    };
    QWidget otherWindow;
    otherWindow.resize(200, 100);
    // The owner opens a modal box from inside the notice handler; that box takes focus and
    // activation, which must not end the edit a second time.
    host.onNotice = [this](const EndEditNotice&) { openRealBox(&host.dialog); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showActive(host.dialog);
        host.notices.clear();
        QPointer<QWidget> editor = host.open(2, 1);
        ASSERT_NE(editor, nullptr);
        // The cell's "3" is selected on opening, so "5" replaces it and is the expected notice
        // text.
        QTest::keyClicks(editor, "5");
        switch (c.end) {
        case End::Enter:
            QTest::keyClick(editor, Qt::Key_Return);
            break;
        case End::Esc:
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        case End::ClickElsewhere:
            QTest::mouseClick(host.other, Qt::LeftButton);
            break;
        case End::OtherWindow:
            // The owner's box opens while the other window is being activated, and takes the
            // activation back to the dialog when it closes.
            otherWindow.show();
            otherWindow.activateWindow();
            // The notice follows the activation change from the window system, so the test waits
            // for it.
            EXPECT_TRUE(QTest::qWaitFor([this] { return !host.notices.empty(); }));
            break;
        }
        ListHost::settle();
        // The window comes back and the operator works on: nothing more may arrive.
        showActive(host.dialog);
        EXPECT_NE(host.dialog.focusWidget(), editor.data());
        // A click on another cell and typing in the other field must produce no further notice
        // from the finished edit.
        host.click(0, 3);
        QTest::keyClicks(host.other, "x");
        ListHost::settle();
        ASSERT_EQ(host.notices.size(), 1u);
        // Only Esc cancels; losing focus to a click or another window keeps the typed text.
        EXPECT_EQ(host.notices[0].text.has_value(), c.withText);
        if (c.withText) {
            EXPECT_EQ(*host.notices[0].text, "5");
        }
        EXPECT_TRUE(editor.isNull());
        EXPECT_EQ(host.defaultPressed, 0);
        EXPECT_EQ(host.rejected, 0);
    }
}

// Row 0 holds "M1", index 1 of the fill order: Down gives "M2", Up gives "M1" again, and typing
// "a" jumps to "Alpha", each reported at once and written into the cell by the host.
TEST_F(EditableList, ADropDownReportsEachChoiceAtOnceAndEscUndoesNone)
{
    QPointer<QWidget> combo = host.open(0, 0);
    ASSERT_NE(qobject_cast<CInPlaceComboBox*>(combo.data()), nullptr);
    EXPECT_TRUE(host.notices.empty()) << "opening on the cell's entry is no choice";
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Up);
    QTest::keyClicks(combo, "a");
    ASSERT_EQ(host.notices.size(), 3u);
    EXPECT_EQ(host.notices[0].text, QString("M2"));
    EXPECT_EQ(host.notices[1].text, QString("M1"));
    EXPECT_EQ(host.notices[2].text, QString("Alpha"));
    EXPECT_EQ(host.notices[2].Item, 0);
    EXPECT_EQ(host.notices[2].SubItem, 0);
    EXPECT_EQ(table.cellText(0, 0), "Alpha");

    // Esc closes the drop-down without undoing earlier choices and without a notice or reaching
    // the dialog.
    QTest::keyClick(combo, Qt::Key_Escape);
    ListHost::settle();
    EXPECT_EQ(host.notices.size(), 3u);
    EXPECT_EQ(table.cellText(0, 0), "Alpha");
    EXPECT_TRUE(combo.isNull());
    EXPECT_EQ(host.rejected, 0);

    combo = host.open(1, 0);
    ASSERT_NE(combo, nullptr);
    // Return without a change closes the drop-down without a notice and without pressing the
    // default button.
    QTest::keyClick(combo, Qt::Key_Return);
    ListHost::settle();
    EXPECT_EQ(host.notices.size(), 3u);
    EXPECT_EQ(host.defaultPressed, 0);
    EXPECT_TRUE(combo.isNull());
}

// The dropped list takes the focus while it is open; the drop-down stays, and the choice made in the
// list is reported at once.
TEST_F(EditableList, AChoiceInTheDroppedListIsReportedAndTheDropDownStays)
{
    // Row 2 holds "Alpha"; index 1 of the dropped list is "M1".
    auto* combo = qobject_cast<CInPlaceComboBox*>(host.open(2, 0));
    ASSERT_NE(combo, nullptr);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // Focus moving to the dropped list must not end the drop-down.
    EXPECT_EQ(table.cellEditor(), combo) << "opening the list ends nothing";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    ListHost::settle();
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].text, QString("M1"));
    EXPECT_EQ(host.notices[0].Item, 2);
    EXPECT_EQ(table.cellText(2, 0), "M1");
    EXPECT_EQ(table.cellEditor(), combo);
    QTest::keyClick(combo, Qt::Key_Escape);
    ListHost::settle();
    EXPECT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(table.cellEditor(), nullptr);
}

TEST_F(EditableList, ADropDownWhoseOwnerOpensABoxEndsCleanly)
{
    // Row 1 holds "M2"; Down chooses "Alpha", and the owner's box, taking the focus, ends the
    // drop-down after that one notice.
    host.onNotice = [this](const EndEditNotice&) { openRealBox(&host.dialog); };
    QPointer<QWidget> combo = host.open(1, 0);
    ASSERT_NE(combo, nullptr);
    QTest::keyClick(combo, Qt::Key_Down);
    ListHost::settle();
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].text, QString("Alpha"));
    EXPECT_TRUE(combo.isNull()) << "the box took the focus, which ends a drop-down";
    showActive(host.dialog);
    // An arrow key in the list afterwards must not reach the deleted drop-down or produce a
    // notice.
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(host.notices.size(), 1u);
}

// The drop-down opens on the cell's entry: the same name apart from case first, else the first entry
// beginning with the text, else none.
TEST_F(EditableList, TheDropDownPreselectsTheCellsEntry)
{
    struct Case {
        QString cell;
        QString selected; // empty: no entry selected
    };
    // "M" selects "M10", the first entry beginning with it; an unmatched or empty cell leaves no
    // entry selected.
    const Case cases[] = {
        {"M1", "M1"},     // not "M10", listed before it
        {"m1", "M1"},     {"M", "M10"}, {"al", "Alpha"},
        {"x", ""},        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.toStdString());
        // Row 1's cell is changed before each opening so the drop-down preselects from it.
        table.setCellText(1, 0, c.cell);
        auto* combo = qobject_cast<CInPlaceComboBox*>(host.open(1, 0));
        ASSERT_NE(combo, nullptr);
        if (c.selected.isEmpty())
            EXPECT_EQ(combo->currentIndex(), -1);
        else
            EXPECT_EQ(combo->currentText(), c.selected);
        QTest::keyClick(combo, Qt::Key_Escape);
        ListHost::settle();
    }
    // Opening and closing with Esc, with no choice made, produces no notice in any case.
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(EditableList, TypedTextWidensTheBoxUpToTheListsEdge)
{
    auto* edit = qobject_cast<CInPlaceEdit*>(host.open(0, 1));
    ASSERT_NE(edit, nullptr);
    // "Runs" is 100 pixels wide, so its box starts 97 pixels wide.
    const QRect start = edit->geometry();
    // Seventeen digits replace the selected "2" and are wider than the box: it grows to the right
    // only, at least 5 pixels beyond the text, still short of the viewport's edge.
    QTest::keyClicks(edit, "12345678901234567");
    EXPECT_EQ(edit->x(), start.x());
    EXPECT_GT(edit->width(), start.width());
    EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(edit->text()) + 5);
    EXPECT_LT(edit->geometry().right(), table.viewport()->width() - 1);

    // Sixty more characters would pass the edge; the box stops at the viewport's last pixel
    // column.
    QTest::keyClicks(edit, QString(60, QLatin1Char('8')));
    EXPECT_EQ(edit->x(), start.x());
    EXPECT_EQ(edit->geometry().right(), table.viewport()->width() - 1) << "no further than the list's edge";
}

TEST_F(EditableList, InsertAndDeleteKeepTheMarkOnItsRow)
{
    enum class Op { Insert, Delete };
    struct Case {
        const char* what;
        int rows;
        int mark;
        Op op;
        int at;
        int markAfter;
        int newRow; // the inserted row's index
    };
    // The mark follows its row: deleting the marked last row of three, index 2, moves the mark to
    // the new last, index 1; deleting the only row clears it to -1.
    const Case cases[] = {
        {"insert at the mark moves the marked row down", 3, 1, Op::Insert, 1, 2, 1},
        {"insert below the mark", 3, 1, Op::Insert, 2, 1, 2},
        {"insert without a mark appends", 3, -1, Op::Insert, -1, -1, 3},
        {"delete above the mark", 3, 1, Op::Delete, 0, 0, -1},
        {"delete the marked row: same index", 3, 1, Op::Delete, 1, 1, -1},
        {"delete the marked last row: the new last", 3, 2, Op::Delete, 2, 1, -1},
        {"delete the only row", 1, 0, Op::Delete, 0, -1, -1},
        {"delete below the mark", 3, 0, Op::Delete, 2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the list also clears the mark.
        table.deleteAllRows();
        EXPECT_EQ(table.selectionMark(), -1);
        for (int i = 0; i < c.rows; ++i)
            table.addRow({QString::number(i)});
        table.setSelectionMark(c.mark);
        if (c.op == Op::Insert) {
            // insertRowAt returns the new row's index; with no mark and at -1 the row is appended
            // as index 3.
            EXPECT_EQ(table.insertRowAt(c.at, {"new", "1"}), c.newRow);
            EXPECT_EQ(table.cellText(c.newRow, 0), "new");
            EXPECT_EQ(table.cellText(c.newRow, 1), "1");
            // Values missing from the inserted row leave those cells empty.
            EXPECT_EQ(table.cellText(c.newRow, 3), "");
        } else {
            EXPECT_TRUE(table.deleteRowAt(c.at));
        }
        EXPECT_EQ(table.selectionMark(), c.markAfter);
    }
    // A row past the end is not deleted and reports false.
    EXPECT_FALSE(table.deleteRowAt(7));
}

TEST_F(EditableList, SelectRowSelectsMarksAndFocusesTheRow)
{
    host.other->setFocus();
    table.setSelectionMark(0);
    // A row past the end selects the last row, marks and focuses it, and takes keyboard focus from
    // the other field.
    EXPECT_TRUE(table.SelectRow(10)) << "past the end: the last row";
    EXPECT_EQ(table.focusedRow(), 2);
    EXPECT_EQ(table.selectionMark(), 2);
    ASSERT_EQ(table.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table.selectionModel()->selectedRows().front().row(), 2);
    EXPECT_TRUE(table.hasFocus());

    // The operator's clicks and arrow keys move the mark with the selection.
    host.click(0, 1);
    EXPECT_EQ(table.selectionMark(), 0);
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(table.selectionMark(), 1);

    table.deleteAllRows();
    // On an empty list SelectRow fails and the mark stays -1.
    EXPECT_FALSE(table.SelectRow(0));
    EXPECT_EQ(table.selectionMark(), -1);
}

TEST_F(EditableList, EveryClickIntoTheListIsReported)
{
    int clicks = 0;
    QObject::connect(&table, &CEditableListCtrl::gridClicked, [&] { ++clicks; });
    table.selectionModel()->clearCurrentIndex();
    // Three clicks: one that only selects, one on a cell without an editor, one below the last
    // row; each is reported and none opens an editor.
    host.click(1, 1);                                                               // selects
    host.click(1, 2);                                                               // no editor there
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, QPoint(5, table.viewport()->height() - 3)); // below the rows
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(table.cellEditor(), nullptr);
}

TEST_F(EditableList, AnAbandonedOrDeletedEditSendsNothing)
{
    QPointer<QWidget> editor = host.open(0, 3);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "4");
    // abandonEdit deletes the editor at once, before any settle, and sends no notice.
    table.abandonEdit();
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(table.cellEditor(), nullptr);

    editor = host.open(0, 1);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "4");
    // The editor is a child of the table's viewport, so deleting the table deletes it immediately;
    // no notice follows even after the queue runs.
    delete host.table;
    EXPECT_TRUE(editor.isNull());
    ListHost::settle();
    EXPECT_TRUE(host.notices.empty());
}

TEST_F(EditableList, Screenshots)
{
    QWidget* edit = host.open(1, 3);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "second line, a longer comment");
    saveScreenshot(host.dialog, "editable_list_editbox.png");
    // Return closes the edit box before the drop-down opens, so each screenshot shows one editor.
    QTest::keyClick(edit, Qt::Key_Return);
    ListHost::settle();
    QWidget* combo = host.open(2, 0);
    ASSERT_NE(combo, nullptr);
    saveScreenshot(host.dialog, "editable_list_dropdown.png");
}

// The sequence editor's method-name column: the stored methods, the cell's method selected.
struct MethodNameColumn : StoreFixture {
    // Clear sets every other field before the name is set; each store must succeed for the column
    // to offer the name.
    void store(const QString& name)
    {
        CMethod method;
        method.Clear();
        method.MethodName = name;
        ASSERT_TRUE(CMethodRegistry(env.services, configuration, journal).StoreMethodRecord(method));
    }
};

TEST_F(MethodNameColumn, OffersTheStoredMethodsWithTheCellsMethodSelected)
{
    // Stored as "M2", "flush", "M1"; the drop-down lists them sorted without regard to case.
    store("M2");
    store("flush");
    store("M1");
    // The host is built here, after storing, and shown by hand since this fixture is not
    // EditableList.
    ListHost host;
    // Replaces the column's fixed names with those read from the method store when the drop-down
    // opens.
    host.table->setColumnEditor(0, ColumnEditor::dropDown([this](CInPlaceComboBox& c) {
        c.FillMethodNames(env.services, configuration, journal);
    }));
    host.table->setCellText(0, 0, "m2");
    showActive(host.dialog);
    auto* combo = qobject_cast<CInPlaceComboBox*>(host.open(0, 0));
    ASSERT_NE(combo, nullptr);
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    EXPECT_EQ(entries, QStringList({"flush", "M1", "M2"}));
    // The cell's "m2" preselects the stored "M2", ignoring case.
    EXPECT_EQ(combo->currentText(), "M2");
}

}
