// The Journal page.
#include "records/ui/CConfigTab6.h"

#include "platform/DesktopServices.h"
#include "platform/MessageBoxService.h"
#include "records/CConfiguration.h"
#include "records/ConfigurationPageValues.h"
#include "records/ui/GrowingPlacement.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

// The settings object is held by reference because chooseFolder writes the journal folder into it
// directly.
CConfigTab6::CConfigTab6(CConfiguration& configuration, FileDialogService* fileDialogs,
                         MessageBoxService* messageBoxes, QWidget* parent)
    : ConfigPage(parent)
    , configuration(configuration)
    , fileDialogs(fileDialogs)
    , messageBoxes(messageBoxes)
    , keepJournal(new QCheckBox("Keep Journal", this))
    , pathLabel(new QLabel("Path to keep Journal files:", this))
    , path(new QLineEdit(this))
    , select(new QPushButton("Select", this))
{
    // The path can only change through the folder chooser.
    path->setReadOnly(true);
    // With auto-default off, Enter does not press Select while it has focus.
    select->setAutoDefault(false);
    // clicked comes only from the operator, not from setChecked in fill(), so only a real tick or
    // untick marks the page changed.
    connect(keepJournal, &QCheckBox::clicked, this, [this] {
        updateKeepJournal();
        markChanged();
    });
    connect(select, &QPushButton::clicked, this, &CConfigTab6::chooseFolder);

    const DialogUnits du(font());
    placeGrowing(keepJournal, du, 14, 10, 80, 10);
    placeGrowing(pathLabel, du, 14, 26, 120, 8);
    placeGrowing(path, du, 14, 38, 150, 14);
    placeGrowing(select, du, 170, 38, 40, 14);
}

// The path is taken from the settings object, not from the page values, because chooseFolder
// stores a chosen folder there at once.
void CConfigTab6::fill(const ConfigurationPageValues& values)
{
    {
        const QSignalBlocker quietBox(keepJournal);
        const QSignalBlocker quietPath(path);
        keepJournal->setChecked(values.keepJournal);
        path->setText(configuration.JournalPath);
        path->setReadOnly(true);
    }
    // Run after the blockers are released so the folder controls match the filled tick.
    updateKeepJournal();
}

// Only the tick goes into the values; the folder is already in the settings.
void CConfigTab6::read(ConfigurationPageValues& values) const
{
    values.keepJournal = keepJournal->isChecked();
}

void CConfigTab6::updateKeepJournal()
{
    const bool on = keepJournal->isChecked();
    pathLabel->setEnabled(on);
    path->setEnabled(on);
    select->setEnabled(on);
}

void CConfigTab6::chooseFolder()
{
    // Without a file dialog service, Select does nothing.
    if (!fileDialogs)
        return;
    const std::optional<QString> folder =
        fileDialogs->chooseFolder("Select directory to keep Journal files.", configuration.JournalPath);
    // Only a folder the operator really chose is a change.
    if (!folder || folder->isEmpty())
        return;
    // A longer path would be saved and never read back: after the next start the journal would go to
    // the desktop folder without a word.
    if (folder->size() > CConfiguration::MaxTextLength) {
        // Without a message box service the long path is still refused, only silently.
        if (messageBoxes)
            messageBoxes->show({.text = QString("The path of this folder has %1 characters, and the settings keep at most "
                                                "%2:\n%3\n\nPlease, choose a folder with a shorter path.")
                                            .arg(folder->size())
                                            .arg(CConfiguration::MaxTextLength)
                                            .arg(*folder),
                                .caption = "Warning",
                                .buttons = MbButtons::Ok,
                                .defaultButton = MbAnswer::Ok,
                                .icon = MbIcon::Warning,
                                .owner = this});
        return;
    }
    // Written at once, before Save; neither Cancel nor a refused Save in the dialog restores the
    // old folder.
    configuration.JournalPath = *folder;
    {
        const QSignalBlocker quiet(path);
        path->setText(configuration.JournalPath);
    }
    // The new folder counts as the operator's change, so a later close asks whether to save.
    markChanged();
}
