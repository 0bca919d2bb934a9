// The Load Sequence dialog: the stored sequences in a sorted list; Load (the default button, or a double
// click on a name) makes the selected sequence the current one, once it has lines and all their methods
// are stored, and hides the dialog. Modeless, made hidden with the main window as parent.
#pragma once

#include <QDialog>

struct PlatformServices;
class CConfiguration;
class CDataIntegrityJournal;
class QListWidget;
class QPushButton;
class SequenceLoader;

class CLoadSequence : public QDialog {
    Q_OBJECT
public:
    CLoadSequence(const PlatformServices& services, const CConfiguration& configuration,
                  CDataIntegrityJournal& journal, SequenceLoader& loader, QWidget* parent = nullptr);

    // Loads the selected sequence; nothing when no name is selected (the list is empty).
    void OnLoad();

    QListWidget* sequenceList() const { return list; }
    QPushButton* loadButton() const { return load; }
    QPushButton* cancelButton() const { return cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList();
    void layOut();

    const PlatformServices& services;
    const CConfiguration& configuration;
    CDataIntegrityJournal& journal;
    SequenceLoader& loader;
    QListWidget* list;
    QPushButton* load;
    QPushButton* cancel;
};
