// The maintenance plan store.
#include "records/CMaintenanceSchedule.h"

#include "platform/Clock.h"
#include "records/LeadingInteger.h"
#include "records/RegistryHelpers.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {
struct Activity {
    const char* text;
    const char* recommendedSchedule;
    const char* singlePump; // "T": also on a one-pump instrument; "F": second pump, valve or manifold
};

const Activity Activities[CMaintenanceSchedule::ActivityCount] = {
    {"Visual inspection for leaks", "Daily", "T"},
    {"Record operating pressure in daily logbook", "Daily", "T"},
    {"Replace Pump Flush and Piston Wash solution (80:20, Water:Methanol)", "Weekly", "T"},
    {"10 um Reagent Filter. Manifold 1", "3 months", "T"},
    {"10 um Reagent Filter. Manifold 2", "3 months", "F"},
    {"Valve 1 seals", "1 year", "T"},
    {"Valve 2 seals", "1 year", "F"},
    {"Pump 1 seals", "1 year", "T"},
    {"Pump 2 seals", "1 year", "F"},
    {"Reactor", "2 years", "T"},
    {"Tubing", "2 years", "T"},
    {"Pump 1 Rebuild (seals, bearing, grease, and belt).", "5 years", "T"},
    {"Pump 2 Rebuild (seals, bearing, grease, and belt).", "5 years", "F"},
};

struct Schedule {
    const char* name;
    qint64 seconds;
};

// The four- and five-year periods are one second longer than their days: stored plans were computed
// with these, and the due days they give must not move.
const Schedule Schedules[] = {
    {"daily", 86400},         {"weekly", 604800},       {"biweekly", 1209600},    {"monthly", 2592000},
    {"bimonthly", 5184000},   {"quarterly", 7776000},   {"3 months", 7776000},    {"6 months", 15724800},
    {"1 year", 31536000},     {"2 years", 63072000},    {"3 years", 94608000},    {"4 years", 126144001},
    {"5 years", 157680001},
};

constexpr qint64 SecondsPerDay = 86400;
// Times a calendar can show: from the year 1 to the end of the year 9999.
constexpr qint64 EarliestCalendarTime = -62135596800LL;
constexpr qint64 LatestCalendarTime = 253402300799LL;
// Typed day, month and year values are kept within this before they are converted, so that a long
// run of digits cannot overflow the conversion; such a date is out of any range all the same.
constexpr int TypedValueLimit = 1000000;
constexpr int FormattedDateRoom = 250;

bool isCalendarTime(qint64 time)
{
    return time >= EarliestCalendarTime && time <= LatestCalendarTime;
}

bool isPictureLetter(QChar c)
{
    return c == u'm' || c == u'M' || c == u'd' || c == u'D' || c == u'y' || c == u'Y';
}

bool isBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The decimal number at the start of the text (blanks skipped, optional sign, digits, a fraction and an
// exponent), truncated toward zero; 0 when the text does not start with a number.
int leadingDecimalTruncated(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    QByteArray number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        number += char(text[i++].unicode());
    qsizetype digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits)
        number += char(text[i].unicode());
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits)
            number += char(text[i].unicode());
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        QByteArray exponent = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        const qsizetype firstDigit = j;
        for (; j < text.size() && isDigit(text[j]); ++j)
            exponent += char(text[j].unicode());
        if (j > firstDigit)
            number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), -double(TypedValueLimit), double(TypedValueLimit)));
}

// The picture in five pieces: field, separator, field, separator, and the rest as the third field.
struct PicturePieces {
    QString field[3];
    QString separator[2];
};

PicturePieces splitPicture(const QString& picture)
{
    PicturePieces pieces;
    qsizetype p = 0;
    auto run = [&](bool letters) {
        const qsizetype from = p;
        while (p < picture.size() && isPictureLetter(picture[p]) == letters)
            ++p;
        return picture.mid(from, p - from);
    };
    pieces.field[0] = run(true);
    pieces.separator[0] = run(false);
    pieces.field[1] = run(true);
    pieces.separator[1] = run(false);
    pieces.field[2] = picture.mid(p);
    return pieces;
}

// Where the part that starts the text ends: at the first character that occurs in the separator, or at
// the end of the text when none does (an empty separator never matches).
qsizetype partEnd(const QString& text, const QString& separator)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (separator.contains(text[i]))
            return i;
    return text.size();
}

// Every date "0", "1", ... of the open "Dates" key, up to the first number that is missing.
QList<qint64> readDates(RegKey& datesKey)
{
    QList<qint64> dates;
    for (;;) {
        ULONGLONG value = 0;
        if (datesKey.QueryQWORDValue(QString::number(dates.size()), value) != ERROR_SUCCESS)
            return dates;
        dates.append(static_cast<qint64>(value));
    }
}
}

CMaintenanceSchedule::CMaintenanceSchedule(const PlatformServices& services)
    : RegKey(services.registry), services(services)
{
}

void CMaintenanceSchedule::Initialize(const QString& rootKeyPath, const QString& serialNumber)
{
    serial = serialNumber.isEmpty() ? NoSerialNumber : serialNumber;
    // The serial number comes from the instrument: it names exactly one key, and one that cannot is
    // refused rather than read as a path to some other key.
    keyValid = IsValidKeyName(serial);
    instrumentPath = keyValid ? rootKeyPath + "\\Maintenance\\" + serial : QString();

    activityTexts.clear();
    recommendedSchedules.clear();
    singlePumpFlags.clear();
    for (const Activity& activity : Activities) {
        activityTexts << QString::fromLatin1(activity.text);
        recommendedSchedules << QString::fromLatin1(activity.recommendedSchedule);
        singlePumpFlags << QString::fromLatin1(activity.singlePump);
    }
    start = LoadStartDate();
}

QString CMaintenanceSchedule::activityPath(int activity) const
{
    return instrumentPath + "\\" + QString::number(activity);
}

QString CMaintenanceSchedule::datesPath(int activity) const
{
    return activityPath(activity) + "\\Dates";
}

qint64 CMaintenanceSchedule::LoadStartDate()
{
    const qint64 now = services.clock->utcSeconds();
    if (!keyValid)
        return now;
    ULONGLONG stored = 0;
    if (Open(HKEY_CURRENT_USER, instrumentPath, KEY_ALL_ACCESS) == ERROR_SUCCESS
        && QueryQWORDValue("startDate", stored) == ERROR_SUCCESS) {
        Close();
        return static_cast<qint64>(stored);
    }
    // A new instrument: its tracking starts now.
    if (Create(HKEY_CURRENT_USER, instrumentPath) == ERROR_SUCCESS)
        SetQWORDValue("startDate", static_cast<ULONGLONG>(now));
    Close();
    return now;
}

bool CMaintenanceSchedule::SetStartDate(qint64 time)
{
    if (!keyValid)
        return false;
    const bool written = Open(HKEY_CURRENT_USER, instrumentPath, KEY_ALL_ACCESS) == ERROR_SUCCESS
                         && SetQWORDValue("startDate", static_cast<ULONGLONG>(time)) == ERROR_SUCCESS;
    Close();
    if (written)
        start = time;
    return written;
}

bool CMaintenanceSchedule::LoadActivity(int activity)
{
    activityLoaded = activity;
    custom.clear();
    off = 0;
    latest = 0;
    bool opened = false;
    if (keyValid && validActivity(activity)
        && Open(HKEY_CURRENT_USER, activityPath(activity), KEY_ALL_ACCESS) == ERROR_SUCCESS) {
        opened = true;
        readRegistryText(*this, "sch_cust", custom);
        QByteArray flag;
        ULONG room = 1;
        if (QueryBinaryValue("off", flag, &room) == ERROR_SUCCESS && !flag.isEmpty())
            off = static_cast<quint8>(flag[0]);
        Close();
        latest = ReadLatestDate(activityPath(activity));
    }
    due = GetDueDate();
    return opened;
}

QString CMaintenanceSchedule::GetActivityText(int activity) const
{
    return validActivity(activity) ? activityTexts[activity] : QString();
}

QString CMaintenanceSchedule::GetDefaultSchedule() const
{
    return validActivity(activityLoaded) ? recommendedSchedules[activityLoaded] : QString();
}

QString CMaintenanceSchedule::GetSchedule() const
{
    return custom.isEmpty() ? GetDefaultSchedule() : custom;
}

bool CMaintenanceSchedule::AppliesToSinglePump() const
{
    return validActivity(activityLoaded)
           && singlePumpFlags[activityLoaded].compare(QLatin1String("t"), Qt::CaseInsensitive) == 0;
}

qint64 CMaintenanceSchedule::PeriodOf(const QString& schedule)
{
    for (const Schedule& s : Schedules)
        if (schedule.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return s.seconds;
    return -1;
}

qint64 CMaintenanceSchedule::GetPeriod() const
{
    return PeriodOf(GetSchedule());
}

qint64 CMaintenanceSchedule::GetDueDate() const
{
    const qint64 period = GetPeriod();
    if (period == -1)
        return -1;
    const qint64 from = latest != 0 ? latest : start;
    // A stored time past any calendar has no due day either; it stays as it is (and shows no date).
    if (!isCalendarTime(from))
        return from;
    // The period's whole days move the local date, keeping the time of day; adding their seconds
    // instead would land an hour short of the day after an autumn clock change.
    const LocalDateTime local = services.clock->toLocal(from * 1000);
    const int days = static_cast<int>(period / SecondsPerDay);
    const int rest = static_cast<int>(period % SecondsPerDay);
    return services.clock->localToUtcSeconds(local.year, local.month, local.day + days, local.hour, local.minute,
                                             local.second + rest);
}

qint64 CMaintenanceSchedule::GetLatestDate(int activity)
{
    if (activity == activityLoaded)
        return latest;
    return keyValid && validActivity(activity) ? ReadLatestDate(activityPath(activity)) : 0;
}

qint64 CMaintenanceSchedule::ReadLatestDate(const QString& activityKeyPath)
{
    if (!keyValid || Open(HKEY_CURRENT_USER, activityKeyPath + "\\Dates", KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return 0;
    const QList<qint64> dates = readDates(*this);
    Close();
    return dates.isEmpty() ? 0 : *std::max_element(dates.begin(), dates.end());
}

int CMaintenanceSchedule::CountDates(int activity)
{
    if (!keyValid || !validActivity(activity)
        || Open(HKEY_CURRENT_USER, datesPath(activity), KEY_ALL_ACCESS) != ERROR_SUCCESS)
        return 0;
    const int count = static_cast<int>(readDates(*this).size());
    Close();
    return count;
}

bool CMaintenanceSchedule::AddDate(int activity, qint64 time)
{
    if (!keyValid || !validActivity(activity))
        return false;
    // The next number fills the first gap, so the walk that reads the dates finds this one.
    const int number = CountDates(activity);
    if (Open(HKEY_CURRENT_USER, datesPath(activity), KEY_ALL_ACCESS) != ERROR_SUCCESS && !CreateDatesKey(activity)) {
        Close();
        return false;
    }
    const bool written = SetQWORDValue(QString::number(number), static_cast<ULONGLONG>(time)) == ERROR_SUCCESS;
    Close();
    return written;
}

bool CMaintenanceSchedule::openOrCreateActivityKey(int activity)
{
    return Open(HKEY_CURRENT_USER, activityPath(activity), KEY_ALL_ACCESS) == ERROR_SUCCESS
           || CreateActivityKey(activity);
}

bool CMaintenanceSchedule::SetCustomSchedule(int activity, const QString& schedule)
{
    if (!keyValid || !validActivity(activity))
        return false;
    const bool written = openOrCreateActivityKey(activity) && SetStringValue("sch_cust", schedule) == ERROR_SUCCESS;
    Close();
    // The loaded fields keep describing what is stored.
    if (written && activity == activityLoaded)
        custom = schedule;
    return written;
}

bool CMaintenanceSchedule::SetOff(int activity, const QString& text)
{
    if (!keyValid || !validActivity(activity))
        return false;
    const char flag = text.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    const bool written = openOrCreateActivityKey(activity) && SetBinaryValue("off", QByteArray(1, flag)) == ERROR_SUCCESS;
    Close();
    return written;
}

bool CMaintenanceSchedule::CreateActivityKey(int activity)
{
    if (!keyValid || !validActivity(activity) || Create(HKEY_CURRENT_USER, activityPath(activity)) != ERROR_SUCCESS)
        return false;
    Create(HKEY_CURRENT_USER, datesPath(activity));
    return Open(HKEY_CURRENT_USER, activityPath(activity), KEY_ALL_ACCESS) == ERROR_SUCCESS;
}

bool CMaintenanceSchedule::CreateDatesKey(int activity)
{
    return CreateActivityKey(activity) && Open(HKEY_CURRENT_USER, datesPath(activity), KEY_ALL_ACCESS) == ERROR_SUCCESS;
}

QString CMaintenanceSchedule::datePicture() const
{
    // A two-digit year would be shown and then read back as a year of the first century.
    return UserLocale::withFourDigitYear(services.locale.shortDateFormat);
}

qint64 CMaintenanceSchedule::ParseDate(const QString& text) const
{
    const PicturePieces picture = splitPicture(datePicture());
    int day = 0;
    int month = 0; // January = 0
    int year = 0;  // years since 1900
    bool haveDay = false;
    bool haveMonth = false;
    bool haveYear = false;

    QString rest = text;
    qsizetype i = 0;
    int parts = 0;
    while (i < rest.size() && parts < 3) {
        if (!isDigit(rest[i])) {
            ++i;
            continue;
        }
        QString part;
        if (parts < 2) {
            // The part runs from the start of what is left up to its separator; a text that ends
            // before the separator ("12/2023") ends the part with it.
            const QString& separator = picture.separator[parts];
            const qsizetype end = partEnd(rest, separator);
            part = rest.left(end);
            rest = rest.mid(std::min(rest.size(), end + separator.size()));
            i = 0;
        } else {
            part = rest;
        }
        const QString& field = picture.field[parts];
        ++parts;
        if (field.isEmpty())
            continue;
        switch (field[0].toLower().unicode()) {
        case u'm':
            month = leadingDecimalTruncated(part) - 1;
            haveMonth = true;
            break;
        case u'd':
            day = std::clamp(leadingInteger(part), -TypedValueLimit, TypedValueLimit);
            haveDay = true;
            break;
        case u'y':
            year = leadingDecimalTruncated(part) - 1900;
            haveYear = true;
            break;
        default:
            break;
        }
    }
    if (!haveDay || !haveMonth || !haveYear)
        return -1;
    // Local midnight of that day, summer time as the zone has it on that day; values out of range
    // carry over into the next month or year. Days before 1970 and after any calendar are refused.
    const qint64 time = services.clock->localToUtcSeconds(year + 1900, month + 1, day, 0, 0, 0);
    return time < 0 || time > LatestCalendarTime ? -1 : time;
}

QString CMaintenanceSchedule::formatLocalDate(const LocalDateTime& local) const
{
    return QDate(local.year, local.month, local.day).toString(datePicture()).left(FormattedDateRoom);
}

QString CMaintenanceSchedule::FormatDate(qint64 time) const
{
    if (!isCalendarTime(time))
        return QString();
    return formatLocalDate(services.clock->toLocal(time * 1000));
}

QString CMaintenanceSchedule::GetTodayText() const
{
    return formatLocalDate(services.clock->localTime());
}
