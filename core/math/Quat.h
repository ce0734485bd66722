// Orientation quaternions and rotation vectors for the pose segments. The routines that build a
// unit quaternion keep w >= 0, so one orientation has one representation.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"

struct Quat {
  double w = 1.0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// A rotation of s radians about the unit axis (x, y, z).
struct RotationVector {
  double s = 0.0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

int32_t QuatConjugate(Quat q, Quat* out);
int32_t QuatMultiply(Quat a, Quat b, Quat* out);
// 1 when q has unit norm within 1e-6, else 0.
int32_t QuatIsUnit(Quat q);
int32_t QuatFromRotationVector(RotationVector r, Quat* out);
int32_t QuatToRotationVector(Quat q, RotationVector* out);
int32_t QuatRotationAngle(Quat q, double* out);
// The same axis with the angle multiplied by k.
int32_t QuatScaleRotation(Quat q, double k, Quat* out);
