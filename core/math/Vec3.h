// Three-component vectors for the tilted plane, the frames and the pose segments. Arguments by
// value, results through out pointers, an integer code back (MATH_OK or a MATH_E... code).
#pragma once

#include <cmath>
#include <cstdint>

struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// Result codes of the vector, quaternion and pose-segment routines.
enum MathVecResult : int32_t {
  MATH_OK = 0,
  MATH_E_NULL = -1,         // null pointer, or a failed projection in the circle set-up
  MATH_E_NOT_IMPL = -2,
  MATH_E_NORMALIZE = -3,    // zero-length vector, or a quaternion that is not a unit one
  MATH_E_DIV_ZERO = -4,
};

double SqrtPositive(double x);

// Value forms of the routines below, for formulas.
namespace vec {

inline Vec3 Plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

inline Vec3 Minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

inline Vec3 Times(Vec3 v, double s) { return {s * v.x, s * v.y, s * v.z}; }

inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double Length(Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace vec

int32_t Vec3Dot(Vec3 a, Vec3 b, double* out);
int32_t Vec3Cross(Vec3 a, Vec3 b, Vec3* out);
int32_t Vec3Length(Vec3 v, double* out);
int32_t Vec3Distance(Vec3 a, Vec3 b, double* out);
int32_t Vec3Add(Vec3 a, Vec3 b, Vec3* out);
int32_t Vec3Sub(Vec3 a, Vec3 b, Vec3* out);
int32_t Vec3Scale(Vec3 v, double s, Vec3* out);
int32_t Vec3Negate(Vec3 v, Vec3* out);
// A zero vector writes the largest finite double into all three components.
int32_t Vec3Normalize(Vec3 v, Vec3* out);
// Component of v along the unit direction of d, and v without it.
int32_t Vec3Project(Vec3 v, Vec3 d, Vec3* out);
int32_t Vec3Reject(Vec3 v, Vec3 d, Vec3* out);
