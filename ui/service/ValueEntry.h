// The value entry of the test screens: a number typed into the text entry dialog, as the 32-bit
// value the PLC takes. GUI thread.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/gui/gui.h"

// Leading blanks and a sign, then the decimal digits up to the first other character (none
// gives 0); a number beyond the 32-bit range gives its nearest limit.
inline int32_t EntryNumber(const char* text) {
  const long long v = std::strtoll(text, nullptr, 10);
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// Runs the entry dialog titled `title` over `screen`, starting with `shown`; keeps at most
// maxLength - 1 characters of the entry. True, with the entry in `value`, when it was confirmed;
// Esc leaves `value` as it was.
bool AskValue(PegThing* screen, PegThing* owner, int32_t title, int32_t maxLength, int32_t shown, int32_t& value);
