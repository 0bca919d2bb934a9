// A scheduler that runs its timers on another one and can hand them all over to a third: a test runs
// the program in virtual time up to the moment it means, then on the real Qt timers (to see what a real
// box lets through), and back. A hook sees every call before it is made.
#pragma once

#include "platform/Scheduler.h"

#include <functional>
#include <map>
#include <utility>

class HandOverScheduler : public Scheduler {
public:
    explicit HandOverScheduler(Scheduler& first) : current(&first) {}

    void startTimer(const void* owner, int id, int periodMs, Callback callback) override
    {
        const Key key {owner, id};
        timers[key] = {periodMs, std::move(callback)};
        current->startTimer(owner, id, periodMs, call(key));
    }
    void stopTimer(const void* owner, int id) override
    {
        timers.erase({owner, id});
        current->stopTimer(owner, id);
    }
    bool isTimerActive(const void* owner, int id) const override { return timers.count({owner, id}) != 0; }

    // Every timer stops where it ran and starts on `next`, its next call one period on.
    void handOver(Scheduler& next)
    {
        for (const auto& [key, timer] : timers) {
            current->stopTimer(key.first, key.second);
            next.startTimer(key.first, key.second, timer.periodMs, call(key));
        }
        current = &next;
    }
    // Runs before each call, with the timer's owner and id; an empty function ends that.
    void setBeforeEachCall(std::function<void(const void*, int)> hook) { before = std::move(hook); }

private:
    using Key = std::pair<const void*, int>;
    struct Timer {
        int periodMs = 0;
        Callback callback;
    };

    Callback call(const Key& key)
    {
        return [this, key] {
            const auto it = timers.find(key);
            if (it == timers.end())
                return;
            const Callback callback = it->second.callback; // it may stop or restart its own timer
            if (before)
                before(key.first, key.second);
            callback();
        };
    }

    Scheduler* current;
    std::map<Key, Timer> timers;
    std::function<void(const void*, int)> before;
};
