// The "Edit Methods" dialog: the stored methods in a sorted list, one of them at a time in the pages
// (settings, flush flag, the two timetables), and Add, Delete, Save, Save As, Print, Help, Cancel and
// Close. Every move to another method asks first whether to save the changes; values are checked as a
// whole before anything is stored. Modeless, made hidden with the main window as parent; each explicit
// showing and hiding opens it again on the run engine's current method, as stored.
#pragma once

#include "platform/MessageBoxService.h"

#include <QDialog>
#include <QString>
#include <QStringList>

struct MethodEditorValues;
struct PlatformServices;
class CConfiguration;
class CDataIntegrityJournal;
class CLogFile;
class CMethodEditTab0;
class CMethodEditTab1;
class CMethodEditTab2;
class CurrentMethodName;
class DatasheetPrinter;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class TextPrompt;

class CMethodEdit : public QDialog {
    Q_OBJECT
public:
    // `printer` may be null (Print then prints nothing) and may be given later.
    CMethodEdit(const PlatformServices& services, const CConfiguration& configuration, CLogFile& log,
                CDataIntegrityJournal& journal, TextPrompt& textPrompt, const CurrentMethodName& currentMethod,
                DatasheetPrinter* printer, QWidget* parent = nullptr);
    ~CMethodEdit() override;

    void setDatasheetPrinter(DatasheetPrinter* printer) { datasheetPrinter = printer; }

    // The commands of the buttons.
    void OnAdd();
    void OnDelete();
    void OnSave();
    void OnSaveAs();
    void OnPrint();
    void OnHelp();
    // Close: hides the dialog without a question.
    void OnClose();
    // Cancel (also Esc and the close box): drops the unsaved values and hides the dialog.
    void reject() override;

    // The save check of the edited method, then the selected method loaded into the pages. False when
    // the check failed: the selection went back to the edited method, whose values stay.
    bool RefreshFromSelection();
    // Asks whether to save unsaved changes and saves them under `name`; true when the editor may go on.
    bool CheckSaveChanges(const QString& name);
    // Checks the pages' values, appending the failed checks' lines to ErrorText; true when none failed.
    bool ValidateMethod();
    // Stores the pages' values under `name` (empty: the selected method's name) and logs the save.
    bool SaveMethod(const QString& name);
    // The row of the run engine's current method: -1 when it is not listed, 0 when there is none.
    int SelectCurrentMethod() const;
    void SetStatusText(const QString& text);
    void ShowTimetables(bool show);
    void ClearEditor();
    bool IsModified() const;
    void ClearModified();

    // The row selected in the method list, or -1.
    int selectedRow() const;
    // What the pages hold.
    MethodEditorValues pageValues() const;

    QListWidget* methodList() const { return methodListBox; }
    QLabel* statusLine() const { return statusText; }
    QTabWidget* timetableTabs() const { return timetableTabWidget; }
    QTabWidget* settingsTabs() const { return settingsTabWidget; }
    CMethodEditTab0* pumpsPage() const { return pumpsTab; }
    CMethodEditTab0* columnPage() const { return columnTab; }
    CMethodEditTab1* settingsPage() const { return settingsTab; }
    CMethodEditTab2* flushPage() const { return flushTab; }
    QPushButton* saveButton() const { return saveBtn; }
    QPushButton* cancelButton() const { return cancelBtn; }
    QPushButton* saveAsButton() const { return saveAsBtn; }
    QPushButton* closeButton() const { return closeBtn; }
    QPushButton* printButton() const { return printBtn; }
    QPushButton* helpButton() const { return helpBtn; }
    QPushButton* addButton() const { return addBtn; }
    QPushButton* deleteButton() const { return deleteBtn; }

    // Set after Add: the new, empty method counts as changed.
    bool bModified = false;
    // The method whose values are in the pages; empty when none.
    QString EditedName;
    // The collected error lines of a validation or a save.
    QString ErrorText;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnShowWindow();
    void fillList();
    // Selects the row without a selection notice; -1 selects none.
    void selectRow(int row);
    // The first row equal to the name apart from case, else the first that begins with it; row 0 when
    // none does.
    void selectName(const QString& name);
    QString selectedText() const;
    void showValues(const MethodEditorValues& values);
    void showBox(const QString& text, const QString& caption);
    MbAnswer ask(const QString& text, const QString& caption, MbButtons buttons, MbAnswer preferred);
    void createPages();
    void layOut();

    const PlatformServices& services;
    const CConfiguration& configuration;
    CLogFile& log;
    CDataIntegrityJournal& journal;
    TextPrompt& textPrompt;
    const CurrentMethodName& currentMethod;
    DatasheetPrinter* datasheetPrinter;

    QGroupBox* statusFrame;
    QGroupBox* methodFrame;
    QPushButton* saveBtn;
    QPushButton* cancelBtn;
    QPushButton* saveAsBtn;
    QPushButton* closeBtn;
    QPushButton* printBtn;
    QPushButton* helpBtn;
    QListWidget* methodListBox;
    QPushButton* addBtn;
    QPushButton* deleteBtn;
    QTabWidget* settingsTabWidget;
    QTabWidget* timetableTabWidget;
    QLabel* statusText;
    CMethodEditTab0* pumpsTab = nullptr;
    CMethodEditTab0* columnTab = nullptr;
    CMethodEditTab1* settingsTab = nullptr;
    CMethodEditTab2* flushTab = nullptr;
    // The names in the list, in its order.
    QStringList listed;
};
