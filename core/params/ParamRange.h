// The valid range of a parameter the code converts or uses as a period, count, index or
// divisor, and what a value outside it becomes when the files are loaded.
#pragma once

#include <cstdint>

enum class OutOfRange : uint8_t {
  Default,       // the parameter's default
  NearestLimit,  // the limit it passed
};

struct ParamRange {
  int32_t number;
  double min;
  double max;
  OutOfRange below = OutOfRange::Default;
  OutOfRange above = OutOfRange::Default;
  bool nonZero = false;  // a divisor: 0 is out of range too
};
