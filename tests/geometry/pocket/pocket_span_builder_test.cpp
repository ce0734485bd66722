/*
 * Feeds lines and arcs to a PocketSpanBuilder and checks the contours it leaves in the caller's
 * set. A span that starts where the last contour ends adds one vertex; another start opens a new
 * contour of two vertices.
 */
#include "geometry/pocket/PocketSpanBuilder.h"

#include <gtest/gtest.h>

TEST(PocketSpanBuilder, FirstLineMakesOneContourOfTwoStraightVertices) {
  PocketProfileSet set;
  PocketSpanBuilder builder(&set);
  builder.AddLine({1, 2}, {3, 4});
  ASSERT_EQ(set.size(), 1u);
  ASSERT_EQ(set[0].size(), 2u);
  EXPECT_EQ(set[0][0].kind, 0);
  EXPECT_EQ(set[0][0].end.x, 1);
  EXPECT_EQ(set[0][1].end.y, 4);
  EXPECT_EQ(set[0][1].tag, 0);
}

TEST(PocketSpanBuilder, SpansJoinWithin0009AndSplitFrom0001) {
  struct Case {
    double dx, dy;
    size_t contours;
  };
  // In the first case both axes are off by 0.0009, a distance of about 0.00127, and the spans
  // still join: the gap is judged per axis, not by distance.
  for (Case c : {Case{0.0009, -0.0009, 1}, Case{0.001, 0, 2}, Case{0, -0.001, 2}}) {
    PocketProfileSet set;
    PocketSpanBuilder builder(&set);
    builder.AddLine({0, 0}, {10, 0});
    builder.AddLine({10 + c.dx, c.dy}, {10, 10});
    ASSERT_EQ(set.size(), c.contours) << c.dx << "," << c.dy;
    if (c.contours == 1) {
      ASSERT_EQ(set[0].size(), 3u);
      EXPECT_EQ(set[0][1].end.x, 10);  // the nearby start point itself is not stored
    } else {
      EXPECT_EQ(set[1][0].end.x, 10 + c.dx);
    }
  }
}

TEST(PocketSpanBuilder, ArcsKeepTheirSense) {
  PocketProfileSet set;
  PocketSpanBuilder builder;
  builder.SetProfileSet(&set);
  builder.AddArc({10, 0}, {0, 10}, {0, 0}, true);
  // Clockwise from 90 to 180 degrees, so this arc covers three quarters.
  builder.AddArc({0, 10}, {-10, 0}, {0, 0}, false);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0][1].kind, 1);
  EXPECT_EQ(set[0][2].kind, -1);
  EXPECT_EQ(set[0][2].centre.x, 0);
}

TEST(PocketSpanBuilder, OnlyTheLastContourIsContinued) {
  PocketProfileSet set;
  PocketSpanBuilder builder(&set);
  builder.AddLine({0, 0}, {5, 0});
  builder.AddLine({20, 0}, {25, 0});
  builder.AddLine({0, 0}, {0, 5});  // starts where the first contour started
  EXPECT_EQ(set.size(), 3u);
}
