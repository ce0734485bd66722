/*
 * Checks tangent points from a point to a circle and tangent segments between two circles, by
 * count and by coordinates. Outputs hold a marker value before a call, so the checks can also tell
 * that a result not announced by the count was left alone. For two circles the first two segments
 * are the outer tangents and the last two the inner ones, which cross between the circles.
 */
#include <cmath>

#include "geometry/Segment2D.h"
#include "geometry/Tangent2D.h"
#include "tests/geometry/GeometryTestUtil.h"

namespace {
const Segment2D kUntouchedSegment(Vec2D(-1, -1), Vec2D(-2, -2));
}  // namespace

TEST(Tangent2D, PointCircle) {
  Vec2D a = kUntouched, b = kUntouched;
  // The tangent points lie at x = r * r / d = 25 / 10 = 2.5 and y = 5 * sqrt(75) / 10 = 4.3301 on
  // either side, the one below the axis first.
  ASSERT_EQ(Tangent2D::PointCircle(Vec2D(10, 0), Vec2D(0, 0), 5, &a, &b), 2);
  EXPECT_TRUE(VecNear(a, 2.5, -4.330127018922193));
  EXPECT_TRUE(VecNear(b, 2.5, 4.330127018922193));
  ASSERT_EQ(Tangent2D::PointCircleReversed(Vec2D(10, 0), Vec2D(0, 0), 5, &a, &b), 2);
  EXPECT_TRUE(VecNear(a, 2.5, 4.330127018922193));
  EXPECT_TRUE(VecNear(b, 2.5, -4.330127018922193));
  ASSERT_EQ(Tangent2D::PointCircle(Vec2D(5, 0), Vec2D(0, 0), 5, &a, &b), 1);
  EXPECT_EQ(a, Vec2D(5, 0));
  EXPECT_EQ(b, Vec2D(5, 0));
  // The call before wrote both points, so they are marked again before the point inside the circle
  // is tried.
  a = kUntouched;
  b = kUntouched;
  EXPECT_EQ(Tangent2D::PointCircle(Vec2D(3, 0), Vec2D(0, 0), 5, &a, &b), 0);
  EXPECT_EQ(a, kUntouched);
  EXPECT_EQ(b, kUntouched);
}

TEST(Tangent2D, CircleCircleSegments) {
  struct Case {
    double r1;
    Vec2D c2;
    double r2;
    int count;
    Segment2D s[4];
  };
  const Segment2D u = kUntouchedSegment;
  auto S = [](double a, double b, double c, double d) {
    return Segment2D(Vec2D(a, b), Vec2D(c, d));
  };
  // For radii 2 and 1 at distance 10 an outer contact has x = 2 * (2 - 1) / 10 = 0.2, an inner one
  // 2 * (2 + 1) / 10 = 0.6. Overlapping circles have no inner tangents; circles touching from
  // outside (3 = 2 + 1) get the inner ones as two unit segments from the contact point.
  const Case cases[] = {
      {2,
       Vec2D(10, 0),
       1,
       4,
       {S(0.2, 1.9900, 10.1, 0.9950), S(0.2, -1.9900, 10.1, -0.9950), S(0.6, 1.9079, 9.7, -0.9539),
        S(0.6, -1.9079, 9.7, 0.9539)}},
      {1,
       Vec2D(10, 0),
       2,
       4,
       {S(-0.1, 0.9950, 9.8, 1.9900), S(-0.1, -0.9950, 9.8, -1.9900), S(0.3, 0.9539, 9.4, -1.9079),
        S(0.3, -0.9539, 9.4, 1.9079)}},
      {1,
       Vec2D(10, 0),
       1,
       4,
       {S(0, 1, 10, 1), S(0, -1, 10, -1), S(0.2, 0.9798, 9.8, -0.9798),
        S(0.2, -0.9798, 9.8, 0.9798)}},
      {2, Vec2D(3, 0), 2, 2, {S(0, 2, 3, 2), S(0, -2, 3, -2), u, u}},
      {2,
       Vec2D(3, 0),
       1,
       4,
       {S(2.0 / 3.0, std::sqrt(32.0) / 3.0, 3 + 1.0 / 3.0, std::sqrt(8.0) / 3.0),
        S(2.0 / 3.0, -std::sqrt(32.0) / 3.0, 3 + 1.0 / 3.0, -std::sqrt(8.0) / 3.0), S(2, 0, 2, 1),
        S(2, 0, 2, -1)}},
      {5, Vec2D(1, 0), 1, 0, {u, u, u, u}},
      {2, Vec2D(0, 0), 2, 0, {u, u, u, u}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.r1 << " / " << k.c2.X() << " " << k.r2);
    Segment2D s[4] = {u, u, u, u};
    EXPECT_EQ(Tangent2D::CircleCircle(Vec2D(0, 0), k.r1, k.c2, k.r2, &s[0], &s[1], &s[2], &s[3]),
              k.count);
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(SegmentNear(s[i], k.s[i].GetStart(), k.s[i].GetEnd())) << "s" << i + 1;
  }
}

// Circles touching from inside have one common tangent, at the contact point; it is given as
// unit segments along it, so every segment the count announces is written.
TEST(Tangent2D, CirclesTouchingFromInsideGiveTheContactTangent) {
  Segment2D s[4] = {kUntouchedSegment, kUntouchedSegment, kUntouchedSegment, kUntouchedSegment};
  // The distance 3 equals 5 - 2, so the circles touch at (5, 0).
  ASSERT_EQ(Tangent2D::CircleCircle(Vec2D(0, 0), 5, Vec2D(3, 0), 2, &s[0], &s[1], &s[2], &s[3]), 2);
  EXPECT_TRUE(SegmentNear(s[0], Vec2D(5, 0), Vec2D(5, 1), 1e-9));
  EXPECT_TRUE(SegmentNear(s[1], Vec2D(5, 0), Vec2D(5, -1), 1e-9));
  EXPECT_TRUE(SegmentNear(s[2], kUntouchedSegment.GetStart(), kUntouchedSegment.GetEnd(), 0));
}

// Radii differing by less than the tolerance: the outer tangents are still written and touch.
TEST(Tangent2D, NearlyEqualRadiiStillGiveOuterTangents) {
  Segment2D s[4] = {kUntouchedSegment, kUntouchedSegment, kUntouchedSegment, kUntouchedSegment};
  ASSERT_EQ(Tangent2D::CircleCircle(Vec2D(0, 0), 1.0 + 1e-14, Vec2D(10, 0), 1.0, &s[0], &s[1],
                                    &s[2], &s[3]),
            4);
  EXPECT_TRUE(SegmentNear(s[0], Vec2D(0, 1), Vec2D(10, 1), 1e-9));
  EXPECT_TRUE(SegmentNear(s[1], Vec2D(0, -1), Vec2D(10, -1), 1e-9));
}
