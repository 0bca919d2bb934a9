// A timeout on wall-clock seconds that survives the PC's clock being set an hour forward or back.
// It has no timer of its own: the owner asks it on its own tick.
#pragma once

#include "platform/Clock.h"

class CTimeout {
public:
    explicit CTimeout(const Clock& clock) : clock(&clock) {}

    void Clear();
    // Starts the timeout; returns the new expiry.
    qint64 Start(qint32 seconds);
    // Expired strictly after the expiry second: at now == expiry it is not yet expired.
    bool IsExpired();
    // Seconds left; negative once the expiry has passed.
    qint64 Remaining();
    // Moves the expiry by one hour when the clock jumped by more than 3550 s since the last query.
    qint64 CorrectClockJump();

    qint64 lastCheck() const { return LastCheck; }
    qint64 expiry() const { return Expiry; }

private:
    const Clock* clock;
    qint64 LastCheck = 0;
    qint64 Expiry = 0;
};
