// G289 and G299: a flat milled on the circumference of a turned part. Each cut turns the spindle
// axis through the arc of the flat while the axes module's levelling move holds X on the
// straight line of the cross-section; passes step along Z and cuts go deeper by dX.
// G289 works from the face (the tool parallel to the part's axis, one radius outside the
// surface); G299 from the side, cutting with the tool's end face, kept one radius inside the
// ends of the flat.
#include <algorithm>
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/FrontLateralFrame.h"

namespace {

constexpr double kSinglePi = 3.1415927410125732;

struct Levelling {
  FrontLateralFrame& f;
  bool side;
  double xf = 0.0, zf = 0.0, ac = 0.0, dx = 0.0, dz = 0.0;
  double radius = 0.0, startX = 0.0, approachX = 0.0, zLength = 0.0, sz = 1.0, w = 1.0;
  int32_t error = 0, result = cyc::kDone;
  bool ended = false;

  cyc::CycleChannel& Ch() const { return f.Channel(); }
  int32_t MachineSpindle() const { return Ch().GetMachineAxis(f.spindle); }

  // The end: axes stopped, the levelling move stopped, flags and display value; a fault found
  // after the first moves is reported once the machine is left in order.
  int32_t End() {
    if (ended) return result;
    ended = true;
    cyc::CycleChannel& ch = Ch();
    for (int32_t a : {f.zAxis, f.xAxis, f.spindle}) ch.StopAxis(a);
    if (!f.IsGraphic()) f.Machine().StopLevellingMove(MachineSpindle());
    f.Finish();
    if (result != cyc::kDone) f.Fail(error, result);
    return result;
  }
  int32_t Refuse(int32_t k, int32_t r) {
    error = k;
    result = r;
    return End();
  }

  // One cut x deeper; STEP_STOPPED ends the call (the result says why).
  int32_t Cut(double x) {
    cyc::CycleChannel& ch = Ch();
    const double h = std::acos(std::fabs((f.xi - x) / f.xi)) * 180.0 / kSinglePi;
    if (side) {
      const double e = std::fabs(radius * std::tan(cyc::CycleRadians(h)));
      if (f.Work2(f.xAxis, f.spindle, f.feed, f.xi + e, ac + w * h)) return cyc::STEP_STOPPED;
    } else if (f.Rapid2(f.xAxis, f.spindle, startX, ac + w * h)) {
      return cyc::STEP_STOPPED;
    }
    w = -w;
    const double line = startX * std::cos(cyc::CycleRadians(h));
    const double chord = 2.0 * std::sqrt(startX * startX - line * line);
    if (!(chord > 0.0)) {
      Refuse(8, cyc::kBadValue);
      return cyc::STEP_STOPPED;
    }
    const double spindleFeed = 2.0 * std::fabs(h) * f.feed / chord;
    const double mx = ch.ProgramToMachinePosition(f.xAxis, line);
    const double mc = ch.ProgramToMachinePosition(f.spindle, ac);
    const double m0 = ch.ProgramToMachinePosition(f.xAxis, 0.0);
    if (!f.IsGraphic()) {
      if (!side && ch.WaitSpindleAtSpeed(ch.GetProgrammedFeed()) != 0) {
        ch.Abort();
        End();
        return cyc::STEP_STOPPED;
      }
      if (f.Machine().StartLevellingMove(MachineSpindle(), ch.GetMachineAxis(f.xAxis), mx, mc, m0,
                                         side ? radius : 0.0) == 0) {
        Refuse(0, cyc::kFormatError);
        return cyc::STEP_STOPPED;
      }
    }
    const double ramp = ch.GetWorkRamp();
    ch.MoveAxis(f.spindle, spindleFeed, ramp, ramp, ac + w * h);
    ch.SetCurrentFeed(f.feed);
    if (f.WaitAxes({f.xAxis, f.spindle}, 1)) {
      End();
      return cyc::STEP_STOPPED;
    }
    if (!f.IsGraphic()) f.Machine().StopLevellingMove(MachineSpindle());
    return cyc::STEP_OK;
  }

  int32_t Pass() {
    const double range = f.xi - xf;
    for (double x = 0.0; x < range;) {
      x = std::min(x + dx, range);
      if (Cut(x)) return cyc::STEP_STOPPED;
    }
    return cyc::STEP_OK;
  }
  // Between passes: X out to Xs, the spindle back to the middle of the flat.
  int32_t NextPass(double z) {
    if (f.Rapid(f.xAxis, f.xs) || f.Rapid(f.spindle, ac)) return cyc::STEP_STOPPED;
    if (f.Rapid(f.zAxis, f.zi + sz * z) || f.Rapid(f.xAxis, approachX)) return cyc::STEP_STOPPED;
    return cyc::STEP_OK;
  }
};

}  // namespace

int32_t Cycle_G289_G299_Levelling(cyc::CycleSteps& st, int32_t number, bool side) {
  cyc::CycleChannel& ch = st.Channel();
  FrontLateralFrame f(st, number, side);
  Levelling l{f, side};
  if (int32_t r = f.CheckBlock(14, "******A**TDFS", 3)) return r;
  if (!f.MFunction(4)) return l.End();
  if (int32_t r = f.CheckSpindleAndToolAxis()) return r;
  f.xi = f.Value(1);
  l.xf = f.Value(2);
  f.zi = f.Value(3);
  l.zf = f.Value(4);
  f.xs = f.Value(5);
  f.zs = f.Value(6);
  l.ac = f.Value(7);
  l.dx = f.Value(8);
  l.dz = f.Value(9);
  if (f.xi <= l.xf || l.xf <= 0.0) return f.Fail(2, cyc::kBadValue);
  if (f.zi == l.zf) return f.Fail(4, cyc::kBadValue);
  if (l.dx <= 0.0) return f.Fail(8, cyc::kBadValue);
  if (l.dz < 0.0) return f.Fail(9, cyc::kBadValue);
  f.ReadToolAndCorrector(10);
  f.AdjustAngle(&l.ac);
  l.sz = l.zf < f.zi ? -1.0 : 1.0;
  // G91 and a repetition: G289 takes only the spindle angle from the axes, G299 the Z start too.
  double zStart = side ? f.zi : 0.0;
  f.TakeStart(&zStart, &l.ac);
  if (side) f.zi = zStart;
  if (int32_t r = f.CheckToolAndCorrector(10)) return r;
  f.StartPath(false);

  // Retract as the side cycles do, for both.
  if (!(f.gen88 & 256) && (f.Rapid(f.xAxis, f.xs) || (!f.repeat && f.Rapid(f.zAxis, f.zs))))
    return l.End();
  if (f.ChangeToolHere()) return l.End();
  f.SelectCorrector(f.corrector);
  f.feed = f.FeedOr(f.Value(12));
  f.speed = f.SpeedOr(f.Value(13));
  if (f.SafetyPositions(false)) return l.End();
  l.radius = std::fabs(ch.GetRadiusCompensation(f.zAxis));
  if (l.radius == 0.0) return l.Refuse(10, cyc::kBadValue);
  if (side) {
    if (std::fabs(l.zf - f.zi) < 2.0 * l.radius) return l.Refuse(10, cyc::kBadValue);
    f.zi += l.sz * l.radius;
    l.zf -= l.sz * l.radius;
    l.startX = f.xi;
  } else {
    l.startX = f.xi + l.radius;
  }
  l.approachX = l.startX + f.approach;
  if (side) l.approachX = f.xi + f.approach;
  l.zLength = std::fabs(l.zf - f.zi);
  if (l.dz == 0.0) l.dz = 0.8 * l.radius;
  if (f.SpeedCoolantSpindle(f.Digit(2), f.Digit(3)) || f.PositionOver(l.ac) ||
      f.Rapid(f.zAxis, f.zi) || (side && f.Rapid(f.xAxis, l.approachX)))
    return l.End();

  double z = 0.0;
  if (side) {
    for (;;) {
      if (l.Pass()) return l.End();
      if (z == l.zLength) break;
      z = std::min(z + l.dz, l.zLength);
      if (l.NextPass(z)) return l.End();
    }
  } else {
    for (;;) {
      z = std::min(z + l.dz, l.zLength);
      if (f.Rapid(f.zAxis, f.zi + l.sz * z) || f.Rapid(f.xAxis, l.approachX)) return l.End();
      if (l.Pass()) return l.End();
      if (z == l.zLength) break;
      if (f.Rapid(f.xAxis, f.xs) || f.Rapid(f.spindle, l.ac)) return l.End();
    }
  }
  if (f.Rapid(f.xAxis, f.xs)) return l.End();
  return l.End();
}

