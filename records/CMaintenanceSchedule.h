// The maintenance plan of one instrument: thirteen fixed activities with the maker's recommended
// schedule, an optional custom schedule, an on/off switch and the dates on which each was done, kept in
// the registry below Software\KelstromLabs\Vexa\Maintenance under the instrument's serial number; and
// the conversion of dates between the user's short-date format and stored times.
//
// Times are seconds since 1970 UTC; 0 means none. Nothing is cached between operations: each opens the
// key it needs. No operation shows a message or writes the log; writes return false when they fail.
#pragma once

#include "platform/PlatformServices.h"
#include "platform/RegKey.h"

#include <QString>
#include <QStringList>

struct LocalDateTime;

class CMaintenanceSchedule : public RegKey {
public:
    static constexpr int ActivityCount = 13;
    // The serial number of an instrument that has not reported one.
    static inline const QString NoSerialNumber = QStringLiteral("N/A");

    explicit CMaintenanceSchedule(const PlatformServices& services);

    // Points the store at the instrument's key below the settings root key, refills the activity table
    // and loads (on a new instrument: starts) the start date. An empty serial number is "N/A"; one that
    // cannot name a single key (it holds "\") leaves the store without a key: nothing is read or written
    // and hasInstrumentKey() is false.
    void Initialize(const QString& rootKeyPath, const QString& serialNumber);
    bool hasInstrumentKey() const { return keyValid; }
    QString serialNumber() const { return serial; }
    QString keyPath() const { return instrumentPath; }

    // "startDate" of the instrument; when it cannot be read, now, which is also stored as the start.
    qint64 LoadStartDate();
    bool SetStartDate(qint64 time);

    // Loads the activity's schedule, switch and latest date, and computes its due date. True when the
    // activity's key exists; a missing key reads as on, no custom schedule, no dates.
    bool LoadActivity(int activity);
    QString GetActivityText(int activity) const;
    // Of the loaded activity.
    QString GetDefaultSchedule() const;
    // The custom schedule when there is one, else the recommended one.
    QString GetSchedule() const;
    bool AppliesToSinglePump() const;
    // Seconds of GetSchedule, or -1 for a schedule without a period.
    qint64 GetPeriod() const;
    // -1 without a period; else the latest date (the start date when there is none) moved on by the
    // period's days on the local calendar, so that a clock change in between moves no due day.
    qint64 GetDueDate() const;

    int loadedActivity() const { return activityLoaded; }
    QString customSchedule() const { return custom; }
    bool isOff() const { return off != 0; }
    qint64 latestDate() const { return latest; }
    qint64 dueDate() const { return due; }
    qint64 startDate() const { return start; }

    // The latest date of the activity: the loaded one's from memory, another's from the registry.
    qint64 GetLatestDate(int activity);
    // The largest of the dates "0", "1", ... in the "Dates" key below the activity key path, up to the
    // first missing number; 0 when there is none.
    qint64 ReadLatestDate(const QString& activityKeyPath);
    // How many dates "0", "1", ... the activity has without a gap.
    int CountDates(int activity);
    // Appends the date as the next number; dates are never changed or removed.
    bool AddDate(int activity, qint64 time);
    // An empty text clears the custom schedule, so the recommended one applies again.
    bool SetCustomSchedule(int activity, const QString& schedule);
    // Off for the text "off" (any case), else on.
    bool SetOff(int activity, const QString& text);
    bool CreateActivityKey(int activity);
    bool CreateDatesKey(int activity);

    // The local midnight at which the typed day begins, read by the user's short-date picture; -1 when
    // the text is no complete date or the day lies before 1970 or after the year 9999.
    qint64 ParseDate(const QString& text) const;
    // The time's local date in the user's short-date format (with a four-digit year); empty for a time
    // no calendar can show.
    QString FormatDate(qint64 time) const;
    // Today's local date in the same format.
    QString GetTodayText() const;

    // Seconds of a schedule name, compared without regard to case; -1 for any other name.
    static qint64 PeriodOf(const QString& schedule);

private:
    bool validActivity(int activity) const { return activity >= 0 && activity < activityTexts.size(); }
    QString activityPath(int activity) const;
    QString datesPath(int activity) const;
    // Opens the activity key, creating it (with its "Dates" key) when it does not exist yet.
    bool openOrCreateActivityKey(int activity);
    // The short-date picture the dates are shown and read in.
    QString datePicture() const;
    QString formatLocalDate(const LocalDateTime& local) const;

    const PlatformServices& services;
    QString instrumentPath;
    QString serial;
    bool keyValid = false;
    QStringList activityTexts;
    QStringList recommendedSchedules;
    QStringList singlePumpFlags;
    int activityLoaded = -1;
    QString custom;
    quint8 off = 0;
    qint64 latest = 0;
    qint64 due = -1;
    qint64 start = 0;
};
