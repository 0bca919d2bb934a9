// The Journal page of the configuration dialog: whether the data-integrity journal is kept, and the
// folder it is written into, chosen with the folder chooser.
#pragma once

#include "records/ui/ConfigPage.h"

class CConfiguration;
class FileDialogService;
class MessageBoxService;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CConfigTab6 : public ConfigPage {
    Q_OBJECT
public:
    CConfigTab6(CConfiguration& configuration, FileDialogService* fileDialogs, MessageBoxService* messageBoxes,
                QWidget* parent = nullptr);

    void fill(const ConfigurationPageValues& values) override;
    void read(ConfigurationPageValues& values) const override;

    QCheckBox* keepJournalBox() const { return keepJournal; }
    QLabel* pathCaption() const { return pathLabel; }
    QLineEdit* pathEdit() const { return path; }
    QPushButton* selectButton() const { return select; }

private:
    // The folder controls are enabled while Keep Journal is ticked.
    void updateKeepJournal();
    // The folder chooser: a chosen folder is the journal's folder at once, saved or not. A folder whose
    // path is longer than the settings keep is refused with a box.
    void chooseFolder();

    CConfiguration& configuration;
    FileDialogService* fileDialogs;
    MessageBoxService* messageBoxes;
    QCheckBox* keepJournal;
    QLabel* pathLabel;
    QLineEdit* path;
    QPushButton* select;
};
