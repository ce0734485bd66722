// Numeric helpers of the block classes. The truncations to fixed numbers of fractional bits are
// part of the motion's definition: the same program always yields bit-identical block records.
#pragma once

#include <cstdint>

namespace MotionMath {

// Stands for "no limit" in every minimum search and as the root of a negative number.
constexpr double kNoLimit = 1e20;
constexpr double kTiny = 6.103515625e-5;  // 2^-14

bool IsZero(double x);
bool IsTiny(double x);
double Abs(double x);
double SafeSqrt(double x);
double Root(double x, double n);
double SafeAcos(double x);
double Sin(double radians);
double Cos(double radians);
// Arc tangent of (y, x) in (0, 2*pi], with guards near the axes.
double GuardedAngle(double y, double x);
bool SameByte(uint8_t a, uint8_t b);

double TruncBits(double x, int n);
double CeilBits(double x, int n);
double NudgeDecimals(double x, int n);
int64_t ToFixed(double x, double scale, bool rounding);
int64_t MulShift(int64_t a, int64_t b, bool isSigned, int s);

bool SetBit(int i, uint32_t& mask);
bool ClearBit(int i, uint32_t& mask);
bool TestBit(int i, uint32_t mask);
bool ToggleBit(int i, uint32_t& mask);

// The speed from which a path can change to u over the distance d with the acceleration a.
double ReachableSpeed(double u, double a, double d);

}  // namespace MotionMath
