// The "Edit Sequence" dialog: the stored sequences in a sorted list and the lines of one of them in a
// grid edited in place (the method chosen from the stored methods, the runs typed). It creates, saves,
// copies, deletes and prints sequences and loads one as the run engine's current sequence; every move
// away from changed lines asks whether to save them. Modeless, made hidden with the main window as
// parent; each real showing and hiding reloads it from the store.
#pragma once

#include "editors/SequenceGridLine.h"
#include "editors/ui/EndEditNotice.h"
#include "platform/MessageBoxService.h"

#include <QDialog>
#include <QString>
#include <QStringList>

struct PlatformServices;
class CConfiguration;
class CDataIntegrityJournal;
class CEditableListCtrl;
class CLogFile;
class CSequence;
class DatasheetPrinter;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class SequenceLoader;
class TextPrompt;

class CSequenceEdit : public QDialog {
    Q_OBJECT
public:
    // `currentSequence` is the run engine's, read to preselect it; `loader` makes a sequence current;
    // `printer` prints the datasheets (none: Print does nothing). All must outlive the dialog.
    CSequenceEdit(const PlatformServices& services, const CConfiguration& configuration,
                  CDataIntegrityJournal& journal, CLogFile& log, const CSequence& currentSequence,
                  SequenceLoader& loader, TextPrompt& textPrompt, DatasheetPrinter* printer,
                  QWidget* parent = nullptr);
    ~CSequenceEdit() override;

    void setDatasheetPrinter(DatasheetPrinter* datasheetPrinter) { printer = datasheetPrinter; }

    // The save check of the edited sequence, then the selected sequence into the grid.
    void RefreshLines();
    // Asks about unsaved changes (unless forced), validates and saves under `name` (empty: the
    // selected sequence). True when nothing unsaved is left; false when the lines are invalid or
    // the store failed, and the changes stay marked.
    bool CheckSaveChanges(QString name, bool forced);
    // Checks the grid's lines; the error lines go to ErrorText. True when there are none.
    bool ValidateSequence();
    // Stores the grid under `name` (empty: the selected sequence) and logs it; true when stored.
    bool SaveSequence(const QString& name);
    // The list row of the run engine's current sequence: -1 when it is not listed, 0 when there is none.
    int SelectCurrentSequence() const;

    // The commands of the buttons.
    void OnCreateSequence();
    void OnDeleteSequence();
    void OnAddLine();
    void OnInsertLine();
    void OnDeleteLine();
    void OnSave();
    void OnSaveAs();
    void OnLoad();
    void OnPrint();
    void OnClose();
    // Cancel, Esc and the close box.
    void reject() override;

    bool bModified = false;
    QString ErrorText;
    QString EditedName;

    QListWidget* sequenceList() const { return list; }
    CEditableListCtrl* lineGrid() const { return grid; }
    QLabel* messageLine() const { return message; }
    QPushButton* createButton() const { return buttonCreate; }
    QPushButton* deleteSequenceButton() const { return buttonDeleteSequence; }
    QPushButton* addButton() const { return buttonAdd; }
    QPushButton* insertButton() const { return buttonInsert; }
    QPushButton* deleteLineButton() const { return buttonDeleteLine; }
    QPushButton* saveButton() const { return buttonSave; }
    QPushButton* saveAsButton() const { return buttonSaveAs; }
    QPushButton* loadButton() const { return buttonLoad; }
    QPushButton* printButton() const { return buttonPrint; }
    QPushButton* closeButton() const { return buttonClose; }
    QPushButton* cancelButton() const { return buttonCancel; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnInitDialog();
    void OnShowWindow();
    void OnEndEdit(const EndEditNotice& notice);
    void endOpenEdit();

    SequenceGridLines gridLines() const;
    int markedRow() const;
    void setMessageText(const QString& text);

    void fillList();
    QStringList listedNames() const;
    int selectedRow() const;
    QString selectedName() const;
    void selectRow(int row);
    // Selects the row of that name (case ignored), or no row when it is not listed.
    void selectName(const QString& name);
    int rowEqualTo(const QString& name) const;
    // The name rule's refusal of a new name, in a box; true when the name may be used.
    bool acceptsNewName(const QString& name);
    // The box of a store that failed; the list returns to the sequence whose lines are in the grid.
    void reportSaveFailure(const QString& name);

    MbAnswer box(const QString& text, const QString& caption, MbButtons buttons = MbButtons::Ok,
                 MbAnswer defaultButton = MbAnswer::Ok);
    void layOut();

    const PlatformServices& services;
    const CConfiguration& configuration;
    CDataIntegrityJournal& journal;
    CLogFile& log;
    const CSequence& currentSequence;
    SequenceLoader& loader;
    TextPrompt& textPrompt;
    DatasheetPrinter* printer;

    QListWidget* list;
    CEditableListCtrl* grid;
    QLabel* message;
    QGroupBox* messageFrame;
    QGroupBox* sequenceFrame;
    QPushButton* buttonLoad;
    QPushButton* buttonCancel;
    QPushButton* buttonCreate;
    QPushButton* buttonDeleteSequence;
    QPushButton* buttonSaveAs;
    QPushButton* buttonSave;
    QPushButton* buttonPrint;
    QPushButton* buttonClose;
    QPushButton* buttonAdd;
    QPushButton* buttonInsert;
    QPushButton* buttonDeleteLine;
};
