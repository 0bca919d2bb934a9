// The "Edit Methods" dialog.
#include "editors/ui/CMethodEdit.h"

#include "editors/CurrentMethodName.h"
#include "editors/DatasheetPrinter.h"
#include "editors/MethodEditorValues.h"
#include "editors/MethodValidation.h"
#include "editors/NameLists.h"
#include "editors/NameRule.h"
#include "editors/TextPrompt.h"
#include "editors/ui/CEditableListCtrl.h"
#include "editors/ui/CMethodEditTab0.h"
#include "editors/ui/CMethodEditTab1.h"
#include "editors/ui/CMethodEditTab2.h"
#include "platform/DesktopServices.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformServices.h"
#include "platform/ui/DialogUnits.h"
#include "records/CLogFile.h"
#include "records/CMethod.h"
#include "records/CMethodRegistry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>
#include <iterator>

namespace {

// Put in front of the validation lines by OnSave and OnSaveAs before the warning box shows them.
const QString CorrectErrorsHeader = QStringLiteral("Please, correct the following errors in your submission:\n");

// Wraps the name in double quotes with no escaping: Gradient A becomes "Gradient A".
QString quoted(const QString& name)
{
    return "\"" + name + "\"";
}

} // namespace

CMethodEdit::CMethodEdit(const PlatformServices& services, const CConfiguration& configuration, CLogFile& log,
                         CDataIntegrityJournal& journal, TextPrompt& textPrompt,
                         const CurrentMethodName& currentMethod, DatasheetPrinter* printer, QWidget* parent)
    : QDialog(parent)
    , services(services)
    , configuration(configuration)
    , log(log)
    , journal(journal)
    , textPrompt(textPrompt)
    , currentMethod(currentMethod)
    , datasheetPrinter(printer)
    // The frames first, so that every control lies above them.
    , statusFrame(new QGroupBox(this))
    , methodFrame(new QGroupBox("Method", this))
    , saveBtn(new QPushButton("Save", this))
    , cancelBtn(new QPushButton("Cancel", this))
    , saveAsBtn(new QPushButton("SaveAs", this))
    , closeBtn(new QPushButton("Close", this))
    , printBtn(new QPushButton("Print", this))
    , helpBtn(new QPushButton("Help", this))
    , methodListBox(new QListWidget(this))
    , addBtn(new QPushButton("Add", this))
    , deleteBtn(new QPushButton("Delete", this))
    , settingsTabWidget(new QTabWidget(this))
    , timetableTabWidget(new QTabWidget(this))
    , statusText(new QLabel("ERROR MESSAGE IF NEEDED", this))
{
    setWindowTitle("Edit Methods");
    closeBtn->setDefault(true);
    methodListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorted as a list box sorts, case-insensitively, by fillList; the widget's own sorting is not.
    methodListBox->setSortingEnabled(false);
    // Method names are the operator's: never markup.
    statusText->setTextFormat(Qt::PlainText);

    connect(addBtn, &QPushButton::clicked, this, &CMethodEdit::OnAdd);
    connect(deleteBtn, &QPushButton::clicked, this, &CMethodEdit::OnDelete);
    connect(saveBtn, &QPushButton::clicked, this, &CMethodEdit::OnSave);
    connect(saveAsBtn, &QPushButton::clicked, this, &CMethodEdit::OnSaveAs);
    connect(printBtn, &QPushButton::clicked, this, &CMethodEdit::OnPrint);
    connect(helpBtn, &QPushButton::clicked, this, &CMethodEdit::OnHelp);
    connect(cancelBtn, &QPushButton::clicked, this, &CMethodEdit::reject);
    connect(closeBtn, &QPushButton::clicked, this, &CMethodEdit::OnClose);
    // Every selection the program makes runs with the list's signals blocked, so this is the operator's.
    connect(methodListBox, &QListWidget::itemSelectionChanged, this, [this] { RefreshFromSelection(); });

    QWidget* order[] = {saveBtn,       cancelBtn, saveAsBtn, closeBtn,          printBtn,          helpBtn,
                        methodListBox, addBtn,    deleteBtn, settingsTabWidget, timetableTabWidget};
    // Starts at 1 so that each control is linked to the one before it; Tab then runs Save, Cancel,
    // SaveAs, Close, Print, Help, the list, Add, Delete and the two tab widgets.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    createPages();
    layOut();

    statusText->hide();
    // EditedName is empty both before and after the first selection, so the first
    // RefreshFromSelection asks no save question and loads row 0, not the run engine's current
    // method.
    EditedName.clear();
    fillList();
    if (!listed.isEmpty())
        selectRow(0);
    EditedName.clear();
    RefreshFromSelection();
}

CMethodEdit::~CMethodEdit()
{
    // The dialog hides itself and deletes its controls only after this part of it is gone: neither the
    // list nor an open cell edit may report to it then.
    methodListBox->blockSignals(true);
    // An edit still open in a timetable grid is dropped rather than committed while the dialog is
    // being destroyed.
    pumpsTab->discardOpenEdit();
    columnTab->discardOpenEdit();
}

void CMethodEdit::createPages()
{
    // Both timetable pages are the same class; only their tab and the columns added below make one
    // of them Column and the other Pumps.
    columnTab = new CMethodEditTab0;
    pumpsTab = new CMethodEditTab0;
    timetableTabWidget->addTab(columnTab, "Column");
    timetableTabWidget->addTab(pumpsTab, "Pumps");
    // Hidden until the method has a timetable or the operator asks for it.
    timetableTabWidget->hide();

    settingsTab = new CMethodEditTab1(services, configuration);
    flushTab = new CMethodEditTab2(services);
    settingsTabWidget->addTab(settingsTab, "Initial Settings");
    settingsTabWidget->addTab(flushTab, "Advanced Settings");
    settingsTabWidget->show();

    CEditableListCtrl* columnGrid = columnTab->grid();
    columnGrid->addColumn("Time, min", 70, Qt::AlignLeft);
    columnGrid->addColumn(QString::fromUtf8("Temp, \u00B0C"), 70, Qt::AlignHCenter);
    CEditableListCtrl* pumpGrid = pumpsTab->grid();
    pumpGrid->addColumn("Time, min", 70, Qt::AlignLeft);
    pumpGrid->addColumn("P1, ml/min", 70, Qt::AlignHCenter);
    pumpGrid->addColumn("P2, ml/min", 70, Qt::AlignHCenter);

    flushTab->setTimetableTabs(timetableTabWidget);
}

void CMethodEdit::layOut()
{
    // Every rectangle is given in dialog units converted through the dialog's font, so the whole
    // layout scales with that font.
    const DialogUnits du(font());
    statusFrame->setGeometry(du.rect(7, 7, 429, 30));
    methodFrame->setGeometry(du.rect(7, 41, 429, 250));
    saveBtn->setGeometry(du.rect(7, 299, 50, 14));
    cancelBtn->setGeometry(du.rect(157, 299, 50, 14));
    saveAsBtn->setGeometry(du.rect(84, 299, 50, 14));
    closeBtn->setGeometry(du.rect(386, 299, 50, 14));
    printBtn->setGeometry(du.rect(233, 299, 50, 14));
    helpBtn->setGeometry(du.rect(313, 299, 50, 14));
    methodListBox->setGeometry(du.rect(14, 53, 113, 69));
    addBtn->setGeometry(du.rect(139, 69, 50, 14));
    deleteBtn->setGeometry(du.rect(139, 95, 50, 14));
    settingsTabWidget->setGeometry(du.rect(242, 53, 194, 232));
    timetableTabWidget->setGeometry(du.rect(13, 146, 221, 139));
    // The line grows about its middle when the font's line is taller than its place.
    QRect line = du.rect(18, 21, 418, 8);
    const int taller = std::max(0, statusText->sizeHint().height() - line.height());
    line.adjust(0, -taller / 2, 0, (taller + 1) / 2);
    statusText->setGeometry(line);
    setFixedSize(du.size(443, 320));
}

void CMethodEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring the minimised main window shows the dialog again without anyone asking for it: that
    // must not drop the operator's edits.
    if (!event->spontaneous())
        OnShowWindow();
}

void CMethodEdit::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Hiding also rebuilds the list and reloads the current method, so anything left unsaved is
    // gone by the time the dialog is shown again.
    if (!event->spontaneous())
        OnShowWindow();
}

void CMethodEdit::OnShowWindow()
{
    // SelectCurrentMethod can return -1; selectRow then selects nothing, and RefreshFromSelection
    // clears the pages.
    fillList();
    if (!listed.isEmpty())
        selectRow(SelectCurrentMethod());
    // No save question: showing or hiding drops what was not saved.
    EditedName.clear();
    RefreshFromSelection();
}

void CMethodEdit::fillList()
{
    QStringList names;
    CMethodRegistry(services, configuration, journal).ListMethodNames(names);
    listed = sortedForListBox(names);
    // Without the blocker, clearing and refilling the list would fire itemSelectionChanged, and
    // with it a save question, for every change.
    const QSignalBlocker quiet(methodListBox);
    methodListBox->clear();
    methodListBox->addItems(listed);
}

void CMethodEdit::selectRow(int row)
{
    const QSignalBlocker quiet(methodListBox);
    // An out-of-range row clears both the current row and the selection, so selectedRow returns -1
    // afterwards.
    if (row < 0 || row >= methodListBox->count()) {
        methodListBox->setCurrentRow(-1);
        methodListBox->clearSelection();
        return;
    }
    methodListBox->setCurrentRow(row);
}

void CMethodEdit::selectName(const QString& name)
{
    const int row = selectPrefixCI(listed, name);
    // When selectPrefixCI finds no match it returns a negative row, and the first row is selected
    // instead.
    selectRow(row < 0 ? 0 : row);
}

int CMethodEdit::selectedRow() const
{
    const QList<QListWidgetItem*> selected = methodListBox->selectedItems();
    // The list allows a single selection only, so the first selected item is the one selected
    // item.
    return selected.isEmpty() ? -1 : methodListBox->row(selected.front());
}

QString CMethodEdit::selectedText() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : methodListBox->item(row)->text();
}

int CMethodEdit::SelectCurrentMethod() const
{
    const QString name = currentMethod.currentMethodName();
    // With no current method, or an empty list, row 0 is chosen; a name that is not listed passes
    // rowEqualCI's result through unchanged.
    if (name.isEmpty() || listed.isEmpty())
        return 0;
    return rowEqualCI(listed, name);
}

void CMethodEdit::SetStatusText(const QString& text)
{
    statusText->setText(text);
    statusText->show();
}

void CMethodEdit::ShowTimetables(bool show)
{
    // While the timetables are shown, the box is checked and disabled so the operator cannot hide
    // them again; hiding them unchecks the box and enables it.
    timetableTabWidget->setVisible(show);
    QCheckBox* box = flushTab->showTimetablesBox();
    box->setChecked(show);
    box->setEnabled(!show);
}

void CMethodEdit::ClearEditor()
{
    ShowTimetables(false);
    settingsTab->clearFields();
    flushTab->flushMethodBox()->setChecked(false);
    columnTab->setRows({});
    pumpsTab->setRows({});
    statusText->hide();
    update();
}

bool CMethodEdit::IsModified() const
{
    // The dialog counts as changed when its own flag or any one of the four pages' flags is set.
    return bModified || pumpsTab->bModified || columnTab->bModified || settingsTab->bModified || flushTab->bModified;
}

void CMethodEdit::ClearModified()
{
    bModified = false;
    pumpsTab->bModified = false;
    columnTab->bModified = false;
    settingsTab->bModified = false;
    flushTab->bModified = false;
}

MethodEditorValues CMethodEdit::pageValues() const
{
    MethodEditorValues values;
    settingsTab->takeValues(values);
    values.flushMethod = flushTab->flushMethodBox()->isChecked();
    values.pumpRows = pumpsTab->rows();
    values.columnRows = columnTab->rows();
    return values;
}

void CMethodEdit::showValues(const MethodEditorValues& values)
{
    settingsTab->showValues(values);
    flushTab->flushMethodBox()->setChecked(values.flushMethod);
    columnTab->setRows(values.columnRows);
    pumpsTab->setRows(values.pumpRows);
}

void CMethodEdit::showBox(const QString& text, const QString& caption)
{
    // Without a message box service, the message is dropped silently.
    if (services.messageBoxes)
        services.messageBoxes->show({.text = text, .caption = caption, .owner = this});
}

MbAnswer CMethodEdit::ask(const QString& text, const QString& caption, MbButtons buttons, MbAnswer preferred)
{
    // Without a box service nothing can be asked, and nothing is done on the operator's behalf.
    if (!services.messageBoxes)
        return buttons == MbButtons::YesNo ? MbAnswer::No : MbAnswer::Cancel;
    return services.messageBoxes->show(
        {.text = text, .caption = caption, .buttons = buttons, .defaultButton = preferred, .owner = this});
}

bool CMethodEdit::RefreshFromSelection()
{
    // An empty text still shows the status label, but leaves it blank.
    SetStatusText(QString());
    // The save check runs for EditedName, the method the pages hold; by this point the list
    // selection may already point at another method.
    if (!EditedName.isEmpty() && !CheckSaveChanges(EditedName)) {
        ErrorText.prepend("Can not save changes: \n");
        showBox(ErrorText, "Warning");
        ErrorText.clear();
        // Back to the method whose values the pages still hold.
        selectRow(rowEqualCI(listed, EditedName));
        return false;
    }
    // An edit still open in a grid belongs to the method that goes.
    columnTab->discardOpenEdit();
    pumpsTab->discardOpenEdit();
    const int row = selectedRow();
    if (row < 0) {
        ClearEditor();
        EditedName.clear();
    } else {
        CMethod record;
        record.MethodName = methodListBox->item(row)->text();
        // Only MethodName is set before the load; every other field is filled from the store.
        CMethodRegistry(services, configuration, journal).LoadMethodRecord(record);
        ShowTimetables(record.HasTimetable());
        showValues(EditorValuesOf(record));
        update();
        EditedName = record.MethodName;
    }
    // Loading fills the pages, which would otherwise set their own modified flags; clearing them
    // here makes the loaded method count as unchanged.
    ClearModified();
    return true;
}

bool CMethodEdit::CheckSaveChanges(const QString& name)
{
    // Cleared first, so a failed check leaves only this check's lines in ErrorText.
    ErrorText.clear();
    if (!IsModified())
        return true;
    const MbAnswer answer =
        ask("Save all changes to " + quoted(EditedName) + "?", "Please, confirm", MbButtons::YesNo, MbAnswer::Yes);
    // Any answer other than Yes, including the No that comes back when there is no box service,
    // throws the changes away and lets the editor go on.
    if (answer != MbAnswer::Yes) {
        ClearModified();
        return true;
    }
    if (!ValidateMethod())
        return false;
    if (!SaveMethod(name))
        return false;
    ClearModified();
    return true;
}

bool CMethodEdit::ValidateMethod()
{
    return ::ValidateMethod(pageValues(), configuration, ErrorText);
}

bool CMethodEdit::SaveMethod(const QString& name)
{
    // An empty name falls back to the selected row's text, which is itself empty when no row is
    // selected.
    const CMethod record = BuildMethodRecord(name.isEmpty() ? selectedText() : name, pageValues());
    const bool saved = CMethodRegistry(services, configuration, journal).StoreMethodRecord(record);
    if (saved) {
        ClearModified();
    } else {
        // The changes stay unsaved, with their flags.
        const QString failure = QStringLiteral("Error while saving to registry.");
        // The failure line goes first, followed by any lines already collected in ErrorText.
        ErrorText = ErrorText.isEmpty() ? failure : failure + "\n" + ErrorText;
    }
    // Both successful and failed saves are logged, with the outcome taken into the line.
    log.Log(SaveMethodLogLine(saved, record));
    return saved;
}

void CMethodEdit::OnAdd()
{
    bool added = false;
    QString name;
    // A cancelled prompt skips straight to the refresh, with nothing added.
    if (const std::optional<QString> typed = textPrompt.getString("Method Name:", "Add Method Name", this)) {
        name = *typed;
        const NameRefusal refusal = RefuseRecordName(RecordKind::Method, name);
        if (refusal.refused()) {
            showBox(refusal.text, refusal.caption);
        } else if (existsCI(listed, name)) {
            showBox("Method Name " + quoted(name) + " already exist. Please, pick another one.", "Error");
        } else {
            // The store tells the operator when it fails.
            added = CMethodRegistry(services, configuration, journal).AddMethodKey(name);
            fillList();
            selectName(name);
        }
    }
    // The save check of the method edited so far comes first.
    const bool refreshed = RefreshFromSelection();
    if (added) {
        // Set after the refresh, because RefreshFromSelection clears every modified flag; leaving
        // the new method then brings up a save question.
        bModified = true;
        if (refreshed)
            SetStatusText("Method " + quoted(name) + " added");
    }
}

void CMethodEdit::OnDelete()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString name = methodListBox->item(row)->text();
    bool deleted = false;
    if (ask("Delete Method " + quoted(name) + "?", "Please, confirm", MbButtons::OkCancel, MbAnswer::Ok) == MbAnswer::Ok) {
        // The store tells the operator when it fails.
        deleted = CMethodRegistry(services, configuration, journal).DeleteMethodKey(name);
        fillList();
        methodListBox->update();
        // After a delete the first row is selected, whichever row was deleted.
        if (!listed.isEmpty())
            selectRow(0);
    }
    // Unsaved changes of the edited method are asked about here, also after Cancel.
    if (RefreshFromSelection() && deleted)
        SetStatusText("Method " + quoted(name) + " deleted.");
}

void CMethodEdit::OnSave()
{
    ErrorText.clear();
    const QString name = selectedText();
    if (name.isEmpty()) {
        showBox("No Method Name selected.", "Warning");
        return;
    }
    // Nothing is stored unless every check passes; ErrorText then holds the header and all the
    // failed lines.
    if (!ValidateMethod()) {
        ErrorText.prepend(CorrectErrorsHeader);
        showBox(ErrorText, "Warning");
        SetStatusText("Method " + quoted(name) + " not saved");
        return;
    }
    if (SaveMethod(name)) {
        SetStatusText("Method " + quoted(name) + " saved");
    } else {
        showBox(ErrorText, "Warning");
        SetStatusText("Method " + quoted(name) + " not saved");
    }
}

void CMethodEdit::OnSaveAs()
{
    ErrorText.clear();
    // The pages are checked once before any name is asked for, so an invalid method is never
    // offered a new name.
    if (!ValidateMethod()) {
        ErrorText.prepend(CorrectErrorsHeader);
        showBox(ErrorText, "Warning");
        return;
    }
    QString result;
    // The prompt repeats after an empty or refused name and after No to overwriting; Cancel at the
    // prompt, or at the overwrite question, leaves the loop without saving anything.
    for (;;) {
        const std::optional<QString> typed = textPrompt.getString("Save As Method", "New Method Name:", this);
        if (!typed)
            break;
        const QString name = *typed;
        if (name.isEmpty())
            continue;
        const NameRefusal refusal = RefuseRecordName(RecordKind::Method, name);
        if (refusal.refused()) {
            showBox(refusal.text, refusal.caption);
            continue;
        }
        const bool exists = existsCI(listed, name);
        if (exists) {
            const MbAnswer answer = ask("Method Name " + quoted(name) + " already exist. Overwrite?", "Warning",
                                        MbButtons::YesNoCancel, MbAnswer::No);
            if (answer == MbAnswer::No)
                continue;
            if (answer != MbAnswer::Yes)
                break;
        }
        // The store replaces a method of that name whole, in one step: a save that fails leaves the
        // method that was there as it was.
        if (!SaveMethod(name)) {
            // Nothing was saved: the pages keep the operator's values and the list stays as it is.
            showBox(ErrorText, "Warning");
            return;
        }
        // SaveMethod has already cleared the flags, so the refresh that follows asks nothing and
        // loads the method from the store under its new name.
        fillList();
        selectName(name);
        result = "Method " + quoted(name) + (exists ? " replaced" : " added");
        break;
    }
    // The refresh runs even when nothing was saved; unsaved changes to EditedName are then asked
    // about, as on any move to another method.
    if (RefreshFromSelection() && !result.isEmpty())
        SetStatusText(result);
}

void CMethodEdit::OnPrint()
{
    const QString name = selectedText();
    if (name.isEmpty())
        return;
    // The method as stored, not the unsaved values of the pages.
    CMethod record;
    record.MethodName = name;
    CMethodRegistry(services, configuration, journal).LoadMethodRecord(record);
    // With no printer set, Print loads the record and prints nothing.
    if (datasheetPrinter)
        datasheetPrinter->PrintMethodDatasheet(record);
}

void CMethodEdit::OnHelp()
{
    if (services.help)
        services.help->openHelp();
}

void CMethodEdit::OnClose()
{
    // Hiding goes through hideEvent, which reloads the current method and drops unsaved values
    // without asking.
    hide();
}

void CMethodEdit::reject()
{
    // The flags are cleared first, so the refresh asks no save question and loads the stored
    // values back into the pages before the dialog hides.
    ClearModified();
    RefreshFromSelection();
    QDialog::reject();
}
