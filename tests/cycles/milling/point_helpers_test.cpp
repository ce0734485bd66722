// Point helpers of the cycles: inclined holes, polar points, turned rectangles, distances, and
// the forwarders to the channel's mirror and rotation.
#include <cmath>

#include "app/EngineCycleChannel.h"
#include "cycles/milling/CyclePointHelpers.h"
#include "tests/iso/IsoFixture.h"

namespace {

// With angle a from the depth direction, the offset is depth * tan(a) across and depth along, and
// side -1 negates both. For depth 10 at 30 degrees that is 5.7735 and 10, and the returned length
// is 10 / cos(30) = 11.547, positive for either side. Mode 1 puts the depth on z, mode 2 puts it
// on x with the cross offset's sign reversed.
TEST(CyclePointHelpers, InclinedPointAlongEitherAxis) {
  const struct {
    double depth, angle, x0, z0, side;
    int mode;
    double x, z, length;
  } cases[] = {
      {10, 0, 5, 0, 1, 1, 5, -10, 10},
      {10, 0, 5, 0, -1, 1, 5, 10, 10},
      {10, 30, 0, 0, 1, 1, -5.773502, -10, 11.547005},
      {10, 30, 0, 0, -1, 1, 5.773502, 10, 11.547005},
      {10, 30, 0, 0, 1, 2, -10, 5.773502, 11.547005},
      {10, 30, 0, 0, -1, 2, 10, -5.773502, 11.547005},
  };
  for (const auto& c : cases) {
    double x = 0, z = 0;
    double r = Cycle_InclinedPoint(c.depth, c.angle, c.x0, c.z0, c.side, &x, &z, c.mode);
    EXPECT_NEAR(x, c.x, 1e-5) << c.angle << " " << c.side << " " << c.mode;
    EXPECT_NEAR(z, c.z, 1e-5) << c.angle << " " << c.side << " " << c.mode;
    EXPECT_NEAR(r, c.length, 1e-5);
  }
}

// 90 degrees through single-precision pi has a cosine just below 0, not 0: the length blows
// up instead of falling back to the depth.
TEST(CyclePointHelpers, InclinedPointAtNinetyDegreesUsesTheTinyCosine) {
  double x = 0, z = 0;
  const double r = Cycle_InclinedPoint(10, 90, 0, 0, 1, &x, &z, 1);
  EXPECT_EQ(Cycle_DegToRad(90.0), 1.5707963705062866);
  // The angle is about 4.4e-8 above pi/2, so 10 divided by its cosine is near -2.3e8. z stays
  // exact because the depth reaches it without the angle.
  EXPECT_LT(r, -2.0e8);
  EXPECT_EQ(z, -10.0);
}

TEST(CyclePointHelpers, UnknownModeWritesNothing) {
  double x = 7, z = 8;
  // The result is the plain depth, not the 11.547 that modes 1 and 2 give for this angle.
  EXPECT_EQ(Cycle_InclinedPoint(10, 30, 0, 0, 1, &x, &z, 3), 10.0);
  Cycle_PolarPoint(30, 2, 0, 0, &x, &z, 0);
  EXPECT_EQ(x, 7.0);
  EXPECT_EQ(z, 8.0);
}

// The angle is measured from z towards x, so 90 degrees adds the radius to x and 0 degrees adds it
// to z. A negative radius goes the opposite way.
TEST(CyclePointHelpers, PolarPointForwardAndBack) {
  for (int mode : {1, 2}) {
    double x = 0, z = 0;
    Cycle_PolarPoint(90, 2, 1, 1, &x, &z, mode);
    EXPECT_NEAR(x, 3.0, 1e-6);
    EXPECT_NEAR(z, 1.0, 1e-6);
    Cycle_PolarPoint(90, -2, 1, 1, &x, &z, mode);
    EXPECT_NEAR(x, -1.0, 1e-6);
    EXPECT_NEAR(z, 1.0, 1e-6);
    Cycle_PolarPoint(0, 3, 1, 1, &x, &z, mode);
    EXPECT_NEAR(x, 1.0, 1e-6);
    EXPECT_NEAR(z, 4.0, 1e-6);
  }
}

TEST(CyclePointHelpers, RectangleCornersCounterClockwise) {
  const CyclePoint keep{99, 99};
  CyclePoint p[4] = {keep, keep, keep, keep};
  // A zero height leaves all four corners unwritten, so the marker values must survive.
  Cycle_RectangleCorners(2, 0, 0, 10, 20, &p[0], &p[1], &p[2], &p[3]);
  for (const CyclePoint& q : p) {
    EXPECT_EQ(q.x, 99.0);
    EXPECT_EQ(q.z, 99.0);
  }
  const struct {
    double height;
    CyclePoint want[4];
  } cases[] = {
      {3, {{12, 20}, {12, 23}, {8, 23}, {8, 20}}},
      {-3, {{8, 20}, {8, 17}, {12, 17}, {12, 20}}},
  };
  for (const auto& c : cases) {
    Cycle_RectangleCorners(2, 0, c.height, 10, 20, &p[0], &p[1], &p[2], &p[3]);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(p[i].x, c.want[i].x, 1e-5) << c.height << " corner " << i + 1;
      EXPECT_NEAR(p[i].z, c.want[i].z, 1e-5) << c.height << " corner " << i + 1;
    }
  }
  // Turned by 90 degrees the rectangle stands along the first axis.
  Cycle_RectangleCorners(2, 90, 3, 0, 0, &p[0], &p[1], &p[2], &p[3]);
  // The turn takes z towards x, as for the polar points: corner (2, 0) lands on (0, -2) and (2, 3)
  // on (3, -2).
  EXPECT_NEAR(p[0].x, 0.0, 1e-5);
  EXPECT_NEAR(p[0].z, -2.0, 1e-5);
  EXPECT_NEAR(p[1].x, 3.0, 1e-5);
  EXPECT_NEAR(p[1].z, -2.0, 1e-5);
}

TEST(CyclePointHelpers, PointDistance) {
  EXPECT_EQ(Cycle_PointDistance(0, 0, 3, 4), 5.0);
  EXPECT_EQ(Cycle_PointDistance(3, 4, 0, 0), 5.0);
  EXPECT_EQ(Cycle_PointDistance(1, 1, 1, 1), 0.0);
}

class CyclePointForwarders : public IsoFixture {};

TEST_F(CyclePointForwarders, MirrorAndRotationOfTheChannel) {
  IsoChannel& iso = Open(1);
  EngineCycleChannel ch(iso);
  ch.SetMirror(0, 1, 0.0, 0.0, 1, 0);
  double x = 10.0, y = 3.0;
  int32_t sense = 1;
  // Axis -1 with a null pointer marks an unused slot. Mirroring just one of the two axes reverses
  // the sense of rotation.
  Cycle_ApplyMirror(ch, 0, &x, 1, &y, -1, nullptr, -1, nullptr, -1, nullptr, &sense);
  EXPECT_EQ(x, -10.0);
  EXPECT_EQ(y, 3.0);
  EXPECT_EQ(sense, -1);
  ch.SetRotation(0, 1, 0.0, 0.0, 90.0, 0.0, 0.0);
  // The mirror call changed x in place, so the point is set afresh.
  x = 10.0;
  y = 0.0;
  Cycle_ApplyRotation(ch, 0, &x, 1, &y, -1, nullptr, -1, nullptr, -1, nullptr);
  EXPECT_NEAR(x, 0.0, 1e-5);
  EXPECT_NEAR(y, 10.0, 1e-5);
  double w = 4.0;
  // No scale has been set in this test, so the value must come back unchanged.
  Cycle_ApplyAxisScale(ch, 0, &w);
  EXPECT_EQ(w, 4.0);
}

}  // namespace
