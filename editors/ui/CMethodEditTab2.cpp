// The flush page of the method editor.
#include "editors/ui/CMethodEditTab2.h"

#include "platform/MessageBoxService.h"
#include "platform/PlatformServices.h"
#include "platform/ui/DialogUnits.h"

#include <QCheckBox>
#include <QPointer>

#include <algorithm>

CMethodEditTab2::CMethodEditTab2(const PlatformServices& services, QWidget* parent)
    : QWidget(parent)
    , services(services)
    , flushMethod(new QCheckBox("Flush Method", this))
    , showTimetables(new QCheckBox("Show Timetables", this))
{
    // The texts stand left of their boxes.
    flushMethod->setLayoutDirection(Qt::RightToLeft);
    showTimetables->setLayoutDirection(Qt::RightToLeft);
    // Clicks only: the ticks the editor sets are no change.
    connect(flushMethod, &QCheckBox::clicked, this, &CMethodEditTab2::OnFlushMethodClicked);
    connect(showTimetables, &QCheckBox::clicked, this, &CMethodEditTab2::OnShowTimetablesClicked);
    setTabOrder(flushMethod, showTimetables);
    layOut();
}

void CMethodEditTab2::OnFlushMethodClicked()
{
    // Any click counts as a change, whether it ticks or unticks the box and whatever the operator
    // answers below.
    bModified = true;
    // Only ticking the visible box asks for confirmation; unticking, or having no message service,
    // keeps the click as it is.
    if (!flushMethod->isVisible() || !flushMethod->isChecked() || !services.messageBoxes)
        return;
    // The box's modal wait can destroy this page, so the page is touched again only if it still
    // exists.
    const QPointer<CMethodEditTab2> alive(this);
    const MbAnswer answer = services.messageBoxes->show(
        {.text = "By checking this checkbox you designate this method to use FLUSH solution.",
         .caption = "Please, confirm",
         .buttons = MbButtons::OkCancel,
         .defaultButton = MbAnswer::Ok,
         .owner = this});
    // Any answer but Ok unticks the box; setChecked emits no clicked, so this handler does not run
    // again.
    if (alive && answer != MbAnswer::Ok)
        flushMethod->setChecked(false);
}

void CMethodEditTab2::OnShowTimetablesClicked()
{
    // Ticking shows the tabs once; the box is then disabled, so it stays ticked.
    if (!showTimetables->isChecked())
        return;
    if (timetableTabs)
        timetableTabs->show();
    showTimetables->setEnabled(false);
}

void CMethodEditTab2::layOut()
{
    const DialogUnits du(font());
    // A box whose text needs more room than its place grows, rather than cut the text.
    auto place = [](QCheckBox* box, QRect r) {
        const QSize needed = box->sizeHint();
        // For example, a 138-pixel place and a 150-pixel size hint give a 150-pixel-wide box.
        r.setWidth(std::max(r.width(), needed.width()));
        r.setHeight(std::max(r.height(), needed.height()));
        box->setGeometry(r);
    };
    place(flushMethod, du.rect(33, 7, 92, 10));
    place(showTimetables, du.rect(33, 22, 92, 10));
    setMinimumSize(du.size(191, 55));
}
