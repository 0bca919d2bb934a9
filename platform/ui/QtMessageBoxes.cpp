// Message boxes on QMessageBox.
#include "platform/ui/QtMessageBoxes.h"

MbAnswer QtMessageBoxes::show(const MessageBoxRequest& request)
{
    // A dialog's own boxes are modal to that dialog, so the operator cannot reach the dialog behind them.
    QWidget* owner = qobject_cast<QWidget*>(request.owner);
    // The request's owner counts only when it is a widget; otherwise the main window is used,
    // which the QPointer turns null once it is gone.
    QMessageBox box(iconFor(request.icon), request.caption, request.text, buttonsFor(request.buttons),
                    owner ? owner : parent.data());
    // Texts carry names the operator typed; they are never read as markup.
    box.setTextFormat(Qt::PlainText);
    const QMessageBox::StandardButton preferred = buttonFor(request.defaultButton);
    // The requested default is set only when the box shows that button; Yes asked for on an
    // OK/Cancel box leaves QMessageBox's own choice.
    if (buttonsFor(request.buttons).testFlag(preferred))
        box.setDefaultButton(preferred);
    // exec() returns the standard button that closed the box, which answerFor maps back to an
    // answer.
    return answerFor(box.exec(), request.buttons);
}

QMessageBox::StandardButtons QtMessageBoxes::buttonsFor(MbButtons buttons)
{
    switch (buttons) {
    case MbButtons::Ok:
        return QMessageBox::Ok;
    case MbButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MbButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MbButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // Reached for a value no case names; buttonFor and iconFor fall back the same way.
    return QMessageBox::Ok;
}

QMessageBox::StandardButton QtMessageBoxes::buttonFor(MbAnswer answer)
{
    switch (answer) {
    case MbAnswer::Ok:
        return QMessageBox::Ok;
    case MbAnswer::Cancel:
        return QMessageBox::Cancel;
    case MbAnswer::Yes:
        return QMessageBox::Yes;
    case MbAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon QtMessageBoxes::iconFor(MbIcon icon)
{
    switch (icon) {
    case MbIcon::None:
        return QMessageBox::NoIcon;
    case MbIcon::Information:
        return QMessageBox::Information;
    case MbIcon::Warning:
        return QMessageBox::Warning;
    case MbIcon::Error:
        return QMessageBox::Critical;
    case MbIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

MbAnswer QtMessageBoxes::answerFor(int clicked, MbButtons buttons)
{
    switch (clicked) {
    case QMessageBox::Ok:
        return MbAnswer::Ok;
    case QMessageBox::Yes:
        return MbAnswer::Yes;
    case QMessageBox::No:
        return MbAnswer::No;
    case QMessageBox::Cancel:
        return MbAnswer::Cancel;
    default:
        break;
    }
    // A code that names none of the four buttons falls back by button set: No for Yes/No, Cancel
    // where the set has it, OK for OK alone.
    switch (buttons) {
    case MbButtons::Ok:
        return MbAnswer::Ok;
    case MbButtons::YesNo:
        return MbAnswer::No;
    case MbButtons::OkCancel:
    case MbButtons::YesNoCancel:
        return MbAnswer::Cancel;
    }
    // Like the other fallbacks, for a button set no case names.
    return MbAnswer::Cancel;
}
