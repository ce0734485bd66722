// Reading the number an operator typed: the leading decimal number of a text (blanks skipped, an
// optional sign, digits with an optional point and fraction, an optional exponent); reading
// stops at the first character that does not belong to it. No number gives 0.0; hexadecimal,
// "inf" and "nan" are not numbers here.
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>

inline double ReadEnteredNumber(const char* text) {
  if (!text) return 0.0;
  const char* start = text;
  while (*start == ' ' || *start == '\t') ++start;
  // The number is one run of the text: sign, digits, point, digits, then an exponent only when
  // digits follow its letter. It is copied in one piece for strtod, which must not read past it.
  const char* p = start;
  if (*p == '+' || *p == '-') ++p;
  size_t digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p, ++digits;
  }
  if (digits == 0) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (std::isdigit(static_cast<unsigned char>(*e))) {
      while (std::isdigit(static_cast<unsigned char>(*e))) ++e;
      p = e;
    }
  }
  const std::string number(start, p);
  return std::strtod(number.c_str(), nullptr);
}
