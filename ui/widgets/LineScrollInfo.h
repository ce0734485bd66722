// The scroll bar of a text shown a screen at a time (the ISO editor, the PLC debugger): it only
// shows where the cursor line lies among lines 0..last, one line a step.
#pragma once

#include <cstdint>

#include "platform/gui/PegVScroll.h"

inline PegScrollInfo LineScrollInfo(int32_t lastLine, int32_t line) {
  return PegScrollInfo{.wMin = 0, .wMax = lastLine, .wCurrent = line, .wStep = 1, .wVisible = 1};
}
