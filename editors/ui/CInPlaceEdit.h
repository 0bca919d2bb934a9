// The in-place edit box: opened over a cell with the cell's text selected; Enter keeps the typed text
// and Esc cancels, both by handing the focus back to the list. When it loses the focus it sends its
// list's end-of-edit notice exactly once and deletes itself.
#pragma once

#include "editors/ui/InPlaceCell.h"

#include <QLineEdit>

class CInPlaceEdit : public QLineEdit, public InPlaceCell {
    Q_OBJECT
public:
    // A child of the list's viewport, in the list's font, aligned as `alignment` (the column's), taking
    // at most `maxLength` characters (0: no limit).
    CInPlaceEdit(CEditableListCtrl* list, int item, int subItem, const QString& initialText,
                 Qt::Alignment alignment, int maxLength = 0);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void endEdit() override;

private:
    // The width that shows the whole text in the box.
    int widthFor(const QString& text) const;
};
