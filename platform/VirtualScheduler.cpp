// Virtual-time scheduler.
#include "platform/VirtualScheduler.h"

#include <algorithm>

void VirtualScheduler::startTimer(const void* owner, int id, int periodMs, Callback callback)
{
    Timer t;
    t.periodMs = std::max(1, periodMs);
    t.dueMs = clock.utcMilliseconds() + t.periodMs;
    t.order = nextOrder++;
    t.callback = std::move(callback);
    timers[{owner, id}] = std::move(t);
}

void VirtualScheduler::stopTimer(const void* owner, int id)
{
    timers.erase({owner, id});
}

bool VirtualScheduler::isTimerActive(const void* owner, int id) const
{
    return timers.count({owner, id}) != 0;
}

bool VirtualScheduler::nextDue(qint64 limitMs, Key& key) const
{
    bool found = false;
    qint64 bestDue = 0;
    quint64 bestOrder = 0;
    for (const auto& [k, t] : timers) {
        if (t.dueMs > limitMs)
            continue;
        if (!found || t.dueMs < bestDue || (t.dueMs == bestDue && t.order < bestOrder)) {
            found = true;
            bestDue = t.dueMs;
            bestOrder = t.order;
            key = k;
        }
    }
    return found;
}

void VirtualScheduler::advance(qint64 ms)
{
    const qint64 target = clock.utcMilliseconds() + std::max<qint64>(0, ms);
    Key key;
    while (nextDue(target, key)) {
        auto it = timers.find(key);
        Timer& t = it->second;
        if (t.dueMs > clock.utcMilliseconds())
            clock.setUtcMilliseconds(t.dueMs);
        // A timer that fell behind (a callback held the thread, as a read waiting on a silent device
        // does) fires once and goes on from now, as window and Qt timers do; it does not fire once for
        // every period it missed.
        t.dueMs += t.periodMs;
        if (t.dueMs < clock.utcMilliseconds())
            t.dueMs = clock.utcMilliseconds() + t.periodMs;
        Callback callback = t.callback; // the callback may stop or restart its own timer
        callback();
    }
    if (clock.utcMilliseconds() < target)
        clock.setUtcMilliseconds(target);
}

bool VirtualScheduler::advanceUntil(const std::function<bool()>& predicate, qint64 limitMs, qint64 stepMs)
{
    // The limit is on the clock: time a callback spent (a nested wait, a read that timed out) counts.
    const qint64 end = clock.utcMilliseconds() + std::max<qint64>(0, limitMs);
    while (clock.utcMilliseconds() < end) {
        if (predicate())
            return true;
        advance(std::min(std::max<qint64>(1, stepMs), end - clock.utcMilliseconds()));
    }
    return predicate();
}
