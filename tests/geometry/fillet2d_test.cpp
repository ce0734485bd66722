/*
 * Checks the fillet constructions on bare points, radii and senses against arcs worked out by
 * hand. The expected centres rest on one idea: a fillet's centre is its radius away from a line,
 * and the sum or difference of the radii away from a circle's centre. Calls for a single arc
 * return a count, write through a pointer and choose among solutions by senses, a selector or the
 * sign of the radius. Where no arc exists, a preset sentinel must survive.
 */
#include <cmath>

#include "geometry/constructions/Fillet2D.h"
#include "tests/geometry/GeometryTestUtil.h"

namespace {
const double kS5 = std::sqrt(5.0);
const double kS11 = std::sqrt(11.0);
const double kS15 = std::sqrt(15.0);
}  // namespace

TEST(Fillet2DLineLine, CornerArcs) {
  struct Case {
    const char* what;
    Vec2D p3, p4;
    double r;
    Vec2D centre, start, end;
    double orientation;
  };
  // The lines are unbounded, so their directions and their crossing at (10, 0) are what matters.
  // For the left turn the centre is 1 to the left of both, at (9, 1); for the right turn it is 1
  // to the right and the arc is clockwise. A negative radius moves the centre across both lines to
  // (11, -1) and leaves the sense as it was.
  const Case cases[] = {
      {"left turn", Vec2D(10, 0), Vec2D(10, 10), 1, Vec2D(9, 1), Vec2D(9, 0), Vec2D(10, 1), 1},
      {"points elsewhere on the line", Vec2D(10, 5), Vec2D(10, 10), 1, Vec2D(9, 1), Vec2D(9, 0),
       Vec2D(10, 1), 1},
      {"right turn", Vec2D(10, 0), Vec2D(10, -10), 1, Vec2D(9, -1), Vec2D(9, 0), Vec2D(10, -1), -1},
      {"negative radius: opposite corner", Vec2D(10, 0), Vec2D(10, 10), -1, Vec2D(11, -1),
       Vec2D(11, 0), Vec2D(10, -1), 1},
  };
  for (const auto& k : cases) {
    Arc2DOriented arc;
    ASSERT_EQ(Fillet2D::LineLine(Vec2D(0, 0), Vec2D(10, 0), k.p3, k.p4, k.r, &arc), 1) << k.what;
    EXPECT_TRUE(ArcNear(arc, k.centre, k.start, k.end, k.orientation, 1e-12)) << k.what;
  }
}

TEST(Fillet2DLineLine, ParallelOrDegenerateLinesGiveNone) {
  struct Case {
    Vec2D p1, p2, p3, p4;
  };
  // In order: parallel lines, parallel with opposite directions, the same line twice, a first line
  // without direction, a second without direction.
  const Case cases[] = {{Vec2D(0, 0), Vec2D(10, 0), Vec2D(0, 5), Vec2D(3, 5)},
                        {Vec2D(0, 0), Vec2D(10, 0), Vec2D(3, 5), Vec2D(0, 5)},
                        {Vec2D(0, 0), Vec2D(10, 0), Vec2D(4, 0), Vec2D(9, 0)},
                        {Vec2D(1, 1), Vec2D(1, 1), Vec2D(0, 0), Vec2D(0, 5)},
                        {Vec2D(0, 0), Vec2D(0, 5), Vec2D(2, 2), Vec2D(2, 2)}};
  for (const auto& k : cases) {
    Arc2DOriented arc = SentinelArc();
    EXPECT_EQ(Fillet2D::LineLine(k.p1, k.p2, k.p3, k.p4, 1.0, &arc), 0);
    EXPECT_TRUE(IsSentinel(arc));
    EXPECT_TRUE(Fillet2D::LineLineAll(k.p1, k.p2, k.p3, k.p4, 1.0).empty());
  }
}

TEST(Fillet2DLineLine, AllFourCorners) {
  ArcList2D arcs = Fillet2D::LineLineAll(Vec2D(0, 0), Vec2D(10, 0), Vec2D(10, 0), Vec2D(10, 10), 1);
  ASSERT_EQ(arcs.size(), 4u);
  // The order is checked too: the first line's left side before its right, and within each the
  // second line's left side (x below 10) before its right.
  const Vec2D centres[] = {Vec2D(9, 1), Vec2D(11, 1), Vec2D(9, -1), Vec2D(11, -1)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(VecNear(arcs[i].GetCentre(), centres[i], 1e-12)) << i;
    // The four arcs run counter-clockwise from the first line to the second, so two of them take
    // the long way round. At (11, 1) the start is straight below the centre and the end to its
    // left, 270 degrees further on.
    EXPECT_EQ(arcs[i].GetOrientation(), 1.0);
    EXPECT_NEAR(std::fabs(arcs[i].GetStart().Y()), 0.0, 1e-12);  // starts on the first line
    EXPECT_NEAR(arcs[i].GetEnd().X(), 10.0, 1e-12);              // ends on the second
  }
}

TEST(Fillet2DLineCircle, ExternalAndInternalArcs) {
  struct Case {
    bool external;
    double rc, o;
    int which;
    Vec2D centre, start, end;
  };
  // The fillet's centre is 1 above the line, so 2 below the circle's centre at (5, 3), and 3 away
  // from it: 2 + 1 outside the smaller circle or 4 - 1 inside the larger. That puts it sqrt(9 - 4)
  // = sqrt(5) to either side of x = 5.
  const double a = 5 - kS5, b = 5 + kS5;
  // The selector also decides the run. For the external arc, 1 goes from line to circle and 0 from
  // circle to line; for the internal arc it is the other way round.
  const Case cases[] = {
      {true, 2, -1, 1, Vec2D(a, 1), Vec2D(a, 0), Vec2D(a + kS5 / 3, 5.0 / 3)},
      {true, 2, -1, 0, Vec2D(b, 1), Vec2D(b - kS5 / 3, 5.0 / 3), Vec2D(b, 0)},
      {false, 4, 1, 1, Vec2D(a, 1), Vec2D(a - kS5 / 3, 1.0 / 3), Vec2D(a, 0)},
      {false, 4, 1, 0, Vec2D(b, 1), Vec2D(b, 0), Vec2D(b + kS5 / 3, 1.0 / 3)},
  };
  for (const auto& k : cases) {
    Arc2DOriented arc;
    auto fn = k.external ? Fillet2D::LineCircleExternal : Fillet2D::LineCircleInternal;
    ASSERT_EQ(fn(Vec2D(0, 0), Vec2D(10, 0), Vec2D(5, 3), k.rc, k.o, 1, &arc, k.which), 1);
    EXPECT_TRUE(ArcNear(arc, k.centre, k.start, k.end, 1.0, 1e-12))
        << k.external << " which " << k.which;
  }
}

TEST(Fillet2DLineCircle, NoArcLeavesTheOutputAlone) {
  // One sentinel serves the three calls, since none may write to it. In the first, the offset line
  // at y = -1 is 4 from the circle's centre, while the fillet's centre has to be 2 + 1 = 3 from
  // it.
  Arc2DOriented arc = SentinelArc();
  // Clockwise arc needed on the right of the line, where the offset line misses the circle.
  EXPECT_EQ(
      Fillet2D::LineCircleExternal(Vec2D(0, 0), Vec2D(10, 0), Vec2D(5, 3), 2, 1.0, 1, &arc, 1), 0);
  // Not smaller than the circle.
  EXPECT_EQ(
      Fillet2D::LineCircleInternal(Vec2D(0, 0), Vec2D(10, 0), Vec2D(5, 3), 4, 1.0, 4, &arc, 1), 0);
  // A line without direction.
  EXPECT_EQ(
      Fillet2D::LineCircleExternal(Vec2D(1, 1), Vec2D(1, 1), Vec2D(5, 3), 2, -1.0, 1, &arc, 1), 0);
  EXPECT_TRUE(IsSentinel(arc));
}

TEST(Fillet2DLineCircle, TouchingOffsetLineGivesOneCentre) {
  // The offset line y = 0.5 is 1.5 from the centre at (5, 2), exactly 1 + 0.5, so it has one point
  // where the fillet can be centred. Both selectors share that centre and differ in which end
  // comes first.
  Arc2DOriented first, second;
  ASSERT_EQ(
      Fillet2D::LineCircleExternal(Vec2D(0, 0), Vec2D(10, 0), Vec2D(5, 2), 1, -1.0, 0.5, &first, 1),
      1);
  ASSERT_EQ(Fillet2D::LineCircleExternal(Vec2D(0, 0), Vec2D(10, 0), Vec2D(5, 2), 1, -1.0, 0.5,
                                         &second, 0),
            1);
  EXPECT_TRUE(ArcNear(first, Vec2D(5, 0.5), Vec2D(5, 0), Vec2D(5, 1), 1.0, 1e-12));
  EXPECT_TRUE(ArcNear(second, Vec2D(5, 0.5), Vec2D(5, 1), Vec2D(5, 0), 1.0, 1e-12));
}

TEST(Fillet2DCircleCircle, SameSenseApart) {
  struct Case {
    double r;
    Vec2D centre, start, end;
  };
  // The centre is 2 + 4 = 6 from both circle centres, hence sqrt(36 - 25) = sqrt(11) above or
  // below the axis at x = 5; the sign of the radius picks the side.
  const Case cases[] = {
      {4, Vec2D(5, kS11), Vec2D(5.0 / 3, kS11 / 3), Vec2D(25.0 / 3, kS11 / 3)},
      {-4, Vec2D(5, -kS11), Vec2D(5.0 / 3, -kS11 / 3), Vec2D(25.0 / 3, -kS11 / 3)},
  };
  for (const auto& k : cases) {
    Arc2DOriented arc;
    ASSERT_EQ(Fillet2D::CircleCircle(Vec2D(0, 0), 2, -1, Vec2D(10, 0), 2, -1, k.r, &arc, 1), 1);
    EXPECT_TRUE(ArcNear(arc, k.centre, k.start, k.end, 1.0, 1e-12)) << k.r;
    // Counter-clockwise sweep from start to end: the short way for r > 0, the long way for r < 0.
    double sweep =
        Vec2D::AngleBetween(arc.GetStart() - arc.GetCentre(), arc.GetEnd() - arc.GetCentre());
    EXPECT_EQ(sweep > 180.0, k.r < 0) << k.r;
  }
  Arc2DOriented arc = SentinelArc();
  EXPECT_EQ(Fillet2D::CircleCircle(Vec2D(0, 0), 2, -1, Vec2D(10, 0), 2, -1, 2, &arc, 1), 0);
  EXPECT_TRUE(IsSentinel(arc));
}

TEST(Fillet2DCircleCircle, OneInsideTheOther) {
  Arc2DOriented arc = SentinelArc();
  // The centre is 10 - 6 = 4 from the large circle's centre and 6 - 2 = 4 from the small one's, so
  // it lies at x = 1, y = -sqrt(16 - 1) and the arc's circle encloses the small one. The start is
  // 10 out along the same ray, at 2.5 times the centre.
  ASSERT_EQ(Fillet2D::CircleCircle(Vec2D(0, 0), 10, 1, Vec2D(2, 0), 2, 1, 6, &arc, 1), 1);
  EXPECT_TRUE(
      ArcNear(arc, Vec2D(1, -kS15), Vec2D(2.5, -2.5 * kS15), Vec2D(2.5, kS15 / 2), 1.0, 1e-12));
  arc = SentinelArc();
  // Radius 4 would need distances of 6 and 2, but the circle centres are 2 apart, so no point has
  // both.
  EXPECT_EQ(Fillet2D::CircleCircle(Vec2D(0, 0), 10, 1, Vec2D(2, 0), 2, 1, 4, &arc, 1), 0);
  EXPECT_TRUE(IsSentinel(arc));
}

TEST(Fillet2DCircleCircle, RefusedCases) {
  struct Case {
    const char* what;
    Vec2D c2;
    double r1, o1, r2, o2, r;
  };
  // For crossing circles with mixed senses the fillet's centre is 5 - r from one and 5 + r from
  // the other. The difference 2r can't exceed the distance 6, so 3 is the largest radius: 3.5 is
  // refused here and the call after the loop accepts 3.
  const Case cases[] = {
      {"concentric", Vec2D(0, 0), 5, 1, 2, -1, 1},
      {"concentric equal", Vec2D(0, 0), 5, 1, 5, 1, 1},
      {"crossing, mixed senses, radius beyond the bound", Vec2D(6, 0), 5, 1, 5, -1, 3.5},
      {"touching from outside, mixed senses", Vec2D(7, 0), 5, 1, 2, -1, 1},
  };
  for (const auto& k : cases) {
    for (int which : {0, 1}) {
      Arc2DOriented arc = SentinelArc();
      EXPECT_EQ(Fillet2D::CircleCircle(Vec2D(0, 0), k.r1, k.o1, k.c2, k.r2, k.o2, k.r, &arc, which),
                0)
          << k.what;
      EXPECT_TRUE(IsSentinel(arc)) << k.what;
    }
  }
  Arc2DOriented arc;
  EXPECT_EQ(Fillet2D::CircleCircle(Vec2D(0, 0), 5, 1, Vec2D(6, 0), 5, -1, 3, &arc, 1), 1);
}

TEST(Fillet2DCircleCircle, HelpersGiveBothArcs) {
  Arc2DOriented a1, a2, b1, b2;
  ASSERT_EQ(Fillet2D::CircleCircleA(Vec2D(0, 0), 2, Vec2D(10, 0), 2, 4, &a1, &a2), 2);
  EXPECT_TRUE(ArcNear(a1, Vec2D(5, kS11), Vec2D(5.0 / 3, kS11 / 3), Vec2D(25.0 / 3, kS11 / 3), 1));
  EXPECT_TRUE(
      ArcNear(a2, Vec2D(5, -kS11), Vec2D(25.0 / 3, -kS11 / 3), Vec2D(5.0 / 3, -kS11 / 3), 1));
  // CircleCircleB builds arcs whose circle encloses both given ones, with the centre r - 2 from
  // each. Radius 6 gives 4 + 4 = 8, less than the distance 10, so nothing fits; radius 8 gives 6
  // and again a height of sqrt(11).
  EXPECT_EQ(Fillet2D::CircleCircleB(Vec2D(0, 0), 2, Vec2D(10, 0), 2, 6, &b1, &b2), 0);
  ASSERT_EQ(Fillet2D::CircleCircleB(Vec2D(0, 0), 2, Vec2D(10, 0), 2, 8, &b1, &b2), 2);
  EXPECT_TRUE(VecNear(b1.GetCentre(), 5, -std::sqrt(11.0)));
  // The second circle's centre is 6 from this arc's centre and its far side 8, so the first arc
  // starts on the second circle.
  EXPECT_TRUE(VecNear(b1.GetStart(), Vec2D(5, -kS11) + (Vec2D(5, kS11) * (8.0 / 6.0))));
  EXPECT_TRUE(VecNear(b2.GetCentre(), 5, std::sqrt(11.0)));
}
