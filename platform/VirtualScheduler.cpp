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
        t.dueMs += t.periodMs;
        Callback callback = t.callback; // the callback may stop or restart its own timer
        callback();
    }
    if (clock.utcMilliseconds() < target)
        clock.setUtcMilliseconds(target);
}

bool VirtualScheduler::advanceUntil(const std::function<bool()>& predicate, qint64 limitMs, qint64 stepMs)
{
    for (qint64 spent = 0; spent < limitMs; spent += stepMs) {
        if (predicate())
            return true;
        advance(stepMs);
    }
    return predicate();
}
