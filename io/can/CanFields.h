// Helpers of the CAN module's source files: checked access to the remote records' fields
// through a unit's offsets, the unit's bits of the command and status bytes, the counter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ParamValue.h"
#include "platform/kernel/kernel.h"

namespace can {

// Index k of a field group mapped at offset; -1 when unmapped or outside the record's range.
inline int32_t FieldIndex(int32_t offset, int32_t k, size_t size) {
  if (offset < 0) return -1;
  int64_t i = static_cast<int64_t>(offset) + k;
  return i < static_cast<int64_t>(size) ? static_cast<int32_t>(i) : -1;
}

template <typename T, size_t N, typename V>
void Store(T (&field)[N], int32_t offset, int32_t k, V value) {
  int32_t i = FieldIndex(offset, k, N);
  if (i >= 0) field[i] = static_cast<T>(value);
}

// An output field not mapped or out of range goes out as 0.
template <typename T, size_t N>
T Take(const T (&field)[N], int32_t offset, int32_t k) {
  int32_t i = FieldIndex(offset, k, N);
  return i >= 0 ? field[i] : T{0};
}

// The unit's bits of an 8-bit word, from its encoder offset on (0 when enc is negative).
inline uint8_t UnitBits(uint8_t word, int32_t enc, uint8_t mask) {
  if (enc < 0 || enc > 7) return 0;
  return static_cast<uint8_t>((word >> enc) & mask);
}

// Replaces the unit's bits from its encoder offset on; bits past bit 7 are dropped.
inline void PutUnitBits(uint8_t* word, int32_t enc, uint8_t value, uint8_t mask) {
  if (enc < 0 || enc > 7) return;
  uint8_t m = static_cast<uint8_t>(mask << enc);
  *word = static_cast<uint8_t>((*word & ~m) | ((value << enc) & m));
}

inline uint16_t Word(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

// A parameter's value as an integer, truncated and held to the i32 range (NaN gives 0).
inline int32_t ToInt(double value) { return TruncToInt32(value); }

inline int64_t Counter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

}  // namespace can
