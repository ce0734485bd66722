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
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  std::string number;
  if (*p == '+' || *p == '-') number += *p++;
  size_t digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) number += *p++, ++digits;
  if (*p == '.') {
    number += *p++;
    while (std::isdigit(static_cast<unsigned char>(*p))) number += *p++, ++digits;
  }
  if (digits == 0) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (std::isdigit(static_cast<unsigned char>(*e))) {
      number.append(p, e);
      while (std::isdigit(static_cast<unsigned char>(*e))) number += *e++;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}
