// G185: reaming, in at the working feed and out at the exit feed with the spindle turning.
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/ModalCycleFrame.h"

int32_t Cycle_G185_Reaming(cyc::CycleSteps& st, int32_t shortForm) {
  ModalCycleFrame f(st, 185);
  if (int32_t r = 0; !f.OpenHole({12}, "*****KFTDFS", {{1}, {1, 2, 3}, {1, 2, 3}}, OP_REAMING, r))
    return r;
  int32_t dwell = 0;
  if (!f.ReadDwell(6, &dwell)) return cyc::kBadValue;
  double exitFeed = f.Value(7);
  if (exitFeed <= 0.0) return f.Fail(7, cyc::kBadValue);
  if (int32_t r = f.ReadToolAndCorrector(8)) return r;
  if (f.StartHole(shortForm, 10, f.Digit(2), f.Digit(3)) || f.FeedToBottom()) return f.Finish();
  const int32_t z = f.ToolAxis();
  f.Dwell(dwell);
  if (f.Work(z, exitFeed, f.zstart - f.dir * f.approach)) return f.Finish();
  f.Rapid(z, f.zs);
  return f.Finish();
}
