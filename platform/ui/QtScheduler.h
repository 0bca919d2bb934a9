// The scheduler on QTimer, firing on the UI thread like a window timer: a timer goes on firing while its
// own callback waits in a box (a nested event loop), which a bare QTimer does not do.
#pragma once

#include "platform/Scheduler.h"

#include <QElapsedTimer>
#include <QObject>
#include <map>
#include <utility>
#include <vector>

class QTimer;

class QtScheduler : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    void startTimer(const void* owner, int id, int periodMs, Callback callback) override;
    void stopTimer(const void* owner, int id) override;
    bool isTimerActive(const void* owner, int id) const override;

private:
    using Key = std::pair<const void*, int>;
    struct Entry {
        int periodMs = 0;
        qint64 dueMs = 0;        // on `monotonic`
        QTimer* armed = nullptr; // the single-shot timer of the next firing; never one that is firing
        Callback callback;
    };

    void arm(const Key& key, Entry& entry);
    void release(QTimer* timer);
    void fired(QTimer* timer);

    QObject context; // parent of every QTimer, so they go with the scheduler
    QElapsedTimer monotonic;
    std::map<Key, Entry> timers;
    std::map<const QTimer*, Key> armedFor;
    std::vector<QTimer*> spare; // idle timers, to be armed again
};
