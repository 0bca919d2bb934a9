// The in-place edit box.
#include "editors/ui/CInPlaceEdit.h"

#include "editors/ui/CEditableListCtrl.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

CInPlaceEdit::CInPlaceEdit(CEditableListCtrl* list, int item, int subItem, const QString& initialText,
                           Qt::Alignment alignment, int maxLength)
    : QLineEdit(list->viewport()), InPlaceCell(list, item, subItem, initialText)
{
    setFont(list->font());
    setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    // Before the text: setting the limit puts the text in anew and drops its selection.
    if (maxLength > 0)
        setMaxLength(maxLength);
    setText(InitialText);
    selectAll();
    // Pasted text widens the box as typed text does.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { widenTo(this, widthFor(text)); });
}

bool CInPlaceEdit::event(QEvent* event)
{
    // Delete and the Ctrl keys reach the box, not a shortcut of the dialog.
    return claimsShortcut(event) || QLineEdit::event(event);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    if (endsOnKey(event, this))
        return;
    QLineEdit::keyPressEvent(event);
    if (isEditorKey(event))
        event->accept();
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The box's own context menu takes the focus for a moment; that ends nothing.
    if (event->reason() != Qt::PopupFocusReason)
        endEdit();
}

void CInPlaceEdit::endEdit()
{
    if (ended)
        return;
    const EndEditNotice notice {Item, SubItem, Cancelled ? std::nullopt : std::optional<QString>(text())};
    // Ended before the notice goes out: an owner that opens a box in its handler moves the focus again,
    // and a window that is activated again afterwards would hand the focus back to this box.
    leave(this);
    QPointer<CInPlaceEdit> self(this);
    if (list)
        emit list->endEdit(notice);
    if (self)
        deleteLater();
}

int CInPlaceEdit::widthFor(const QString& text) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins() + contentsMargins();
    // QLineEdit keeps 2 pixels free at each side of its text; 5 more leave room for the cursor.
    const int textWidth = fontMetrics().horizontalAdvance(text) + 5 + 2 * 2 + margins.left() + margins.right();
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(textWidth, height()), this).width();
}
