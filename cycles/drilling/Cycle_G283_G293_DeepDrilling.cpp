// G283 and G293: deep holes on the face and the side in pecks. After each peck the tool backs
// out by the discharge retract, comes back at rapid to the allowance short of the depth reached,
// and the next peck shrinks by the decrease factor down to the minimum peck.
#include <algorithm>
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/FrontLateralFrame.h"

int32_t Cycle_G283_G293_DeepDrilling(cyc::CycleSteps& st, int32_t number, bool lateral) {
  FrontLateralFrame f(st, number, lateral);
  if (int32_t r = 0; !f.OpenHole(19, "******AAK****TDFSF", 7, r)) return r;
  double peck = f.Value(6);
  double retract = f.Value(10), allowance = f.Value(11), factor = f.Value(12);
  double minimum = f.Value(13);
  if (peck < 0.0) return f.Fail(6, cyc::kBadValue);
  if (int32_t r = f.CheckAngleAndDwell(8, 9)) return r;
  if (retract < 0.0) return f.Fail(10, cyc::kBadValue);
  if (allowance < 0.0) return f.Fail(11, cyc::kBadValue);
  if (factor < 0.0 || factor > 1.0) return f.Fail(12, cyc::kBadValue);
  if (factor == 0.0) factor = 1.0;
  if (factor < 1.0 && minimum <= 0.0) return f.Fail(13, cyc::kBadValue);
  f.ReadToolAndCorrector(14);
  if (peck == 0.0) peck = std::fabs(f.depth);
  if (f.InDiameter(true)) {
    f.depth *= 2.0;
    peck *= 2.0;
    retract *= 2.0;
    allowance *= 2.0;
    minimum *= 2.0;
  }
  if (int32_t r = f.TakeHole(14)) return r;
  f.StartPath(true);

  if (f.ToTool()) return f.Finish();
  f.TakeFeeds(16);
  if (f.OverTheHole(false)) return f.Finish();

  // The pecks: d the depth reached from the hole start, p the next peck.
  const double total = std::fabs(f.depth), sign = f.depth < 0.0 ? -1.0 : 1.0;
  double d = 0.0, p = peck;
  for (;;) {
    d = std::min(d + p, total);
    if (f.Cut(f.feed, f.PointAt(sign * d))) return f.Finish();
    if (d == total) {
      if (!f.IsGraphic()) f.Dwell(f.dwellMs);
      break;
    }
    if (retract == 0.0) continue;
    if (f.RapidCut(f.PointAt(sign * std::max(d - retract, 0.0)))) return f.Finish();
    if (allowance > 0.0 && f.RapidCut(f.PointAt(sign * (d - allowance)))) return f.Finish();
    if (factor > 0.0 && factor < 1.0) p = std::max(p * factor, minimum);
  }
  return f.LeaveAndFinish();
}

