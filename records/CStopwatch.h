// A stopwatch on wall-clock seconds with a duration, corrected like CTimeout for clock jumps of an hour.
#pragma once

#include "platform/Clock.h"

class CStopwatch {
public:
    explicit CStopwatch(const Clock& clock) : clock(&clock) {}

    void Clear();
    // Starts measuring; returns the start time.
    qint64 Start(qint32 duration);
    qint64 Elapsed();
    // Expired at once when now >= start + duration (a duration of 0 is expired immediately).
    bool IsExpired();
    qint64 CorrectClockJump();

    qint64 lastCheck() const { return LastCheck; }
    qint64 start() const { return StartTime; }
    qint64 duration() const { return Duration; }

private:
    const Clock* clock;
    qint64 LastCheck = 0;
    qint64 StartTime = 0;
    qint64 Duration = 0;
};
