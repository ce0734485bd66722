// MATH module: rounding, modulo, circles through points, probed-line angle, plane record.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/CNC.h"
#include "core/MATH_Module.h"

namespace {

// Checks the numeric helpers and simple plane geometry with fixed tables of input and result. The
// functions are static and keep nothing between calls in these tests, apart from the plane record,
// which belongs to a module object. The circle and probed-line functions return 0 with results or
// 1 with the outputs untouched, so callers must look at the return value first. Init_Module is the
// other way round and returns 1 here.
TEST(MathModuleTest, RoundDecimalsRoundsHalfAwayFromZeroWithAtLeastOneDecimal) {
  struct Case {
    double x;
    int decimals;
    double expected;
  };
  // 2.125 and 2.25 are exact in binary, so these are true halves and not values just below. Zero
  // or negative decimals are treated as one, which turns 2.25 into 2.3.
  const Case cases[] = {
      {2.125, 2, 2.13},  {-2.125, 2, -2.13}, {2.25, 0, 2.3},     {2.25, -5, 2.3},
      {-2.25, 0, -2.3},  {1.23456, 4, 1.2346}, {-1.23444, 4, -1.2344}, {0.0, 3, 0.0},
      {7.0, 2, 7.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " to " << c.decimals);
    EXPECT_DOUBLE_EQ(MATH_Module::RoundDecimals(c.x, c.decimals), c.expected);
  }
}

TEST(MathModuleTest, RoundDecimalsKeepsValuesTheScalingCannotHold) {
  // 10^400 overflows: the value comes back as it was instead of NaN.
  EXPECT_DOUBLE_EQ(MATH_Module::RoundDecimals(1.5, 400), 1.5);
  EXPECT_DOUBLE_EQ(MATH_Module::RoundDecimals(-1.5, 400), -1.5);
  EXPECT_TRUE(std::isnan(MATH_Module::RoundDecimals(std::nan(""), 2)));
}

TEST(MathModuleTest, ModuloSignedKeepsTheSignAndThePeriodItself) {
  struct Case {
    double x, period, expected;
  };
  // The value is reduced when it is larger than the period, so 360 stays 360 while 720 becomes 0.
  // The sign follows the input, and a period of 0 returns the value as it is.
  const Case cases[] = {
      {370, 360, 10},   {-370, 360, -10}, {360, 360, 360}, {-360, 360, -360},
      {720, 360, 0},    {10, 360, 10},    {1085, 360, 5},  {123.5, 0, 0},
      {0.75, 0.5, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " mod " << c.period);
    EXPECT_DOUBLE_EQ(MATH_Module::ModuloSigned(c.x, c.period), c.expected);
  }
}

TEST(MathModuleTest, ModuloSignedBeyondAThirtyTwoBitCountOfPeriods) {
  // 1e12 / 360 periods does not fit a 32-bit count; the remainder must still be right.
  EXPECT_DOUBLE_EQ(MATH_Module::ModuloSigned(1e12 + 10, 360), 290.0);
  EXPECT_DOUBLE_EQ(MATH_Module::ModuloSigned(-(1e12 + 10), 360), -290.0);
  EXPECT_TRUE(std::isnan(MATH_Module::ModuloSigned(std::numeric_limits<double>::infinity(), 360)));
}

TEST(MathModuleTest, CircleFrom3PointsFindsTheCircle) {
  struct Case {
    double x1, y1, x2, y2, x3, y3, r, cx, cy;
  };
  const Case cases[] = {
      {0, 10, 10, 0, 0, -10, 10, 0, 0},
      {0, 10, 0, -10, 10, 0, 10, 0, 0},  // same X first: points 1 and 3 swap
      {6, 2, 1, 7, -4, 2, 5, 1, 2},
  };
  for (const Case& c : cases) {
    double r = 0, cx = 0, cy = 0;
    ASSERT_EQ(MATH_Module::CircleFrom3Points(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, r, cx, cy), 0);
    EXPECT_NEAR(r, c.r, 1e-12);
    EXPECT_NEAR(cx, c.cx, 1e-12);
    EXPECT_NEAR(cy, c.cy, 1e-12);
  }
}

TEST(MathModuleTest, CircleFrom3PointsRefusesPointsThatGiveNoCircle) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2, x3, y3;
  };
  const Case cases[] = {
      {"collinear", 0, 0, 1, 1, 2, 2},
      {"all on one vertical", 0, 0, 0, 5, 0, 9},
      {"first two equal", 1, 2, 1, 2, 5, 7},
      {"first and third equal", 1, 2, 5, 7, 1, 2},
      // Rounding leaves a denominator of 1.8e-15 here: a huge bogus circle without the check.
      {"last two equal", -7.313, 6.949, 5.275, -4.899, 5.275, -4.899},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Three different presets show that a refused call writes neither the radius nor the centre.
    double r = -1, cx = -2, cy = -3;
    EXPECT_EQ(MATH_Module::CircleFrom3Points(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, r, cx, cy), 1);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(cx, -2);
    EXPECT_EQ(cy, -3);
  }
}

TEST(MathModuleTest, CalcRotation2DMeasuresTheProbedLineAndTheFoot) {
  struct Case {
    double x1, y1, x2, y2, x3, y3, angle, fx, fy;
  };
  // The first two points give the line and the foot is where the perpendicular from the third
  // meets it. The angle is that of the perpendicular taken as a slope, without a sense: along X it
  // is 0 and vertical gives -90.
  const Case cases[] = {
      {0, 0, 10, 0, 5, 7, -90, 5, 0},
      {0, 0, 0, 10, 4, 6, 0, 0, 6},
      // 45 degrees through the runtime's atan, read in the machine's pi.
      {0, 0, 10, 10, 10, 0, -45.000001252239045, 5, 5},
  };
  for (const Case& c : cases) {
    double angle = 0, fx = 0, fy = 0;
    ASSERT_EQ(MATH_Module::CalcRotation2D(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, angle, fx, fy), 0);
    EXPECT_NEAR(angle, c.angle, 1e-9);
    EXPECT_NEAR(fx, c.fx, 1e-12);
    EXPECT_NEAR(fy, c.fy, 1e-12);
  }
}

TEST(MathModuleTest, CalcRotation2DRefusesCoincidentPointsAndWritesNothing) {
  // One row for each pair that can coincide. With the third point on an end of the line the foot
  // would exist, but the perpendicular has no length and so no angle.
  const double pts[][6] = {{1, 1, 1, 1, 5, 5}, {1, 1, 4, 4, 1, 1}, {1, 1, 4, 4, 4, 4}};
  for (const auto& p : pts) {
    double angle = 7, fx = 8, fy = 9;
    EXPECT_EQ(MATH_Module::CalcRotation2D(p[0], p[1], p[2], p[3], p[4], p[5], angle, fx, fy), 1);
    EXPECT_EQ(angle, 7);
    EXPECT_EQ(fx, 8);
    EXPECT_EQ(fy, 9);
  }
}

TEST(MathModuleTest, RotateAndTranslatePoints) {
  double x = 0, y = 0;
  // Angles are in radians and positive is counter-clockwise, about the origin.
  MATH_Module::RotatePoint2D(2, 0, M_PI / 2, x, y);
  EXPECT_NEAR(x, 0, 1e-15);
  EXPECT_NEAR(y, 2, 1e-15);
  MATH_Module::RotatePoint2D(1, 1, -M_PI / 2, x, y);
  EXPECT_NEAR(x, 1, 1e-15);
  EXPECT_NEAR(y, -1, 1e-15);
  MATH_Module::TranslatePoint2D(1, 2, -3, 0.5, x, y);
  EXPECT_EQ(x, -2);
  EXPECT_EQ(y, 2.5);
}

TEST(MathModuleTest, ModuleStartsWithAZeroedPlaneRecordReachedThroughTheCncObject) {
  MATH_Module math;
  EXPECT_EQ(math.Init_Module(), 1);
  const Plane3DData* plane = math.GetPlane3DData();
  EXPECT_EQ(plane->NORM.z, 0.0);
  EXPECT_EQ(plane->VERTEX.x, 0.0);
  EXPECT_EQ(plane->ROT3_Y, 0.0);
  math.Stop();

  Plane3DData* shared = g_CNC.Math().GetPlane3DData();
  EXPECT_EQ(shared, g_CNC.Math().GetPlane3DData());
  shared->P1 = {1, 2, 3};
  EXPECT_EQ(g_CNC.Math().GetPlane3DData()->P1.y, 2.0);
  // g_CNC outlives this test, so the point is set back to zero for tests that run later.
  shared->P1 = {};
}

}  // namespace
