// Deadlines of the DDE stand-in.
#include "platform/DdeDeadline.h"

#include <algorithm>

DdeDeadline DdeDeadline::in(int ms)
{
    // A negative `ms` counts as 0, and since passed() uses >=, in(0) has already passed when it is
    // made.
    return DdeDeadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, ms)));
}

int DdeDeadline::remainingMs() const
{
    const auto left = at - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return 0;
    // Rounding up means 0 only ever comes back once the deadline has passed: 0.2 ms left reads as
    // 1.
    return int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool DdeDeadline::passed() const
{
    return std::chrono::steady_clock::now() >= at;
}
