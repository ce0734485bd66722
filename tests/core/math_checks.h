// Checks shared by the MATH module's tests.
#pragma once

#include <gtest/gtest.h>

#include <numbers>

#include "core/math/Vec3.h"

inline constexpr double kPi = std::numbers::pi;

inline void ExpectVec(Vec3 v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}
