// The Maintenance Tracking dialog: the maintenance plan of the connected instrument as a table of
// activities with their recommended and custom schedules, on/off switches, the date each was last done
// and the date it is next due. The operator changes the custom schedule, switches an activity off or
// on and records a maintenance date in place; every change goes to the store at once and the row then
// shows what the store holds. Modeless, made hidden with the main window as parent; each showing
// rebuilds the table for the serial number current at that moment; Done hides it.
#pragma once

#include "editors/ui/EndEditNotice.h"
#include "records/CMaintenanceSchedule.h"

#include <QDialog>

struct PlatformServices;
class CConfiguration;
class CEditableListCtrl;
class QLabel;
class QPushButton;

class CMaintenanceTracking : public QDialog {
    Q_OBJECT
public:
    enum Column { ActivityColumn, RecommendedColumn, ScheduleColumn, OnOffColumn, DateColumn, DueColumn };
    static constexpr int RowHeight = 48;

    CMaintenanceTracking(const PlatformServices& services, const CConfiguration& configuration,
                         QWidget* parent = nullptr);
    ~CMaintenanceTracking() override;

    // Rebuilds the table from the store for the current serial number and instrument kind.
    void OnShowWindow();
    // The row's cells from the loaded activity of the store.
    void FillRow(int row, int activity);
    // Loads the row's activity again and fills the row with what is stored.
    void RefreshRow(int row);
    // True when the text is a date that has begun already (today counts).
    bool ValidateDate(const QString& text) const;
    // The end of an edit in the table: stores the choice or the confirmed date, then refreshes the row.
    void OnEndEdit(const EndEditNotice& notice);

    // The activity index a row shows (rows and activities differ on a one-pump instrument); -1 for none.
    int activityOfRow(int row) const;

    CEditableListCtrl* table() const { return list; }
    QPushButton* doneButton() const { return done; }
    CMaintenanceSchedule& schedule() { return store; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addColumns();
    void layOut();
    // An activity that is off offers only its ON/OFF cell; without a key for the instrument, nothing.
    bool cellEditable(int row, int column) const;
    void enterDate(int activity, const QString& text);
    void showRefusedSerialNumber();

    const PlatformServices& services;
    const CConfiguration* configuration;
    CMaintenanceSchedule store;
    CEditableListCtrl* list;
    QPushButton* done;
    QList<QLabel*> captions;
};
