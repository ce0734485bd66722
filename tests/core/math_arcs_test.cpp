// Arc constructions of the MATH module: radius arcs, arc direction, G8 corners, CAD tangents.
#include <gtest/gtest.h>

#include <cmath>

#include "core/MATH_Module.h"
#include "core/math/MathPi.h"

namespace {

// Checks the plane geometry for arcs and corners against points worked out by hand. The
// constructions take points, a radius and often a direction, and write centres and tangent points
// through reference arguments. Direction is 1 for clockwise and -1 for counter-clockwise
// throughout. Where a construction can fail, it returns 0 when a result was found and 1 when there
// is none. The fillet cases are also turned about the origin, since a right answer must turn with
// its input.
const double kH = std::sqrt(75.0);  // 8.66...: centre height of R 10 over a chord of 10

// Positive degrees turn counter-clockwise about the origin. Applying it to inputs and expected
// points alike lets one hand-worked case serve for several orientations.
MathPoint2D Turn(MathPoint2D p, double degrees) {
  MathPoint2D r;
  MATH_Module::RotatePoint2D(p.x, p.y, degrees * M_PI / 180.0, r.x, r.y);
  return r;
}

void ExpectPoint(MathPoint2D p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

TEST(MathArcTest, ArcCenterFromRadiusPicksTheShortOrLongArc) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2, r, dir, cx, cy, used;
  };
  // A positive radius asks for the short arc and a negative one for the long arc. The returned
  // radius carries the side of the centre: on a chord along +X it is positive above and negative
  // below, so G2 with 10 returns -10. A chord of 10 needs at least radius 5, so 4 is raised to 5
  // with the centre at the midpoint.
  const Case cases[] = {
      {"G2 short arc", 0, 0, 10, 0, 10, 1.0, 5, -kH, -10},
      {"G2 long arc", 0, 0, 10, 0, -10, 1.0, 5, kH, 10},
      {"radius under half the chord", 0, 0, 10, 0, 4, 1.0, 5, 0, -5},
      {"G3 short arc", 0, 0, 10, 0, 10, -1.0, 5, kH, 10},
      {"G3 long arc", 0, 0, 10, 0, -10, -1.0, 5, -kH, -10},
      {"G2 short arc upward", 0, 0, 0, 10, 10, 1.0, kH, 5, 10},
      {"zero radius gives the midpoint", 0, 0, 10, 0, 0, 1.0, 5, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double cx = 0, cy = 0;
    double used = MATH_Module::ArcCenterFromRadius(c.x1, c.y1, c.x2, c.y2, c.r, c.dir, cx, cy);
    EXPECT_NEAR(cx, c.cx, 1e-9);
    EXPECT_NEAR(cy, c.cy, 1e-9);
    EXPECT_DOUBLE_EQ(used, c.used);
  }
}

TEST(MathArcTest, CentreFromChordPutsAPositiveRadiusAboveRightOrTowardPlusX) {
  double cx = 0, cy = 0;
  // The half chord is 7.07 and so is the centre height, which leaves (10, 0) and (0, 10) as the
  // two centres. The sign of the radius picks between them.
  EXPECT_EQ(MATH_Module::CentreFromChord(0, 0, 10, 10, 10, cx, cy), 10);
  ExpectPoint({cx, cy}, 10, 0);
  EXPECT_EQ(MATH_Module::CentreFromChord(0, 0, 10, 10, -10, cx, cy), -10);
  ExpectPoint({cx, cy}, 0, 10);
  // The centre is equidistant from both ends on any chord.
  MATH_Module::CentreFromChord(1, 2, 4, -3, 7, cx, cy);
  EXPECT_NEAR(std::hypot(cx - 1, cy - 2), 7, 1e-9);
  EXPECT_NEAR(std::hypot(cx - 4, cy + 3), 7, 1e-9);
}

TEST(MathArcTest, ArcDirectionFromTheShorterWayRound) {
  struct Case {
    double x1, y1, x2, y2, cx, cy;
    int expected;
  };
  // The angles must be compared by the shorter way round. From 270 to 0 degrees the plain
  // difference is -270, but the arc is a quarter counter-clockwise. Equal start and end points
  // count as clockwise.
  const Case cases[] = {
      {10, 0, 0, 10, 0, 0, -1},   // a quarter counter-clockwise
      {0, 10, 10, 0, 0, 0, 1},    // and back, clockwise
      {0, -10, 10, 0, 0, 0, -1},  // across the 0/2pi seam, counter-clockwise
      {10, 0, 0, -10, 0, 0, 1},   // across the seam, clockwise
      {10, 0, 10, 0, 0, 0, 1},    // no sweep
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MATH_Module::ArcDirection(c.x1, c.y1, c.x2, c.y2, c.cx, c.cy), c.expected);
  }
}

TEST(MathArcTest, LineIntersectionOfParallelAndCrossingLines) {
  struct Case {
    const char* what;
    MathPoint2D p1, p2, p3, p4;
    int result;
    double x, y;
  };
  // Vertical lines have no slope, so they appear in both positions: at x = 3 the line through (10,
  // 20) has y = 6. Two pieces of the same line count as a hit and give the second point of the
  // first line.
  const Case cases[] = {
      {"same horizontal line", {0, 1}, {5, 1}, {7, 1}, {9, 1}, 0, 5, 1},
      {"parallel horizontal", {0, 1}, {5, 1}, {7, 2}, {9, 2}, 1, 0, 0},
      {"same vertical line", {1, 0}, {1, 5}, {1, 7}, {1, 9}, 0, 1, 5},
      {"parallel vertical", {1, 0}, {1, 5}, {2, 7}, {2, 9}, 1, 0, 0},
      {"parallel sloped", {0, 0}, {1, 1}, {0, 1}, {1, 2}, 1, 0, 0},
      {"crossing sloped", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 0, 5, 5},
      {"first vertical", {3, -5}, {3, 5}, {0, 0}, {10, 20}, 0, 3, 6},
      {"second vertical", {0, 0}, {10, 20}, {3, -5}, {3, 5}, 0, 3, 6},
      {"horizontal and vertical", {-10, 0}, {0, 0}, {0, 0}, {0, 10}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The preset shows up if a call reports success without writing the point. For parallel lines
    // the point is not compared.
    double x = -99, y = -99;
    ASSERT_EQ(MATH_Module::LineIntersection(c.p1, c.p2, c.p3, c.p4, x, y), c.result);
    if (c.result == 0) ExpectPoint({x, y}, c.x, c.y);
  }
}

TEST(MathArcTest, ChamferCutsTheCornerAtTheGivenLength) {
  MathPoint2D a, b;
  // The length is measured along each leg from the corner, so 2 gives a cut about 2.83 wide.
  ASSERT_EQ(MATH_Module::ChamferLineLine({-10, 0}, {0, 0}, {0, 0}, {0, 10}, 2, a, b), 0);
  ExpectPoint(a, -2, 0);
  ExpectPoint(b, 0, 2);
  EXPECT_EQ(MATH_Module::ChamferLineLine({0, 0}, {1, 0}, {0, 1}, {1, 1}, 2, a, b), 1);
}

// The G8 fillets, in the plane as programmed and turned about the origin.
TEST(MathArcTest, FilletLineLineInAnyOrientation) {
  struct Case {
    const char* what;
    MathPoint2D p1, p2, p3, p4;
    double r;
    MathPoint2D centre, t1, t2;
    int dir;
  };
  // The tangent length is R times the tangent of half the turn: 2 * tan(22.5 degrees) = 0.828. The
  // turn of 135 degrees needs tan(67.5 degrees), written below as 1 / tan(22.5 degrees), which
  // gives 4.828.
  const double s = 2 * std::tan(M_PI / 8);  // tangent length of a 45 degree turn, R 2
  // The same length split into equal x and y parts for the leg that runs at 45 degrees.
  const double d = s / std::sqrt(2.0);
  const Case cases[] = {
      {"left turn", {-10, 0}, {0, 0}, {0, 0}, {0, 10}, 2, {-2, 2}, {-2, 0}, {0, 2}, -1},
      {"right turn", {-10, 0}, {0, 0}, {0, 0}, {0, -10}, 2, {-2, -2}, {-2, 0}, {0, -2}, 1},
      {"45 degrees left", {-10, 0}, {0, 0}, {0, 0}, {10, 10}, 2, {-s, 2}, {-s, 0}, {d, d}, -1},
      {"135 degrees right", {-10, 0}, {0, 0}, {0, 0}, {-10, -10}, 2,
       {-2 / std::tan(M_PI / 8), -2}, {-2 / std::tan(M_PI / 8), 0},
       {-(2 / std::tan(M_PI / 8)) / std::sqrt(2.0), -(2 / std::tan(M_PI / 8)) / std::sqrt(2.0)}, 1},
  };
  for (const Case& c : cases) {
    // Turning by -90 makes the horizontal legs vertical, 135 makes the diagonal ones horizontal,
    // and 30 leaves no leg parallel to an axis. The arc direction must stay the same through all
    // of them.
    for (double turn : {0.0, 30.0, 135.0, -90.0, 200.0}) {
      SCOPED_TRACE(testing::Message() << c.what << " turned " << turn);
      double cx = 0, cy = 0;
      int dir = 0;
      MathPoint2D t1, t2;
      ASSERT_EQ(MATH_Module::FilletLineLine(Turn(c.p1, turn), Turn(c.p2, turn), Turn(c.p3, turn),
                                            Turn(c.p4, turn), c.r, cx, cy, dir, t1, t2),
                0);
      MathPoint2D centre = Turn(c.centre, turn);
      ExpectPoint({cx, cy}, centre.x, centre.y);
      ExpectPoint(t1, Turn(c.t1, turn).x, Turn(c.t1, turn).y);
      ExpectPoint(t2, Turn(c.t2, turn).x, Turn(c.t2, turn).y);
      EXPECT_EQ(dir, c.dir);
    }
  }
}

TEST(MathArcTest, FilletLineLineRefusesParallelLines) {
  double cx, cy;
  int dir;
  MathPoint2D t1, t2;
  EXPECT_EQ(MATH_Module::FilletLineLine({0, 0}, {10, 0}, {0, 5}, {10, 5}, 2, cx, cy, dir, t1, t2),
            1);
  // Both lines have slope 1, so the test for parallel lines must work on sloped ones too.
  EXPECT_EQ(MATH_Module::FilletLineLine({0, 0}, {10, 10}, {0, 5}, {5, 10}, 2, cx, cy, dir, t1, t2),
            1);
}

// A line along +X into the corner (0,0), then an arc about c leaving it in direction k.
TEST(MathArcTest, FilletLineArcTouchesTheLineAndTheCircle) {
  struct Case {
    const char* what;
    MathPoint2D c;
    int k;
    double r;
    bool inside;
    MathPoint2D centre, onLine, onCircle;
    int dir;
  };
  // The centre lies R from the line and 5 - R or 5 + R from the circle's centre. Inside, that is 4
  // from (-3, -4) at y = -1, so x = -3 + sqrt(16 - 9) = -0.354. Outside, it is 6 from (3, -4) at y
  // = 1, so x = 3 - sqrt(36 - 25) = -0.317.
  const Case cases[] = {
      {"clockwise arc turning right", {-3, -4}, 1, 1, true,
       {-0.3542486889354093, -1}, {-0.3542486889354093, 0}, {0.3071891388307382, -0.25}, 1},
      {"clockwise arc turning left", {3, -4}, 1, 1, false,
       {-0.3166247903553998, 1}, {-0.3166247903553998, 0}, {0.23614600803716668, 1.0 / 6}, -1},
  };
  for (const Case& c : cases) {
    for (double turn : {0.0, 60.0, 180.0, -120.0}) {
      SCOPED_TRACE(testing::Message() << c.what << " turned " << turn);
      const MathPoint2D corner = Turn({0, 0}, turn), centre = Turn(c.c, turn);
      double fx = 0, fy = 0;
      int dir = 0;
      MathPoint2D onLine, onCircle;
      ASSERT_EQ(MATH_Module::FilletLineArc(0, Turn({-10, 0}, turn), corner, corner, {}, centre,
                                           c.k, c.r, fx, fy, dir, onLine, onCircle),
                0);
      const MathPoint2D f = Turn(c.centre, turn), l = Turn(c.onLine, turn),
                        o = Turn(c.onCircle, turn);
      ExpectPoint({fx, fy}, f.x, f.y);
      ExpectPoint(onLine, l.x, l.y);
      ExpectPoint(onCircle, o.x, o.y);
      EXPECT_EQ(dir, c.dir);
      // The fillet touches the circle of radius 5 from inside (5 - R) or outside (5 + R).
      EXPECT_NEAR(std::hypot(fx - centre.x, fy - centre.y), c.inside ? 4.0 : 6.0, 1e-9);
      EXPECT_NEAR(std::hypot(onCircle.x - centre.x, onCircle.y - centre.y), 5.0, 1e-9);
    }
  }
}

TEST(MathArcTest, FilletLineArcRefusesImpossibleFillets) {
  double fx = 0, fy = 0;
  // 42 is no valid direction, so the check at the end shows that none of the refused calls wrote
  // it.
  int dir = 42;
  MathPoint2D onLine, onCircle;
  // A fillet as large as the circle cannot touch it from inside.
  EXPECT_EQ(MATH_Module::FilletLineArc(0, {-10, 0}, {0, 0}, {0, 0}, {}, {-3, -4}, 1, 5, fx, fy,
                                       dir, onLine, onCircle),
            1);
  EXPECT_EQ(MATH_Module::FilletLineArc(0, {-10, 0}, {0, 0}, {0, 0}, {}, {0, 0}, 1, 1, fx, fy, dir,
                                       onLine, onCircle),
            1);  // the corner is the centre: no circle
  // The first argument selects the case; 9 and -1 are outside its range and are refused although
  // the geometry is solvable.
  EXPECT_EQ(MATH_Module::FilletLineArc(9, {-10, 0}, {0, 0}, {0, 0}, {}, {-3, -4}, 1, 1, fx, fy,
                                       dir, onLine, onCircle),
            1);
  EXPECT_EQ(MATH_Module::FilletLineArc(-1, {-10, 0}, {0, 0}, {0, 0}, {}, {-3, -4}, 1, 1, fx, fy,
                                       dir, onLine, onCircle),
            1);
  EXPECT_EQ(dir, 42);
}

TEST(MathArcTest, FilletLineArcNamedCaseLeavesTheDirectionAlone) {
  double fx = 0, fy = 0;
  int dir = 42;
  MathPoint2D onLine, onCircle;
  // Selector 1 names the case itself and reaches, with k = -1, the centre that selector 0 finds
  // for k = 1. The caller has to know the arc direction already, because dir is not written.
  ASSERT_EQ(MATH_Module::FilletLineArc(1, {-10, 0}, {0, 0}, {0, 0}, {}, {-3, -4}, -1, 1, fx, fy,
                                       dir, onLine, onCircle),
            0);
  ExpectPoint({fx, fy}, -0.3542486889354093, -1);
  EXPECT_EQ(dir, 42);
}

TEST(MathArcTest, PerpendicularPointRightOrLeftOfTheTravel) {
  struct Case {
    const char* what;
    double x1, y1, dir, x2, y2, dist, x, y;
  };
  // The point is set off from the end of the line, square to the travel. For a diagonal, sqrt(2)
  // splits into 1 and 1, so right of (10, 10) is (11, 9). In the last case the rise of 0.00001
  // counts as none: x stays exactly 10, where a true perpendicular would move it by 0.000003, far
  // more than the tolerance.
  const Case cases[] = {
      {"+X right", 0, 0, 1.0, 10, 0, 3, 10, -3},
      {"+X left", 0, 0, -1.0, 10, 0, 3, 10, 3},
      {"-X right", 10, 0, 1.0, 0, 0, 3, 0, 3},
      {"+Y right", 0, 0, 1.0, 0, 10, 3, 3, 10},
      {"-Y left", 0, 10, -1.0, 0, 0, 3, 3, 0},
      {"diagonal right", 0, 0, 1.0, 10, 10, std::sqrt(2.0), 11, 9},
      {"diagonal left", 0, 0, -1.0, 10, 10, std::sqrt(2.0), 9, 11},
      {"diagonal down right", 10, 10, 1.0, 0, 0, std::sqrt(2.0), -1, 1},
      {"horizontal to 4 decimals", 0, 0, 1.0, 10, 0.00001, 3, 10, 0.00001 - 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double x = 0, y = 0;
    MATH_Module::PerpendicularPoint(c.x1, c.y1, c.dir, c.x2, c.y2, c.dist, x, y);
    ExpectPoint({x, y}, c.x, c.y);
  }
}

TEST(MathArcTest, TangentArcLeavesThePointAlongTheLine) {
  struct Case {
    const char* what;
    double xq, yq, xa, ya, dir, r, sweep, cx, cy, ex, ey;
  };
  const double r2 = std::sqrt(2.0);
  // The arc goes on in the heading of the line from q to a, and its sweep is in radians. Half a
  // turn about (9, 11) from (10, 10) ends at the opposite point (8, 12).
  const Case cases[] = {
      {"quarter clockwise", -10, 0, 0, 0, 1.0, 5, MATH_PI_2, 0, -5, 5, -5},
      {"quarter counter-clockwise", -10, 0, 0, 0, -1.0, 5, MATH_PI_2, 0, 5, 5, 5},
      {"half counter-clockwise on a diagonal", 0, 0, 10, 10, -1.0, r2, MATH_PI, 9, 11, 8, 12},
      {"no sweep ends at the start", 0, 0, 10, 10, 1.0, r2, 0, 11, 9, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double cx = 0, cy = 0, ex = 0, ey = 0;
    MATH_Module::TangentArc(c.xq, c.yq, c.xa, c.ya, c.dir, c.r, c.sweep, cx, cy, ex, ey);
    ExpectPoint({cx, cy}, c.cx, c.cy, 1e-6);
    ExpectPoint({ex, ey}, c.ex, c.ey, 1e-6);
  }
}

// The given line is a radius here and not the path, so the centre lies back along it: 10 - 5 = 5
// on the X axis.
TEST(MathArcTest, TangentArcFromRadialStartsSquareToTheRadial) {
  double cx = 0, cy = 0, ex = 0, ey = 0;
  // Radial (0,0)->(10,0): the arc leaves (10,0) heading -Y, clockwise about (5,0).
  MATH_Module::TangentArcFromRadial(0, 0, 1.0, 10, 0, 1.0, 5, MATH_PI_2, cx, cy, ex, ey);
  ExpectPoint({cx, cy}, 5, 0, 1e-6);
  ExpectPoint({ex, ey}, 5, -5, 1e-6);
}

}  // namespace
