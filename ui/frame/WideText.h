// The machine's 8-bit texts (file names, program lines, messages) as the kit's wide text: each
// byte one character. A null text is empty.
#pragma once

#include <string>

inline std::wstring WideText(const char* text) {
  std::wstring out;
  for (const char* c = text; c && *c; ++c) out += wchar_t(static_cast<unsigned char>(*c));
  return out;
}

inline std::wstring WideText(const std::string& text) {
  std::wstring out;
  for (char c : text) out += wchar_t(static_cast<unsigned char>(c));
  return out;
}
