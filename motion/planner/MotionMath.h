// Numeric helpers of the block classes. The truncations to fixed numbers of fractional bits are
// part of the motion's definition: the same program always yields bit-identical block records.
#pragma once

#include <cmath>
#include <cstdint>

namespace MotionMath {

// Stands for "no limit" in every minimum search and as the root of a negative number.
constexpr double kNoLimit = 1e20;
constexpr double kTiny = 6.103515625e-5;  // 2^-14

inline bool IsZero(double x) { return std::fabs(x) < 1e-13; }
inline bool IsTiny(double x) { return std::fabs(x) < kTiny; }
inline double Abs(double x) { return std::fabs(x); }
inline double SafeSqrt(double x) { return x >= 0.0 ? std::sqrt(x) : kNoLimit; }
double Root(double x, double n);
double SafeAcos(double x);
double Sin(double radians);
double Cos(double radians);
// Arc tangent of (y, x) in (0, 2*pi], with guards near the axes.
double GuardedAngle(double y, double x);
bool SameByte(uint8_t a, uint8_t b);

// sign(x) * floor(|x| * 2^n) / 2^n and sign(x) * ceil(|x| * 2^n) / 2^n.
inline double TruncBits(double x, int n);
inline double CeilBits(double x, int n);
// x moved half a unit of the n-th decimal away from zero.
inline double NudgeDecimals(double x, int n);
int64_t ToFixed(double x, double scale, bool rounding);
int64_t MulShift(int64_t a, int64_t b, bool isSigned, int s);

bool SetBit(int i, uint32_t& mask);
bool ClearBit(int i, uint32_t& mask);
inline bool TestBit(int i, uint32_t mask) { return i >= 0 && i <= 31 && ((mask >> i) & 1u); }
bool ToggleBit(int i, uint32_t& mask);

// The speed from which a path can change to u over the distance d with the acceleration a.
inline double ReachableSpeed(double u, double a, double d);

// ---- Inline definitions: these run several times per block and per tick. --------------------

namespace detail {

constexpr int kPowers = 64;
constexpr double kWhole = 4503599627370496.0;  // 2^52: every double from here on is an integer

struct PowersOfTwo {
  double Up[kPowers];    // 2^n, exact
  double Down[kPowers];  // 2^-n, exact
  constexpr PowersOfTwo() : Up(), Down() {
    double up = 1.0, down = 1.0;
    for (int n = 0; n < kPowers; ++n, up *= 2.0, down *= 0.5) {
      Up[n] = up;
      Down[n] = down;
    }
  }
};
inline constexpr PowersOfTwo kPowersOfTwo{};

// 0.5 * 10^-n for n = 0..15, the same values as the power function gives.
constexpr int kHalfUnitCount = 16;
inline constexpr double kHalfUnits[kHalfUnitCount] = {0.5 * 1e0,  0.5 * 1e-1,  0.5 * 1e-2,  0.5 * 1e-3,
                                        0.5 * 1e-4, 0.5 * 1e-5,  0.5 * 1e-6,  0.5 * 1e-7,
                                        0.5 * 1e-8, 0.5 * 1e-9,  0.5 * 1e-10, 0.5 * 1e-11,
                                        0.5 * 1e-12, 0.5 * 1e-13, 0.5 * 1e-14, 0.5 * 1e-15};

double TruncBitsAnyN(double x, int n);
double CeilBitsAnyN(double x, int n);
double NudgeDecimalsAnyN(double x, int n);

}  // namespace detail

// |x| * 2^n is exact; below 2^52 the integer conversion truncates it, from 2^52 on x has no bits
// below 2^-n and is its own result (NaN too).
inline double TruncBits(double x, int n) {
  if (n < 0 || n >= detail::kPowers) return detail::TruncBitsAnyN(x, n);
  double y = std::fabs(x) * detail::kPowersOfTwo.Up[n];
  if (!(y < detail::kWhole)) return x;
  double t = static_cast<double>(static_cast<int64_t>(y));
  return std::copysign(t * detail::kPowersOfTwo.Down[n], x);
}

inline double CeilBits(double x, int n) {
  if (n < 0 || n >= detail::kPowers) return detail::CeilBitsAnyN(x, n);
  double y = std::fabs(x) * detail::kPowersOfTwo.Up[n];
  if (!(y < detail::kWhole)) return x;
  double t = static_cast<double>(static_cast<int64_t>(y));
  if (t < y) t += 1.0;
  return std::copysign(t * detail::kPowersOfTwo.Down[n], x);
}

inline double NudgeDecimals(double x, int n) {
  if (n < 0 || n >= detail::kHalfUnitCount)
    return detail::NudgeDecimalsAnyN(x, n);
  return x + std::copysign(detail::kHalfUnits[n], x);
}

inline double ReachableSpeed(double u, double a, double d) {
  double w = TruncBits(u, 24);
  return TruncBits(SafeSqrt(w * w + 2.0 * TruncBits(a, 24) * TruncBits(d, 14)), 24);
}

}  // namespace MotionMath
