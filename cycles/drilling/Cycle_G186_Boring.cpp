// G186: boring with a single-point bar: spindle stopped and oriented at the bottom, the bar
// moved off the wall before it is withdrawn.
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/ModalCycleFrame.h"

namespace {

// Oriented spindle stop (1) and its release (2); a refusal is a stop.
bool Orient(ModalCycleFrame& f, int32_t m) {
  if (f.Machine().MFunction(f.Kind(), m) == 0) return true;
  f.Channel().Abort();
  return false;
}

}  // namespace

int32_t Cycle_G186_Boring(cyc::CycleSteps& st, int32_t shortForm, double feed) {
  cyc::CycleChannel& ch = st.Channel();
  ModalCycleFrame f(st, 186);
  if (int32_t r = 0;
      !f.OpenHole({12}, "*****K*TDFS", {{1}, {1, 2}, {1, 2, 3}, {1, 2, 3}}, OP_BORING, r))
    return r;
  int32_t dwell = 0;
  if (!f.ReadDwell(6, &dwell)) return cyc::kBadValue;
  double shift = f.Value(7);
  if (int32_t r = f.ReadToolAndCorrector(8)) return r;
  if (f.StartHole(shortForm, 10, f.Digit(3), f.Digit(4)) || f.FeedToBottom()) return f.Finish();
  const int32_t z = f.ToolAxis(), a1 = f.PlaneAxis1(), a2 = f.PlaneAxis2();
  bool machine = !f.IsGraphic();
  if (machine) {
    f.Dwell(dwell);
    if (ch.SpindleStop() != 0) return f.Abort();
    if (f.Hold()) return f.Finish();
    if (shift != 0.0 && !Orient(f, 1)) return f.Finish();
  }
  int32_t stop = f.Digit(2) == 1 ? f.Rapid(a1, f.xc + shift) : f.Rapid(a2, f.yc + shift);
  if (stop) return f.Finish();
  if (feed == 0.0 ? f.Rapid(z, f.zs) : f.Work(z, feed, f.zs)) return f.Finish();
  if (machine && shift != 0.0 && !Orient(f, 2)) return f.Finish();
  if (f.Rapid2(a1, a2, f.xc, f.yc)) return f.Finish();
  if (shortForm == 1 && cyc::SpindleDirectionOfDigit(f.Digit(3)) != 0 && f.Spindle(f.Digit(3)))
    return f.Finish();
  return f.Finish();
}
