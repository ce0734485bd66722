// Numeric helpers of the block classes: truncations, guarded functions, bit sets, speed law.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/MathPi.h"
#include "motion/planner/MotionMath.h"

using namespace MotionMath;

namespace {

TEST(MotionMath, TruncationGoesTowardZeroAndCeilingAwayFromZero) {
  struct Case {
    double x;
    int bits;
    double trunc, ceil;
  };
  const Case cases[] = {
      {-1.3, 1, -1.0, -1.5}, {1.3, 1, 1.0, 1.5},   {0.75, 1, 0.5, 1.0},
      {2.0, 3, 2.0, 2.0},    {-0.1, 2, 0.0, -0.25}, {1e20, 24, 1e20, 1e20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TruncBits(c.x, c.bits), c.trunc) << c.x;
    EXPECT_EQ(CeilBits(c.x, c.bits), c.ceil) << c.x;
  }
  // Exact powers of two: a value on the grid stays itself.
  EXPECT_EQ(TruncBits(std::ldexp(12345.0, -24), 24), std::ldexp(12345.0, -24));
}

TEST(MotionMath, GuardedFunctionsNeverFail) {
  EXPECT_EQ(SafeSqrt(-1e-30), 1e20);
  EXPECT_EQ(SafeSqrt(9.0), 3.0);
  EXPECT_EQ(SafeAcos(1.0000001), 0.0);
  EXPECT_DOUBLE_EQ(SafeAcos(0.0), std::acos(0.0));
  EXPECT_DOUBLE_EQ(Root(27.0, 3.0), 3.0);
  EXPECT_TRUE(IsZero(9e-14));
  EXPECT_FALSE(IsZero(1e-12));
  EXPECT_TRUE(IsTiny(6e-5));
  EXPECT_FALSE(IsTiny(6.2e-5));
}

TEST(MotionMath, GuardedAngleLiesInZeroToTwoPiWithZeroAsTwoPi) {
  struct Case {
    double y, x, angle;
  };
  const Case cases[] = {
      {1, 0, MATH_PI_2},     {-1, 0, 3 * MATH_PI_2},         {0, -1, MATH_PI},
      {0, 1, MATH_2PI},      {-1, -1, 5.0 * M_PI / 4.0},     {1, 1, M_PI / 4.0},
      {1e-9, 5, MATH_2PI},   {-3, 1e-9, 3 * MATH_PI_2},
  };
  for (const Case& c : cases) EXPECT_NEAR(GuardedAngle(c.y, c.x), c.angle, 1e-6) << c.y << "," << c.x;
}

TEST(MotionMath, NudgeFixedPointAndProducts) {
  EXPECT_DOUBLE_EQ(NudgeDecimals(1.25, 1), 1.3);
  EXPECT_DOUBLE_EQ(NudgeDecimals(-1.25, 1), -1.3);
  EXPECT_DOUBLE_EQ(NudgeDecimals(2.0, 0), 2.5);
  EXPECT_EQ(ToFixed(1.75, 16384.0, false), 28672);
  EXPECT_EQ(ToFixed(-0.00005, 16384.0, true), -1);
  EXPECT_EQ(ToFixed(-0.00005, 16384.0, false), 0);
  EXPECT_EQ(MulShift(-3, 4, true, 0), -12);
  EXPECT_EQ(MulShift(-3, 4, false, 1), 6);
}

TEST(MotionMath, BitSetsReportThePreviousStateAndIgnoreBadBits) {
  uint32_t m = 0;
  EXPECT_FALSE(SetBit(3, m));
  EXPECT_TRUE(SetBit(3, m));
  EXPECT_EQ(m, 8u);
  EXPECT_TRUE(ToggleBit(3, m));
  EXPECT_FALSE(TestBit(3, m));
  EXPECT_FALSE(ClearBit(3, m));
  m = 0xFFFFFFFFu;
  EXPECT_FALSE(TestBit(32, m));
  EXPECT_FALSE(TestBit(-1, m));
  EXPECT_FALSE(SetBit(40, m));
  EXPECT_FALSE(ClearBit(32, m));
  EXPECT_EQ(m, 0xFFFFFFFFu);
}

TEST(MotionMath, ReachableSpeedTruncatesItsOperands) {
  // sqrt(0.1^2 + 2 * 0.01 * 1.5) with the operands and the result on their grids.
  double u = TruncBits(0.1, 24), a = TruncBits(0.01, 24), d = TruncBits(1.5, 14);
  EXPECT_EQ(ReachableSpeed(0.1, 0.01, 1.5), TruncBits(std::sqrt(u * u + 2 * a * d), 24));
  EXPECT_EQ(ReachableSpeed(0.0, -1.0, 1.0), 1e20);
}

}  // namespace
