// The in-place drop-down list: opened over a cell with the entry matching the cell's text selected. Each
// change of its selection by the operator (arrow keys, a typed letter, a choice in the dropped list)
// sends its list's end-of-edit notice at once; Enter and Esc hand the focus back to the list and send
// nothing (Esc undoes no choice already sent). It deletes itself when it loses the focus.
#pragma once

#include "editors/ui/InPlaceCell.h"

#include <QComboBox>
#include <QStringList>

struct PlatformServices;
class CConfiguration;
class CDataIntegrityJournal;

class CInPlaceComboBox : public QComboBox, public InPlaceCell {
    Q_OBJECT
public:
    // A child of the list's viewport, in the list's font, without entries yet.
    CInPlaceComboBox(CEditableListCtrl* list, int item, int subItem, const QString& initialText);

    // The fillers: each adds its entries, then selects the one for InitialText (the first equal to it
    // apart from case, else the first beginning with it; none for an empty text or when none matches).
    // Selecting here sends no notice.
    void fill(const QStringList& entries);
    // "on", "off".
    void FillOnOff();
    // "[clear]", "daily", ... "5 years": the maintenance schedules.
    void FillSchedules();
    // Every stored method name, in the store's order, from a method store made for the call.
    void FillMethodNames(const PlatformServices& services, const CConfiguration& configuration,
                         CDataIntegrityJournal& journal);
    // Selects an entry after the fill, sending no notice.
    void preselect(int index);
    // From now on every choice of the operator sends the notice, also the choice of the entry that is
    // already selected (which changes no selection); for lists where choosing is itself the command.
    void sendEveryChoice();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void endEdit() override;

private:
    void selectionChanged(int index);
    void chosen(int index);
    void sendNotice(int index);
    int widthFor(const QString& text) const;

    bool everyChoice = false;
};
