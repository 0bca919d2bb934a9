// The Send Log File to Support dialog.
#include "records/ui/SendLogDialog.h"

#include "platform/ui/DialogUnits.h"
#include "records/CLogFile.h"
#include "records/CZipFile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QThread>

namespace {
constexpr int passMs = 500;
}

SendLogDialog::SendLogDialog(CLogFile& log, QWidget* parent)
    : QDialog(parent)
    , log(log)
    , fileGroup(new QButtonGroup(this))
    , actionGroup(new QButtonGroup(this))
    , save(new QPushButton("Save", this))
    , cancel(new QPushButton("Cancel", this))
    , status(new QLabel(this))
{
    setWindowTitle("Send Log File to Support");
    pick = new QGroupBox("Pick File", this);
    act = new QGroupBox("Action", this);
    files[0] = new QRadioButton("Today's Log File", pick);
    files[1] = new QRadioButton("Log File from date1", pick);
    files[2] = new QRadioButton("Log File from date2", pick);
    files[3] = new QRadioButton("Log File from date3", pick);
    actions[0] = new QRadioButton("Save Log File", act);
    actions[1] = new QRadioButton("Save Log File and Create Email", act);
    for (int i = 0; i < 4; ++i)
        fileGroup->addButton(files[i], i);
    for (int i = 0; i < 2; ++i)
        actionGroup->addButton(actions[i], i);
    // The starting values; afterwards the radios keep what the operator chose, as the dialog is only hidden.
    files[qBound(0, log.chosenFile, 3)]->setChecked(true);
    if (log.action == 0 || log.action == 1)
        actions[log.action]->setChecked(true);
    status->setText(log.statusText);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &SendLogDialog::OnSave);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    layOut();
    log.setSendView(this);
}

SendLogDialog::~SendLogDialog()
{
    log.setSendView(nullptr);
}

QRadioButton* SendLogDialog::fileButton(int file) const
{
    return file >= 0 && file < 4 ? files[file] : nullptr;
}

QRadioButton* SendLogDialog::actionButton(int action) const
{
    return action >= 0 && action < 2 ? actions[action] : nullptr;
}

void SendLogDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    for (int i = 1; i < 4; ++i) {
        // The date text ends in a line feed, which a one-line radio does not show.
        QString caption = log.olderFileCaption(i);
        if (caption.endsWith('\n'))
            caption.chop(1);
        files[i]->setText(caption);
    }
    layOut();
}

void SendLogDialog::OnSave()
{
    log.chosenFile = fileGroup->checkedId();
    log.action = actionGroup->checkedId();
    save->setEnabled(false);
    cancel->setEnabled(false);
    log.OnSave();
    hide();
    save->setEnabled(true);
    cancel->setEnabled(true);
    accept();
}

void SendLogDialog::showStatusText(const QString& text)
{
    status->setText(text);
    // The thread waits for the worker without going back to the event loop, so nothing is painted
    // unless it is painted here. The save dialog has just closed: what it covered of this dialog and of
    // the other windows would keep its picture until the packing ends. Every window is painted whole,
    // at each turn of the status text, because the window manager takes the closed dialog's frame off
    // the screen in its own time, perhaps only after the first of these paints.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        // A window's repaint leaves out the children that paint all of their own area (the schematic):
        // those are painted with it only when they are marked too.
        for (QWidget* child : window->findChildren<QWidget*>())
            child->update();
        window->repaint();
    }
}

void SendLogDialog::waitPass(const CZipFile& job)
{
    QDeadlineTimer pass(passMs);
    while (job.status.load() == -1 && !pass.hasExpired())
        QThread::msleep(5);
}

void SendLogDialog::layOut()
{
    // The radios grow with their captions, and the group boxes and the dialog with them.
    const DialogUnits du(font());
    int radioWidth = du.x(180);
    for (QRadioButton* radio : files)
        radioWidth = qMax(radioWidth, radio->sizeHint().width());
    for (QRadioButton* radio : actions)
        radioWidth = qMax(radioWidth, radio->sizeHint().width());
    const int groupWidth = radioWidth + du.x(20);
    auto placeRadio = [&](QRadioButton* radio, int row) {
        const QRect place = du.rect(10, 12 + 12 * row, 0, 10);
        radio->setGeometry(place.x(), place.y(), radioWidth, qMax(place.height(), radio->sizeHint().height()));
    };
    pick->setGeometry(du.x(7), du.y(7), groupWidth, du.rect(7, 7, 0, 62).height());
    for (int i = 0; i < 4; ++i)
        placeRadio(files[i], i);
    act->setGeometry(du.x(7), du.y(74), groupWidth, du.rect(7, 74, 0, 38).height());
    for (int i = 0; i < 2; ++i)
        placeRadio(actions[i], i);
    const int buttonsX = pick->geometry().right() + 1 + du.x(8);
    save->setGeometry(buttonsX, du.y(11), du.x(50), du.y(14));
    cancel->setGeometry(buttonsX, du.y(29), du.x(50), du.y(14));
    status->setGeometry(du.x(7), du.y(118), groupWidth, qMax(du.y(8), status->sizeHint().height()));
    setFixedSize(save->geometry().right() + 1 + du.x(7), status->geometry().bottom() + 1 + du.y(7));
}
