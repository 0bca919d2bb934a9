// What the two in-place cell editors share: the cell they edit, the Esc flag, the keys they take before
// the dialog can, the hand-back of the focus that ends an edit, and the widening to the typed text.
#pragma once

#include <QPointer>
#include <QString>

class CEditableListCtrl;
class QEvent;
class QKeyEvent;
class QWidget;

class InPlaceCell {
public:
    virtual ~InPlaceCell() = default;

    // Ends the edit without a notice: the list is going away.
    void abandon() { ended = true; }
    bool hasEnded() const { return ended; }

    int Item;
    int SubItem;
    QString InitialText;
    bool Cancelled = false;

protected:
    InPlaceCell(CEditableListCtrl* list, int item, int subItem, const QString& initialText);

    // Enter, Esc and Delete, and every key pressed with Ctrl: the editor takes them before the dialog
    // (default button, cancel) and before any shortcut.
    static bool isEditorKey(const QKeyEvent* event);
    // For the editor's event(): true when the event is the shortcut check of an editor key, which the
    // editor then claims.
    static bool claimsShortcut(QEvent* event);
    // For the editor's keyPressEvent(): Esc (which cancels) and Enter give the focus back to the list,
    // which ends the edit, and go no further; true when the key was one of them. `editor` is this
    // cell's widget.
    bool endsOnKey(QKeyEvent* event, QWidget* editor);
    // Gives the focus back to the list. When the focus cannot move (the window is not active) the edit
    // ends here all the same.
    void handFocusBack(QWidget* editor);
    // Makes `editor` at least `width` pixels wide, its left edge staying, its right edge never past the
    // list's visible area.
    void widenTo(QWidget* editor, int width) const;
    // Marks the edit ended and takes the editor off the screen; the window's focus goes back to the
    // list, so that no later activation of the window gives it to the ended editor again.
    void leave(QWidget* editor);
    // The editor's own end of an edit; runs once.
    virtual void endEdit() = 0;

    QPointer<CEditableListCtrl> list;
    bool ended = false;
};
