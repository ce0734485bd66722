// G286 and G296: boring on the face and the side. At the bottom the driven tool stops, a machine
// function prepares the exit, the tool moves off the wall by the exit offset (perpendicular to
// the hole) and leaves parallel to the hole's axis; at the end the cross axis goes back to the
// hole's cross start.
#include <cmath>

#include "core/CNC.h"
#include "cycles/drilling/FrontLateralFrame.h"

namespace {

int32_t Bore(IsoChannel& ch, int32_t number, bool lateral) {
  FrontLateralFrame f(ch, number, lateral);
  if (int32_t r = f.CheckBlock(15, "*****AAK*TDFSF", 4)) return r;
  if (!f.MFunction(4)) return f.Finish();
  if (int32_t r = f.CheckSpindleAndToolAxis()) return r;
  f.xi = f.Value(1);
  f.zi = f.Value(2);
  f.xs = f.Value(3);
  f.zs = f.Value(4);
  f.depth = f.Value(5);
  f.aa = f.Value(6);
  f.incl = f.Value(7);
  f.dwellMs = TruncInt(f.Value(8) * 1000.0);
  double offset = f.Value(9);
  if (f.depth == 0.0) return f.Fail(5, cyc::kBadValue);
  if (!(std::fabs(f.incl) < 90.0)) return f.Fail(7, cyc::kBadValue);
  if (f.dwellMs < 0) return f.Fail(8, cyc::kBadValue);
  f.tool = f.IntValue(10);
  f.corrector = cyc::CycleSteps::CorrectorOr(f.IntValue(11), f.tool);
  if (f.InDiameter(true)) f.depth *= 2.0;
  if (f.InDiameter(false)) offset *= 2.0;
  f.AdjustAngle(&f.incl);
  double& crossStart = lateral ? f.zi : f.xi;
  f.TakeStart(&crossStart, &f.aa);
  if (int32_t r = f.CheckToolAndCorrector(10)) return r;
  f.approach = f.SafetyDistance();
  ch.GetPathRecord()->flags |= cyc::kPathInCycle;
  f.DrawOutline();
  f.MarkPathStart(false);

  if (f.Retract() || f.ChangeToolHere()) return f.Finish();
  f.SelectCorrector(f.corrector);
  f.feed = f.FeedOr(f.Value(12));
  f.speed = f.SpeedOr(f.Value(13));
  f.exitFeed = f.Value(14) <= 0.0 ? ch.GetRapidFeed() : f.Value(14);
  if (f.SafetyPositions(false) || f.SpeedCoolantSpindle(f.Digit(2), f.Digit(3)) ||
      f.PositionOver(f.aa))
    return f.Finish();
  if (!f.HoleMFunction()) return f.Finish();
  const CyclePoint bottom = f.EndPoint();
  if (f.Approach() || f.Cut(f.feed, bottom)) return f.Finish();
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

}  // namespace

int32_t IsoChannel::Cycle_G286_BoringFront() { return Bore(*this, 286, false); }
int32_t IsoChannel::Cycle_G296_BoringLateral() { return Bore(*this, 296, true); }
