// Shared behaviour of the in-place cell editors.
#include "editors/ui/InPlaceCell.h"

#include "editors/ui/CEditableListCtrl.h"

#include <QKeyEvent>

#include <algorithm>

// Stores the cell's row, column and starting text; `list` is a QPointer, so once the list is
// destroyed it reads as null and the checks below skip it.
InPlaceCell::InPlaceCell(CEditableListCtrl* list, int item, int subItem, const QString& initialText)
    : Item(item), SubItem(subItem), InitialText(initialText), list(list)
{
}

bool InPlaceCell::isEditorKey(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        // Any other key is taken only with Ctrl held, so Ctrl+A, for example, stays in the editor
        // instead of firing a shortcut.
        return event->modifiers().testFlag(Qt::ControlModifier);
    }
}

bool InPlaceCell::claimsShortcut(QEvent* event)
{
    // Only the ShortcutOverride check is claimed; accepting it makes Qt deliver the key to the
    // editor as an ordinary key press.
    if (event->type() != QEvent::ShortcutOverride || !isEditorKey(static_cast<QKeyEvent*>(event)))
        return false;
    event->accept();
    return true;
}

bool InPlaceCell::endsOnKey(QKeyEvent* event, QWidget* editor)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Set before the focus moves, so the endEdit that follows already sees the edit as
        // cancelled.
        Cancelled = true;
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Taken here, so that they press neither the dialog's default button nor its Cancel.
        event->accept();
        handFocusBack(editor);
        return true;
    default:
        return false;
    }
}

void InPlaceCell::handFocusBack(QWidget* editor)
{
    // The owner's handler of the notice may delete the list, and the editor with it.
    const QPointer<QWidget> alive(editor);
    if (list)
        list->setFocus(Qt::OtherFocusReason);
    // When moving the focus already ended the edit, `ended` is set and endEdit does not run a
    // second time; when the focus could not move, the edit ends here.
    if (alive && !ended)
        endEdit();
}

void InPlaceCell::widenTo(QWidget* editor, int width) const
{
    QRect r = editor->geometry();
    if (r.width() >= width || !list)
        return;
    // Example: left edge 40, width 100, wanted 300, viewport 250 wide: right = min(340, 250) =
    // 250, so the width becomes max(100, 210) = 210.
    const int right = std::min(r.left() + width, list->viewport()->width());
    r.setWidth(std::max(r.width(), right - r.left()));
    editor->setGeometry(r);
}

void InPlaceCell::leave(QWidget* editor)
{
    // Set first, so anything the focus change below reaches finds the edit already ended.
    ended = true;
    // The focus is moved only when the editor still holds its window's focus.
    if (list && editor->window()->focusWidget() == editor)
        list->setFocus(Qt::OtherFocusReason);
    editor->hide();
}
