// Number conversions of the real-time cycle. Values come from parameters, drives and PLC
// programs, so every conversion to an integer is defined for any double: the cycle never
// traps and never relies on undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/CncTypes.h"
#include "core/ParamValue.h"
#include "core/params/ParamSource.h"

// Truncated toward zero and limited to the i32 range; NaN gives 0.
inline int32_t SaturateInt(double v) { return TruncToInt32(v); }

// The low 32 bits of the integer part, as a 32-bit counter word keeps a count that outgrows
// it; NaN and infinities give 0.
inline int32_t LowWord(double v) {
  if (!std::isfinite(v)) return 0;
  double t = std::fmod(std::trunc(v), 4294967296.0);
  if (t < 0.0) t += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(t));
}

inline int32_t SaturatingAdd(int32_t a, int32_t b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

// Milliseconds from one reading of the time base to a later one; the readings wrap after
// 2^32 ms and their difference wraps with them.
inline int32_t ElapsedMs(int32_t from, int32_t to) {
  return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

// Parameters in force, as integers, from the store the caller holds.
inline int32_t AppliedGeneralInt(ParamSource& store, int32_t number) {
  return SaturateInt(store.GetAppliedParam(PAR_GENERAL, 0, number));
}

inline int32_t AppliedAxisInt(ParamSource& store, int32_t axis, int32_t number) {
  return SaturateInt(store.GetAppliedParam(PAR_AXIS, axis, number));
}

// Machine axes 0-7.
inline bool IsAxis(int32_t axis) { return axis >= 0 && axis < CNC_AXES; }
