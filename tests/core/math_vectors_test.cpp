// Vectors and orientation quaternions of the MATH module.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/math/Quat.h"
#include "core/math/Vec3.h"
#include "tests/core/math_checks.h"

namespace {

void ExpectQuat(Quat q, double w, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(q.w, w, tol);
  EXPECT_NEAR(q.x, x, tol);
  EXPECT_NEAR(q.y, y, tol);
  EXPECT_NEAR(q.z, z, tol);
}

TEST(MathVec3Test, Arithmetic) {
  Vec3 v;
  double s = 0;
  ASSERT_EQ(Vec3Cross({1, 0, 0}, {0, 1, 0}, &v), MATH_OK);
  ExpectVec(v, 0, 0, 1);
  Vec3Cross({1, 2, 3}, {4, 5, 6}, &v);
  ExpectVec(v, -3, 6, -3);
  Vec3Dot({1, 2, 3}, {4, -5, 6}, &s);
  EXPECT_EQ(s, 12);
  Vec3Length({3, 4, 12}, &s);
  EXPECT_EQ(s, 13);
  Vec3Distance({1, 1, 1}, {4, 5, 1}, &s);
  EXPECT_EQ(s, 5);
  Vec3Add({1, 2, 3}, {1, 1, 1}, &v);
  ExpectVec(v, 2, 3, 4);
  Vec3Sub({1, 2, 3}, {1, 1, 1}, &v);
  ExpectVec(v, 0, 1, 2);
  Vec3Scale({1, -2, 3}, 2, &v);
  ExpectVec(v, 2, -4, 6);
  Vec3Negate({0, 0, 1}, &v);
  EXPECT_TRUE(std::signbit(v.x));  // negated zeros stay negative zeros
  EXPECT_EQ(v.z, -1);
  EXPECT_EQ(SqrtPositive(9), 3);
  EXPECT_EQ(SqrtPositive(0), 0);
  EXPECT_EQ(SqrtPositive(-4), 0);
}

TEST(MathVec3Test, NormalizeProjectAndRejectRefuseAZeroVector) {
  Vec3 v;
  ASSERT_EQ(Vec3Normalize({0, 3, 4}, &v), MATH_OK);
  ExpectVec(v, 0, 0.6, 0.8);
  EXPECT_EQ(Vec3Normalize({0, 0, 0}, &v), MATH_E_NORMALIZE);
  EXPECT_EQ(v.x, DBL_MAX);
  EXPECT_EQ(v.y, DBL_MAX);
  EXPECT_EQ(v.z, DBL_MAX);

  ASSERT_EQ(Vec3Project({3, 4, 5}, {0, 0, 2}, &v), MATH_OK);
  ExpectVec(v, 0, 0, 5);
  ASSERT_EQ(Vec3Reject({3, 4, 5}, {0, 0, 2}, &v), MATH_OK);
  ExpectVec(v, 3, 4, 0);
  EXPECT_EQ(Vec3Project({3, 4, 5}, {0, 0, 0}, &v), MATH_E_NORMALIZE);
  EXPECT_EQ(Vec3Reject({3, 4, 5}, {0, 0, 0}, &v), MATH_E_NORMALIZE);
}

TEST(MathVec3Test, NullOutIsRefused) {
  EXPECT_EQ(Vec3Dot({}, {}, nullptr), MATH_E_NULL);
  EXPECT_EQ(Vec3Cross({}, {}, nullptr), MATH_E_NULL);
  EXPECT_EQ(Vec3Normalize({1, 0, 0}, nullptr), MATH_E_NULL);
  EXPECT_EQ(Vec3Reject({1, 0, 0}, {0, 1, 0}, nullptr), MATH_E_NULL);
  EXPECT_EQ(QuatMultiply({}, {}, nullptr), MATH_E_NULL);
  EXPECT_EQ(QuatToRotationVector({}, nullptr), MATH_E_NULL);
  EXPECT_EQ(QuatRotationAngle({}, nullptr), MATH_E_NULL);
}

TEST(MathQuatTest, HamiltonProductKeepsWNonNegative) {
  Quat q;
  QuatMultiply({0, 1, 0, 0}, {0, 0, 1, 0}, &q);  // i j = k
  ExpectQuat(q, 0, 0, 0, 1);
  QuatMultiply({0, 0, 1, 0}, {0, 1, 0, 0}, &q);  // j i = -k
  ExpectQuat(q, 0, 0, 0, -1);
  QuatMultiply({0, 0, 0, 1}, {0, 0, 0, 1}, &q);  // k k = -1, turned to +1
  ExpectQuat(q, 1, 0, 0, 0);
  const double h = std::sqrt(0.5);
  QuatMultiply({h, 0, 0, h}, {0, 0, 0, 1}, &q);  // 90 + 180 degrees about Z: w < 0 negated
  ExpectQuat(q, h, 0, 0, -h);
  QuatConjugate({1, 2, 3, 4}, &q);
  ExpectQuat(q, 1, -2, -3, -4);
}

TEST(MathQuatTest, RotationVectorsRoundTrip) {
  const double h = std::sqrt(0.5);
  Quat q;
  ASSERT_EQ(QuatFromRotationVector({kPi / 2, 0, 0, 1}, &q), MATH_OK);
  ExpectQuat(q, h, 0, 0, h);
  QuatFromRotationVector({3 * kPi / 2, 0, 0, 1}, &q);  // w would be negative: same orientation
  ExpectQuat(q, h, 0, 0, -h);
  QuatFromRotationVector({1e-7, 1, 0, 0}, &q);
  ExpectQuat(q, 1, 0, 0, 0);

  RotationVector r;
  QuatFromRotationVector({1.2, 1.0 / 3, 2.0 / 3, 2.0 / 3}, &q);
  ASSERT_EQ(QuatToRotationVector(q, &r), MATH_OK);
  EXPECT_NEAR(r.s, 1.2, 1e-12);
  ExpectVec({r.x, r.y, r.z}, 1.0 / 3, 2.0 / 3, 2.0 / 3);
  ASSERT_EQ(QuatToRotationVector({1, 0, 0, 0}, &r), MATH_OK);
  EXPECT_EQ(r.s, 0);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(QuatToRotationVector({2, 0, 0, 0}, &r), MATH_E_NORMALIZE);

  double angle = 0;
  ASSERT_EQ(QuatRotationAngle(q, &angle), MATH_OK);
  EXPECT_NEAR(angle, 1.2, 1e-12);
  EXPECT_EQ(QuatRotationAngle({0.5, 0, 0, 0}, &angle), MATH_E_NORMALIZE);
  EXPECT_EQ(QuatIsUnit({1, 0, 0, 1e-4}), 1);
  EXPECT_EQ(QuatIsUnit({1, 0, 0, 1e-2}), 0);
}

TEST(MathQuatTest, ScaleRotationKeepsTheAxis) {
  const double h = std::sqrt(0.5);
  Quat q;
  ASSERT_EQ(QuatScaleRotation({h, h, 0, 0}, 0.5, &q), MATH_OK);  // 90 -> 45 degrees about X
  ExpectQuat(q, std::cos(kPi / 8), std::sin(kPi / 8), 0, 0);
  ASSERT_EQ(QuatScaleRotation({1, 0, 0, 0}, 5, &q), MATH_OK);
  ExpectQuat(q, 1, 0, 0, 0);
  EXPECT_EQ(QuatScaleRotation({3, 0, 0, 0}, 2, &q), MATH_E_NORMALIZE);
}

}  // namespace
