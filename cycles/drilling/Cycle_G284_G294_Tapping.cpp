// G284 and G294: a thread tapped with a driven tool into the face or the side of a turned part.
// Interpolated tapping (axis parameter 75 bit 2 of the driven-tool spindle) moves the spindle as
// a positioned axis in one line with X and Z, so that its angle follows the pitch; open-loop
// tapping starts the spindle, feeds at S x P, stops the spindle a set distance before the bottom
// and comes out with the spindle reversed. Every failure after the checks stops the run: a hole
// half tapped must not let the program go on.
#include <cmath>

#include "core/params/AxisParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/FrontLateralFrame.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"

namespace {

struct Tapping {
  FrontLateralFrame& f;
  int32_t tapSpindle = -1;  // the driven-tool spindle, once known (machine channels only)
  int32_t feedMode = 0;     // G94 / G95 on entry

  cyc::CycleChannel& Ch() const { return f.Channel(); }
  cyc::CycleMachine& M() const { return f.Machine(); }
  bool Machine() const { return !f.IsGraphic(); }

  // The override potentiometers of X, Z and the driven-tool spindle: 0 (always 100 %) for the
  // strokes, or each axis's own from its parameter 0.
  void Overrides(bool own) {
    for (int32_t a : {f.xAxis, f.zAxis, tapSpindle}) {
      if (a < 0) continue;
      int32_t m = Ch().GetMachineAxis(a);
      M().SetAxisSetting(m, axs::OVERRIDE, own ? axp::Get(m, axp::POTENTIOMETER) : 0.0);
    }
  }
  void Flag(PlcBit bit, bool on) {
    if (Machine()) M().SetFlag(bit, on);
  }

  int32_t End() {
    cyc::CycleChannel& ch = Ch();
    for (int32_t a : {f.zAxis, f.xAxis, f.spindle})
      if (a >= 0) ch.StopAxis(a);
    if (Machine() && tapSpindle >= 0) ch.StopAxis(tapSpindle);
    ch.SetFeedPerRevolution(feedMode);
    if (Machine()) {
      M().SpindleStop(ch.GetKind());
      Overrides(true);
      Flag(plcbit::kThreadCutting, false);
    }
    return f.Finish();
  }
  int32_t AbortAndEnd() {
    Ch().Abort();
    return End();
  }
  // A wait for the drill axis alone; a failure has aborted the channel.
  bool WaitDrill() { return Ch().WaitAxisMotionEnd(f.drill, 1) == 0; }
};

}  // namespace

int32_t Cycle_G284_G294_Tapping(cyc::CycleSteps& st, int32_t number, bool lateral) {
  cyc::CycleChannel& ch = st.Channel();
  FrontLateralFrame f(st, number, lateral);
  Tapping t{f};
  t.feedMode = ch.GetFeedPerRevolution();
  if (int32_t r = f.CheckBlock(15, "******K*KAATDS", 4)) return r;
  if (!f.MFunction(4)) return t.End();
  if (int32_t r = f.CheckSpindleAndToolAxis()) return r;
  bool interpolated = false;
  if (t.Machine()) {
    t.tapSpindle = ch.GetSpindleSelect();
    interpolated = TruncInt(axp::Get(ch.GetMachineAxis(t.tapSpindle), axp::FUNCTIONS)) & 2;
  }
  f.xs = f.Value(1);
  f.zs = f.Value(2);
  f.xi = f.Value(3);
  f.zi = f.Value(4);
  f.depth = f.Value(5);
  double pitch = f.Value(6);
  f.dwellMs = TruncInt(f.Value(7) * 1000.0);
  double advance = f.Value(8);
  const int32_t startWaitMs = TruncInt(f.Value(9) * 1000.0);
  f.aa = f.Value(10);
  f.incl = f.Value(11);
  if (f.depth == 0.0) return f.Fail(5, cyc::kBadValue);
  if (pitch <= 0.0) return f.Fail(6, cyc::kBadValue);
  if (f.dwellMs < 0) return f.Fail(7, cyc::kBadValue);
  if (advance < 0.0) return f.Fail(8, cyc::kBadValue);
  if (startWaitMs < 0) return f.Fail(9, cyc::kBadValue);
  if (!(std::fabs(f.incl) < 90.0)) return f.Fail(11, cyc::kBadValue);
  f.ReadToolAndCorrector(12);
  if (f.InDiameter(true)) {
    f.depth *= 2.0;
    pitch *= 2.0;
    advance *= 2.0;
  }
  if (int32_t r = f.TakeHole(12)) return r;
  // A speed of 0 would command the strokes at feed 0.
  f.speed = f.SpeedOr(f.Value(14));
  if (f.speed == 0) return f.Fail(14, cyc::kBadValue);
  f.StartPath(true);
  ch.SetFeedPerRevolution(0);
  CyclePoint approachPoint{f.xi, f.zi};
  const double approachLength = Cycle_InclinedPoint(f.approach, f.incl, f.xi, f.zi, f.depth,
                                                    &approachPoint.x, &approachPoint.z,
                                                    lateral ? 2 : 1);

  // Positioning: the frame's steps with the range change for the speed and no spindle start.
  if (f.ToTool()) return t.End();
  if (t.M().GearRangeFor(ch.GetKind(), f.speed) != 0) return t.AbortAndEnd();
  if (f.SpindleSpeed(f.speed) || f.OverTheHole(true)) return t.End();

  // The stroke in. Option digit 2 is the left hand; 3 has none of its own and taps right-hand.
  const bool leftHand = f.Digit(2) == 2;
  const CyclePoint bottom = f.EndPoint();
  t.Flag(plcbit::kThreadCutting, true);
  t.Flag(plcbit::kSpindleMHeld, false);
  double feed = 0.0, lineFeed = 0.0, ramp = 0.0, theta = 0.0;
  if (interpolated) {
    if (!f.MFunction(7)) return t.End();
    const int32_t sm = ch.GetMachineAxis(t.tapSpindle);
    const double k = t.tapSpindle >= 0 ? axp::Get(sm, axp::DEGREES_PER_REV) : 0.0;
    if (k == 0.0) return t.AbortAndEnd();
    t.Overrides(false);
    const double travel = std::fabs(f.depth) + approachLength;
    theta = travel * k / pitch;
    if (theta == 0.0) return t.AbortAndEnd();
    if (leftHand) theta = -theta;
    const double vs = std::fabs(f.speed * k);
    lineFeed = std::fabs(travel * vs / theta);
    feed = t.M().IsChannelMode() ? lineFeed : std::sqrt(vs * vs + lineFeed * lineFeed);
    ramp = axp::Get(sm, axp::SLOW_JOG_RAMP);
    t.Flag(plcbit::kFeedPerRevActive, false);
    t.M().StartToolTimer(ch.GetKind());
    ch.MoveAxes3(f.xAxis, f.zAxis, t.tapSpindle, feed, ramp, bottom.x, bottom.z, theta);
    ch.SetCurrentFeed(lineFeed);
    if (!t.WaitDrill()) return t.AbortAndEnd();
    if (f.Hold()) return t.End();
  } else {
    feed = std::fabs(f.speed * pitch);
    if (t.Machine()) {
      t.Overrides(false);
      if (t.M().SpindleStart(ch.GetKind(), leftHand ? -1 : 1) != 0) return t.AbortAndEnd();
      ch.Dwell(startWaitMs);
      t.Flag(plcbit::kFeedPerRevActive, false);
    }
    ch.MoveAxes2(f.xAxis, f.zAxis, feed, ch.GetWorkRamp(), bottom.x, bottom.z);
    if (t.Machine()) {
      t.Flag(plcbit::kFeedPerRevActive, false);
      if (advance == 0.0) {
        if (!t.WaitDrill()) return t.AbortAndEnd();
      } else {
        // The spindle stops the advance before the bottom: the holder takes up the overrun.
        const int32_t md = ch.GetMachineAxis(f.drill);
        for (;;) {
          if (!t.M().IsAxisMoving(md)) break;
          if (Cycle_PointDistance(ch.GetTargetPosition(f.xAxis), ch.GetTargetPosition(f.zAxis),
                                  bottom.x, bottom.z) <= advance)
            break;
          ch.ServiceStep();
          if (t.M().EmergencyOrLimit()) {
            ch.Abort();
            break;
          }
          if (ch.IsAbortRequested()) break;
          Sleep(0);
        }
      }
      if (t.M().SpindleStop(ch.GetKind()) != 0) return t.AbortAndEnd();
      if (advance != 0.0 && !t.WaitDrill()) return t.AbortAndEnd();
    }
  }
  if (t.Machine()) ch.Dwell(f.dwellMs);

  // The stroke out.
  if (f.Hold()) return t.End();
  if (interpolated) {
    t.Flag(plcbit::kFeedPerRevActive, false);
    ch.MoveAxes3(f.xAxis, f.zAxis, t.tapSpindle, feed, ramp, approachPoint.x, approachPoint.z,
                 0.0);
    ch.SetCurrentFeed(lineFeed);
    if (!t.WaitDrill()) return t.AbortAndEnd();
    if (f.Hold()) return t.End();
    t.M().StopToolTimer(ch.GetKind());
    if (!f.MFunction(9)) return t.End();
  } else {
    if (t.Machine()) {
      if (t.M().SpindleStart(ch.GetKind(), leftHand ? 1 : -1) != 0) return t.AbortAndEnd();
      ch.Dwell(startWaitMs);
      t.Flag(plcbit::kFeedPerRevActive, false);
    }
    ch.MoveAxes2(f.xAxis, f.zAxis, feed, ch.GetWorkRamp(), approachPoint.x, approachPoint.z);
    if (t.Machine()) {
      t.Flag(plcbit::kFeedPerRevActive, false);
      if (!t.WaitDrill()) return t.End();
      if (t.M().SpindleStop(ch.GetKind()) != 0) return t.AbortAndEnd();
    }
  }

  // Retract with the operator's overrides back.
  if (f.Hold()) return t.End();
  if (t.Machine()) t.Overrides(true);
  if (f.ToDrillSafety()) return t.End();
  return t.End();
}

