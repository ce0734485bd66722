// G281 and G291: a hole drilled with a driven tool into the face (along Z) or the side (along X)
// of a turned part, at a spindle angle, optionally inclined in the plane of X and Z.
#include <cmath>

#include "cycles/drilling/FrontLateralFrame.h"

namespace {

int32_t Drill(IsoChannel& ch, int32_t number, bool lateral) {
  FrontLateralFrame f(ch, number, lateral);
  if (int32_t r = f.CheckBlock(14, "*****AAKTDFSF", 4)) return r;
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
  if (f.depth == 0.0) return f.Fail(5, cyc::kBadValue);
  if (!(std::fabs(f.incl) < 90.0)) return f.Fail(7, cyc::kBadValue);
  if (f.dwellMs < 0) return f.Fail(8, cyc::kBadValue);
  f.tool = f.IntValue(9);
  f.corrector = cyc::CycleSteps::CorrectorOr(f.IntValue(10), f.tool);
  if (f.InDiameter(true)) f.depth *= 2.0;
  f.AdjustAngle(&f.incl);
  f.TakeStart(lateral ? &f.zi : &f.xi, &f.aa);
  if (int32_t r = f.CheckToolAndCorrector(9)) return r;
  f.approach = f.SafetyDistance();
  ch.GetPathRecord()->flags |= cyc::kPathInCycle;
  f.DrawOutline();
  f.MarkPathStart(false);

  if (f.Retract() || f.ChangeToolHere()) return f.Finish();
  f.SelectCorrector(f.corrector);
  f.feed = f.FeedOr(f.Value(11));
  f.speed = f.SpeedOr(f.Value(12));
  f.exitFeed = f.Value(13) <= 0.0 ? ch.GetRapidFeed() : f.Value(13);
  if (f.SafetyPositions(false) || f.SpeedCoolantSpindle(f.Digit(2), f.Digit(3)) ||
      f.PositionOver(f.aa))
    return f.Finish();
  if (!f.HoleMFunction()) return f.Finish();
  if (f.Approach() || f.Cut(f.feed, f.EndPoint())) return f.Finish();
  if (!f.IsGraphic()) f.Dwell(f.dwellMs);
  if (f.Cut(f.exitFeed, f.ApproachPoint()) || f.ToDrillSafety()) return f.Finish();
  return f.Finish();
}

}  // namespace

int32_t IsoChannel::Cycle_G281_DrillingFront() { return Drill(*this, 281, false); }
int32_t IsoChannel::Cycle_G291_DrillingLateral() { return Drill(*this, 291, true); }
