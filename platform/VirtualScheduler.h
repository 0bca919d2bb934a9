// A scheduler in virtual time for tests: advancing it moves a manual clock and fires every timer that
// falls due on the way, in the order of their due times.
#pragma once

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <map>
#include <utility>

class VirtualScheduler : public Scheduler {
public:
    explicit VirtualScheduler(ManualClock& clock) : clock(clock) {}

    void startTimer(const void* owner, int id, int periodMs, Callback callback) override;
    void stopTimer(const void* owner, int id) override;
    bool isTimerActive(const void* owner, int id) const override;

    // Moves the clock forward by `ms`, firing due timers. A callback may start and stop timers and may
    // itself advance the scheduler (a modal box that keeps the ticks running) or the clock (a call that
    // holds the thread); time never goes back. A timer the clock left behind by more than its period
    // fires once, then keeps its period from that moment.
    void advance(qint64 ms);
    // Fires due timers until `predicate` holds or the clock has moved `limitMs` on; true when it held.
    bool advanceUntil(const std::function<bool()>& predicate, qint64 limitMs, qint64 stepMs = 50);
    int activeTimerCount() const { return static_cast<int>(timers.size()); }

private:
    struct Timer {
        int periodMs = 0;
        qint64 dueMs = 0;
        quint64 order = 0; // start order: timers due at the same moment fire in the order they were started
        Callback callback;
    };
    using Key = std::pair<const void*, int>;

    bool nextDue(qint64 limitMs, Key& key) const;

    ManualClock& clock;
    std::map<Key, Timer> timers;
    quint64 nextOrder = 0;
};
