/*
 * Adds a null check and a result code to the vec formulas. Projection builds on normalizing, and
 * rejection subtracts the projection from v, so a zero direction fails both and leaves their
 * output unwritten.
 */
#include "core/math/Vec3.h"

#include <cfloat>
#include <cmath>

// NaN also gives 0, since the comparison is false for it.
double SqrtPositive(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }

namespace {

// The value is complete before the write, so out may point at the caller's own input.
template <class T>
int32_t Store(T value, T* out) {
  if (out == nullptr) return MATH_E_NULL;
  *out = value;
  return MATH_OK;
}

}  // namespace

int32_t Vec3Dot(Vec3 a, Vec3 b, double* out) { return Store(vec::Dot(a, b), out); }

int32_t Vec3Cross(Vec3 a, Vec3 b, Vec3* out) { return Store(vec::Cross(a, b), out); }

int32_t Vec3Length(Vec3 v, double* out) { return Store(vec::Length(v), out); }

int32_t Vec3Distance(Vec3 a, Vec3 b, double* out) {
  return Vec3Length({b.x - a.x, b.y - a.y, b.z - a.z}, out);
}

int32_t Vec3Add(Vec3 a, Vec3 b, Vec3* out) { return Store(vec::Plus(a, b), out); }

int32_t Vec3Sub(Vec3 a, Vec3 b, Vec3* out) { return Store(vec::Minus(a, b), out); }

int32_t Vec3Scale(Vec3 v, double s, Vec3* out) { return Store(vec::Times(v, s), out); }

int32_t Vec3Negate(Vec3 v, Vec3* out) { return Vec3Scale(v, -1.0, out); }

int32_t Vec3Normalize(Vec3 v, Vec3* out) {
  if (out == nullptr) return MATH_E_NULL;
  double len = 0.0;
  Vec3Length(v, &len);
  // Squares that underflow also land here: (1e-200, 0, 0) has length 0.
  if (len == 0.0) {
    *out = {DBL_MAX, DBL_MAX, DBL_MAX};
    return MATH_E_NORMALIZE;
  }
  *out = {v.x / len, v.y / len, v.z / len};
  return MATH_OK;
}

int32_t Vec3Project(Vec3 v, Vec3 d, Vec3* out) {
  if (out == nullptr) return MATH_E_NULL;
  Vec3 u;
  if (Vec3Normalize(d, &u) != MATH_OK) return MATH_E_NORMALIZE;
  double along = 0.0;
  Vec3Dot(v, u, &along);
  return Vec3Scale(u, along, out);
}

// With v = (3, 4, 0) and d = (2, 0, 0) the projection is (3, 0, 0), leaving (0, 4, 0).
int32_t Vec3Reject(Vec3 v, Vec3 d, Vec3* out) {
  if (out == nullptr) return MATH_E_NULL;
  Vec3 along;
  if (Vec3Project(v, d, &along) != MATH_OK) return MATH_E_NORMALIZE;
  return Vec3Sub(v, along, out);
}
