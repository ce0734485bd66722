/*
 * Composes rotations and converts them between quaternion and axis-angle form. Scaling and the
 * angle query both pass through the axis-angle conversion, so they accept only unit quaternions.
 * Products and conversions to a quaternion have w >= 0, while the conjugate keeps the given sign
 * of w.
 */
#include "core/math/Quat.h"

#include <cmath>

namespace {

constexpr double kTiny = 1e-6;

// w >= 0: q and -q are the same orientation.
Quat PositiveW(Quat q) { return q.w < 0.0 ? Quat{-q.w, -q.x, -q.y, -q.z} : q; }

}  // namespace

int32_t QuatConjugate(Quat q, Quat* out) {
  if (out == nullptr) return MATH_E_NULL;
  *out = {q.w, -q.x, -q.y, -q.z};
  return MATH_OK;
}

int32_t QuatMultiply(Quat a, Quat b, Quat* out) {
  if (out == nullptr) return MATH_E_NULL;
  *out = PositiveW({a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                    a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                    a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                    a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w});
  return MATH_OK;
}

int32_t QuatIsUnit(Quat q) {
  return std::fabs(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z - 1.0) < kTiny ? 1 : 0;
}

int32_t QuatFromRotationVector(RotationVector r, Quat* out) {
  if (out == nullptr) return MATH_E_NULL;
  // The axis is ignored here, so the zero axis QuatToRotationVector gives for no rotation converts
  // back to identity.
  if (std::fabs(r.s) < kTiny) {
    *out = Quat{};
    return MATH_OK;
  }
  double h = std::sin(r.s / 2.0);
  *out = PositiveW({std::cos(r.s / 2.0), r.x * h, r.y * h, r.z * h});
  return MATH_OK;
}

int32_t QuatToRotationVector(Quat q, RotationVector* out) {
  if (!QuatIsUnit(q)) return MATH_E_NORMALIZE;
  if (out == nullptr) return MATH_E_NULL;
  // The sine of the half angle: w = n = 0.7071 gives 2 * pi/4, a quarter turn.
  double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  if (n <= kTiny) {
    *out = {0.0, 0.0, 0.0, 0.0};
    return MATH_OK;
  }
  *out = {2.0 * std::atan2(n, q.w), q.x / n, q.y / n, q.z / n};
  return MATH_OK;
}

int32_t QuatRotationAngle(Quat q, double* out) {
  if (out == nullptr) return MATH_E_NULL;
  RotationVector r;
  int32_t rc = QuatToRotationVector(q, &r);
  if (rc == MATH_OK) *out = r.s;
  return rc;
}

// A scaled angle past pi returns as the shorter turn: 120 degrees with k = 2 is 240, stored as 120
// about the opposite axis.
int32_t QuatScaleRotation(Quat q, double k, Quat* out) {
  if (out == nullptr) return MATH_E_NULL;
  RotationVector r;
  if (QuatToRotationVector(q, &r) != MATH_OK) return MATH_E_NORMALIZE;
  r.s *= k;
  return QuatFromRotationVector(r, out) == MATH_OK ? MATH_OK : MATH_E_NORMALIZE;
}
