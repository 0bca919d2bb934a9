// System and manual clocks.
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace {
// Rounds toward minus infinity, where C++ division truncates toward zero: floorDiv(-1500, 1000)
// starts at -1, the remainder -500 is nonzero and the signs differ, so it gives -2.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
}

qint64 Clock::utcSeconds() const
{
    // Floor division keeps seconds consistent with milliseconds before 1970: -1 ms falls in second
    // -1, not 0.
    return floorDiv(utcMilliseconds(), 1000);
}

qint64 CivilTime::daysFromCivil(int year, int month, int day)
{
    // Howard Hinnant's days-from-civil algorithm.
    year -= month <= 2;
    // Years start in March, so January and February count with the year before and the leap day
    // ends the year; the era is the 400-year block, floored for negative years.
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(year - era * 400);
    // The day of the March-based year: March maps to 0, January (1 + 9 = 10) to 306.
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 days make a 400-year era and 719468 moves day 0 from 1 March of year 0 to 1 January
    // 1970: 1970-01-01 gives era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468
    // = 0.
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

LocalDateTime CivilTime::fromSecondsUtc(qint64 seconds, int millisecond)
{
    // Floored so secOfDay stays in 0-86399: second -1 becomes day -1 at 23:59:59 on 31 December
    // 1969.
    const qint64 days = floorDiv(seconds, 86400);
    const qint64 secOfDay = seconds - days * 86400;
    const qint64 z = days + 719468;
    // The inverse of daysFromCivil: the era first, then the day within it, then the year within it
    // with the leap-day corrections.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March (0) to February (11).
    const unsigned mp = (5 * doy + 2) / 153;
    LocalDateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the following civil year, undoing the March start.
    t.year = static_cast<int>(static_cast<qint64>(yoe) + era * 400 + (t.month <= 2));
    t.hour = static_cast<int>(secOfDay / 3600);
    t.minute = static_cast<int>((secOfDay / 60) % 60);
    t.second = static_cast<int>(secOfDay % 60);
    t.millisecond = millisecond;
    qint64 weekday = (days + 4) % 7; // 1970-01-01 was a Thursday
    // % keeps the sign of a negative day count: days -5 gives -1, moved to 6, a Saturday.
    if (weekday < 0)
        weekday += 7;
    t.dayOfWeek = static_cast<int>(weekday);
    return t;
}

qint64 SystemClock::utcMilliseconds() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemClock::toLocal(qint64 utcMs) const
{
    const qint64 seconds = floorDiv(utcMs, 1000);
    const std::time_t tt = static_cast<std::time_t>(seconds);
    std::tm tm {};
    // localtime_r fills tm from the system's zone into the caller's own struct, not shared static
    // storage.
    localtime_r(&tt, &tm);
    LocalDateTime t;
    // tm counts years from 1900 and months from 0.
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    // Between 0 and 999 because seconds was floored: -1 ms gives second -1 and millisecond 999.
    t.millisecond = static_cast<int>(utcMs - seconds * 1000);
    t.dayOfWeek = tm.tm_wday;
    return t;
}

qint64 SystemClock::localToUtcSeconds(int year, int month, int day, int hour, int minute, int second) const
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1; // the zone's rules decide
    // mktime normalises out-of-range fields, giving the carry-over the interface promises, and
    // returns -1 when it cannot represent the time.
    return static_cast<qint64>(std::mktime(&tm));
}

LocalDateTime ManualClock::toLocal(qint64 utcMs) const
{
    const qint64 seconds = floorDiv(utcMs, 1000);
    // The fixed offset shifts UTC seconds before the calendar split, so there is no summer time.
    return CivilTime::fromSecondsUtc(seconds + offsetSeconds, static_cast<int>(utcMs - seconds * 1000));
}

qint64 ManualClock::localToUtcSeconds(int year, int month, int day, int hour, int minute, int second) const
{
    const qint64 monthIndex = qint64(month) - 1;
    // The month is normalised by floor division: month 13 is index 12, one year carried, January;
    // month 0 is index -1, one year back, December.
    const qint64 carriedYears = floorDiv(monthIndex, 12);
    const int normalMonth = static_cast<int>(monthIndex - carriedYears * 12) + 1;
    // The day is added as a plain count, so out-of-range days carry over: day 0 lands on the day
    // before the first of the month.
    const qint64 days = CivilTime::daysFromCivil(static_cast<int>(year + carriedYears), normalMonth, 1) + (qint64(day) - 1);
    // Subtracting the offset turns local seconds into UTC: with offset 3600, local 01:00 on 1
    // January 1970 is second 0.
    return days * 86400 + qint64(hour) * 3600 + qint64(minute) * 60 + second - offsetSeconds;
}

void ManualClock::setLocal(int year, int month, int day, int hour, int minute, int second, int ms)
{
    // Local seconds since 1970, then the offset removed and the milliseconds added: offset 3600
    // and local 1970-01-01 01:00:00.250 give nowMs 250.
    const qint64 localSeconds = CivilTime::daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    nowMs = (localSeconds - offsetSeconds) * 1000 + ms;
}

QString CivilTime::ctimeText(const LocalDateTime& t)
{
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The tables are indexed only after the range check, so values out of range never read past
    // them.
    const char* weekday = t.dayOfWeek >= 0 && t.dayOfWeek <= 6 ? weekdays[t.dayOfWeek] : "???";
    const char* month = t.month >= 1 && t.month <= 12 ? months[t.month - 1] : "???";
    return QString::asprintf("%s %s %2d %02d:%02d:%02d %d\n", weekday, month, t.day, t.hour, t.minute, t.second,
                             t.year);
}
