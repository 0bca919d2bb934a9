// The status pane edges by client width.
#include "console/StatusPanes.h"

#include <gtest/gtest.h>

TEST(StatusPanes, EdgesFollowTheClientWidthTruncated)
{
    struct Case {
        int width;
        StatusPanes::Edges edges;
    };
    // 700 x 0.35 lies just below 245 in double precision; the third factor is just below 0.65.
    const Case cases[] = {
        {100, {20, 35, 64, -1}},
        {700, {140, 244, 454, -1}},
        {1000, {200, 350, 649, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusPanes::ComputeEdges(c.width), c.edges) << "width " << c.width;
}
