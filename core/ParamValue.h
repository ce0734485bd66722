// Conversions shared by the parameter, tool and maintenance files.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Truncation toward zero to a 32-bit integer, as the parameter files and the modules take the
// integer value of a parameter; values beyond the range saturate and NaN gives 0, so a corrupt
// value can never make the conversion undefined.
inline int32_t TruncToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// True when the value is written in integer form: it equals its own 32-bit truncation.
inline bool IsInt32Value(double value) {
  return value >= -2147483648.0 && value <= 2147483647.0 &&
         static_cast<double>(TruncToInt32(value)) == value;
}

// Base-10 integer at the start of a text (leading blanks skipped, 0 when no digits), kept in
// the wider type so that a huge number stays out of every range instead of wrapping into one.
inline long LeadingNumber(const char* text) { return std::strtol(text, nullptr, 10); }

// Base-10 integer value of a text, saturated to 32 bits.
inline int32_t IntegerValue(const char* text) {
  long v = std::strtol(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}
