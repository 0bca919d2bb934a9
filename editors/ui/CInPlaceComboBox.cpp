// The in-place drop-down list.
#include "editors/ui/CInPlaceComboBox.h"

#include "editors/NameLists.h"
#include "editors/ui/CEditableListCtrl.h"
#include "records/CMethodRegistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

CInPlaceComboBox::CInPlaceComboBox(CEditableListCtrl* list, int item, int subItem, const QString& initialText)
    : QComboBox(list->viewport()), InPlaceCell(list, item, subItem, initialText)
{
    setFont(list->font());
    // Every change of the current entry after the fill is the operator's: arrows, letters, the wheel
    // and a choice in the dropped list alike.
    connect(this, &QComboBox::currentIndexChanged, this, &CInPlaceComboBox::selectionChanged);
    // Every choice of the operator (the dropped list, arrows, letters, the wheel) is also "activated",
    // after the change of the selection when there is one.
    connect(this, &QComboBox::activated, this, &CInPlaceComboBox::chosen);
}

void CInPlaceComboBox::fill(const QStringList& entries)
{
    const QSignalBlocker quiet(this);
    addItems(entries);
    // An empty cell shows no entry, so that what the box shows is what the cell holds.
    setCurrentIndex(InitialText.isEmpty() ? -1 : selectPrefixCI(entries, InitialText));
}

void CInPlaceComboBox::FillOnOff()
{
    fill({"on", "off"});
}

void CInPlaceComboBox::FillSchedules()
{
    fill({"[clear]", "daily", "weekly", "biweekly", "monthly", "bimonthly", "quarterly", "6 months", "1 year",
          "2 years", "3 years", "4 years", "5 years"});
}

void CInPlaceComboBox::FillMethodNames(const PlatformServices& services, const CConfiguration& configuration,
                                       CDataIntegrityJournal& journal)
{
    QStringList names;
    CMethodRegistry store(services, configuration, journal);
    store.FillMethodCombo(names);
    fill(names);
}

void CInPlaceComboBox::preselect(int index)
{
    const QSignalBlocker quiet(this);
    setCurrentIndex(index);
}

void CInPlaceComboBox::sendEveryChoice()
{
    everyChoice = true;
}

bool CInPlaceComboBox::event(QEvent* event)
{
    return claimsShortcut(event) || QComboBox::event(event);
}

void CInPlaceComboBox::keyPressEvent(QKeyEvent* event)
{
    if (endsOnKey(event, this))
        return;
    const QPointer<CInPlaceComboBox> alive(this);
    // A letter selects the next entry beginning with it; the change sends the notice, whose handler
    // may end the edit.
    QComboBox::keyPressEvent(event);
    if (!alive)
        return;
    if (isEditorKey(event))
        event->accept();
    if (!ended && !event->text().isEmpty())
        widenTo(this, widthFor(currentText()));
}

void CInPlaceComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // The dropped list takes the focus while it is open, and a click into it may give its view the
    // focus too; neither ends the edit.
    const QWidget* droppedList = view()->window();
    const QWidget* now = QApplication::focusWidget();
    const bool intoOwnList = event->reason() == Qt::PopupFocusReason
                             || (now && (now == droppedList || droppedList->isAncestorOf(now)));
    if (!intoOwnList)
        endEdit();
}

void CInPlaceComboBox::endEdit()
{
    if (ended)
        return;
    leave(this);
    deleteLater();
}

void CInPlaceComboBox::selectionChanged(int index)
{
    if (!everyChoice)
        sendNotice(index);
}

void CInPlaceComboBox::chosen(int index)
{
    if (everyChoice)
        sendNotice(index);
}

void CInPlaceComboBox::sendNotice(int index)
{
    if (ended || index < 0 || !list)
        return;
    const EndEditNotice notice {Item, SubItem, Cancelled ? std::nullopt : std::optional<QString>(itemText(index))};
    emit list->endEdit(notice);
}

int CInPlaceComboBox::widthFor(const QString& text) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const int textWidth = fontMetrics().horizontalAdvance(text) + 5;
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(textWidth, height()), this).width();
}
