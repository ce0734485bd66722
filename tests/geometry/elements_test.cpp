/*
 * Checks the basic elements themselves: how lines, segments, arcs and circles store what they are
 * given, what they derive from it, and what they hold when the input defines no such element. The
 * constructors have no count to return, so input without a solution shows as zero fields, which
 * the tests read back through the getters.
 */
#include <cmath>

#include "geometry/Arc2DOriented.h"
#include "geometry/Circle2DOriented.h"
#include "geometry/Line2D.h"
#include "geometry/Line2DORiented.h"
#include "geometry/Segment2D.h"
#include "tests/geometry/GeometryTestUtil.h"

TEST(Line2D, DefaultsAndScaledNormal) {
  Line2D l;
  EXPECT_EQ(l.GetPoint(), Vec2D(0, 0));
  EXPECT_EQ(l.GetAngle(), 0.0);
  Line2D m(Vec2D(1, 2), 30.0);
  m.SetAngle(45.0);
  EXPECT_EQ(m.GetAngle(), 45.0);
  // A clockwise quarter turn times the factor, without scaling to unit length first: (0, 2) turns
  // to (2, 0) and the factor 2 makes it (4, 0).
  EXPECT_EQ(Line2D::ScaledNormal(Vec2D(1, 0), 5.0), Vec2D(0, -5));
  EXPECT_EQ(Line2D::ScaledNormal(Vec2D(0, 2), 2.0), Vec2D(4, 0));
}

TEST(Line2DORiented, StoresAUnitDirection) {
  Line2DORiented l(Vec2D(1, 1), Vec2D(3, 4));
  EXPECT_TRUE(VecNear(l.GetDirection(), 0.6, 0.8, 1e-15));
  // A default line holds the zero vector, so code can't count on a direction of length 1 until one
  // has been set.
  EXPECT_EQ(Line2DORiented().GetDirection(), Vec2D(0, 0));
  l.SetDirection(Vec2D(0, -7));
  EXPECT_EQ(l.GetDirection(), Vec2D(0, -1));
  l.SetPoint(Vec2D(5, 5));
  EXPECT_EQ(l.GetPoint(), Vec2D(5, 5));
  Line2DORiented copy(l);
  EXPECT_EQ(copy.GetDirection(), Vec2D(0, -1));
}

TEST(Segment2D, DirectionLengthAndDegeneracy) {
  struct Case {
    Vec2D end;
    Vec2D direction;
  };
  const Case cases[] = {{Vec2D(0, 0), Vec2D(0, 0)},
                        {Vec2D(0, 5), Vec2D(0, 1)},
                        {Vec2D(1e-7, 0), Vec2D(1e-7, 0)},  // below the tolerance: kept as it is
                        {Vec2D(3, 4), Vec2D(0.6, 0.8)}};
  for (const auto& k : cases)
    EXPECT_TRUE(VecNear(Segment2D(Vec2D(0, 0), k.end).Direction(), k.direction, 1e-15));
  EXPECT_EQ(Segment2D(Vec2D(1, 1), Vec2D(4, 5)).Length(), 5.0);
  EXPECT_TRUE(Segment2D(Vec2D(2, 2), Vec2D(2, 2)).IsDegenerate());
  // Ends 1e-15 apart still count as different here, although Direction already leaves a vector of
  // 1e-7 unscaled.
  EXPECT_FALSE(Segment2D(Vec2D(0, 0), Vec2D(1e-15, 0)).IsDegenerate());
}

TEST(Arc2DOriented, ReverseSwapsEndsAndSense) {
  Arc2DOriented a(Vec2D(1, 0), Vec2D(0, 1), Vec2D(0, 0), 1.0);
  a.Reverse();
  EXPECT_TRUE(ArcNear(a, Vec2D(0, 0), Vec2D(0, 1), Vec2D(1, 0), -1.0, 0));
  a.Reverse();
  EXPECT_TRUE(ArcNear(a, Vec2D(0, 0), Vec2D(1, 0), Vec2D(0, 1), 1.0, 0));
}

TEST(Arc2DOriented, RadiusIsTheStartsDistance) {
  // The start is 5 from the centre and the end 10; the end isn't consulted.
  Arc2DOriented a(Vec2D(3, 4), Vec2D(10, 0), Vec2D(0, 0), 1.0);
  EXPECT_EQ(a.Radius(), 5.0);
}

TEST(Arc2DOriented, FromChordAndSignedRadius) {
  struct Case {
    double radius;
    double orientation;
    Vec2D centre;
  };
  // Radius 0.5 is less than half the chord, 0.707. The centre is then expected sqrt(0.5 - 0.25) =
  // 0.5 to the left of the midpoint, which makes both coordinates 0.5 - 0.354 = 0.146.
  const double off = 0.5 - std::sqrt(0.5 - 0.25) / std::sqrt(2.0);  // 0.5 from the midpoint
  // The chord's midpoint is (0.5, 0.5). For radius 1 the centre is sqrt(1 - 0.5) = 0.707 from it,
  // on the left at (0, 0) for a positive radius and on the right at (1, 1) for a negative one. The
  // third row shows that the sense doesn't move it.
  const Case cases[] = {{1.0, 1.0, Vec2D(0, 0)},
                        {-1.0, 1.0, Vec2D(1, 1)},
                        {1.0, -1.0, Vec2D(0, 0)},
                        {0.5, 1.0, Vec2D(off, off)},
                        {0.0, 1.0, Vec2D(1, 1)}};  // r <= 0 takes the right of the chord
  for (const auto& k : cases) {
    SCOPED_TRACE(k.radius);
    Arc2DOriented a(Vec2D(1, 0), Vec2D(0, 1), k.radius, k.orientation);
    EXPECT_EQ(a.GetStart(), Vec2D(1, 0));
    EXPECT_EQ(a.GetEnd(), Vec2D(0, 1));
    EXPECT_EQ(a.GetOrientation(), k.orientation);
    EXPECT_TRUE(VecNear(a.GetCentre(), k.centre, 1e-12));
  }
  EXPECT_TRUE(
      VecNear(Arc2DOriented(Vec2D(1, 0), Vec2D(0, 1), 0.5, 1.0).GetCentre(), 0.1464, 0.1464, 1e-4));
}

TEST(Arc2DOriented, FromChordWithEqualEndsIsAllZero) {
  // Equal ends give no chord direction, and the values passed in are dropped as well: start, end
  // and orientation read zero too.
  Arc2DOriented a(Vec2D(2, 3), Vec2D(2, 3), 5.0, 1.0);
  EXPECT_TRUE(ArcNear(a, Vec2D(0, 0), Vec2D(0, 0), Vec2D(0, 0), 0.0, 0));
}

// A chord far shorter than the tolerance's square root still puts the centre a radius away.
TEST(Arc2DOriented, FromAVeryShortChordKeepsTheRadius) {
  Vec2D s(10, 10);
  Vec2D e(10 + 1e-7, 10);
  Arc2DOriented a(s, e, 2.0, 1.0);
  EXPECT_NEAR((a.GetCentre() - s).Length(), 2.0, 1e-9);
  EXPECT_NEAR((a.GetCentre() - e).Length(), 2.0, 1e-9);
}

TEST(Circle2DOriented, ThroughThreePoints) {
  // The points run counter-clockwise, yet the sense is the -1 passed in: it isn't worked out from
  // the points.
  Circle2DOriented c(Vec2D(1, 0), Vec2D(0, 1), Vec2D(-1, 0), -1.0);
  EXPECT_TRUE(VecNear(c.GetCentre(), 0, 0, 1e-12));
  EXPECT_NEAR(c.GetRadius(), 1.0, 1e-12);
  EXPECT_EQ(c.GetOrientation(), -1.0);
  struct Case {
    Vec2D p1, p2, p3;
  };
  // Three points on one line, then the first two equal, then the first and last equal. None of
  // these fixes a circle, and the sense passed in is dropped too.
  const Case none[] = {{Vec2D(0, 0), Vec2D(1, 0), Vec2D(3, 0)},
                       {Vec2D(0, 0), Vec2D(0, 0), Vec2D(1, 1)},
                       {Vec2D(0, 0), Vec2D(1, 1), Vec2D(0, 0)}};
  for (const auto& k : none) {
    Circle2DOriented z(k.p1, k.p2, k.p3, 1.0);
    EXPECT_EQ(z.GetRadius(), 0.0);
    EXPECT_EQ(z.GetCentre(), Vec2D(0, 0));
    EXPECT_EQ(z.GetOrientation(), 0.0);
  }
}

TEST(Circle2DOriented, ReverseNegatesTheSense) {
  Circle2DOriented c(1.0, Vec2D(0, 0), 1.0);
  c.Reverse();
  EXPECT_EQ(c.GetOrientation(), -1.0);
  c.SetCentre(Vec2D(2, 2));
  c.SetRadius(4.0);
  EXPECT_EQ(c.GetCentre(), Vec2D(2, 2));
  EXPECT_EQ(c.GetRadius(), 4.0);
}
