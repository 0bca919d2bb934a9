// The one-hour clock-jump correction shared by CTimeout and CStopwatch.
#pragma once

#include "platform/Clock.h"

namespace ClockJump {
// A jump of more than this many seconds between two queries counts as the PC's clock being set.
inline constexpr qint64 threshold = 3550;
// The reference always moves by exactly one hour, whatever the size of the jump.
inline constexpr qint64 shift = 3600;

// Corrects `reference` for a jump since `lastCheck` and returns the new last check (now).
inline qint64 correct(const Clock& clock, qint64 lastCheck, qint64& reference)
{
    if (lastCheck != 0 && clock.utcSeconds() - lastCheck > threshold)
        reference += shift;
    if (lastCheck != 0 && clock.utcSeconds() - lastCheck < -threshold)
        reference -= shift;
    return clock.utcSeconds();
}
}
