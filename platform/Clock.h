// The wall clock: UTC time and the matching local time. Core code reads time only through this.
#pragma once

#include <QString>
#include <QtGlobal>

// Local calendar time with milliseconds, as the log stamps and headers need it.
struct LocalDateTime {
    int year = 0;        // four digits
    int month = 0;       // 1-12
    int day = 0;         // 1-31
    int hour = 0;        // 0-23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 0;   // 0 = Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1 January 1970 UTC.
    virtual qint64 utcMilliseconds() const = 0;
    // Local time of the given UTC instant.
    virtual LocalDateTime toLocal(qint64 utcMs) const = 0;
    // The UTC second at which the given local calendar time occurs (month 1-12), the zone deciding
    // whether summer time applies on that day. Fields outside their range carry over: month 13 is
    // January of the next year, day 0 the last day of the month before, hour 24 the next day.
    // Negative results lie before 1970; -1 also stands for a time the zone cannot represent.
    virtual qint64 localToUtcSeconds(int year, int month, int day, int hour, int minute, int second) const = 0;

    // Whole seconds since 1970 (rounded toward minus infinity, so the two stay consistent).
    qint64 utcSeconds() const;
    LocalDateTime localTime() const { return toLocal(utcMilliseconds()); }
};

// The system clock and the system's time zone.
class SystemClock : public Clock {
public:
    qint64 utcMilliseconds() const override;
    LocalDateTime toLocal(qint64 utcMs) const override;
    qint64 localToUtcSeconds(int year, int month, int day, int hour, int minute, int second) const override;
};

// A clock for tests: set, advanced and jumped by hand, with a fixed offset from UTC for local time.
class ManualClock : public Clock {
public:
    explicit ManualClock(qint64 utcMs = 1780000000000LL, int utcOffsetSeconds = 0)
        : nowMs(utcMs), offsetSeconds(utcOffsetSeconds) {}

    qint64 utcMilliseconds() const override { return nowMs; }
    LocalDateTime toLocal(qint64 utcMs) const override;
    qint64 localToUtcSeconds(int year, int month, int day, int hour, int minute, int second) const override;

    void setUtcMilliseconds(qint64 ms) { nowMs = ms; }
    void setUtcSeconds(qint64 s) { nowMs = s * 1000; }
    // Sets the clock so that local time reads the given calendar time.
    void setLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0);
    void advanceMilliseconds(qint64 ms) { nowMs += ms; }
    void advanceSeconds(qint64 s) { nowMs += s * 1000; }
    // A change of the PC's clock: the same as advancing, named for what a test means.
    void jumpSeconds(qint64 s) { nowMs += s * 1000; }

private:
    qint64 nowMs;
    int offsetSeconds;
};

// Calendar helpers shared by the clocks (proleptic Gregorian, UTC).
namespace CivilTime {
qint64 daysFromCivil(int year, int month, int day);
LocalDateTime fromSecondsUtc(qint64 seconds, int millisecond);
// The C library's 24-character time text and its line feed, in English whatever the user's locale:
// "Mon Mar  9 14:05:07 2026\n" (the day of month padded with a blank to two places). A weekday or
// month out of its range prints as "???".
QString ctimeText(const LocalDateTime& t);
}
