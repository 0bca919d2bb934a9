// The timetable page of the method editor.
#include "editors/ui/CMethodEditTab0.h"

#include "editors/ui/CEditableListCtrl.h"
#include "platform/ui/DialogUnits.h"
#include "records/RecordTextLimit.h"

#include <QPushButton>

CMethodEditTab0::CMethodEditTab0(QWidget* parent)
    : QWidget(parent)
    , list(new CEditableListCtrl(this))
    , add(new QPushButton("Add", this))
    , insert(new QPushButton("Insert", this))
    , remove(new QPushButton("Delete", this))
{
    connect(add, &QPushButton::clicked, this, &CMethodEditTab0::OnAdd);
    connect(insert, &QPushButton::clicked, this, &CMethodEditTab0::OnInsert);
    connect(remove, &QPushButton::clicked, this, &CMethodEditTab0::OnDelete);
    connect(list, &CEditableListCtrl::gridClicked, this, &CMethodEditTab0::OnGridClick);
    connect(list, &CEditableListCtrl::endEdit, this, &CMethodEditTab0::OnEndEdit);
    // A cell's text is stored with the method, which reads no longer text back.
    list->setTextLimit(RecordTextMaxLength);
    setTabOrder(add, insert);
    setTabOrder(insert, remove);
    setTabOrder(remove, list);
    layOut();
}

CMethodEditTab0::~CMethodEditTab0()
{
    // The dialog hides itself only after this page is gone; an edit open then must not report to it.
    list->abandonEdit();
}

QList<QStringList> CMethodEditTab0::rows() const
{
    QList<QStringList> all;
    for (int row = 0; row < list->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << list->cellText(row, column);
        all << cells;
    }
    return all;
}

void CMethodEditTab0::setRows(const QList<QStringList>& rows)
{
    list->deleteAllRows();
    for (const QStringList& cells : rows)
        list->addRow(cells);
}

void CMethodEditTab0::discardOpenEdit()
{
    list->abandonEdit();
}

void CMethodEditTab0::OnAdd()
{
    list->SelectRow(list->addRow());
    bModified = true;
}

void CMethodEditTab0::OnInsert()
{
    // Without a marked row the new row goes at the end.
    list->SelectRow(list->insertRowAt(list->selectionMark()));
    bModified = true;
}

void CMethodEditTab0::OnDelete()
{
    const int mark = list->selectionMark();
    list->deleteRowAt(mark);
    list->SelectRow(mark);
    bModified = true;
}

void CMethodEditTab0::OnGridClick()
{
    bModified = true;
}

void CMethodEditTab0::OnEndEdit(const EndEditNotice& notice)
{
    list->writeNoticeText(notice);
}

void CMethodEditTab0::layOut()
{
    const DialogUnits du(font());
    list->setGeometry(du.rect(5, 5, 147, 114));
    add->setGeometry(du.rect(157, 17, 50, 14));
    insert->setGeometry(du.rect(157, 39, 50, 14));
    remove->setGeometry(du.rect(157, 60, 50, 14));
    setMinimumSize(du.size(207, 119));
}
