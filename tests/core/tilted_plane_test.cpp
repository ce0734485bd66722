// Tilted plane of the MATH module: normal and angles from three probed points and a side
// point, the rotation about the normal from a probed edge, and the corner of two edges.
#include <gtest/gtest.h>

#include <cmath>

#include "core/MATH_Module.h"

namespace {

// The ratio of the double pi to the single-precision pi, a little under 1: an exact 180 degrees is
// reported as 179.999995.
constexpr double kMachineDegree = 180.0 / 3.1415927410125732 * (3.141592653589793 / 180.0);

// Holds one MATH_Module whose plane record carries data between the steps. Points() fills the
// probed points, Plane3DFromPoints() derives the normal and angles, Plane3DRotation() then needs
// that normal and the edge points, and Plane3DOrigin() comes last.
class TiltedPlaneTest : public ::testing::Test {
 protected:
  // The first three points span the plane; the last one tells which side the normal faces. Results
  // already in the record are not touched.
  void Points(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) {
    Plane3DData* d = math.GetPlane3DData();
    d->P0 = p0;
    d->P1 = p1;
    d->P2 = p2;
    d->P3 = p3;
  }
  Plane3DData& Data() { return *math.GetPlane3DData(); }
  // Degrees as the module reports them (its pi is the single-precision value).
  static double Deg(double d) { return d * kMachineDegree; }

  MATH_Module math;
};

TEST_F(TiltedPlaneTest, FlatPlaneHasZAsNormalAndNoAngles) {
  Points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  // Start values other than 0 prove that the zeros are written and not just left over.
  double rx = 5, ry = 5;
  ASSERT_EQ(math.Plane3DFromPoints(rx, ry), 1);
  EXPECT_DOUBLE_EQ(Data().NORM.z, 1.0);
  EXPECT_EQ(rx, 0.0);
  EXPECT_EQ(ry, 0.0);
  for (double a : {Data().ROT1_X, Data().ROT2_Y, Data().ROT2_Z, Data().ROT3_X, Data().ROT3_Y})
    EXPECT_EQ(a, 0.0);
}

TEST_F(TiltedPlaneTest, SidePointBelowThePlaneTurnsTheNormalOver) {
  Points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  double rx = 0, ry = 0;
  ASSERT_EQ(math.Plane3DFromPoints(rx, ry), 1);
  EXPECT_EQ(Data().NORM.z, -1.0);
  // The turned normal has negative zeros in x and y. EXPECT_EQ treats -0.0 and 0.0 as equal, so
  // the sign bit is tested; in atan2 over a negative number that sign decides between +180 and
  // -180 degrees.
  EXPECT_TRUE(std::signbit(Data().NORM.x));
  EXPECT_TRUE(std::signbit(Data().NORM.y));
  // The tolerance is smaller than the 5e-6 gap to 180, so a result computed with the double pi
  // fails here.
  EXPECT_NEAR(rx, 179.999995, 1e-6);
  EXPECT_NEAR(Data().ROT2_Y, 179.999995, 1e-6);
  EXPECT_DOUBLE_EQ(Data().ROT3_X, -rx);
}

TEST_F(TiltedPlaneTest, PlaneTiltedAboutXGivesEveryConvention) {
  double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  // The plane through X and the direction (0, c, s): normal (0, -s, c).
  Points({0, 0, 0}, {1, 0, 0}, {0, c, s}, {0, -s, c});
  double rx = 0, ry = 0;
  ASSERT_EQ(math.Plane3DFromPoints(rx, ry), 1);
  // All three angle pairs below describe this same normal. Turning Z by 30 about Y gives (s, 0,
  // c), and -90 about Z brings it to (0, -s, c); -30 about X followed by -180 about Z ends there
  // too.
  EXPECT_NEAR(Data().NORM.y, -0.5, 1e-12);
  EXPECT_NEAR(rx, Deg(30), 1e-9);
  EXPECT_NEAR(ry, 0.0, 1e-9);
  EXPECT_NEAR(Data().ROT1_X, -Deg(30), 1e-9);
  EXPECT_NEAR(Data().ROT1_Z, -Deg(180), 1e-9);
  EXPECT_NEAR(Data().ROT2_Y, Deg(30), 1e-9);
  EXPECT_NEAR(Data().ROT2_Z, -Deg(90), 1e-9);
}

// A point lying on the first one gives no direction, and collinear points have a zero cross
// product. Each case must return 0 before any result is written.
TEST_F(TiltedPlaneTest, DegeneratePointsLeaveTheRecordAsItWas) {
  struct Case {
    const char* name;
    Vec3 p1, p2, p3;
  };
  const Case cases[] = {
      {"P1 on P0", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"P2 on P0", {1, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {"P3 on P0", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
      {"collinear", {1, 0, 0}, {2, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Marks in the results, which must survive the refused call; Points() below replaces just the
    // input points.
    Data().NORM = {0.25, 0.5, 0.75};
    Data().ROT_X = 12.0;
    Points({0, 0, 0}, c.p1, c.p2, c.p3);
    double rx = -1, ry = -1;
    EXPECT_EQ(math.Plane3DFromPoints(rx, ry), 0);
    EXPECT_EQ(Data().NORM.y, 0.5);
    EXPECT_EQ(Data().ROT_X, 12.0);
    EXPECT_EQ(rx, -1);
  }
}

TEST_F(TiltedPlaneTest, EdgeDirectionGivesTheRotationAboutTheNormal) {
  struct Case {
    Vec3 q1;
    double degrees;
  };
  // The angle is signed and measured within the plane. In the last case the height of 1 along the
  // normal drops out, leaving (3, 3) and thus 45 degrees.
  const Case cases[] = {
      {{5, 0, 0}, 0.0}, {{0, 5, 0}, 90.0}, {{0, -5, 0}, -90.0}, {{3, 3, 1}, 45.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    Points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    double rx, ry, rz = 99;
    // Has to come before the rotation, which is measured about the normal found here.
    ASSERT_EQ(math.Plane3DFromPoints(rx, ry), 1);
    Data().Q0 = {0, 0, 0};
    Data().Q1 = c.q1;
    ASSERT_EQ(math.Plane3DRotation(rz), 1);
    EXPECT_NEAR(rz, Deg(c.degrees), 1e-6);
    EXPECT_EQ(Data().ROT_Z, rz);
  }
}

TEST_F(TiltedPlaneTest, EdgeAlongTheNormalHasNoRotation) {
  Points({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  double rx, ry, rz = 7;
  ASSERT_EQ(math.Plane3DFromPoints(rx, ry), 1);
  Data().Q0 = {1, 1, 0};
  // The edge is (0, 0, 4), parallel to the normal. Nothing of it remains in the plane, so the call
  // returns 0 and leaves rz at 7.
  Data().Q1 = {1, 1, 4};
  EXPECT_EQ(math.Plane3DRotation(rz), 0);
  EXPECT_EQ(rz, 7);
}

TEST_F(TiltedPlaneTest, VertexIsTheCornerOfTheTwoEdgesInThePlane) {
  // Plane z = 2; X edge along y = 1, perpendicular edge along x = 3, probed a little off-plane.
  Points({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, {0, 0, 5});
  double rx, ry, rz;
  ASSERT_EQ(math.Plane3DFromPoints(rx, ry), 1);
  // The heights 2.5 and 1.0 are off the plane on purpose; the corner must still come out at z = 2.
  Data().Q0 = {5, 1, 2.5};
  Data().Q1 = {8, 1, 2.5};
  // One point is enough for the second edge, because its direction is perpendicular to the first:
  // through (3, 6) it runs along x = 3 and meets y = 1 at (3, 1).
  Data().Q2 = {3, 6, 1.0};
  ASSERT_EQ(math.Plane3DRotation(rz), 1);
  ASSERT_EQ(math.Plane3DOrigin(), 1);
  EXPECT_NEAR(Data().VERTEX.x, 3.0, 1e-12);
  EXPECT_NEAR(Data().VERTEX.y, 1.0, 1e-12);
  EXPECT_NEAR(Data().VERTEX.z, 2.0, 1e-12);
}

TEST(TiltedPlaneAnglesTest, AnglesFromVectorIsAvailableWithoutTheRecord) {
  // The static function returns its eight angles through references, so no module object or probed
  // points are needed.
  double a[8];
  MATH_Module::AnglesFromVector(1.0, 0.0, 0.0, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  EXPECT_NEAR(a[1], 90.0 * kMachineDegree, 1e-9);  // ROT_Y: Z turned onto X about Y
  EXPECT_NEAR(a[4], 90.0 * kMachineDegree, 1e-9);  // ROT2_Y
  EXPECT_NEAR(a[5], 0.0, 1e-12);                   // ROT2_Z
  EXPECT_DOUBLE_EQ(a[7], -a[1]);
}

}  // namespace
