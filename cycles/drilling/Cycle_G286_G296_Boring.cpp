// G286 and G296: boring on the face and the side. At the bottom the driven tool stops, a machine
// function prepares the exit, the tool moves off the wall by the exit offset (perpendicular to
// the hole) and leaves parallel to the hole's axis; at the end the cross axis goes back to the
// hole's cross start.
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/FrontLateralFrame.h"

int32_t Cycle_G286_G296_Boring(cyc::CycleSteps& st, int32_t number, bool lateral) {
  cyc::CycleChannel& ch = st.Channel();
  FrontLateralFrame f(st, number, lateral);
  if (int32_t r = 0; !f.OpenHole(15, "*****AAK*TDFSF", 6, r)) return r;
  double offset = f.Value(9);
  if (int32_t r = f.CheckAngleAndDwell(7, 8)) return r;
  f.ReadToolAndCorrector(10);
  if (f.InDiameter(true)) f.depth *= 2.0;
  if (f.InDiameter(false)) offset *= 2.0;
  if (int32_t r = f.TakeHole(10)) return r;
  // The cross start as taken for G91 or a repetition: where the cross axis goes at the end.
  const double crossStart = lateral ? f.zi : f.xi;
  f.StartPath(true);

  if (f.ToTool()) return f.Finish();
  f.TakeFeeds(12);
  const CyclePoint bottom = f.EndPoint();
  if (f.OverTheHole(false) || f.Cut(f.feed, bottom)) return f.Finish();
  const bool machine = !f.IsGraphic();
  if (machine) {
    f.Dwell(f.dwellMs);
    if (ch.SpindleStop() != 0) return f.AbortAndFinish();
    if (f.Hold()) return f.Finish();
    // The exit's machine function: G286 only when it moves off the wall, G296 always.
    if ((lateral || offset != 0.0) && !f.MFunction(lateral ? 8 : 7)) return f.Finish();
  }
  CyclePoint out = f.ApproachPoint();
  if (offset != 0.0) {
    // Perpendicular to the hole's axis: a positive offset points along the cross axis at
    // inclination 0.
    const double side = lateral ? (offset > 0.0 ? f.incl : f.incl + 180.0)
                                : (offset > 0.0 ? f.incl + 90.0 : f.incl - 90.0);
    CyclePoint off = bottom;
    Cycle_PolarPoint(side, std::fabs(offset), bottom.x, bottom.z, &off.x, &off.z, 1);
    Cycle_PolarPoint(side, std::fabs(offset), out.x, out.z, &out.x, &out.z, 1);
    if (f.Cut(f.feed, off)) return f.Finish();
  }
  if (f.Cut(f.exitFeed, out)) return f.Finish();
  if (machine && !lateral && offset != 0.0 && !f.MFunction(2)) return f.Finish();
  if (f.ToDrillSafety() || f.Rapid(f.cross, crossStart)) return f.Finish();
  return f.Finish();
}

