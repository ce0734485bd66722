/*
 * Checks the static intersection routines for lines, segments and circles, mostly through tables
 * of inputs and expected points. Line and circle solvers leave their outputs alone when they find
 * nothing, while the segment versions may write points even when they report no hit, so callers
 * have to go by the return value. With two hits the order of the outputs is part of the contract:
 * along the line from its first point to its second, or left then right of the way between two
 * centres.
 */
#include <cmath>

#include "geometry/Intersection2D.h"
#include "tests/geometry/GeometryTestUtil.h"

namespace {
}

TEST(Intersection2D, LineLine) {
  Vec2D out = kUntouched;
  // The lines meet at (2, 0), past the end of the first pair of points, and that still counts as a
  // hit.
  ASSERT_TRUE(Intersection2D::LineLine(Vec2D(0, 0), Vec2D(1, 0), Vec2D(2, -1), Vec2D(2, 5), &out));
  EXPECT_TRUE(VecNear(out, 2, 0, 1e-15));
  out = kUntouched;
  EXPECT_FALSE(Intersection2D::LineLine(Vec2D(0, 0), Vec2D(1, 0), Vec2D(0, 1), Vec2D(3, 1), &out));
  EXPECT_EQ(out, kUntouched);
  EXPECT_FALSE(Intersection2D::LineLine(Vec2D(1, 1), Vec2D(1, 1), Vec2D(0, 1), Vec2D(3, 5), &out));
  EXPECT_EQ(out, kUntouched);
}

TEST(Intersection2D, SegmentSegmentConfinesToBothBoxes) {
  struct Case {
    Vec2D p3, p4;
    bool found;
    Vec2D point;
  };
  // A hit on an end point counts, as (2, 0) shows. The second case misses the first segment's box,
  // the last one the other segment's, which starts at y = 0.5.
  const Case cases[] = {{Vec2D(1, -1), Vec2D(1, 1), true, Vec2D(1, 0)},
                        {Vec2D(3, -1), Vec2D(3, 1), false, Vec2D(3, 0)},
                        {Vec2D(2, -1), Vec2D(2, 1), true, Vec2D(2, 0)},
                        {Vec2D(1, 0.5), Vec2D(1, 2), false, Vec2D(1, 0)}};
  for (const auto& k : cases) {
    Vec2D out = kUntouched;
    EXPECT_EQ(Intersection2D::SegmentSegment(Vec2D(0, 0), Vec2D(2, 0), k.p3, k.p4, &out), k.found);
    EXPECT_TRUE(VecNear(out, k.point, 1e-15));  // the lines' meeting point, found or not
  }
}

TEST(Intersection2D, LineCircle) {
  struct Case {
    Vec2D p1, p2;
    int count;
    Vec2D out1, out2;
  };
  const Vec2D o(0, 0);
  const Case cases[] = {
      {Vec2D(-10, 0), Vec2D(10, 0), 2, Vec2D(-5, 0), Vec2D(5, 0)},
      {Vec2D(10, 0), Vec2D(-10, 0), 2, Vec2D(5, 0), Vec2D(-5, 0)},
      {Vec2D(-3, 5), Vec2D(3, 5), 1, Vec2D(0, 5), Vec2D(0, 5)},
      {Vec2D(-3, 5 + 1e-13), Vec2D(3, 5 + 1e-13), 1, Vec2D(0, 5 + 1e-13), Vec2D(0, 5 + 1e-13)},
      {Vec2D(-3, 5.001), Vec2D(3, 5.001), 0, kUntouched, kUntouched},
      {Vec2D(5, 0), Vec2D(5, 0), 0, kUntouched, kUntouched},
      {Vec2D(0, -1), Vec2D(0, 1), 2, Vec2D(0, -5), Vec2D(0, 5)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.p1.X() << "," << k.p1.Y());
    Vec2D a = kUntouched, b = kUntouched;
    EXPECT_EQ(Intersection2D::LineCircle(k.p1, k.p2, o, 5, &a, &b), k.count);
    EXPECT_TRUE(VecNear(a, k.out1, 1e-12));
    EXPECT_TRUE(VecNear(b, k.out2, 1e-12));
  }
}

// Two points closer together than the tolerance's square root still give points on the circle.
TEST(Intersection2D, LineCircleThroughAVeryShortSegment) {
  Vec2D a, b;
  // The hits are at x = plus or minus sqrt(24), about 4.9e7 times the length of the segment, so a
  // small error in its direction or scale would show in the distance from the centre.
  ASSERT_EQ(Intersection2D::LineCircle(Vec2D(0, 1), Vec2D(1e-7, 1), Vec2D(0, 0), 5, &a, &b), 2);
  EXPECT_NEAR(a.Length(), 5.0, 1e-12);
  EXPECT_NEAR(b.Length(), 5.0, 1e-12);
  EXPECT_LT(a.X(), b.X());
}

TEST(Intersection2D, SegmentCircle) {
  struct Case {
    Vec2D p1, p2;
    int count;
    Vec2D out1, out2;
  };
  // When only one hit lies on the segment, both outputs receive it. When the segment lies wholly
  // inside the circle the count is 0, yet both outputs hold the line's first hit, (-5, 0).
  const Case cases[] = {{Vec2D(0, 0), Vec2D(10, 0), 1, Vec2D(5, 0), Vec2D(5, 0)},
                        {Vec2D(-10, 0), Vec2D(0, 0), 1, Vec2D(-5, 0), Vec2D(-5, 0)},
                        {Vec2D(-1, 0), Vec2D(1, 0), 0, Vec2D(-5, 0), Vec2D(-5, 0)},
                        {Vec2D(-10, 0), Vec2D(10, 0), 2, Vec2D(-5, 0), Vec2D(5, 0)}};
  for (const auto& k : cases) {
    Vec2D a = kUntouched, b = kUntouched;
    EXPECT_EQ(Intersection2D::SegmentCircle(k.p1, k.p2, Vec2D(0, 0), 5, &a, &b), k.count);
    EXPECT_TRUE(VecNear(a, k.out1, 1e-12));
    EXPECT_TRUE(VecNear(b, k.out2, 1e-12));
  }
}

TEST(Intersection2D, CircleCircle) {
  struct Case {
    double r1;
    Vec2D c2;
    double r2;
    int count;
    Vec2D out1, out2;
  };
  // Touching from outside (2 + 3 = 5) and from inside (5 - 2 = 3) both give one point written
  // twice. A circle inside another, concentric circles, identical circles and separate ones give
  // none.
  const Case cases[] = {
      {5, Vec2D(8, 0), 5, 2, Vec2D(4, 3), Vec2D(4, -3)},
      {5, Vec2D(6, 0), 5, 2, Vec2D(3, 4), Vec2D(3, -4)},
      {2, Vec2D(5, 0), 3, 1, Vec2D(2, 0), Vec2D(2, 0)},
      {5, Vec2D(3, 0), 2, 1, Vec2D(5, 0), Vec2D(5, 0)},
      {5, Vec2D(1, 0), 1, 0, kUntouched, kUntouched},
      {1, Vec2D(0, 0), 1.5, 0, kUntouched, kUntouched},
      {1, Vec2D(0, 0), 1, 0, kUntouched, kUntouched},
      {1, Vec2D(3, 0), 1, 0, kUntouched, kUntouched},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.r1 << " / " << k.c2.X() << " " << k.r2);
    Vec2D a = kUntouched, b = kUntouched;
    EXPECT_EQ(Intersection2D::CircleCircle(Vec2D(0, 0), k.r1, k.c2, k.r2, &a, &b), k.count);
    EXPECT_TRUE(VecNear(a, k.out1, 1e-12));
    EXPECT_TRUE(VecNear(b, k.out2, 1e-12));
  }
}

// Circles crossing at a very flat angle: the two points keep their true half chord.
TEST(Intersection2D, CircleCircleNearTangentKeepsThePointsOnBothCircles) {
  const double h = 1e-6;
  const double r = 1.0;
  const double d = 2.0 * std::sqrt(r * r - h * h);
  Vec2D a, b;
  ASSERT_EQ(Intersection2D::CircleCircle(Vec2D(0, 0), r, Vec2D(d, 0), r, &a, &b), 2);
  // The half chord comes from the difference of two numbers near 1, so rounding of about 1e-16 in
  // its square grows to some 1e-10 in h; hence the looser limit than for the lengths below.
  EXPECT_NEAR(a.Y(), h, 1e-9);  // not h * h, as a normal left unnormalised would give
  EXPECT_NEAR(b.Y(), -h, 1e-9);
  EXPECT_NEAR(a.Length(), r, 1e-12);
  EXPECT_NEAR((b - Vec2D(d, 0)).Length(), r, 1e-12);
}

TEST(Intersection2D, MinAndMax) {
  EXPECT_EQ(MinValue(1, 2), 1);
  EXPECT_EQ(MinValue(2, 1), 1);
  EXPECT_EQ(MaxValue(1, 2), 2);
  EXPECT_EQ(MaxValue(-1, -2), -1);
}
