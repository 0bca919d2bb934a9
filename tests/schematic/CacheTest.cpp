// The schematic's change tests: what a refresh redraws after a full repaint, after a refresh, and for
// values that are not numbers.
#include "console/SchematicCache.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(SchematicCache, FullRepaintReportsEverythingAndStoresNothing)
{
    bool painted = false;
    SchematicCache cache(painted);
    // Before a whole picture is painted every element is due, however often it is asked.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(cache.PressureChanged(1, 10.0f));
        EXPECT_TRUE(cache.ValveChanged(2, 1));
        EXPECT_TRUE(cache.ColumnChanged(40.0f, 30.0f));
        EXPECT_TRUE(cache.ReactorChanged(100.0f, 90.0f));
    }
    painted = true;
    // The first refresh after it still finds the caches empty: everything is drawn once more.
    EXPECT_TRUE(cache.PressureChanged(1, 10.0f));
    EXPECT_TRUE(cache.ValveChanged(2, 1));
    EXPECT_TRUE(cache.ColumnChanged(40.0f, 30.0f));
    EXPECT_TRUE(cache.ReactorChanged(100.0f, 90.0f));
    // Then only changes count.
    EXPECT_FALSE(cache.PressureChanged(1, 10.0f));
    EXPECT_FALSE(cache.ValveChanged(2, 1));
    EXPECT_FALSE(cache.ColumnChanged(40.0f, 30.0f));
    EXPECT_FALSE(cache.ReactorChanged(100.0f, 90.0f));
    EXPECT_TRUE(cache.PressureChanged(1, 10.5f));
    EXPECT_TRUE(cache.ValveChanged(2, 9));
    EXPECT_TRUE(cache.ColumnChanged(40.0f, 30.5f));
    EXPECT_TRUE(cache.ReactorChanged(95.0f, 90.0f));
    EXPECT_FALSE(cache.PressureChanged(1, 10.5f));

    // The pumps, valves and panels keep separate caches.
    EXPECT_TRUE(cache.PressureChanged(2, 10.5f));
    EXPECT_TRUE(cache.ValveChanged(1, 9));

    // A new full repaint: all due again, the caches kept as they were.
    painted = false;
    EXPECT_TRUE(cache.PressureChanged(1, 10.5f));
    painted = true;
    EXPECT_FALSE(cache.PressureChanged(1, 10.5f));
}

TEST(SchematicCache, NotANumberIsRedrawnEveryTime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    bool painted = false;
    SchematicCache cache(painted);
    painted = true;
    EXPECT_TRUE(cache.PressureChanged(1, nan));
    EXPECT_TRUE(cache.PressureChanged(1, nan));
    EXPECT_TRUE(cache.ColumnChanged(nan, 20.0f));
    EXPECT_TRUE(cache.ColumnChanged(nan, 20.0f));
    // After a number again, it settles.
    EXPECT_TRUE(cache.PressureChanged(1, 3.0f));
    EXPECT_FALSE(cache.PressureChanged(1, 3.0f));
}

TEST(SchematicCache, OtherPumpAndValveNumbersAreNeverDue)
{
    bool painted = false;
    SchematicCache cache(painted);
    EXPECT_FALSE(cache.PressureChanged(0, 1.0f));
    EXPECT_FALSE(cache.PressureChanged(3, 1.0f));
    EXPECT_FALSE(cache.ValveChanged(0, 1));
    EXPECT_EQ(cache.AdvanceSyringe(3, 0, 5), -1);
}

TEST(SchematicCache, EachSyringeKeepsItsOwnMarker)
{
    bool painted = false;
    SchematicCache cache(painted);
    EXPECT_EQ(cache.syringeStepOf(1), -1);
    EXPECT_EQ(cache.AdvanceSyringe(1, 0, 7), 0);
    EXPECT_EQ(cache.AdvanceSyringe(1, 0, 7), 1);
    EXPECT_EQ(cache.AdvanceSyringe(2, 1, 7), 6);
    EXPECT_EQ(cache.syringeStepOf(1), 1);
    EXPECT_EQ(cache.AdvanceSyringe(1, 2, 7), -1);
    EXPECT_EQ(cache.syringeStepOf(2), 6);
}

}
