// The timetable page of the method editor: one grid whose cells the operator edits in place, with Add,
// Insert and Delete for its rows. The editor holds two, the column-temperature and the pump-flow page,
// and gives each its columns.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "editors/ui/EndEditNotice.h"

class CEditableListCtrl;
class QPushButton;

class CMethodEditTab0 : public QWidget {
    Q_OBJECT
public:
    explicit CMethodEditTab0(QWidget* parent = nullptr);
    ~CMethodEditTab0() override;

    // The rows top to bottom, each with one text per column.
    QList<QStringList> rows() const;
    // Replaces every row, without counting as a change.
    void setRows(const QList<QStringList>& rows);
    // Closes a cell editor that is still open without its notice: what it holds belongs to the method
    // that is being replaced.
    void discardOpenEdit();

    CEditableListCtrl* grid() const { return list; }
    QPushButton* addButton() const { return add; }
    QPushButton* insertButton() const { return insert; }
    QPushButton* deleteButton() const { return remove; }

    // Set by every click into the grid and by Add, Insert and Delete; the editor clears it.
    bool bModified = false;

    void OnAdd();
    void OnInsert();
    void OnDelete();

private:
    void OnGridClick();
    void OnEndEdit(const EndEditNotice& notice);
    void layOut();

    CEditableListCtrl* list;
    QPushButton* add;
    QPushButton* insert;
    QPushButton* remove;
};
