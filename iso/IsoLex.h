// Number scanning of the ISO language: decimal only (no hexadecimal, no "inf" or "nan").
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace isolex {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// A decimal floating-point number at s: optional sign, digits, optional fraction, optional
// exponent. Returns the end of the number, or null when s does not start one.
inline const char* ScanDecimal(const char* s, double* out) {
  const char* p = s;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (IsDigit(*p)) ++p;
  int32_t count = static_cast<int32_t>(p - digits);
  if (*p == '.') {
    ++p;
    const char* frac = p;
    while (IsDigit(*p)) ++p;
    count += static_cast<int32_t>(p - frac);
  }
  if (count == 0) return nullptr;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (IsDigit(*e)) {
      while (IsDigit(*e)) ++e;
      p = e;
    }
  }
  // strtod on a copy, so that it reads exactly the span found here.
  std::string copy(s, p);
  *out = std::strtod(copy.c_str(), nullptr);
  return p;
}

// A signed decimal integer at s; no digits reads as 0 and consumes nothing. Values beyond the
// 32-bit range are clamped.
inline const char* ScanIndex(const char* s, int64_t* out) {
  const char* p = s;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!IsDigit(*p)) {
    *out = 0;
    return s;
  }
  int64_t v = 0;
  for (; IsDigit(*p); ++p)
    if (v < 10000000000LL) v = v * 10 + (*p - '0');
  if (v > 2147483647LL) v = negative ? 2147483648LL : 2147483647LL;
  *out = negative ? -v : v;
  return p;
}

// A signed decimal integer that must have digits; null when there are none.
inline const char* ScanInteger(const char* s, int64_t* out) {
  const char* end = ScanIndex(s, out);
  return end == s ? nullptr : end;
}

}  // namespace isolex
