// The editable list.
#include "editors/ui/CEditableListCtrl.h"

#include "editors/ui/CInPlaceComboBox.h"
#include "editors/ui/CInPlaceEdit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int NarrowestEditableColumn = 5;
// The editor sits 4 pixels inside the cell's left edge and ends 3 pixels short of its width.
constexpr int EditorLeftInset = 4;
constexpr int EditorWidthShortfall = 3;
// A report list's row is one text line and one pixel.
constexpr int RowPadding = 1;
}

CEditableListCtrl::ColumnEditor CEditableListCtrl::ColumnEditor::editBox(std::function<QString(int row)> initialText)
{
    return {EditorKind::EditBox, {}, std::move(initialText)};
}

CEditableListCtrl::ColumnEditor CEditableListCtrl::ColumnEditor::dropDown(std::function<void(CInPlaceComboBox&)> filler)
{
    return {EditorKind::DropDown, std::move(filler), {}};
}

CEditableListCtrl::ColumnEditor CEditableListCtrl::ColumnEditor::none()
{
    return {EditorKind::None, {}, {}};
}

CEditableListCtrl::CEditableListCtrl(QWidget* parent)
    : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are edited only through the list's own editors.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns scroll by pixels, so that a cell scrolled to starts at the left edge.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    // The style's own rows are nearly twice that tall and would show half the rows the dialogs are
    // sized for.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    fitRowsToFont();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    // Columns may be made as narrow as the owner (or the operator dragging the header) likes.
    horizontalHeader()->setMinimumSectionSize(0);
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsInserted(first, last); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { rowsRemoved(first, last); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { mark = -1; });
}

CEditableListCtrl::~CEditableListCtrl()
{
    // An open editor would end its edit while the list is half destroyed, and the model reports its
    // own end to a list that is gone.
    abandonEdit();
    disconnect(model(), nullptr, this, nullptr);
}

void CEditableListCtrl::fitRowsToFont()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + RowPadding);
}

void CEditableListCtrl::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowsToFont();
}

void CEditableListCtrl::abandonEdit()
{
    if (!editor)
        return;
    editorCell->abandon();
    delete editor.data();
}

int CEditableListCtrl::addColumn(const QString& title, int width, Qt::Alignment alignment, ColumnEditor editor)
{
    const int column = columnCount();
    columns.append({alignment & Qt::AlignHorizontal_Mask, std::move(editor)});
    setColumnCount(column + 1);
    auto* header = new QTableWidgetItem(title);
    header->setTextAlignment(columns[column].alignment | Qt::AlignVCenter);
    setHorizontalHeaderItem(column, header);
    setColumnWidth(column, width);
    return column;
}

void CEditableListCtrl::setColumnEditor(int column, ColumnEditor editor)
{
    if (column >= 0 && column < columns.size())
        columns[column].editor = std::move(editor);
}

void CEditableListCtrl::setEditableCells(std::function<bool(int row, int column)> editable)
{
    editableCells = std::move(editable);
}

int CEditableListCtrl::addRow(const QStringList& texts)
{
    return insertRowAt(rowCount(), texts);
}

int CEditableListCtrl::insertRowAt(int row, const QStringList& texts)
{
    if (row < 0 || row > rowCount())
        row = rowCount();
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column)
        setCellText(row, column, column < texts.size() ? texts[column] : QString());
    return row;
}

bool CEditableListCtrl::deleteRowAt(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    removeRow(row);
    return true;
}

void CEditableListCtrl::deleteAllRows()
{
    setRowCount(0);
    mark = -1;
}

QString CEditableListCtrl::cellText(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void CEditableListCtrl::setCellText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* cell = cellItem(row, column))
        cell->setText(text);
}

bool CEditableListCtrl::writeNoticeText(const EndEditNotice& notice)
{
    if (!notice.text || notice.Item < 0 || notice.Item >= rowCount() || notice.SubItem < 0
        || notice.SubItem >= columnCount())
        return false;
    setCellText(notice.Item, notice.SubItem, *notice.text);
    return true;
}

QTableWidgetItem* CEditableListCtrl::cellItem(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        const Qt::Alignment alignment = column < columns.size() ? columns[column].alignment : Qt::AlignLeft;
        cell->setTextAlignment(alignment | Qt::AlignVCenter);
        setItem(row, column, cell);
    }
    return cell;
}

int CEditableListCtrl::focusedRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CEditableListCtrl::setSelectionMark(int row)
{
    mark = row >= 0 && row < rowCount() ? row : -1;
}

bool CEditableListCtrl::SelectRow(int row)
{
    if (row >= rowCount())
        row = rowCount() - 1;
    if (row < 0)
        return false;
    ensureRowVisible(row);
    mark = row;
    selectAndFocus(row);
    setFocus(Qt::OtherFocusReason);
    viewport()->update();
    return true;
}

void CEditableListCtrl::selectAndFocus(int row)
{
    selectionModel()->setCurrentIndex(model()->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CEditableListCtrl::rowsInserted(int first, int last)
{
    if (mark >= first)
        mark += last - first + 1;
}

void CEditableListCtrl::rowsRemoved(int first, int last)
{
    if (mark > last)
        mark -= last - first + 1;
    else if (mark >= first)
        mark = std::min(first, rowCount() - 1);
}

void CEditableListCtrl::OnCellClick(const QPoint& point)
{
    int column = 0;
    const int row = HitTestCell(point, column);
    if (row < 0)
        return;
    // The first click on a row only selects it.
    if (row != focusedRow()) {
        selectAndFocus(row);
        mark = row;
        return;
    }
    mark = row;
    OpenCellEditor(row, column);
}

int CEditableListCtrl::HitTestCell(const QPoint& point, int& column) const
{
    column = 0;
    int totalWidth = 0;
    for (int c = 0; c < columnCount(); ++c)
        totalWidth += columnWidth(c);
    const int rowLeft = -horizontalOffset();
    for (int row = std::max(0, rowAt(0)); row >= 0 && row < rowCount(); ++row) {
        const int top = rowViewportPosition(row);
        if (top >= viewport()->height())
            break;
        if (!QRect(rowLeft, top, totalWidth, rowHeight(row)).contains(point))
            continue;
        // Walked from the left; a boundary pixel belongs to the column on its left.
        int left = rowLeft;
        for (int c = 0; c < columnCount(); ++c) {
            const int width = columnWidth(c);
            if (left <= point.x() && point.x() <= left + width) {
                column = c;
                return row;
            }
            left += width;
        }
    }
    return -1;
}

bool CEditableListCtrl::ensureRowVisible(int row)
{
    auto visible = [this, row] {
        const int top = rowViewportPosition(row);
        return top + rowHeight(row) > 0 && top < viewport()->height();
    };
    if (visible())
        return true;
    // Only the rows scroll here; the columns are scrolled to the cell by OpenCellEditor.
    const int horizontal = horizontalScrollBar()->value();
    scrollTo(model()->index(row, 0), QAbstractItemView::EnsureVisible);
    horizontalScrollBar()->setValue(horizontal);
    return visible();
}

QWidget* CEditableListCtrl::OpenCellEditor(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount() || column >= columns.size())
        return nullptr;
    if (!ensureRowVisible(row))
        return nullptr;
    if (columnWidth(column) < NarrowestEditableColumn)
        return nullptr;
    const Column& format = columns[column];
    if (format.editor.kind == EditorKind::None || (editableCells && !editableCells(row, column)))
        return nullptr;

    int offset = 0;
    for (int c = 0; c < column; ++c)
        offset += columnWidth(c);
    // A cell that starts outside the visible part is scrolled to the left edge.
    int rowLeft = -horizontalOffset();
    if (rowLeft + offset < 0 || rowLeft + offset > viewport()->width()) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + rowLeft + offset);
        rowLeft = -horizontalOffset();
    }
    const int left = rowLeft + offset + EditorLeftInset;
    const int right = std::min(left + columnWidth(column) - EditorWidthShortfall, viewport()->width());
    const QRect place(left, rowViewportPosition(row), std::max(0, right - left), rowHeight(row));

    QWidget* opened;
    if (format.editor.kind == EditorKind::DropDown) {
        auto* combo = new CInPlaceComboBox(this, row, column, cellText(row, column));
        combo->setGeometry(place);
        if (format.editor.filler)
            format.editor.filler(*combo);
        editorCell = combo;
        opened = combo;
    } else {
        const QString text = format.editor.initialText ? format.editor.initialText(row) : cellText(row, column);
        auto* edit = new CInPlaceEdit(this, row, column, text, format.alignment, textLimit);
        edit->setGeometry(place);
        editorCell = edit;
        opened = edit;
    }
    editor = opened;
    opened->show();
    opened->setFocus(Qt::OtherFocusReason);
    return opened;
}

QWidget* CEditableListCtrl::cellEditor() const
{
    return editor && !editorCell->hasEnded() ? editor.data() : nullptr;
}

void CEditableListCtrl::mousePressEvent(QMouseEvent* event)
{
    // The operator's click gave the list the focus before the press arrives here. When the focus is
    // gone again, the control it came from took it back: a settings field whose check on leaving it
    // warned and returns the focus into the field. The click then ends there, so that the field keeps
    // the focus and nothing in the list is selected or opened.
    if (event->spontaneous() && (focusPolicy() & Qt::ClickFocus) && window()->focusWidget() != this) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        const int before = focusedRow();
        QTableWidget::mousePressEvent(event);
        if (focusedRow() != before && focusedRow() >= 0)
            mark = focusedRow();
        return;
    }
    // The list decides on the release what the click does; taking the focus now ends an open edit first.
    leftPressed = true;
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void CEditableListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTableWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!leftPressed)
        return;
    leftPressed = false;
    const QPointer<CEditableListCtrl> alive(this);
    OnCellClick(event->position().toPoint());
    if (alive)
        emit gridClicked();
}

void CEditableListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is no click of its own.
    if (event->button() != Qt::LeftButton) {
        QTableWidget::mouseDoubleClickEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void CEditableListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton)) {
        event->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void CEditableListCtrl::keyPressEvent(QKeyEvent* event)
{
    const int before = focusedRow();
    QTableWidget::keyPressEvent(event);
    if (focusedRow() != before && focusedRow() >= 0)
        mark = focusedRow();
}
