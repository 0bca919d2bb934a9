// A manual clock in a real time zone with summer time: for the clock's life TZ names the zone (put back
// afterwards), and local time is converted by the C library's rules for it, as the system clock does,
// while the time itself is set by hand.
#pragma once

#include "platform/Clock.h"
#include "support/ScopedEnvironment.h"

#include <ctime>
#include <optional>

class ZonedManualClock : public ManualClock {
public:
    explicit ZonedManualClock(const char* zone)
        : environment(std::in_place)
    {
        environment->set("TZ", zone);
        tzset();
    }
    ~ZonedManualClock() override
    {
        environment.reset();
        tzset();
    }
    ZonedManualClock(const ZonedManualClock&) = delete;
    ZonedManualClock& operator=(const ZonedManualClock&) = delete;

    LocalDateTime toLocal(qint64 utcMs) const override { return system.toLocal(utcMs); }
    qint64 localToUtcSeconds(int year, int month, int day, int hour, int minute, int second) const override
    {
        return system.localToUtcSeconds(year, month, day, hour, minute, second);
    }
    // Sets the clock so that the zone's local time reads the given calendar time.
    void setZoneLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        setUtcSeconds(localToUtcSeconds(year, month, day, hour, minute, second));
    }

private:
    std::optional<ScopedEnvironment> environment;
    SystemClock system;
};
