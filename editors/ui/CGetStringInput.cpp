// The one-line text prompt.
#include "editors/ui/CGetStringInput.h"

#include "platform/ui/DialogUnits.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

CGetStringInput::CGetStringInput(QWidget* parent)
    : QDialog(parent)
    , editControl(new QLineEdit(this))
    , labelStatic(new QLabel("Label", this))
    , ok(new QPushButton("OK", this))
    , cancel(new QPushButton("Cancel", this))
{
    setWindowTitle("Dialog");
    // Labels come from the program, but never read one as markup.
    labelStatic->setTextFormat(Qt::PlainText);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CGetStringInput::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(editControl, ok);
    setTabOrder(ok, cancel);
}

bool CGetStringInput::GetString(QString& output, const QString& label, const QString& title)
{
    this->label = label;
    this->title = title;
    // GetString only records the label and title; showEvent puts them on the controls once exec()
    // shows the dialog. exec() blocks until OK, Cancel, Esc or the close box ends it.
    exec();
    // bCancelled is set to false only by OnOK, so `result` is copied out only after OK.
    if (bCancelled)
        return false;
    output = result;
    return true;
}

void CGetStringInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as restoring a minimised dialog, keeps the current label, layout
    // and focus.
    if (event->spontaneous())
        return;
    labelStatic->setText(label);
    setWindowTitle(title);
    // The layout comes after setText, because the label's size hint depends on its text.
    layOut();
    editControl->setFocus(Qt::OtherFocusReason);
}

void CGetStringInput::closeEvent(QCloseEvent* event)
{
    bCancelled = true;
    QDialog::closeEvent(event);
}

void CGetStringInput::OnOK()
{
    bCancelled = false;
    result = editControl->text();
    accept();
}

void CGetStringInput::layOut()
{
    const DialogUnits du(font());
    QRect labelPlace = du.rect(7, 15, 61, 8);
    // A label longer than its place grows rightwards and pushes the edit box and the dialog along.
    labelPlace.setWidth(std::max(labelPlace.width(), labelStatic->sizeHint().width()));
    labelPlace.setHeight(std::max(labelPlace.height(), labelStatic->sizeHint().height()));
    QRect editPlace = du.rect(78, 14, 110, 14);
    // For example, with 2 pixels per horizontal unit, the label starts at 14 and is 122 wide. A
    // 200-pixel label hint ends at right() 213, plus 8 gives 221. The edit box starts at 156, so
    // push is 65.
    const int push = std::max(0, labelPlace.right() + du.x(4) - editPlace.left());
    editPlace.translate(push, 0);
    labelStatic->setGeometry(labelPlace);
    editControl->setGeometry(editPlace);
    ok->setGeometry(du.rect(7, 29, 50, 14));
    QRect cancelPlace = du.rect(138, 29, 50, 14);
    cancelPlace.translate(push, 0);
    cancel->setGeometry(cancelPlace);
    // The dialog widens by the same push, so the shifted edit box and Cancel stay inside it.
    setFixedSize(du.x(195) + push, du.y(50));
}
