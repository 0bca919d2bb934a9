// Periodic timers by owner, id and period, standing in for window timers. Core code schedules only
// through this interface; the program uses QTimer on the UI thread, tests use virtual time.
#pragma once

#include <functional>

class Scheduler {
public:
    using Callback = std::function<void()>;
    virtual ~Scheduler() = default;
    // Starts (or restarts with a new period and callback) the timer `id` of `owner`. The first call
    // comes one period from now, as with a window timer.
    virtual void startTimer(const void* owner, int id, int periodMs, Callback callback) = 0;
    virtual void stopTimer(const void* owner, int id) = 0;
    virtual bool isTimerActive(const void* owner, int id) const = 0;
};
