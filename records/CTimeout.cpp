// Clock-jump-safe timeout.
#include "records/CTimeout.h"

#include "records/ClockJump.h"

void CTimeout::Clear()
{
    // A zero LastCheck makes ClockJump::correct skip any shift until Start sets it.
    LastCheck = 0;
    Expiry = 0;
}

qint64 CTimeout::Start(qint32 seconds)
{
    LastCheck = clock->utcSeconds();
    Expiry = clock->utcSeconds() + seconds;
    return Expiry;
}

qint64 CTimeout::CorrectClockJump()
{
    LastCheck = ClockJump::correct(*clock, LastCheck, Expiry);
    return LastCheck;
}

bool CTimeout::IsExpired()
{
    // Corrects first, so a clock set an hour forward also moves Expiry by 3600, and the jump alone
    // does not expire the timeout.
    CorrectClockJump();
    return Expiry < clock->utcSeconds();
}

qint64 CTimeout::Remaining()
{
    CorrectClockJump();
    return Expiry - clock->utcSeconds();
}
