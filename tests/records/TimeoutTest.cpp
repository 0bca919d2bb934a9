// CTimeout and CStopwatch: their boundaries and the one-hour clock-jump correction.
#include "records/CStopwatch.h"
#include "records/CTimeout.h"

#include <gtest/gtest.h>

namespace {
// The manual clock starts at this many whole seconds, given in milliseconds. A cleared timeout and
// stopwatch measure from zero, so their remaining time is minus this value and their elapsed time
// is plus it.
constexpr qint64 start = 1780000000;

struct TimeoutTest : ::testing::Test {
    ManualClock clock {start * 1000};
    CTimeout timeout {clock};
    CStopwatch watch {clock};
};

TEST_F(TimeoutTest, ClearedObjectsAreExpired)
{
    EXPECT_TRUE(timeout.IsExpired());
    EXPECT_EQ(timeout.Remaining(), -start);
    EXPECT_TRUE(watch.IsExpired());
    EXPECT_EQ(watch.Elapsed(), start);
}

TEST_F(TimeoutTest, TimeoutExpiresStrictlyAfterItsExpiry)
{
    // Start returns the expiry, start plus 5. Over seconds 0 to 6 the remaining time counts 5 down
    // to -1, and the timeout is expired only at second 6: at remaining 0 it still runs.
    EXPECT_EQ(timeout.Start(5), start + 5);
    const qint64 remaining[] = {5, 4, 3, 2, 1, 0, -1};
    for (int s = 0; s <= 6; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(timeout.IsExpired(), s >= 6);
        EXPECT_EQ(timeout.Remaining(), remaining[s]);
        clock.advanceSeconds(1);
    }
}

TEST_F(TimeoutTest, ZeroSecondTimeoutLastsUntilTheNextSecond)
{
    // Moves the clock to the last millisecond of its current second (at millisecond 000 it
    // advances 999). A 0 s timeout started there still runs, and the next 1 ms step ends it.
    clock.advanceMilliseconds(999 - (clock.utcMilliseconds() % 1000));
    timeout.Start(0);
    EXPECT_FALSE(timeout.IsExpired());
    clock.advanceMilliseconds(1);
    EXPECT_TRUE(timeout.IsExpired());
}

TEST_F(TimeoutTest, StopwatchExpiresAtItsDurationAndAtOnceForZero)
{
    // A stopwatch's Start returns its start time, not an end. It expires when the elapsed time
    // reaches its duration, so it is running at 9 s and expired at 10 s.
    EXPECT_EQ(watch.Start(10), start);
    clock.advanceSeconds(9);
    EXPECT_FALSE(watch.IsExpired());
    EXPECT_EQ(watch.Elapsed(), 9);
    clock.advanceSeconds(1);
    EXPECT_TRUE(watch.IsExpired());
    watch.Start(0);
    EXPECT_TRUE(watch.IsExpired());
    EXPECT_EQ(watch.Elapsed(), 0);
}

struct JumpCase {
    const char* name;
    qint64 jump;
    qint64 expectedRemaining; // of a timeout that had 100 s left before the jump
};

class ClockJumpTest : public TimeoutTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(ClockJumpTest, TimeoutIsCorrectedByOneHourAtMost)
{
    const JumpCase& c = GetParam();
    timeout.Start(100);
    EXPECT_EQ(timeout.Remaining(), 100);
    clock.jumpSeconds(c.jump);
    EXPECT_EQ(timeout.Remaining(), c.expectedRemaining);
    // The correction happens once: the next query sees no further jump.
    EXPECT_EQ(timeout.Remaining(), c.expectedRemaining);
}

TEST_P(ClockJumpTest, StopwatchIsCorrectedByOneHourAtMost)
{
    const JumpCase& c = GetParam();
    watch.Start(1000);
    clock.advanceSeconds(20);
    EXPECT_EQ(watch.Elapsed(), 20);
    // For the 3551 s forward case the stopwatch sees 20 + 3551 - 3600 = -29 s elapsed, which is 20
    // + 100 - 149.
    clock.jumpSeconds(c.jump);
    // Elapsed moves as the timeout's remaining time does, in the other direction.
    EXPECT_EQ(watch.Elapsed(), 20 + 100 - c.expectedRemaining);
}

// A jump of more than 3550 s is corrected by exactly 3600 s. Forward 3551 leaves 100 - 3551 + 3600
// = 149, and back 3551 leaves 51. A jump of 3550 s or less counts in full, and 7200 s loses one
// hour only: 100 - 7200 + 3600 = -3500.
INSTANTIATE_TEST_SUITE_P(Jumps, ClockJumpTest,
                         ::testing::Values(JumpCase {"hourForward", 3600, 100},
                                           JumpCase {"hourBack", -3600, 100},
                                           JumpCase {"forward3000NotCorrected", 3000, -2900},
                                           JumpCase {"back3000NotCorrected", -3000, 3100},
                                           JumpCase {"forward3550NotCorrected", 3550, -3450},
                                           JumpCase {"forward3551Corrected", 3551, 149},
                                           JumpCase {"back3550NotCorrected", -3550, 3650},
                                           JumpCase {"back3551Corrected", -3551, 51},
                                           JumpCase {"twoHoursForwardOneHourOnly", 7200, -3500},
                                           JumpCase {"twoHoursBackOneHourOnly", -7200, 3700}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeoutTest, StartResetsTheLastCheckWithoutCorrecting)
{
    timeout.Start(100);
    clock.jumpSeconds(3600);
    timeout.Start(100); // a restart after a jump starts afresh
    EXPECT_EQ(timeout.Remaining(), 100);
    // Start records the current clock as the last check, so a query after the restart finds no
    // jump to correct.
    EXPECT_EQ(timeout.lastCheck(), start + 3600);
}
}
