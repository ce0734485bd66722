// Numeric helpers of the block classes: truncations, guarded functions, bit sets, speed law.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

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

// The truncations by the plain formula: scale by 2^n, floor or ceil, scale back.
double FormulaTrunc(double x, int n) {
  return std::copysign(std::ldexp(std::floor(std::ldexp(std::fabs(x), n)), -n), x);
}
double FormulaCeil(double x, int n) {
  return std::copysign(std::ldexp(std::ceil(std::ldexp(std::fabs(x), n)), -n), x);
}

// Edge values of the double format: zeros, denormals, powers of two and their neighbours, the
// thresholds from which a value has no bits below 2^-n, huge values, and values whose low bits
// are all set.
std::vector<double> EdgeValues() {
  std::vector<double> v = {0.0, -0.0, 5e-324, -5e-324, DBL_MIN, DBL_MIN / 3.0, 0.1, 1.0 / 3.0,
                           M_PI, 0.7071067811865476, 1e-13, 6.103515625e-5, 1e20, -1e20,
                           1e300, -1e300, DBL_MAX, -DBL_MAX, 260.566, 0.999999999999};
  for (int e = -1074; e <= 1023; e += 7) {
    double p = std::ldexp(1.0, e);
    for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e308), 3.0 * p})
      v.insert(v.end(), {x, -x});
  }
  for (int n = 0; n <= 63; ++n) {
    double edge = std::ldexp(1.0, 52 - n);
    for (double x : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e308)})
      v.insert(v.end(), {x, -x});
  }
  // Bit patterns spread over the whole finite range.
  uint64_t s = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 4000; ++i) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    double x = std::bit_cast<double>(s);
    if (std::isfinite(x)) v.push_back(x);
  }
  return v;
}

TEST(MotionMath, TruncationsAgreeBitForBitWithThePlainFormula) {
  const std::vector<double> values = EdgeValues();
  for (int n : {0, 1, 2, 14, 20, 22, 24, 28, 30, 31, 52, 53, 63, 64, -3}) {
    for (double x : values) {
      // Where the plain formula's scaling overflows it gives infinity; the rule gives x itself,
      // which has no bits below 2^-n there.
      bool overflows = std::isinf(std::ldexp(std::fabs(x), n));
      double trunc = overflows ? x : FormulaTrunc(x, n);
      double ceil = overflows ? x : FormulaCeil(x, n);
      ASSERT_EQ(std::bit_cast<uint64_t>(TruncBits(x, n)), std::bit_cast<uint64_t>(trunc))
          << "TruncBits(" << x << ", " << n << ")";
      ASSERT_EQ(std::bit_cast<uint64_t>(CeilBits(x, n)), std::bit_cast<uint64_t>(ceil))
          << "CeilBits(" << x << ", " << n << ")";
    }
  }
  for (double special : {HUGE_VAL, -HUGE_VAL}) {
    EXPECT_EQ(TruncBits(special, 24), special);
    EXPECT_EQ(CeilBits(special, 24), special);
  }
  EXPECT_TRUE(std::isnan(TruncBits(NAN, 24)));
  EXPECT_TRUE(std::isnan(CeilBits(NAN, 14)));
}

TEST(MotionMath, NudgeAddsHalfAUnitOfTheDecimalAsThePowerFunctionGivesIt) {
  for (int n = 0; n <= 20; ++n) {
    for (double x : {1.0, -1.0, 0.0, -0.0, 123.456789, -9.87654321e-5}) {
      double expected = x + std::copysign(0.5 * std::pow(10.0, -n), x);
      EXPECT_EQ(std::bit_cast<uint64_t>(NudgeDecimals(x, n)), std::bit_cast<uint64_t>(expected))
          << x << " " << n;
    }
  }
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
