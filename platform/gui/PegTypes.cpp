#include "platform/gui/PegTypes.h"

#include <algorithm>

PegRect PegRect::operator&(const PegRect& r) const {
  return PegRect(std::max(wLeft, r.wLeft), std::max(wTop, r.wTop), std::min(wRight, r.wRight),
                 std::min(wBottom, r.wBottom));
}

PegRect PegRect::operator|(const PegRect& r) const {
  if (IsEmpty()) return r;
  if (r.IsEmpty()) return *this;
  return PegRect(std::min(wLeft, r.wLeft), std::min(wTop, r.wTop), std::max(wRight, r.wRight),
                 std::max(wBottom, r.wBottom));
}

void AsciiToUnicode(PEGCHAR* dst, const char* src) {
  while (*src) *dst++ = PEGCHAR(static_cast<unsigned char>(*src++));
  *dst = 0;
}

void UnicodeToAscii(char* dst, const PEGCHAR* src) {
  while (*src) *dst++ = char(*src++ & 0xFF);
  *dst = 0;
}
