// A short fuzz of the dispatcher in every test run: random reports never crash it, never read past the
// report (under the sanitizers) and never leave the model outside its bounds. bench/DispatcherFuzz runs
// the long version.
#include "ModelFixture.h"
#include "RandomReports.h"

namespace {
using DispatchFuzzTest = ModelFixture;

TEST_F(DispatchFuzzTest, RandomReportsKeepTheModelInBounds)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        RandomReports reports(seed);
        for (int round = 0; round < 1000; ++round) {
            reports.dispatch(model, 1);
            ASSERT_GE(model.LinkCounter, 0);
            ASSERT_LE(model.LinkCounter, 100);
            ASSERT_LE(model.SerialNumber.size(), 16);
            ASSERT_LE(model.DeviceLabel.size(), 16);
            int homeData = 0;
            for (const UsbReport& command : model.link.CommandQueue)
                homeData += command[1] == 25;
            ASSERT_LE(homeData, 20);
        }
    }
    EXPECT_GT(capture.lines.size(), 0);
}
} // namespace
