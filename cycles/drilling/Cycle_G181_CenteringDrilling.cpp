// G181: centering and drilling, one hole in a single pass.
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/ModalCycleFrame.h"

int32_t Cycle_G181_CenteringDrilling(cyc::CycleSteps& st, int32_t shortForm) {
  IsoChannel& ch = st.Channel();
  ModalCycleFrame f(st, 181);
  if (int32_t r = f.CheckCount({11})) return r;
  if (int32_t r = f.CheckLetters("*****KTDFS")) return r;
  if (f.CheckDigit(1, {1}) || f.CheckDigit(2, {1, 2, 3}) || f.CheckDigit(3, {1, 2, 3}))
    return cyc::kFormatError;
  if (f.SkipsOwnBlock(f.Digit(4))) return cyc::kDone;
  ch.CountOperation(OP_DRILLING);
  if (int32_t r = f.CheckAxes()) return r;
  int32_t dwell = 0;
  if (!f.ReadDwell(6, &dwell)) return cyc::kBadValue;
  if (int32_t r = f.ReadToolAndCorrector(7)) return r;
  if (f.StartHole(shortForm, 9, f.Digit(2), f.Digit(3)) || f.FeedToBottom()) return f.Finish();
  f.Dwell(dwell);
  f.Rapid(f.ToolAxis(), f.zs);
  return f.Finish();
}
