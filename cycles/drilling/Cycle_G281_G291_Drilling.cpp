// G281 and G291: a hole drilled with a driven tool into the face (along Z) or the side (along X)
// of a turned part, at a spindle angle, optionally inclined in the plane of X and Z.
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/FrontLateralFrame.h"

namespace {

int32_t Drill(const cyc::CycleSteps& st, int32_t number, bool lateral) {
  FrontLateralFrame f(st, number, lateral);
  if (int32_t r = f.CheckBlock(14, "*****AAKTDFSF", 4)) return r;
  if (!f.MFunction(4)) return f.Finish();
  if (int32_t r = f.CheckSpindleAndToolAxis()) return r;
  f.ReadHole(6);
  if (f.depth == 0.0) return f.Fail(5, cyc::kBadValue);
  if (int32_t r = f.CheckAngleAndDwell(7, 8)) return r;
  f.ReadToolAndCorrector(9);
  if (f.InDiameter(true)) f.depth *= 2.0;
  if (int32_t r = f.TakeHole(9)) return r;
  f.StartPath(true);

  if (f.ToTool()) return f.Finish();
  f.TakeFeeds(11);
  if (f.OverTheHole(false) || f.Cut(f.feed, f.EndPoint())) return f.Finish();
  if (!f.IsGraphic()) f.Dwell(f.dwellMs);
  return f.LeaveAndFinish();
}

}  // namespace

int32_t Cycle_G281_DrillingFront(cyc::CycleSteps& st) {
  return Drill(st, 281, false);
}
int32_t Cycle_G291_DrillingLateral(cyc::CycleSteps& st) {
  return Drill(st, 291, true);
}
