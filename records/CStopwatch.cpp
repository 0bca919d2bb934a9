// Clock-jump-safe stopwatch.
#include "records/CStopwatch.h"

#include "records/ClockJump.h"

void CStopwatch::Clear()
{
    LastCheck = 0;
    StartTime = 0;
    Duration = 0;
}

qint64 CStopwatch::Start(qint32 duration)
{
    // LastCheck and StartTime both begin at now, the reference the clock-jump correction works
    // from.
    LastCheck = clock->utcSeconds();
    Duration = duration;
    StartTime = clock->utcSeconds();
    return StartTime;
}

qint64 CStopwatch::CorrectClockJump()
{
    LastCheck = ClockJump::correct(*clock, LastCheck, StartTime);
    return LastCheck;
}

qint64 CStopwatch::Elapsed()
{
    // Each reading first runs the correction, which updates LastCheck.
    CorrectClockJump();
    return clock->utcSeconds() - StartTime;
}

bool CStopwatch::IsExpired()
{
    CorrectClockJump();
    // For example, a start of 1000 with a duration of 60 counts as expired from 1060 on.
    return clock->utcSeconds() >= StartTime + Duration;
}
