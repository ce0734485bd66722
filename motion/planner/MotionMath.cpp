/*
 * Keeps the less frequent numeric helpers out of line: guarded angles, scaled integers, single
 * mask bits, and the fallbacks the header's inline rounding takes for bit or decimal counts
 * outside its tables. No function here holds state.
 */
#include "motion/planner/MotionMath.h"

#include <cmath>
#include <cstdlib>

#include "core/math/MathPi.h"

namespace MotionMath {

double Root(double x, double n) { return std::pow(x, 1.0 / n); }
double SafeAcos(double x) { return (x >= -1.0 && x <= 1.0) ? std::acos(x) : 0.0; }
double Sin(double radians) { return std::sin(radians); }
double Cos(double radians) { return std::cos(radians); }

double GuardedAngle(double y, double x) {
  double a;
  if (std::fabs(x) < 1e-8) {
    a = (y >= 0.0) ? MATH_PI_2 : 3.0 * MATH_PI_2;
  } else if (std::fabs(y) < 1e-8) {
    a = (x >= 0.0) ? 0.0 : MATH_PI;
  } else {
    a = std::atan2(y, x);
  }
  // Zero becomes a full turn and negative angles move up by one: (y 0, x 1) gives 2*pi, (y -1, x
  // -1) gives 5*pi/4 rather than -3*pi/4.
  return (a <= 0.0) ? a + MATH_2PI : a;
}

bool SameByte(uint8_t a, uint8_t b) { return a == b; }

// Bit counts outside 0..63 never occur in the block classes; they take the plain formulas. A
// value too large to scale has no bits below 2^-n and is its own result.
namespace detail {

double TruncBitsAnyN(double x, int n) {
  double y = std::ldexp(std::fabs(x), n);
  if (std::isinf(y)) return x;
  return std::copysign(std::ldexp(std::floor(y), -n), x);
}

double CeilBitsAnyN(double x, int n) {
  double y = std::ldexp(std::fabs(x), n);
  if (std::isinf(y)) return x;
  return std::copysign(std::ldexp(std::ceil(y), -n), x);
}

double NudgeDecimalsAnyN(double x, int n) {
  return x + std::copysign(0.5 * std::pow(10.0, -n), x);
}

}  // namespace detail

int64_t ToFixed(double x, double scale, bool rounding) {
  double v = x * scale;
  return static_cast<int64_t>(rounding ? std::round(v) : std::trunc(v));
}

int64_t MulShift(int64_t a, int64_t b, bool isSigned, int s) {
  // The unsigned form multiplies magnitudes, so the sign of both factors is lost.
  int64_t p = isSigned ? a * b : std::llabs(a) * std::llabs(b);
  return s != 0 ? (p >> s) : p;
}

// Returns the bit's earlier state. An index outside 0..31 also gives false and leaves the mask
// alone, so false does not prove that the bit was set now.
bool SetBit(int i, uint32_t& mask) {
  if (i < 0 || i > 31) return false;
  bool was = (mask >> i) & 1u;
  mask |= 1u << i;
  return was;
}

bool ClearBit(int i, uint32_t& mask) {
  if (i < 0 || i > 31) return false;
  bool was = (mask >> i) & 1u;
  mask &= ~(1u << i);
  return was;
}


bool ToggleBit(int i, uint32_t& mask) {
  if (i < 0 || i > 31) return false;
  bool was = (mask >> i) & 1u;
  mask ^= 1u << i;
  return was;
}

}  // namespace MotionMath
