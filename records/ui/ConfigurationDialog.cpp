// The configuration dialog.
#include "records/ui/ConfigurationDialog.h"

#include "platform/DesktopServices.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformServices.h"
#include "platform/ui/DialogUnits.h"
#include "records/CConfiguration.h"
#include "records/ConfigurationPageValues.h"
#include "records/ui/CConfigTab0.h"
#include "records/ui/CConfigTab1.h"
#include "records/ui/CConfigTab2.h"
#include "records/ui/CConfigTab3.h"
#include "records/ui/CConfigTab4.h"
#include "records/ui/CConfigTab6.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

// The pages are created without a parent; addTab gives them to the tab widget, so they live as
// long as the dialog. pages holds all six in tab order for the fill, read and change-flag loops.
ConfigurationDialog::ConfigurationDialog(CConfiguration& configuration, const PlatformServices& services,
                                         QWidget* parent)
    : QDialog(parent)
    , configuration(configuration)
    , services(services)
    , tabControl(new QTabWidget(this))
    , page0(new CConfigTab0)
    , page1(new CConfigTab1)
    , page2(new CConfigTab2)
    , page3(new CConfigTab3)
    , page4(new CConfigTab4)
    , page6(new CConfigTab6(configuration, services.fileDialogs, services.messageBoxes))
    , pages {page0, page1, page2, page3, page4, page6}
    , save(new QPushButton("Save", this))
    , cancel(new QPushButton("Cancel", this))
    , help(new QPushButton("Help", this))
{
    setWindowTitle("Instrument Configuration");
    tabControl->addTab(page0, "Instrument");
    tabControl->addTab(page1, "Column");
    tabControl->addTab(page2, "Reactor");
    tabControl->addTab(page3, "Pump");
    tabControl->addTab(page4, "HPLC");
    tabControl->addTab(page6, "Journal");
    // Enter presses Cancel, not Save.
    cancel->setDefault(true);
    // OnSave's result is dropped here: a refusal has already shown its box and left the dialog
    // open.
    connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
    // Cancel goes through the overridden reject, so it asks about changes like Esc and the close
    // button.
    connect(cancel, &QPushButton::clicked, this, &ConfigurationDialog::reject);
    connect(help, &QPushButton::clicked, this, &ConfigurationDialog::OnHelp);
    layOut();
}

// A show() call from the program is not spontaneous and refills every page from the settings,
// dropping unsaved edits from an earlier showing.
void ConfigurationDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is no new showing: the operator's edits stay.
    if (!event->spontaneous())
        fillPages();
}

void ConfigurationDialog::fillPages()
{
    // One snapshot of the settings, from which each page takes its own part.
    const ConfigurationPageValues values = configuration.pageValues();
    for (ConfigPage* page : pages)
        page->fill(values);
}

bool ConfigurationDialog::OnSave()
{
    // Starting from the stored values keeps every field no page reads; each page overwrites only
    // its own.
    ConfigurationPageValues values = configuration.pageValues();
    for (ConfigPage* page : pages)
        page->read(values);
    // An empty refusal means the values may be stored.
    const QString refusal = configuration.saveRefusal(values);
    if (!refusal.isEmpty()) {
        if (services.messageBoxes)
            services.messageBoxes->show({.text = refusal,
                                         .caption = "Warning",
                                         .buttons = MbButtons::Ok,
                                         .defaultButton = MbAnswer::Ok,
                                         .icon = MbIcon::Warning,
                                         .owner = this});
        // The refusal concerns the label on the Instrument page, so that page is brought forward
        // with the label edit focused.
        tabControl->setCurrentWidget(page0);
        page0->labelEdit()->setFocus();
        return false;
    }
    configuration.storePageValues(values);
    // Only hidden: the modeless dialog is reused for the next showing.
    hide();
    // What was just stored is no change any more: a later close asks nothing.
    ClearChangeFlags();
    return true;
}

void ConfigurationDialog::reject()
{
    // Without a message box service nothing is asked and the edits are dropped.
    if (HasChanges() && services.messageBoxes) {
        const MbAnswer answer = services.messageBoxes->show(
            {.text = "You have made some changes to Vexa Software configuration. Would you like to save them?",
             .caption = "Confirm",
             .buttons = MbButtons::YesNo,
             .defaultButton = MbAnswer::Yes,
             .icon = MbIcon::None,
             .owner = this});
        // A refused Save keeps the dialog open with the operator's edits, to be put right.
        if (answer == MbAnswer::Yes && !OnSave())
            return;
    }
    // Clearing here covers the No answer and a close with no service, so the next showing starts
    // without changes.
    ClearChangeFlags();
    QDialog::reject();
}

void ConfigurationDialog::OnHelp()
{
    if (services.help)
        services.help->openHelp();
}

bool ConfigurationDialog::HasChanges() const
{
    for (const ConfigPage* page : pages)
        if (page->isChanged())
            return true;
    return false;
}

void ConfigurationDialog::ClearChangeFlags()
{
    for (ConfigPage* page : pages)
        page->clearChanged();
}

// All positions are in dialog units, converted with the dialog's font, and the size is fixed so it
// cannot be resized.
void ConfigurationDialog::layOut()
{
    const DialogUnits du(font());
    tabControl->setGeometry(du.rect(7, 7, 295, 148));
    save->setGeometry(du.rect(7, 159, 50, 14));
    cancel->setGeometry(du.rect(61, 159, 50, 14));
    help->setGeometry(du.rect(252, 159, 50, 14));
    setFixedSize(du.size(309, 176));
}
