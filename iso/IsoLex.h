// Number scanning of the ISO language: decimal only (no hexadecimal, no "inf" or "nan").
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace isolex {

// A zero byte of a program file stands in a stored line as this byte, which no line may hold:
// the compiler refuses the line (a zero would end the line's text there and hide its rest).
constexpr char kZeroByteMark = '\x7f';

// The zero bytes among the first n characters of a line (krn::ReadLine gives n) become
// kZeroByteMark.
inline void MarkZeroBytes(char* s, size_t n) {
  for (char* z; n > 0 && (z = static_cast<char*>(std::memchr(s, 0, n))) != nullptr;) {
    *z = kZeroByteMark;
    n -= static_cast<size_t>(z + 1 - s);
    s = z + 1;
  }
}

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Upper-cases the letters a-z of n characters in place (other bytes stay), eight at a time.
inline void UpperCase(char* s, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, s + i, 8);
    uint64_t low = x & ~kHigh;
    // Bit 7 of a byte of `from` is set from 'a' on, of `past` from beyond 'z'.
    uint64_t from = low + (0x80 - 'a') * kOnes;
    uint64_t past = low + (0x80 - 'z' - 1) * kOnes;
    uint64_t letters = from & ~past & ~x & kHigh;
    x -= letters >> 2;
    std::memcpy(s + i, &x, 8);
  }
  for (; i < n; ++i)
    if (s[i] >= 'a' && s[i] <= 'z') s[i] = static_cast<char>(s[i] - 'a' + 'A');
}

// A decimal floating-point number at s: optional sign, digits, optional fraction, optional
// exponent. Returns the end of the number, or null when s does not start one. The value is
// rounded as strtod rounds it.
inline const char* ScanDecimal(const char* s, double* out) {
  const char* p = s;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  const char* unsigned0 = p;
  uint64_t mantissa = 0;
  int32_t count = 0, fraction = 0;
  for (; IsDigit(*p); ++p, ++count) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  if (*p == '.') {
    ++p;
    for (; IsDigit(*p); ++p, ++count, ++fraction)
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  }
  if (count == 0) return nullptr;
  bool exponent = false;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (IsDigit(*e)) {
      while (IsDigit(*e)) ++e;
      p = e;
      exponent = true;
    }
  }
  // Up to 15 digits and no exponent: the digits and the power of ten are exact doubles, so one
  // division rounds correctly.
  static constexpr double kTens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  double v = 0.0;
  if (!exponent && count <= 15) {
    v = static_cast<double>(mantissa);
    if (fraction > 0) v /= kTens[fraction];
  } else if (std::from_chars(unsigned0, p, v).ec != std::errc()) {
    // Beyond the range of a double: strtod's infinity or zero.
    std::string copy(s, p);
    *out = std::strtod(copy.c_str(), nullptr);
    return p;
  }
  *out = negative ? -v : v;
  return p;
}

// ScanDecimal's numbers of the short form (optional sign, at most 15 digits with an optional
// fraction), read up to the first other character, which is not looked at as an exponent: the
// value ScanDecimal gives the same characters on their own. Null for a longer number and for
// characters with no digit, which the general reading judges.
inline const char* ScanShortDecimal(const char* s, double* out) {
  const char* p = s;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint64_t mantissa = 0;
  int32_t count = 0, fraction = 0;
  for (; IsDigit(*p) && count <= 15; ++p, ++count)
    mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  if (*p == '.') {
    ++p;
    for (; IsDigit(*p) && count <= 15; ++p, ++count, ++fraction)
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  }
  if (count > 15 || count == 0) return nullptr;
  static constexpr double kTens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  double v = static_cast<double>(mantissa);
  if (fraction > 0) v /= kTens[fraction];
  *out = negative ? -v : v;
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
