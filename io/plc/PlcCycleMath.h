// Parameter reads, time and integer arithmetic shared by the PLC cycle's files. Every
// conversion is defined for any value: parameters and temporaries come from files and PLC
// programs, and the cycle must never trap.
#pragma once

#include <cstdint>

#include "core/CNC.h"
#include "core/RealTimeConvert.h"
#include "core/params/AxisParams.h"

namespace plc {

// Time stamps are the low 32 bits of the time base; differences wrap with them.
inline uint32_t NowMs() { return static_cast<uint32_t>(g_CNC.GetTimeMs()); }
inline int64_t SinceMs(uint32_t from, uint32_t now) { return static_cast<int64_t>(now - from); }

// Results of 64-bit arithmetic stored into 32-bit words, limited to their range.
inline int32_t Narrow(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

inline int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// Axes 0-7, the per-axis records.
inline bool IsRecordAxis(int64_t axis) { return axis >= 0 && axis < 8; }

}  // namespace plc
