// The QTimer scheduler's bookkeeping, and callbacks that stop or restart their own timer. Timers here
// have a period of 0, so they come due at the next pass of the event loop: nothing waits on the clock;
// only the tests of a callback that waits in a nested event loop, as in a box, run real timers for a
// second or less.
#include "platform/ui/QtScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

void runEventLoopPasses(int passes)
{
    for (int i = 0; i < passes; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TEST(QtScheduler, TimersAreKeptPerOwnerAndId)
{
    QtScheduler scheduler;
    int a = 0;
    int b = 0;
    scheduler.startTimer(&a, 1, 1000, [] {});
    scheduler.startTimer(&a, 2, 500, [] {});
    scheduler.startTimer(&b, 1, 50, [] {});
    scheduler.startTimer(&a, 1, 2000, [] {}); // a restart, not a second timer

    EXPECT_TRUE(scheduler.isTimerActive(&a, 1));
    EXPECT_TRUE(scheduler.isTimerActive(&a, 2));
    EXPECT_TRUE(scheduler.isTimerActive(&b, 1));
    EXPECT_FALSE(scheduler.isTimerActive(&b, 2));

    scheduler.stopTimer(&a, 1);
    scheduler.stopTimer(&a, 1);
    scheduler.stopTimer(&b, 7);
    EXPECT_FALSE(scheduler.isTimerActive(&a, 1));
    EXPECT_TRUE(scheduler.isTimerActive(&a, 2));
    EXPECT_TRUE(scheduler.isTimerActive(&b, 1));
}

TEST(QtScheduler, CallbackMayStopItsOwnTimer)
{
    QtScheduler scheduler;
    int calls = 0;
    scheduler.startTimer(&scheduler, 1, 0, [&] {
        ++calls;
        scheduler.stopTimer(&scheduler, 1);
    });

    runEventLoopPasses(10);

    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(scheduler.isTimerActive(&scheduler, 1));
}

TEST(QtScheduler, CallbackMayRestartItsOwnTimerWithAnotherCallback)
{
    QtScheduler scheduler;
    QStringList calls;
    scheduler.startTimer(&scheduler, 1, 0, [&] {
        calls << "first";
        scheduler.startTimer(&scheduler, 1, 0, [&] {
            calls << "second";
            scheduler.stopTimer(&scheduler, 1);
        });
    });

    runEventLoopPasses(10);

    EXPECT_EQ(calls, QStringList({"first", "second"}));
}

TEST(QtScheduler, StoppedTimerDoesNotFire)
{
    QtScheduler scheduler;
    int calls = 0;
    scheduler.startTimer(&scheduler, 1, 0, [&] { ++calls; });
    scheduler.stopTimer(&scheduler, 1);

    runEventLoopPasses(10);

    EXPECT_EQ(calls, 0);
}

// A box: a nested event loop that a bare timer ends after `ms`, and how long it really lasted.
qint64 waitInNestedLoop(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return elapsed.elapsed();
}

// As a window timer: the 100 ms timer whose first call waits a second in a box is called again inside
// that box, once per period (a machine under load gives fewer calls, never more), and no call inside
// overlaps another; a second timer keeps its period through the box too.
TEST(QtScheduler, ACallbackWaitingInANestedEventLoopIsCalledAgainInsideItAtItsPeriod)
{
    constexpr int PeriodMs = 100;
    QtScheduler scheduler;
    int calls = 0;
    int callsInside = 0;
    int depth = 0;
    int deepest = 0;
    qint64 boxMs = 0;
    int otherCallsInside = 0;
    bool inBox = false;
    scheduler.startTimer(&scheduler, 1, PeriodMs, [&] {
        ++calls;
        deepest = std::max(deepest, ++depth);
        if (inBox) {
            ++callsInside;
        } else if (calls == 1) {
            inBox = true;
            boxMs = waitInNestedLoop(1000);
            inBox = false;
            scheduler.stopTimer(&scheduler, 1);
            scheduler.stopTimer(&scheduler, 2);
        }
        --depth;
    });
    scheduler.startTimer(&scheduler, 2, 2 * PeriodMs, [&] { otherCallsInside += inBox ? 1 : 0; });

    QEventLoop outer;
    QTimer::singleShot(3000, &outer, &QEventLoop::quit);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &outer, [&] {
        if (calls > 0 && !inBox && !scheduler.isTimerActive(&scheduler, 1))
            outer.quit();
    });
    check.start(10);
    outer.exec();

    ASSERT_GE(boxMs, 1000);
    EXPECT_GE(callsInside, 3) << "the timer stopped while its callback waited";
    EXPECT_LE(callsInside, int(boxMs / PeriodMs) + 1) << "called faster than its period";
    EXPECT_EQ(deepest, 2) << "a call inside the box waited for another";
    EXPECT_GE(otherCallsInside, 1);
    EXPECT_LE(otherCallsInside, int(boxMs / (2 * PeriodMs)) + 1);
}

// Inside the box, a call of the same timer stops it, or restarts it with another callback: the waiting
// call then returns safely, the stopped timer is never called again, and the restarted one goes on
// with its new callback only.
TEST(QtScheduler, ATimerStoppedOrRestartedWhileItsCallbackWaitsInANestedEventLoop)
{
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "restarted" : "stopped");
        QtScheduler scheduler;
        int first = 0;
        int second = 0;
        int afterTheChange = 0;
        bool changed = false;
        bool changedWhileWaiting = false;
        scheduler.startTimer(&scheduler, 1, 50, [&] {
            if (changed) {
                ++afterTheChange;
                return;
            }
            if (++first == 1) {
                waitInNestedLoop(500);
                changedWhileWaiting = changed;
                return;
            }
            changed = true;
            if (restart)
                scheduler.startTimer(&scheduler, 1, 50, [&] { ++second; });
            else
                scheduler.stopTimer(&scheduler, 1);
        });
        QEventLoop outer;
        QTimer::singleShot(800, &outer, &QEventLoop::quit);
        outer.exec();

        EXPECT_TRUE(changedWhileWaiting);
        EXPECT_EQ(afterTheChange, 0);
        EXPECT_EQ(scheduler.isTimerActive(&scheduler, 1), restart);
        if (restart)
            EXPECT_GE(second, 1);
        else
            EXPECT_EQ(second, 0);
    }
}

// The program may end (its scheduler destroyed) while a callback waits in a box; the callback then
// returns to a scheduler that is gone, and nothing is touched or called after.
TEST(QtScheduler, TheSchedulerMayGoWhileACallbackWaitsInANestedEventLoop)
{
    auto scheduler = std::make_unique<QtScheduler>();
    int calls = 0;
    bool returned = false;
    scheduler->startTimer(scheduler.get(), 1, 20, [&] {
        if (++calls > 1)
            return;
        QEventLoop loop;
        QTimer::singleShot(100, &loop, [&] {
            scheduler.reset();
            loop.quit();
        });
        loop.exec();
        returned = true;
    });
    QEventLoop outer;
    QTimer::singleShot(400, &outer, &QEventLoop::quit);
    outer.exec();

    EXPECT_TRUE(returned);
    EXPECT_EQ(scheduler, nullptr);
    const int callsWhenGone = calls;
    waitInNestedLoop(100);
    EXPECT_EQ(calls, callsWhenGone);
}

}
