// The QTimer scheduler's bookkeeping, and callbacks that stop or restart their own timer. Timers here
// have a period of 0, so they come due at the next pass of the event loop: nothing waits on the clock.
#include "platform/ui/QtScheduler.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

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

}
