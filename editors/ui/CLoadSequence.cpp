// The Load Sequence dialog.
#include "editors/ui/CLoadSequence.h"

#include "editors/NameLists.h"
#include "editors/SequenceLoader.h"
#include "editors/SequenceMethodsCheck.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformServices.h"
#include "platform/ui/DialogUnits.h"
#include "records/CMethodRegistry.h"
#include "records/CSequence.h"
#include "records/CSequenceRegistry.h"

#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

CLoadSequence::CLoadSequence(const PlatformServices& services, const CConfiguration& configuration,
                             CDataIntegrityJournal& journal, SequenceLoader& loader, QWidget* parent)
    : QDialog(parent)
    , services(services)
    , configuration(configuration)
    , journal(journal)
    , loader(loader)
    , list(new QListWidget(this))
    , load(new QPushButton("Load", this))
    , cancel(new QPushButton("Cancel", this))
{
    setWindowTitle("Dialog");
    // Only one name can be selected, so OnLoad's first selected item is the operator's choice.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting stays off because sortedForListBox already orders the names, and the list must keep
    // that order.
    list->setSortingEnabled(false);
    load->setDefault(true);
    connect(load, &QPushButton::clicked, this, &CLoadSequence::OnLoad);
    // A double click runs the same checks as the Load button.
    connect(list, &QListWidget::itemDoubleClicked, this, &CLoadSequence::OnLoad);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(list, load);
    setTabOrder(load, cancel);
    // The geometry is set once, from the font the dialog has at construction.
    layOut();
}

void CLoadSequence::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is no new showing.
    if (!event->spontaneous())
        fillList();
}

void CLoadSequence::fillList()
{
    QStringList names;
    // A fresh sequence store is made for each showing, so sequences stored since the last showing
    // appear.
    CSequenceRegistry store(services, configuration, journal);
    store.ListSequenceNames(names);
    // Blocking the list's signals keeps clear, addItems and setCurrentRow from reporting selection
    // changes while the list is rebuilt.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(sortedForListBox(names));
    // The first name is preselected so that Load works at once. An empty list has no selection,
    // and OnLoad then returns.
    if (list->count() > 0)
        list->setCurrentRow(0);
}

void CLoadSequence::OnLoad()
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    CSequence sequence;
    // Only the name is set here; LoadSequenceRecord fills in the rest from the store, including
    // MethodNames.
    sequence.SequenceName = selected.front()->text();
    CSequenceRegistry sequences(services, configuration, journal);
    sequences.LoadSequenceRecord(sequence);

    CMethodRegistry methods(services, configuration, journal);
    // Each of the sequence's method names is checked against the method store through the lambda.
    // The verdict carries the answer and the message to show.
    const SequenceMethodsVerdict verdict = CheckSequenceMethods(
        sequence.MethodNames, [&methods](const QString& name) { return methods.MethodExists(name); },
        MethodCheckCaller::LoadSequenceDialog);
    if (verdict.answer != SequenceMethodsVerdict::GoOn) {
        // The dialog stays open; the run engine keeps the sequence it had.
        if (services.messageBoxes)
            services.messageBoxes->show({.text = verdict.text, .caption = verdict.caption, .owner = this});
        return;
    }
    // The dialog hides also when the hand-over fails: the status panes and the log tell of it.
    loader.SetDefaultSequence(sequence.SequenceName);
    hide();
}

void CLoadSequence::layOut()
{
    const DialogUnits du(font());
    list->setGeometry(du.rect(7, 7, 215, 119));
    load->setGeometry(du.rect(7, 130, 50, 14));
    cancel->setGeometry(du.rect(172, 130, 50, 14));
    setFixedSize(du.size(229, 151));
}
