// Small number helpers that the axes, the channels and the CNC kernel share: one definition each,
// so the real-time laws and the commands that check their arguments agree to the last bit.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

// The position of x within a period, with the sign of x: |x| up to one whole period comes back
// as it is (a full turn reads as the period, not 0), beyond it the remainder of whole periods.
// A period of 0 gives 0. Past 2^31 periods the exact remainder stands in for the count, whose
// product with the period would no longer be exact.
inline double SignedRemainder(double x, double period) {
  if (period == 0.0) return 0.0;
  const double sign = x < 0.0 ? -1.0 : 1.0;
  const double a = std::fabs(x);
  if (a <= period) return sign * a;
  const double turns = std::trunc(a / period);
  if (!(turns <= 2147483647.0)) return sign * std::fmod(a, period);
  return sign * (a - turns * period);
}

// True when every value is a finite number: the laws refuse arguments that give no result.
inline bool AllFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// -1, 0 or +1.
inline double Sign(double v) { return v < 0.0 ? -1.0 : (v > 0.0 ? 1.0 : 0.0); }

// A stored double read as a 32-bit integer, toward zero; out of range or not a number gives 0.
inline int32_t TruncToInt32OrZero(double v) {
  return (v > -2147483648.0 && v < 2147483648.0) ? static_cast<int32_t>(v) : 0;
}
