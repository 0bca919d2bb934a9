// Timers on QTimer.
#include "platform/ui/QtScheduler.h"

#include <QTimer>

QtScheduler::~QtScheduler()
{
    for (auto& [key, entry] : timers)
        entry.timer->stop();
}

void QtScheduler::startTimer(const void* owner, int id, int periodMs, Callback callback)
{
    const Key key {owner, id};
    auto it = timers.find(key);
    if (it == timers.end()) {
        auto* timer = new QTimer(&context);
        // A coarse timer may drift by 5 %; the one-second tick and the 50 ms exchange want their period.
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, &context, [this, key, timer] { fire(key, timer); });
        it = timers.emplace(key, Entry {timer, {}}).first;
    }
    it->second.callback = std::move(callback);
    it->second.timer->start(qMax(0, periodMs));
}

void QtScheduler::stopTimer(const void* owner, int id)
{
    const auto it = timers.find({owner, id});
    if (it == timers.end())
        return;
    QTimer* timer = it->second.timer;
    timers.erase(it);
    timer->stop();
    // The timer may be the one whose timeout is being delivered right now.
    timer->deleteLater();
}

bool QtScheduler::isTimerActive(const void* owner, int id) const
{
    return timers.count({owner, id}) != 0;
}

void QtScheduler::fire(const Key& key, const QTimer* timer)
{
    const auto it = timers.find(key);
    if (it == timers.end() || it->second.timer != timer)
        return;
    // A copy: the callback may restart its own timer with another callback, or stop it.
    const Callback callback = it->second.callback;
    if (callback)
        callback();
}
