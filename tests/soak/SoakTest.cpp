// The whole headless program under an impatient operator and an unreliable instrument for two virtual
// hours per seed: fifty seeds, in groups so that the groups run side by side.
#include "support/SoakRun.h"

#include <gtest/gtest.h>

namespace {

constexpr int SeedsPerGroup = 5;
constexpr int Groups = 10;
constexpr qint64 TwoHoursMs = 2LL * 3600 * 1000;

class SoakGroup : public ::testing::TestWithParam<int> {};

TEST_P(SoakGroup, TwoVirtualHoursPerSeedKeepEveryInvariant)
{
    for (int i = 0; i < SeedsPerGroup; ++i) {
        const quint32 seed = quint32(1 + GetParam() * SeedsPerGroup + i);
        const SoakResult result = SoakRun(seed, TwoHoursMs).run();
        EXPECT_TRUE(result.passed) << result.describe().toStdString();
        EXPECT_GE(result.virtualMs, TwoHoursMs) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakGroup, ::testing::Range(0, Groups));

} // namespace
