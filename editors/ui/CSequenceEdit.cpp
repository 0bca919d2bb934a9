// The sequence editor.
#include "editors/ui/CSequenceEdit.h"

#include "editors/DatasheetPrinter.h"
#include "editors/NameLists.h"
#include "editors/NameRule.h"
#include "editors/SequenceLoader.h"
#include "editors/SequenceMethodsCheck.h"
#include "editors/SequenceRecordBuilding.h"
#include "editors/SequenceValidation.h"
#include "editors/TextPrompt.h"
#include "editors/ui/CEditableListCtrl.h"
#include "editors/ui/CInPlaceComboBox.h"
#include "editors/ui/CInPlaceEdit.h"
#include "platform/PlatformServices.h"
#include "platform/ui/DialogUnits.h"
#include "records/CLogFile.h"
#include "records/CMethod.h"
#include "records/CMethodRegistry.h"
#include "records/CSequence.h"
#include "records/CSequenceRegistry.h"
#include "records/RecordTextLimit.h"

#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include <iterator>
#include <optional>

namespace {

constexpr int MethodNameColumn = 0;
constexpr int RunsColumn = 1;
// A new line runs its method once.
const QString NewLineRuns = QStringLiteral("1");

const QString SaveQuestionHeader =
    QStringLiteral("You can not save changes. Please, correct the following errors in your submission:\n");
const QString SaveAsHeader =
    QStringLiteral("This Sequence can not be saved. Please, correct the following errors in your submission:\n");
const QString StoreFailedText = QStringLiteral("Error while saving to registry.");

QString quoted(const QString& name)
{
    return "\"" + name + "\"";
}

}

CSequenceEdit::CSequenceEdit(const PlatformServices& services, const CConfiguration& configuration,
                             CDataIntegrityJournal& journal, CLogFile& log, const CSequence& currentSequence,
                             SequenceLoader& loader, TextPrompt& textPrompt, DatasheetPrinter* printer,
                             QWidget* parent)
    : QDialog(parent)
    , services(services)
    , configuration(configuration)
    , journal(journal)
    , log(log)
    , currentSequence(currentSequence)
    , loader(loader)
    , textPrompt(textPrompt)
    , printer(printer)
    , list(new QListWidget(this))
    , grid(new CEditableListCtrl(this))
    , message(new QLabel("MESSAGE IF NEEDED", this))
    , messageFrame(new QGroupBox(QString(), this))
    , sequenceFrame(new QGroupBox("Select/Edit Sequence", this))
    , buttonLoad(new QPushButton("Load", this))
    , buttonCancel(new QPushButton("Cancel", this))
    , buttonCreate(new QPushButton("Create Sequence", this))
    , buttonDeleteSequence(new QPushButton("Delete Sequence", this))
    , buttonSaveAs(new QPushButton("Save As", this))
    , buttonSave(new QPushButton("Save", this))
    , buttonPrint(new QPushButton("Print", this))
    , buttonClose(new QPushButton("Close", this))
    , buttonAdd(new QPushButton("Add", this))
    , buttonInsert(new QPushButton("Insert", this))
    , buttonDeleteLine(new QPushButton("Delete", this))
{
    setWindowTitle("Edit Sequence");
    // Names from the store and the operator are never markup.
    message->setTextFormat(Qt::PlainText);
    messageFrame->lower();
    sequenceFrame->lower();
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    buttonClose->setDefault(true);

    // Only the operator's selection reaches here: every refill and reselect is made quietly.
    connect(list, &QListWidget::itemSelectionChanged, this, &CSequenceEdit::RefreshLines);
    connect(grid, &CEditableListCtrl::gridClicked, this, [this] { bModified = true; });
    connect(grid, &CEditableListCtrl::endEdit, this, &CSequenceEdit::OnEndEdit);
    connect(buttonCreate, &QPushButton::clicked, this, &CSequenceEdit::OnCreateSequence);
    connect(buttonDeleteSequence, &QPushButton::clicked, this, &CSequenceEdit::OnDeleteSequence);
    connect(buttonAdd, &QPushButton::clicked, this, &CSequenceEdit::OnAddLine);
    connect(buttonInsert, &QPushButton::clicked, this, &CSequenceEdit::OnInsertLine);
    connect(buttonDeleteLine, &QPushButton::clicked, this, &CSequenceEdit::OnDeleteLine);
    connect(buttonSave, &QPushButton::clicked, this, &CSequenceEdit::OnSave);
    connect(buttonSaveAs, &QPushButton::clicked, this, &CSequenceEdit::OnSaveAs);
    connect(buttonLoad, &QPushButton::clicked, this, &CSequenceEdit::OnLoad);
    connect(buttonPrint, &QPushButton::clicked, this, &CSequenceEdit::OnPrint);
    connect(buttonCancel, &QPushButton::clicked, this, &CSequenceEdit::reject);
    connect(buttonClose, &QPushButton::clicked, this, &CSequenceEdit::OnClose);

    QWidget* const tabOrder[] = {buttonLoad, buttonCancel, list, buttonCreate, buttonDeleteSequence,
                                 buttonSaveAs, buttonSave, buttonPrint, buttonClose, buttonAdd,
                                 buttonInsert, buttonDeleteLine, grid};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    layOut();
    OnInitDialog();
}

CSequenceEdit::~CSequenceEdit()
{
    // The dialog hides itself as it goes; an edit still open must not report to this half-gone owner.
    grid->abandonEdit();
}

void CSequenceEdit::OnInitDialog()
{
    fillList();
    if (list->count() > 0)
        selectRow(0);
    grid->addColumn("Method Name", 250, Qt::AlignLeft,
                    CEditableListCtrl::ColumnEditor::dropDown([this](CInPlaceComboBox& combo) {
                        combo.FillMethodNames(services, configuration, journal);
                    }));
    grid->addColumn("Runs", 100, Qt::AlignHCenter);
    // The runs are stored as typed, and the store reads no longer text back.
    grid->setTextLimit(RecordTextMaxLength);
    RefreshLines();
}

void CSequenceEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A restore after the desktop minimised the windows is no new showing.
    if (!event->spontaneous())
        OnShowWindow();
}

void CSequenceEdit::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Nor is a minimise a hiding: it must not ask about, or drop, the lines.
    if (!event->spontaneous())
        OnShowWindow();
}

void CSequenceEdit::OnShowWindow()
{
    endOpenEdit();
    fillList();
    if (list->count() > 0) {
        selectRow(SelectCurrentSequence());
        RefreshLines();
    }
    message->hide();
}

int CSequenceEdit::SelectCurrentSequence() const
{
    if (currentSequence.SequenceName.isEmpty() || list->count() == 0)
        return 0;
    return rowEqualTo(currentSequence.SequenceName);
}

void CSequenceEdit::RefreshLines()
{
    endOpenEdit();
    setMessageText(QString());
    // Lines typed while no sequence was in the grid belong to none: a move must not store them under
    // the sequence being moved to.
    if (EditedName.isEmpty())
        bModified = false;
    if (!CheckSaveChanges(EditedName, false)) {
        selectName(EditedName);
        return;
    }
    grid->deleteAllRows();
    if (selectedRow() < 0) {
        // The grid describes no sequence now; a later save must not go to the one it showed before.
        EditedName.clear();
        bModified = false;
        return;
    }
    CSequence sequence;
    sequence.SequenceName = selectedName();
    CSequenceRegistry(services, configuration, journal).LoadSequenceRecord(sequence);
    for (qsizetype i = 0; i < sequence.MethodNames.size(); ++i)
        grid->addRow({sequence.MethodNames[i], sequence.RepeatTexts.value(i)});
    // The mark goes on the second line, not the first: Delete and Insert act there until the operator
    // picks a line. With a single line it lies past the last one (see markedRow).
    if (grid->rowCount() > 0)
        grid->setSelectionMark(1);
    EditedName = sequence.SequenceName;
}

bool CSequenceEdit::CheckSaveChanges(QString name, bool forced)
{
    if (!forced && !bModified)
        return true;
    if (name.isEmpty()) {
        // With no row selected the lines still belong to the sequence they came from: one deleted
        // while its changed lines could not be saved is selected no more, and they are not dropped.
        name = selectedRow() >= 0 ? selectedName() : EditedName;
        if (name.isEmpty()) {
            // There is nothing to save under.
            bModified = false;
            return true;
        }
    }
    ErrorText = "Save changes for the sequence " + quoted(name);
    if (!forced && box(ErrorText, "Please, confirm", MbButtons::YesNo, MbAnswer::Yes) == MbAnswer::No) {
        bModified = false;
        return true;
    }
    ErrorText.clear();
    if (!ValidateSequence()) {
        ErrorText.prepend(SaveQuestionHeader);
        box(ErrorText, "Warning");
        selectName(name);
        return false;
    }
    if (!SaveSequence(name)) {
        reportSaveFailure(name);
        return false;
    }
    return true;
}

bool CSequenceEdit::ValidateSequence()
{
    CMethodRegistry methods(services, configuration, journal);
    return ValidateSequenceLines(
        gridLines(),
        [&methods](const QString& name) {
            CMethod method;
            method.MethodName = name;
            if (!methods.LoadMethodRecord(method))
                return StoredMethod::Missing;
            return method.IsFlushMethod() ? StoredMethod::Flush : StoredMethod::Ordinary;
        },
        ErrorText);
}

bool CSequenceEdit::SaveSequence(const QString& name)
{
    const CSequence record = BuildSequenceRecord(name.isEmpty() ? selectedName() : name, gridLines());
    const bool stored = CSequenceRegistry(services, configuration, journal).StoreSequenceRecord(record);
    log.Log(SaveSequenceLogLine(stored, record));
    // A store that failed saved nothing: the lines stay changed.
    if (stored)
        bModified = false;
    return stored;
}

void CSequenceEdit::reportSaveFailure(const QString& name)
{
    ErrorText = StoreFailedText;
    box(ErrorText, "Warning");
    selectName(name);
}

void CSequenceEdit::OnCreateSequence()
{
    CheckSaveChanges(QString(), false);
    const std::optional<QString> name = textPrompt.getString("New Sequence Name:", "Sequence", this);
    if (!name)
        return;
    if (!acceptsNewName(*name))
        return;
    if (existsCI(listedNames(), *name)) {
        box("Sequence Name " + quoted(*name) + " already exist. Please, pick another one.", "Error!");
        return;
    }
    CSequenceRegistry store(services, configuration, journal);
    // On a fresh installation the key of the sequences does not exist yet, and adding would fail
    // without a word.
    if (!store.CreateSequencesKey()) {
        box("Can't Add Sequence!", "Info");
        return;
    }
    store.AddSequenceKey(*name);
    fillList();
    const int row = selectPrefixCI(listedNames(), *name);
    selectRow(row < 0 ? 0 : row);
    RefreshLines();
}

bool CSequenceEdit::acceptsNewName(const QString& name)
{
    const NameRefusal refusal = RefuseRecordName(RecordKind::Sequence, name);
    if (refusal.refused())
        box(refusal.text, refusal.caption);
    return !refusal.refused();
}

void CSequenceEdit::OnDeleteSequence()
{
    const int row = selectedRow();
    if (row < 0) {
        if (list->count() > 0)
            box("Please, select sequence name to be deleted!", "Warning");
    } else {
        const QString name = selectedName();
        if (box("Delete Sequence " + quoted(name) + "?", "Please, confirm", MbButtons::OkCancel) == MbAnswer::Ok) {
            CSequenceRegistry(services, configuration, journal).DeleteSequenceKey(name);
            fillList();
            if (list->count() > 0)
                selectRow(0);
            RefreshLines();
            setMessageText("Sequence " + quoted(name) + " deleted.");
        }
    }
    list->update();
}

void CSequenceEdit::OnSaveAs()
{
    ErrorText.clear();
    if (!ValidateSequence()) {
        ErrorText.prepend(SaveAsHeader);
        box(ErrorText, "Warning");
        return;
    }
    // The prompt comes back after each save; the operator ends Save As with Cancel.
    for (;;) {
        const std::optional<QString> answer = textPrompt.getString("New Sequence Name:", "Save As Sequence", this);
        if (!answer)
            return;
        const QString name = *answer;
        if (!existsCI(listedNames(), name)) {
            if (!acceptsNewName(name))
                continue;
            CSequenceRegistry(services, configuration, journal).AddSequenceKey(name);
            fillList();
            selectName(name);
            if (!SaveSequence(name)) {
                reportSaveFailure(EditedName);
                continue;
            }
            EditedName = name;
            setMessageText("Sequence " + quoted(name) + " added");
            continue;
        }
        ErrorText = "Sequence Name " + name + " already exist. Overwtire?";
        const MbAnswer overwrite = box(ErrorText, "Warning", MbButtons::YesNoCancel, MbAnswer::No);
        if (overwrite == MbAnswer::Cancel)
            return;
        if (overwrite == MbAnswer::No)
            continue;
        // The store replaces the stored sequence whole in one step; deleting it first would lose it
        // when the store then fails.
        if (!SaveSequence(name)) {
            reportSaveFailure(EditedName);
            continue;
        }
        fillList();
        EditedName = name;
        setMessageText("Sequence " + quoted(name) + " replaced.");
        selectName(name);
    }
}

void CSequenceEdit::OnSave()
{
    if (selectedRow() < 0 || selectedName().isEmpty()) {
        box("No Sequence Name selected.", "Warning");
        return;
    }
    CheckSaveChanges(QString(), true);
}

void CSequenceEdit::OnLoad()
{
    if (selectedRow() < 0)
        return;
    if (!CheckSaveChanges(QString(), false)) {
        hide();
        return;
    }
    CSequence sequence;
    sequence.SequenceName = selectedName();
    CSequenceRegistry(services, configuration, journal).LoadSequenceRecord(sequence);
    CMethodRegistry methods(services, configuration, journal);
    const SequenceMethodsVerdict verdict = CheckSequenceMethods(
        sequence.MethodNames, [&methods](const QString& name) { return methods.MethodExists(name); },
        MethodCheckCaller::SequenceEditor);
    if (verdict.answer != SequenceMethodsVerdict::GoOn) {
        // The dialog stays open; the run engine keeps the sequence it had.
        box(verdict.text, verdict.caption);
        return;
    }
    // The dialog hides also when the hand-over fails: the status panes and the log tell of it.
    loader.SetDefaultSequence(sequence.SequenceName);
    hide();
}

void CSequenceEdit::OnPrint()
{
    if (selectedRow() < 0 || !printer)
        return;
    // The sequence as stored, not the lines in the grid.
    CSequence sequence;
    sequence.SequenceName = selectedName();
    CSequenceRegistry(services, configuration, journal).LoadSequenceRecord(sequence);
    printer->PrintSequenceDatasheet(sequence);
}

void CSequenceEdit::OnClose()
{
    CheckSaveChanges(QString(), false);
    hide();
}

void CSequenceEdit::reject()
{
    RefreshLines();
    bModified = false;
    QDialog::reject();
}

void CSequenceEdit::OnAddLine()
{
    grid->SelectRow(grid->addRow({QString(), NewLineRuns}));
    bModified = true;
}

void CSequenceEdit::OnInsertLine()
{
    // With no mark (an empty grid) the line is added at the end.
    grid->SelectRow(grid->insertRowAt(markedRow(), {QString(), NewLineRuns}));
    bModified = true;
}

void CSequenceEdit::OnDeleteLine()
{
    const int row = markedRow();
    // The grid keeps at least one line: the last one is emptied instead.
    if (grid->rowCount() < 2) {
        grid->setCellText(row, MethodNameColumn, QString());
        grid->setCellText(row, RunsColumn, QString());
    } else {
        grid->deleteRowAt(row);
    }
    grid->SelectRow(row);
    bModified = true;
}

int CSequenceEdit::markedRow() const
{
    // The grid holds no mark past its last line: a load of a single line, which puts the mark on the
    // second line, leaves the grid's "no mark" with a line in it.
    const int mark = grid->selectionMark();
    return mark < 0 && grid->rowCount() > 0 ? grid->rowCount() : mark;
}

void CSequenceEdit::OnEndEdit(const EndEditNotice& notice)
{
    grid->writeNoticeText(notice);
    bModified = true;
}

void CSequenceEdit::endOpenEdit()
{
    QWidget* editor = grid->cellEditor();
    if (!editor)
        return;
    // An edit box still open (the close box, a hiding) hands in its text before the grid changes,
    // so that it counts as a change and never lands in the lines of another sequence. A drop-down
    // has reported its choice already.
    auto* edit = qobject_cast<CInPlaceEdit*>(editor);
    const EndEditNotice notice {edit ? edit->Item : -1, edit ? edit->SubItem : -1,
                                edit && !edit->Cancelled ? std::optional<QString>(edit->text()) : std::nullopt};
    grid->abandonEdit();
    if (edit)
        OnEndEdit(notice);
}

SequenceGridLines CSequenceEdit::gridLines() const
{
    SequenceGridLines lines;
    for (int row = 0; row < grid->rowCount(); ++row)
        lines.append({grid->cellText(row, MethodNameColumn), grid->cellText(row, RunsColumn)});
    return lines;
}

void CSequenceEdit::setMessageText(const QString& text)
{
    message->setText(text);
    // A result is worth seeing; the empty line stays as it is.
    if (!text.isEmpty())
        message->show();
}

void CSequenceEdit::fillList()
{
    QStringList names;
    CSequenceRegistry(services, configuration, journal).ListSequenceNames(names);
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(sortedForListBox(names));
}

QStringList CSequenceEdit::listedNames() const
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

int CSequenceEdit::selectedRow() const
{
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.front().row();
}

QString CSequenceEdit::selectedName() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : list->item(row)->text();
}

void CSequenceEdit::selectRow(int row)
{
    const QSignalBlocker quiet(list);
    if (row < 0 || row >= list->count()) {
        list->clearSelection();
        list->setCurrentRow(-1);
        return;
    }
    list->setCurrentRow(row);
}

void CSequenceEdit::selectName(const QString& name)
{
    // Only the row of that very name: the grid's lines belong to it, and a Save stores them under the
    // selected row. With Alpha deleted, a row that merely begins with it (Alpha2) would take them.
    selectRow(rowEqualTo(name));
}

int CSequenceEdit::rowEqualTo(const QString& name) const
{
    return rowEqualCI(listedNames(), name);
}

MbAnswer CSequenceEdit::box(const QString& text, const QString& caption, MbButtons buttons, MbAnswer defaultButton)
{
    if (!services.messageBoxes)
        return defaultButton;
    return services.messageBoxes->show(
        {.text = text, .caption = caption, .buttons = buttons, .defaultButton = defaultButton, .owner = this});
}

void CSequenceEdit::layOut()
{
    const DialogUnits du(font());
    buttonLoad->setGeometry(du.rect(121, 235, 38, 14));
    buttonCancel->setGeometry(du.rect(180, 235, 38, 14));
    list->setGeometry(du.rect(12, 48, 112, 72));
    messageFrame->setGeometry(du.rect(7, 7, 325, 22));
    sequenceFrame->setGeometry(du.rect(7, 33, 325, 198));
    buttonCreate->setGeometry(du.rect(127, 48, 79, 14));
    buttonDeleteSequence->setGeometry(du.rect(127, 69, 79, 14));
    buttonSaveAs->setGeometry(du.rect(63, 235, 38, 14));
    buttonSave->setGeometry(du.rect(7, 235, 38, 14));
    buttonPrint->setGeometry(du.rect(239, 235, 38, 14));
    buttonClose->setGeometry(du.rect(294, 235, 38, 14));
    buttonAdd->setGeometry(du.rect(274, 131, 38, 14));
    buttonInsert->setGeometry(du.rect(274, 152, 38, 14));
    buttonDeleteLine->setGeometry(du.rect(274, 173, 38, 14));
    message->setGeometry(du.rect(14, 15, 311, 8));
    grid->setGeometry(du.rect(12, 125, 258, 101));
    setFixedSize(du.size(339, 256));
}
