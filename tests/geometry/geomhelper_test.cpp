/*
 * Pins down the plane-geometry routines of GeomHelper with figures small enough to work out by
 * hand. The solvers return 0 with results written through pointers, or 1 when there is no
 * solution, and the failing calls check that an output keeps a sentinel set beforehand. Where
 * several solutions exist, a selector argument or the direction of travel picks one. Direction has
 * no single encoding: some calls use 2.0 for clockwise and 3.0 for counter-clockwise, the integer
 * fillets use 1 and -1, so a value must not be carried from one routine to another.
 */
#include <cmath>

#include "geometry/constructions/GeomHelper.h"
#include "tests/geometry/GeometryTestUtil.h"

namespace {
// No expected result equals this value, so an output that still holds it was not written.
const double kUntouchedValue = -77.0;
}  // namespace

TEST(GeomHelper, ArcCentreFromChord) {
  struct Case {
    double x1, y1, x2, y2, r, cx, cy;
  };
  // Half the chord is 5, so radius 13 puts the centre sqrt(169 - 25) = 12 off the midpoint. The
  // sign of the radius picks the side and the order of the end points does not: positive gives the
  // larger y over a horizontal chord and the larger x beside a vertical one. Radius 3 cannot span
  // the chord, and the midpoint comes back instead.
  const Case cases[] = {{0, 0, 10, 0, 5, 5, 0},     {0, 0, 10, 0, 3, 5, 0},
                        {0, 0, 10, 0, 13, 5, 12},   {0, 0, 10, 0, -13, 5, -12},
                        {10, 0, 0, 0, 13, 5, 12},   {0, 0, 0, 10, 13, 12, 5},
                        {0, 0, 0, 10, -13, -12, 5}, {10, 0, 0, 10, 10, 10, 10},
                        {0, 10, 10, 0, 10, 10, 10}, {10, 0, 0, 10, -10, 0, 0}};
  GeomHelper g;
  for (const auto& k : cases) {
    double cx = kUntouchedValue, cy = kUntouchedValue;
    g.ArcCentreFromChord(k.x1, k.y1, k.x2, k.y2, k.r, &cx, &cy);
    EXPECT_NEAR(cx, k.cx, 1e-12) << k.x1 << "," << k.y1 << " r " << k.r;
    EXPECT_NEAR(cy, k.cy, 1e-12) << k.x1 << "," << k.y1 << " r " << k.r;
  }
}

TEST(GeomHelper, ArcCentreByRadiusPicksTheSweep) {
  struct Case {
    double r;
    int dir;
    double cx, cy;
  };
  // Direction 1 is counter-clockwise here and 0 clockwise. A positive radius asks for the arc
  // under half a turn, a negative one for the longer arc. Counter-clockwise from (10, 0) to (0,
  // 10) is 90 degrees around (0, 0) but 270 around (10, 10), so radius -10 selects the latter.
  const Case cases[] = {{10, 1, 0, 0}, {-10, 1, 10, 10}, {10, 0, 10, 10}, {-10, 0, 0, 0}};
  GeomHelper g;
  for (const auto& k : cases) {
    double cx, cy;
    g.ArcCentreByRadius(10, 0, 0, 10, k.r, k.dir, &cx, &cy);
    EXPECT_NEAR(cx, k.cx, 1e-9) << k.r << " dir " << k.dir;
    EXPECT_NEAR(cy, k.cy, 1e-9) << k.r << " dir " << k.dir;
  }
}

TEST(GeomHelper, IntersectSegmentsFindsTheLinesMeeting) {
  GeomHelper g;
  double x = kUntouchedValue, y = kUntouchedValue;
  // The meeting point (5, 0) lies beyond the ends of both segments: the inputs act as infinite
  // lines.
  ASSERT_EQ(g.IntersectSegments(0, 0, 1, 0, 5, 1, 5, 2, &x, &y), 0);
  EXPECT_NEAR(x, 5, 1e-12);
  EXPECT_NEAR(y, 0, 1e-12);
  x = y = kUntouchedValue;
  // Parallel lines, then a first and a second segment of zero length, which have no direction to
  // intersect along.
  EXPECT_EQ(g.IntersectSegments(0, 0, 1, 0, 0, 1, 3, 1, &x, &y), 1);
  EXPECT_EQ(g.IntersectSegments(0, 0, 0, 0, 5, 1, 5, 2, &x, &y), 1);
  EXPECT_EQ(g.IntersectSegments(0, 0, 1, 0, 5, 1, 5, 1, &x, &y), 1);
  EXPECT_EQ(x, kUntouchedValue);
  EXPECT_EQ(y, kUntouchedValue);
}

TEST(GeomHelper, IntersectSegmentCircle) {
  struct Case {
    int which;
    double sx, ex, x;
  };
  // Selector 1 takes the crossing met first on the way from start to end, so reversing the segment
  // moves it from -5 to 5. Both 2 and 0 take the later crossing.
  const Case cases[] = {{1, -10, 10, -5}, {2, -10, 10, 5}, {1, 10, -10, 5}, {0, 10, -10, -5}};
  GeomHelper g;
  for (const auto& k : cases) {
    double x, y;
    ASSERT_EQ(g.IntersectSegmentCircle(k.which, k.sx, 0, k.ex, 0, 5, 0, 0, 0, &x, &y), 0);
    EXPECT_NEAR(x, k.x, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
  }
  double x = kUntouchedValue, y = kUntouchedValue;
  EXPECT_EQ(g.IntersectSegmentCircle(1, -10, 7, 10, 7, 5, 0, 0, 0, &x, &y), 1);
  EXPECT_EQ(g.IntersectSegmentCircle(1, 3, 3, 3, 3, 5, 0, 0, 0, &x, &y), 1);
  EXPECT_EQ(x, kUntouchedValue);
  ASSERT_EQ(g.IntersectSegmentCircle(2, -10, 5, 10, 5, 5, 0, 0, 0, &x, &y), 0);  // tangent
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 5, 1e-12);
}

TEST(GeomHelper, IntersectCircles) {
  GeomHelper g;
  double x, y;
  // Each circle is given by a point on it and its centre, so both radii are 5. The crossings are
  // at x = 3, y = plus or minus sqrt(25 - 9) = 4; selector 1 gives the one left of the way from
  // the first centre to the second, 2 the one on the right.
  ASSERT_EQ(g.IntersectCircles(1, 5, 0, 0, 0, 11, 0, 6, 0, &x, &y), 0);
  EXPECT_NEAR(x, 3, 1e-12);
  EXPECT_NEAR(y, 4, 1e-12);
  ASSERT_EQ(g.IntersectCircles(2, 0, 5, 0, 0, 6, 5, 6, 0, &x, &y), 0);
  EXPECT_NEAR(x, 3, 1e-12);
  EXPECT_NEAR(y, -4, 1e-12);
  x = y = kUntouchedValue;
  // Centres 3 apart with radii 1 and 1 do not reach each other; the next pair is concentric.
  EXPECT_EQ(g.IntersectCircles(1, 1, 0, 0, 0, 4, 0, 3, 0, &x, &y), 1);
  EXPECT_EQ(g.IntersectCircles(1, 1, 0, 0, 0, 2, 0, 0, 0, &x, &y), 1);
  EXPECT_EQ(x, kUntouchedValue);
}

TEST(GeomHelper, FilletSegments) {
  struct Case {
    double y4;
    double cy, ey, dir;
  };
  // The path turns left or right at (10, 0). Radius 2 trims 2 off each leg, and the direction
  // comes back as a double: 3.0 for the left turn, 2.0 for the right.
  const Case cases[] = {{10, 2, 2, 3.0}, {-10, -2, -2, 2.0}};
  GeomHelper g;
  for (const auto& k : cases) {
    double cx, cy, dir, sx, sy, ex, ey;
    ASSERT_EQ(g.FilletSegments(0, 0, 10, 0, 10, 0, 10, k.y4, 2, &cx, &cy, &dir, &sx, &sy, &ex, &ey),
              0);
    EXPECT_NEAR(cx, 8, 1e-12);
    EXPECT_NEAR(cy, k.cy, 1e-12);
    EXPECT_EQ(dir, k.dir);
    EXPECT_NEAR(sx, 8, 1e-12);
    EXPECT_NEAR(sy, 0, 1e-12);
    EXPECT_NEAR(ex, 10, 1e-12);
    EXPECT_NEAR(ey, k.ey, 1e-12);
  }
  double v[7] = {kUntouchedValue, kUntouchedValue, kUntouchedValue, kUntouchedValue,
                 kUntouchedValue, kUntouchedValue, kUntouchedValue};
  EXPECT_EQ(g.FilletSegments(0, 0, 0, 0, 10, 0, 10, 10, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                             &v[6]),
            1);
  EXPECT_EQ(
      g.FilletSegments(0, 0, 10, 0, 3, 3, 3, 3, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]),
      1);
  // Parallel segments have no corner to round.
  EXPECT_EQ(g.FilletSegments(0, 0, 10, 0, 10, 5, 0, 5, 2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                             &v[6]),
            1);
  for (double d : v) EXPECT_EQ(d, kUntouchedValue);
}

TEST(GeomHelper, FilletSegmentCircle) {
  GeomHelper g;
  double cx, cy, sx, sy, ex, ey;
  int dir = 0;
  // The circle has radius 3 around (10, 5). A fillet of 2 outside it needs a centre at y = 2 and 3
  // + 2 = 5 away, so x is 6 or 14; selector 1 takes the first along the line. The end point lies 3
  // from (10, 5) towards (6, 2).
  ASSERT_EQ(
      g.FilletSegmentCircle(1, 0, 0, 10, 0, 7, 5, 10, 5, 1, 2, &cx, &cy, &dir, &sx, &sy, &ex, &ey),
      0);
  EXPECT_NEAR(cx, 6, 1e-12);
  EXPECT_NEAR(cy, 2, 1e-12);
  EXPECT_EQ(dir, -1);
  EXPECT_NEAR(sx, 6, 1e-12);
  EXPECT_NEAR(sy, 0, 1e-12);
  EXPECT_NEAR(ex, 7.6, 1e-12);
  EXPECT_NEAR(ey, 3.2, 1e-12);
  // Inside a counter-clockwise circle: the second centre, from the line to the circle.
  const double s5 = std::sqrt(5.0);
  // Inside the circle of radius 4 the centre distance is 4 - 1 = 3, and with y = 1 that gives x =
  // 5 plus or minus sqrt(9 - 4).
  ASSERT_EQ(
      g.FilletSegmentCircle(0, 0, 0, 10, 0, 9, 3, 5, 3, -1, 1, &cx, &cy, &dir, &sx, &sy, &ex, &ey),
      0);
  EXPECT_NEAR(cx, 5 + s5, 1e-12);
  EXPECT_NEAR(cy, 1, 1e-12);
  EXPECT_EQ(dir, -1);
  EXPECT_NEAR(sx, 5 + s5, 1e-12);
  EXPECT_NEAR(ex, 5 + s5 + s5 / 3, 1e-12);
  EXPECT_NEAR(ey, 1.0 / 3, 1e-12);
  cx = kUntouchedValue;
  // A fillet as large as the circle would need its centre at (5, 3), which is 3 and not 4 from the
  // line.
  EXPECT_EQ(
      g.FilletSegmentCircle(0, 0, 0, 10, 0, 9, 3, 5, 3, -1, 4, &cx, &cy, &dir, &sx, &sy, &ex, &ey),
      1);
  EXPECT_EQ(cx, kUntouchedValue);
}

TEST(GeomHelper, CircleFromThreePoints) {
  GeomHelper g;
  double r, cx, cy;
  ASSERT_EQ(g.CircleFromThreePoints(1, 0, 0, 1, -1, 0, &r, &cx, &cy), 0);
  EXPECT_NEAR(r, 1, 1e-12);
  EXPECT_NEAR(cx, 0, 1e-12);
  EXPECT_NEAR(cy, 0, 1e-12);
  // The first two points share an x, so a solution through chord slopes would divide by zero here.
  ASSERT_EQ(g.CircleFromThreePoints(0, 0, 0, 5, 3, 1, &r, &cx, &cy), 0);
  for (double px : {0.0, 3.0}) {
    double py = px == 0.0 ? 5.0 : 1.0;
    EXPECT_NEAR(std::hypot(px - cx, py - cy), r, 1e-12);
  }
  EXPECT_NEAR(std::hypot(cx, cy), r, 1e-12);
  r = cx = cy = kUntouchedValue;
  // Collinear points have no circle, whether the line is vertical or sloping.
  EXPECT_EQ(g.CircleFromThreePoints(0, 0, 0, 1, 0, 2, &r, &cx, &cy), 1);
  EXPECT_EQ(g.CircleFromThreePoints(0, 0, 1, 1, 2, 2, &r, &cx, &cy), 1);
  EXPECT_EQ(r, kUntouchedValue);
}

TEST(GeomHelper, TangentFromPoint) {
  struct Case {
    double dir;
    int which;
    double y;
  };
  // The tangent points lie at x = -25 / 10 = -2.5. Changing either the direction or the selector
  // moves to the other side; changing both gives the same point again.
  const Case cases[] = {{3.0, 1, -kT}, {2.0, 1, kT}, {3.0, 0, kT}, {2.0, 0, -kT}};
  GeomHelper g;
  for (const auto& k : cases) {
    double x1, y1, x2 = kUntouchedValue, y2 = kUntouchedValue;
    ASSERT_EQ(g.TangentFromPoint(-10, 0, 0, 0, 5, k.dir, &x1, &y1, &x2, &y2, k.which), 0);
    EXPECT_NEAR(x1, -2.5, 1e-9);
    EXPECT_NEAR(y1, k.y, 1e-9);
    // With the point outside the circle only the first output pair is written.
    EXPECT_EQ(x2, kUntouchedValue);
    EXPECT_EQ(y2, kUntouchedValue);
  }
  double x1 = kUntouchedValue, y1 = kUntouchedValue, x2, y2;
  EXPECT_EQ(g.TangentFromPoint(1, 1, 0, 0, 5, 3.0, &x1, &y1, &x2, &y2, 1), 1);
  EXPECT_EQ(x1, kUntouchedValue);
  // On the circle: a long segment through the point along the circle's direction of travel.
  ASSERT_EQ(g.TangentFromPoint(5, 0, 0, 0, 5, 3.0, &x1, &y1, &x2, &y2, 1), 0);
  EXPECT_NEAR(x1, 5, 1e-9);
  EXPECT_NEAR(y1, -1000000, 1e-9);
  EXPECT_NEAR(x2, 5, 1e-9);
  EXPECT_NEAR(y2, 1000000, 1e-9);
  ASSERT_EQ(g.TangentFromPoint(5, 0, 0, 0, 5, 2.0, &x1, &y1, &x2, &y2, 1), 0);
  EXPECT_NEAR(y1, 1000000, 1e-9);
  EXPECT_NEAR(y2, -1000000, 1e-9);
}

TEST(GeomHelper, TangentBetweenCircles) {
  struct Case {
    double d1, d2, sy, ey;
  };
  // The tangent must leave and arrive in the direction of travel: going right, clockwise circles
  // are touched at the top, counter-clockwise ones at the bottom.
  const Case cases[] = {{2.0, 2.0, 2, 2}, {3.0, 3.0, -2, -2}};
  GeomHelper g;
  for (const auto& k : cases) {
    double sx, sy, ex, ey;
    ASSERT_EQ(g.TangentBetweenCircles(0, 0, 2, k.d1, 10, 0, 2, k.d2, &sx, &sy, &ex, &ey), 0);
    EXPECT_NEAR(sx, 0, 1e-12);
    EXPECT_NEAR(sy, k.sy, 1e-12);
    EXPECT_NEAR(ex, 10, 1e-12);
    EXPECT_NEAR(ey, k.ey, 1e-12);
  }
  double sx = kUntouchedValue, sy, ex, ey;
  // Opposite directions need a crossing tangent, impossible with centres 6 apart and radii adding
  // to 10. Then a circle inside the other, and two identical ones.
  EXPECT_EQ(g.TangentBetweenCircles(0, 0, 5, 2.0, 6, 0, 5, 3.0, &sx, &sy, &ex, &ey), 1);
  EXPECT_EQ(g.TangentBetweenCircles(0, 0, 5, 2.0, 1, 0, 1, 2.0, &sx, &sy, &ex, &ey), 1);
  EXPECT_EQ(g.TangentBetweenCircles(0, 0, 5, 2.0, 0, 0, 5, 2.0, &sx, &sy, &ex, &ey), 1);
  EXPECT_EQ(sx, kUntouchedValue);
}

TEST(GeomHelper, FilletCircles) {
  GeomHelper g;
  const double s11 = std::sqrt(11.0);
  double cx, cy, sx, sy, ex, ey;
  int dir = 0;
  // Both circles have radius 2, so the fillet centre is 2 + 4 = 6 from each and sits at (5,
  // sqrt(36 - 25)).
  ASSERT_EQ(
      g.FilletCircles(1, 2, 0, 0, 0, 1, 12, 0, 10, 0, 1, 4, &cx, &cy, &dir, &sx, &sy, &ex, &ey), 0);
  EXPECT_NEAR(cx, 5, 1e-12);
  EXPECT_NEAR(cy, s11, 1e-12);
  EXPECT_EQ(dir, -1);  // counter-clockwise
  EXPECT_NEAR(sx, 5.0 / 3, 1e-12);
  EXPECT_NEAR(ey, s11 / 3, 1e-12);
  ASSERT_EQ(
      g.FilletCircles(0, 2, 0, 0, 0, 1, 12, 0, 10, 0, 1, 8, &cx, &cy, &dir, &sx, &sy, &ex, &ey), 0);
  EXPECT_EQ(dir, 1);  // enclosing both clockwise circles: clockwise
  cx = kUntouchedValue;
  // Radius 2 reaches only 4 from each centre, too short for a gap of 10.
  EXPECT_EQ(
      g.FilletCircles(1, 2, 0, 0, 0, 1, 12, 0, 10, 0, 1, 2, &cx, &cy, &dir, &sx, &sy, &ex, &ey), 1);
  EXPECT_EQ(cx, kUntouchedValue);
}
