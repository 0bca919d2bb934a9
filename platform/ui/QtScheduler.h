// The scheduler on QTimer: one timer per (owner, id), firing on the UI thread like a window timer.
#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <map>
#include <utility>

class QTimer;

class QtScheduler : public Scheduler {
public:
    QtScheduler() = default;
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    void startTimer(const void* owner, int id, int periodMs, Callback callback) override;
    void stopTimer(const void* owner, int id) override;
    bool isTimerActive(const void* owner, int id) const override;

private:
    using Key = std::pair<const void*, int>;
    struct Entry {
        QTimer* timer = nullptr;
        Callback callback;
    };

    void fire(const Key& key, const QTimer* timer);

    QObject context; // parent of the timers, so stopped timers pending deletion go with the scheduler
    std::map<Key, Entry> timers;
};
