// The manual clock's local time and the virtual scheduler's firing order.
#include "platform/Clock.h"
#include "platform/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ManualClock, LocalTimeFollowsTheOffsetAndStaysConsistentWithUtc)
{
    ManualClock clock(0, 3600);
    clock.setLocal(2026, 12, 31, 23, 59, 59, 999);
    LocalDateTime t = clock.localTime();
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.second, 59);
    EXPECT_EQ(t.millisecond, 999);
    EXPECT_EQ(t.dayOfWeek, 4); // a Thursday
    clock.advanceMilliseconds(1);
    t = clock.localTime();
    EXPECT_EQ(t.year, 2027);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(clock.utcSeconds() % 86400, 23 * 3600); // one hour behind local midnight
}

TEST(ManualClock, NegativeTimesRoundDown)
{
    ManualClock clock(-1);
    EXPECT_EQ(clock.utcSeconds(), -1);
    EXPECT_EQ(clock.localTime().year, 1969);
    EXPECT_EQ(clock.localTime().millisecond, 999);
}

TEST(ManualClock, LocalToUtcCarriesFieldsOutOfRangeAndTakesOffTheOffset)
{
    struct Case {
        int year, month, day, hour, minute, second;
        qint64 utc; // for a clock one hour ahead of UTC
    };
    const Case cases[] = {
        {2024, 3, 15, 0, 0, 0, 1710460800 - 3600},
        {2024, 13, 1, 0, 0, 0, 1735689600 - 3600},  // month 13: January 2025
        {2024, 1, 32, 0, 0, 0, 1706745600 - 3600},  // 32 January: 1 February
        {2024, 3, 0, 0, 0, 0, 1709164800 - 3600},   // day 0: 29 February (a leap year)
        {2024, 0, 1, 0, 0, 0, 1701388800 - 3600},   // month 0: December 2023
        {2024, -11, 1, 0, 0, 0, 1672531200 - 3600}, // January 2023
        {2023, 12, 31, 24, 0, 0, 1704067200 - 3600}, // hour 24: the next day
        {2024, 1, 1, 0, 0, -1, 1704067199 - 3600},
        {1970, 1, 1, 0, 0, 0, -3600},               // before 1970 in UTC
    };
    const ManualClock clock(0, 3600);
    for (const Case& c : cases)
        EXPECT_EQ(clock.localToUtcSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second), c.utc)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
}

TEST(CivilTime, CtimeTextIsTheCLibrarysTwentyFourCharactersAndALineFeed)
{
    struct Case {
        LocalDateTime time;
        const char* text;
    };
    const Case cases[] = {
        {{2026, 3, 9, 14, 5, 7, 999, 1}, "Mon Mar  9 14:05:07 2026\n"},
        {{2026, 12, 31, 23, 59, 59, 0, 4}, "Thu Dec 31 23:59:59 2026\n"},
        {{2027, 1, 1, 0, 0, 0, 0, 5}, "Fri Jan  1 00:00:00 2027\n"},
        {{2026, 6, 14, 9, 0, 0, 0, 0}, "Sun Jun 14 09:00:00 2026\n"},
        // A calendar the clock never gives prints without reading past the names.
        {{2026, 13, 1, 0, 0, 0, 0, 7}, "??? ???  1 00:00:00 2026\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CivilTime::ctimeText(c.time), QString(c.text));
    ManualClock clock;
    clock.setLocal(2026, 3, 9, 14, 5, 7);
    EXPECT_EQ(CivilTime::ctimeText(clock.localTime()), "Mon Mar  9 14:05:07 2026\n");
}

TEST(VirtualScheduler, FiresDueTimersInOrderAndRestartsThem)
{
    ManualClock clock(1000000);
    VirtualScheduler scheduler(clock);
    std::vector<std::pair<int, qint64>> fired;
    int owner = 0;
    scheduler.startTimer(&owner, 1, 500, [&] { fired.push_back({1, clock.utcMilliseconds() - 1000000}); });
    scheduler.startTimer(&owner, 2, 1000, [&] { fired.push_back({2, clock.utcMilliseconds() - 1000000}); });
    scheduler.advance(2000);
    const std::vector<std::pair<int, qint64>> expected {{1, 500}, {1, 1000}, {2, 1000}, {1, 1500}, {1, 2000}, {2, 2000}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.utcMilliseconds(), 1002000);

    fired.clear();
    scheduler.stopTimer(&owner, 1);
    EXPECT_FALSE(scheduler.isTimerActive(&owner, 1));
    scheduler.advance(1000);
    EXPECT_EQ(fired, (std::vector<std::pair<int, qint64>> {{2, 3000}}));
}

TEST(VirtualScheduler, CallbackMayAdvanceWhileABoxIsOpen)
{
    ManualClock clock(0);
    VirtualScheduler scheduler(clock);
    int owner = 0;
    int ticks = 0;
    bool boxOpened = false;
    scheduler.startTimer(&owner, 1, 1000, [&] {
        ++ticks;
        if (!boxOpened) {
            boxOpened = true;
            scheduler.advance(3000); // a modal box in which ticks go on
        }
    });
    scheduler.advance(2000);
    EXPECT_EQ(clock.utcMilliseconds(), 4000); // the nested wait moved time past the outer target
    EXPECT_EQ(ticks, 4);
}

TEST(VirtualScheduler, CallbackMayStopItsOwnTimer)
{
    ManualClock clock(0);
    VirtualScheduler scheduler(clock);
    int owner = 0;
    int calls = 0;
    scheduler.startTimer(&owner, 7, 50, [&] { ++calls; scheduler.stopTimer(&owner, 7); });
    scheduler.advance(500);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scheduler.activeTimerCount(), 0);
}

TEST(VirtualScheduler, ATimerLeftBehindByAHeldThreadFiresOnceAndGoesOnFromThen)
{
    ManualClock clock(0);
    VirtualScheduler scheduler(clock);
    int owner = 0;
    std::vector<qint64> exchanges;
    std::vector<qint64> ticks;
    // The first exchange holds the thread for 300 ms, as a read waiting on a silent device does.
    scheduler.startTimer(&owner, 1, 50, [&] {
        exchanges.push_back(clock.utcMilliseconds());
        if (exchanges.size() == 1)
            clock.advanceMilliseconds(300);
    });
    scheduler.startTimer(&owner, 2, 200, [&] { ticks.push_back(clock.utcMilliseconds()); });
    scheduler.advance(500);
    EXPECT_EQ(exchanges, (std::vector<qint64> {50, 350, 400, 450, 500}));
    EXPECT_EQ(ticks, (std::vector<qint64> {350, 400}));
    EXPECT_EQ(clock.utcMilliseconds(), 500);

    // The limit of a wait is on the clock, so the time a callback held the thread counts.
    exchanges.clear();
    scheduler.stopTimer(&owner, 2);
    scheduler.startTimer(&owner, 1, 50, [&] { clock.advanceMilliseconds(300); });
    EXPECT_FALSE(scheduler.advanceUntil([] { return false; }, 1000));
    EXPECT_GE(clock.utcMilliseconds(), 1500);
    EXPECT_LT(clock.utcMilliseconds(), 2500); // twenty 50 ms steps would have held it for 6 s more
}
