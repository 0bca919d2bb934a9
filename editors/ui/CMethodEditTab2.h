// The flush page of the method editor: "Flush Method", which marks a method that uses the flush
// solution (after the operator confirms it), and "Show Timetables", which shows the editor's timetable
// tabs for a method that has no timetable yet.
#pragma once

#include <QWidget>

struct PlatformServices;
class QCheckBox;

class CMethodEditTab2 : public QWidget {
    Q_OBJECT
public:
    explicit CMethodEditTab2(const PlatformServices& services, QWidget* parent = nullptr);

    // The editor's timetable tabs, which "Show Timetables" shows.
    void setTimetableTabs(QWidget* tabs) { timetableTabs = tabs; }

    QCheckBox* flushMethodBox() const { return flushMethod; }
    QCheckBox* showTimetablesBox() const { return showTimetables; }

    // Set by every click on "Flush Method"; the editor clears it.
    bool bModified = false;

private:
    void OnFlushMethodClicked();
    void OnShowTimetablesClicked();
    void layOut();

    const PlatformServices& services;
    QCheckBox* flushMethod;
    QWidget* timetableTabs = nullptr;
    QCheckBox* showTimetables;
};
