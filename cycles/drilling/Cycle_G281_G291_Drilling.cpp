// G281 and G291: a hole drilled with a driven tool into the face (along Z) or the side (along X)
// of a turned part, at a spindle angle, optionally inclined in the plane of X and Z.
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/FrontLateralFrame.h"

int32_t Cycle_G281_G291_Drilling(cyc::CycleSteps& st, int32_t number, bool lateral) {
  FrontLateralFrame f(st, number, lateral);
  if (int32_t r = 0; !f.OpenHole(14, "*****AAKTDFSF", 6, r)) return r;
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

