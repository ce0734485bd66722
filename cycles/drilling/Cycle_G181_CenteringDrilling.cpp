// G181: centering and drilling, one hole in a single pass.
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/ModalCycleFrame.h"

int32_t Cycle_G181_CenteringDrilling(cyc::CycleSteps& st, int32_t shortForm) {
  ModalCycleFrame f(st, 181);
  if (int32_t r = 0; !f.OpenHole({11}, "*****KTDFS", {{1}, {1, 2, 3}, {1, 2, 3}}, OP_DRILLING, r))
    return r;
  int32_t dwell = 0;
  if (!f.ReadDwell(6, &dwell)) return cyc::kBadValue;
  if (int32_t r = f.ReadToolAndCorrector(7)) return r;
  // The word checks above return their code directly; from here on every way out runs Finish(). A
  // stop in the approach or the feed skips both the dwell and the retract to zs.
  if (f.StartHole(shortForm, 9, f.Digit(2), f.Digit(3)) || f.FeedToBottom()) return f.Finish();
  f.Dwell(dwell);
  f.Rapid(f.ToolAxis(), f.zs);
  return f.Finish();
}
