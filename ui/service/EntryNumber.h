// A number typed into the entry dialog of a test screen, as the 32-bit value the PLC takes:
// leading blanks and a sign, then the decimal digits up to the first other character (none
// gives 0); a number beyond the 32-bit range gives its nearest limit.
#pragma once

#include <cstdint>
#include <cstdlib>

inline int32_t EntryNumber(const char* text) {
  const long long v = std::strtoll(text, nullptr, 10);
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}
