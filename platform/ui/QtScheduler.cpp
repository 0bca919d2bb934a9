// Timers on QTimer.
//
// Qt delivers no timeout to a QTimer while that timer's own handler runs, nested event loop or not, so
// one QTimer per timer would stop the tick for as long as a box it opened stays up. Each firing is
// therefore a single-shot QTimer, and the next firing is armed on another one before the callback
// runs: the box's event loop delivers it. The due times follow from each other on a monotonic clock,
// so the period does not drift; a timer held up past its next due time (the thread busy) fires once
// and goes on one period from then, as a window timer does.
#include "platform/ui/QtScheduler.h"

#include <QPointer>
#include <QTimer>

QtScheduler::QtScheduler()
{
    monotonic.start();
}

QtScheduler::~QtScheduler()
{
    // A callback still waiting in a box when the scheduler goes returns to a timer that is gone; it
    // notices through its guard (fired) and touches nothing of ours.
    for (auto& [key, entry] : timers)
        entry.armed->stop();
}

void QtScheduler::startTimer(const void* owner, int id, int periodMs, Callback callback)
{
    const Key key {owner, id};
    Entry& entry = timers[key];
    if (entry.armed)
        release(entry.armed);
    entry.periodMs = qMax(0, periodMs);
    entry.dueMs = monotonic.elapsed() + entry.periodMs;
    entry.callback = std::move(callback);
    arm(key, entry);
}

void QtScheduler::stopTimer(const void* owner, int id)
{
    const auto it = timers.find({owner, id});
    if (it == timers.end())
        return;
    release(it->second.armed);
    timers.erase(it);
}

bool QtScheduler::isTimerActive(const void* owner, int id) const
{
    return timers.count({owner, id}) != 0;
}

void QtScheduler::arm(const Key& key, Entry& entry)
{
    QTimer* timer = nullptr;
    if (!spare.empty()) {
        timer = spare.back();
        spare.pop_back();
    } else {
        timer = new QTimer(&context);
        timer->setSingleShot(true);
        // A coarse timer may drift by 5 %; the one-second tick and the 50 ms exchange want their period.
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, &context, [this, timer] { fired(timer); });
    }
    entry.armed = timer;
    armedFor[timer] = key;
    timer->start(int(qMax<qint64>(0, entry.dueMs - monotonic.elapsed())));
}

void QtScheduler::release(QTimer* timer)
{
    timer->stop();
    armedFor.erase(timer);
    spare.push_back(timer);
}

void QtScheduler::fired(QTimer* timer)
{
    const auto found = armedFor.find(timer);
    if (found == armedFor.end())
        return;
    const Key key = found->second;
    armedFor.erase(found);
    Entry& entry = timers.at(key);
    entry.dueMs += entry.periodMs;
    const qint64 now = monotonic.elapsed();
    if (entry.dueMs < now)
        entry.dueMs = now + entry.periodMs;
    // The next firing goes on another timer, armed before the callback runs: this one gets no timeout
    // while its handler runs, and the callback may wait in a box for as long as the operator likes.
    arm(key, entry);
    // A copy: the callback may restart its own timer with another callback, or stop it.
    const Callback callback = entry.callback;
    const QPointer<QTimer> guard(timer);
    if (callback)
        callback();
    // The scheduler may have gone while the callback waited (its timers went with it).
    if (guard)
        spare.push_back(timer);
}
