// The editable list of the method editor's timetables, the sequence editor's lines and the maintenance
// schedule: a report-view table whose cells the operator edits in place.
//
// How an owner uses it:
//   - addColumn(title, width, alignment, editor) for each column; the editor policy says what a click
//     on the column's cells opens: ColumnEditor::editBox() (the default), ::dropDown(filler) or ::none().
//     setEditableCells() lets the owner refuse single cells (the maintenance list's switched-off rows).
//   - A first click on a row only selects it; a click on the row that has the focus opens the column's
//     editor over the clicked cell. gridClicked() follows every click into the list.
//   - endEdit(notice) arrives when an edit box's edit ends (exactly once, Esc: no text) and at each change
//     of a drop-down's choice. The owner puts the text into the cell (writeNoticeText) and its own data.
//   - addRow / insertRowAt / deleteRowAt / deleteAllRows change the rows; the selection mark is the row
//     the owner's Insert and Delete act on; SelectRow selects, marks and focuses a row.
//   - An open edit also ends (with its notice) when the dialog is hidden. An owner's destructor calls
//     abandonEdit() first: the dialog hides itself only after the owner's part of it is gone.
#pragma once

#include "editors/ui/EndEditNotice.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>

#include <functional>

class CInPlaceComboBox;
class InPlaceCell;

class CEditableListCtrl : public QTableWidget {
    Q_OBJECT
public:
    enum class EditorKind { EditBox, DropDown, None };

    // What the cells of a column are edited with.
    struct ColumnEditor {
        EditorKind kind = EditorKind::EditBox;
        // DropDown: called right after each drop-down is made, to add its entries and select the cell's
        // (CInPlaceComboBox::FillMethodNames, FillSchedules, FillOnOff, fill).
        std::function<void(CInPlaceComboBox&)> filler;
        // EditBox: the text the box starts with, for the row; unset: the cell's text.
        std::function<QString(int row)> initialText;

        static ColumnEditor editBox(std::function<QString(int row)> initialText = {});
        static ColumnEditor dropDown(std::function<void(CInPlaceComboBox&)> filler);
        static ColumnEditor none();
    };

    explicit CEditableListCtrl(QWidget* parent = nullptr);
    ~CEditableListCtrl() override;

    // Appends a column of `width` pixels; `alignment` (left, right or centred) aligns its cells and its
    // edit box. Returns the column's index.
    int addColumn(const QString& title, int width, Qt::Alignment alignment = Qt::AlignLeft,
                  ColumnEditor editor = ColumnEditor::editBox());
    void setColumnEditor(int column, ColumnEditor editor);
    // Asked before an editor opens over a cell; false opens nothing. Unset: every cell whose column
    // has an editor.
    void setEditableCells(std::function<bool(int row, int column)> editable);
    // The longest text the list's edit boxes take, in characters; 0 (the default) sets no limit.
    void setTextLimit(int characters) { textLimit = characters; }

    // Rows. Change them only through these (or QTableWidget's own row calls, which keep the mark too).
    // Appends a row with the given cell texts (missing ones empty); returns its index.
    int addRow(const QStringList& texts = {});
    // Inserts a row before `row`, which moves down with those below it. A row outside 0..rowCount()
    // (such as the -1 of a list without a mark) is appended. Returns the new row's index.
    int insertRowAt(int row, const QStringList& texts = {});
    // Removes the row; false when there is none of that index.
    bool deleteRowAt(int row);
    void deleteAllRows();
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    // Puts a notice's text into the cell it names; false (the cell unchanged) for a cancelled edit or a
    // cell that no longer exists.
    bool writeNoticeText(const EndEditNotice& notice);

    // The row that has the focus (the current row), or -1.
    int focusedRow() const;
    // The selection mark. The operator's click or arrow key that selects a row marks it; an inserted row
    // before the mark moves it down with its row; removing the marked row leaves the mark at the same
    // index, or on the new last row; an empty list has -1.
    int selectionMark() const { return mark; }
    void setSelectionMark(int row);
    // Selects, marks and focuses `row` (past the end: the last row), scrolls it into view and gives the
    // list the keyboard focus. False, and nothing done, when the list has no rows.
    bool SelectRow(int row);

    // Called by the list for every left click, with the point in viewport coordinates: on a row that
    // does not have the focus it selects and focuses that row; on the focused row it opens the editor
    // of the clicked cell.
    void OnCellClick(const QPoint& point);
    // The row under the point (viewport coordinates) with its column in `column`; -1 when no cell is hit.
    int HitTestCell(const QPoint& point, int& column) const;
    // Opens the column's editor over the cell, scrolling the row and the column into view; null when
    // the row or column does not exist, the column is narrower than 5 pixels, has no editor or the
    // owner refuses the cell.
    QWidget* OpenCellEditor(int row, int column);
    // The editor that is open, or null.
    QWidget* cellEditor() const;
    // Closes an open editor without a notice.
    void abandonEdit();

signals:
    void endEdit(const EndEditNotice& notice);
    // After every click into the list, once it was handled.
    void gridClicked();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Column {
        Qt::Alignment alignment;
        ColumnEditor editor;
    };

    // One text line of the list's font and a small margin per row.
    void fitRowsToFont();
    void selectAndFocus(int row);
    bool ensureRowVisible(int row);
    QTableWidgetItem* cellItem(int row, int column);
    void rowsInserted(int first, int last);
    void rowsRemoved(int first, int last);

    QList<Column> columns;
    std::function<bool(int row, int column)> editableCells;
    int mark = -1;
    int textLimit = 0;
    bool leftPressed = false;
    QPointer<QWidget> editor;
    InPlaceCell* editorCell = nullptr; // the same object as `editor`, valid while `editor` is
};
