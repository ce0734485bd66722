// G285 and G295: reaming on the face and the side is drilling with its own G number: the block
// becomes a G281 or G291 block with the same option digits, and the modal repetition goes to
// the drilling cycle.
#include <cstdio>
#include <cstdlib>

#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"

int32_t Cycle_G285_G295_Reaming(cyc::CycleSteps& s, int32_t own, bool lateral) {
  const int32_t drilling = lateral ? 291 : 281;
  cyc::CycleChannel& ch = s.Channel();
  if (s.CheckDigit(1, {1}) || s.CheckDigit(2, {1, 2, 3}) || s.CheckDigit(3, {1, 2, 3}) ||
      s.CheckDigit(4, {1, 2}))
    return cyc::kFormatError;
  // Written as text and read back, so that the drilling cycle reads exactly these digits.
  char text[32];
  std::snprintf(text, sizeof text, "%d.1%d%d%d", drilling, s.Digit(2), s.Digit(3), s.Digit(4));
  ch.GetBlockWords()[0].value = std::strtod(text, nullptr);
  if (ch.GetActiveCycle() == own) ch.SetActiveCycle(drilling);
  return Cycle_G281_G291_Drilling(s, drilling, lateral);
}
