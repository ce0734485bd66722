// G184: tapping, the tool axis kept in step with the spindle by electronic gearing, by a rigid
// two-axis move with the spindle as a positioned axis, or by a compensating chuck.
#include <cmath>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/ModalCycleFrame.h"
#include "cycles/turning/TappingAxes.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"

namespace {

// Bits of the spindle options. Gearing is tested first, so it wins when both bits are set; with
// neither, the chuck method runs.
constexpr int32_t kSpindleGearing = 8;
constexpr int32_t kSpindleRigid = 4;

// What the cycle changes on the machine and gives back on every way out.
struct TapState {
  // s and s2 are the spindle speeds into and out of the hole, and hand is the sense of turning on
  // the way in. za is the height where tapping starts and ends, zm5 a distance before the target
  // at which the spindle may already be stopped, a16 the spindle's degrees per turn. savedFeedMode
  // and savedInterpolator must be read before anything is changed.
  int32_t kind = 0;
  int32_t toolMachine = -1, spindleAxis = -1, spindleMachine = -1;
  int32_t slot = 0;
  int32_t savedFeedMode = 0;
  double savedInterpolator = 0.0;
  double pitch = 0, zm5 = 0, za = 0, a16 = 0;
  int32_t dwell = 0, runUp = 0, s = 0, s2 = 0, hand = 1;
  bool machine = true;
};

// A missing axis reads as 0, which the rigid and geared methods refuse when it reaches them as
// a16.
double AxisParam(int32_t machineAxis, axp::Number n) {
  return machineAxis < 0 ? 0.0 : axp::Get(machineAxis, n);
}

void SetFlag(ModalCycleFrame& f, const TapState& t, PlcBit bit, bool on) {
  if (t.machine) f.Machine().SetFlag(bit, on);
}

// The restorations that end every path: feed mode, spindle stopped, coupling released,
// override sources and the spindle's interpolator back, flag 0.2 off; then the frame's end.
int32_t Finish(ModalCycleFrame& f, const TapState& t) {
  cyc::CycleChannel& ch = f.Channel();
  ch.SetFeedPerRevolution(t.savedFeedMode);
  if (t.machine) {
    // The result is not looked at, so the axes are given back whatever the stop reports. The
    // graphic channel has only its feed mode to restore.
    f.Machine().SpindleStop(t.kind);
    tapping::GiveBackAxes(f.Machine(), t.slot, t.toolMachine, t.spindleMachine,
                          t.savedInterpolator);
  }
  return f.End();
}

// A tapping step that ended the cycle (its end steps have run).
int32_t Stopped(ModalCycleFrame& f, const TapState& t) {
  // Finish() has run once this returns, so a caller that gets STEP_STOPPED must leave without
  // calling it again.
  Finish(f, t);
  return cyc::STEP_STOPPED;
}

// A stop found by the cycle: abort, then the end.
int32_t Aborted(ModalCycleFrame& f, const TapState& t) {
  f.Channel().Abort();
  return Stopped(f, t);
}

// A way out that leaves the hole untapped (no spindle, a refused coupling or sequence): the
// run must stop, not go on to the next block as if the hole were tapped.
int32_t Refuse(ModalCycleFrame& f, const TapState& t) { return Aborted(f, t); }

// The spindle's interpolator and override source shared with the tool axis.
void ShareSpindleSettings(cyc::CycleMachine& m, const TapState& t) {
  if (!t.machine || t.spindleMachine < 0 || t.toolMachine < 0) return;
  // The two settings travel in opposite directions: the spindle takes over the tool axis's
  // channel, the tool axis the spindle's override source. GiveBackAxes() gets the interpolator
  // value saved at the start of the cycle.
  m.SetAxisSetting(t.spindleMachine, axs::CHANNEL, m.AxisSetting(t.toolMachine, axs::CHANNEL));
  m.SetAxisSetting(t.toolMachine, axs::OVERRIDE, m.AxisSetting(t.spindleMachine, axs::OVERRIDE));
}

// The seven records of a tapped hole on the graphic channel.
void DrawTappedHole(ModalCycleFrame& f) {
  if (!f.IsGraphic()) return;
  cyc::CycleChannel& ch = f.Channel();
  int32_t a1 = f.PlaneAxis1(), a2 = f.PlaneAxis2(), z = f.ToolAxis();
  constexpr uint8_t kBit7 = 1u << 7;
  int32_t activeTool = ch.GetActiveTool();
  ch.SelectCorrector(f.corrector);
  PathRecord saved = *ch.GetPathRecord();
  // Read after the corrector is selected, since the diameter comes from its radius.
  double diameter = 2.0 * ch.GetRadiusCompensation(a1);
  PathRecord r = cyc::OutlineOf(saved, false);
  r.end[a1] = f.xc;
  r.end[a2] = f.yc;
  // The lambda works on one shared record: the no-draw bit is set afresh in each call, but bits
  // put into flags stay until a later call clears them. The depth mark set with the fourth record
  // thus lasts to the sixth, while bit 7 is cleared with the fifth.
  auto add = [&](bool noDraw, double zValue, double dia, uint8_t set, uint8_t clear) {
    r.flags2 = static_cast<uint8_t>(noDraw ? (r.flags2 | cyc::kPathNoDraw)
                                           : (r.flags2 & ~cyc::kPathNoDraw));
    r.flags = static_cast<uint8_t>((r.flags | set) & ~clear);
    r.toolDiameter = dia;
    r.end[z] = zValue;
    f.AddOwnRecord(r, {a1, a2, z});
  };
  add(true, f.zi, 0.0, 0, 0);
  r.motionKind = 1;
  r.moveValue = ch.GetProgrammedFeed();
  add(false, f.zf, diameter, 0, 0);
  add(true, f.zi, diameter, 0, 0);
  add(false, f.zf, diameter, cyc::kPathMarkDepth | kBit7, 0);
  add(true, f.zi, diameter, 0, kBit7);
  add(false, f.zf, 0.800000011920929 * diameter, cyc::kPathMarkDepth, kBit7);
  saved.flags = static_cast<uint8_t>(saved.flags & ~kBit7);
  f.AddRestoredRecord(saved);
  ch.SelectCorrector(activeTool);
}

// In and out with a compensating chuck: spindle and tool axis started on their own.
int32_t TapWithChuck(ModalCycleFrame& f, TapState& t) {
  cyc::CycleChannel& ch = f.Channel();
  cyc::CycleMachine& m = f.Machine();
  int32_t z = f.ToolAxis();
  double ramp = ch.GetWorkRamp();
  if (t.machine) {
    ShareSpindleSettings(m, t);
    if (m.SpindleStart(t.kind, t.hand)) return Refuse(f, t);
    // Gives the spindle time to reach its speed before the tool axis enters; the feed below
    // assumes full speed.
    ch.Dwell(t.runUp);
    SetFlag(f, t, plcbit::kFeedPerRevActive, false);
  }
  // Speed times pitch keeps the tap in its own thread: 500 turns with pitch 1.25 give a feed of
  // 625. The chuck takes up what spindle and axis differ by.
  ch.MoveAxis(z, std::fabs(t.s * t.pitch), ramp, ramp, f.zf);
  if (t.machine) {
    SetFlag(f, t, plcbit::kFeedPerRevActive, false);
    if (t.zm5 == 0.0) {
      if (ch.WaitAxisMotionEnd(z, 1)) return Aborted(f, t);
      if (m.SpindleStop(t.kind)) return Refuse(f, t);
    } else {
      // Stops the spindle while the axis still has up to zm5 to go, so that it runs down near the
      // bottom. The test for a standing axis ends the wait if the distance test does not.
      bool ok = tapping::PollUntil(ch, m, [&] {
        return !m.IsAxisMoving(t.toolMachine) || std::fabs(ch.GetTargetPosition(z) - f.zf) <= t.zm5;
      });
      if (!ok) return Stopped(f, t);
      if (m.SpindleStop(t.kind)) return Refuse(f, t);
      if (ch.WaitAxisMotionEnd(z, 1)) return Aborted(f, t);
    }
    ch.Dwell(t.dwell);
  }
  if (f.Hold()) return Stopped(f, t);
  // The speed for the way out is set while the spindle is stopped, before it starts the other way.
  ch.SetSpindleSpeed(t.s2);
  if (f.Hold()) return Stopped(f, t);
  if (t.machine) {
    if (m.SpindleStart(t.kind, -t.hand)) return Refuse(f, t);
    ch.Dwell(t.runUp);
    SetFlag(f, t, plcbit::kFeedPerRevActive, false);
  }
  ch.MoveAxis(z, std::fabs(t.s2 * t.pitch), ramp, ramp, t.za);
  if (t.machine) {
    SetFlag(f, t, plcbit::kFeedPerRevActive, false);
    if (ch.WaitAxisMotionEnd(z, 1)) return Aborted(f, t);
    if (m.SpindleStop(t.kind)) return Refuse(f, t);
  }
  return cyc::STEP_OK;
}

// Rigid tapping: the tool axis and the positioned spindle in one interpolated move each way.
int32_t TapRigid(ModalCycleFrame& f, TapState& t) {
  cyc::CycleChannel& ch = f.Channel();
  int32_t z = f.ToolAxis(), sp = t.spindleAxis;
  // Without a spindle axis or its degrees per turn no angle can be worked out for the move.
  if (t.spindleMachine < 0 || t.a16 == 0.0) return Refuse(f, t);
  cyc::CycleMachine& m = f.Machine();
  if (t.machine) {
    ShareSpindleSettings(m, t);
    if (!m.Flag(plcbit::kSpindlePositionMode) &&
        ch.ApplyTappingAxisParams(t.kind, t.toolMachine, t.spindleMachine) == 0)
      return Aborted(f, t);
    SetFlag(f, t, plcbit::kFeedPerRevActive, false);
  }
  double a29 = AxisParam(t.spindleMachine, axp::RAPID_JOG_SPEED);
  double a31 = AxisParam(t.spindleMachine, axp::RAPID_JOG_RAMP);
  // Brings the spindle to 0 first, because the tapping move below takes an angle counted from
  // there and the way out returns to 0. A speed of 0 in the parameters skips this move.
  if (a29 > 0.0) {
    ch.MoveAxis(sp, a29, a31, a31 + 1.0, 0.0);
    f.UseAxis(sp);
    if (f.WaitAxes({sp}, 1)) return Stopped(f, t);
  }
  double travel = std::fabs(t.za - f.zf);
  // Turns the whole stroke, approach included, into degrees: travel 22, pitch 2 and a16 360 give
  // 3960, or -3960 for the other hand. An angle of 0 has to be refused before the divisions below.
  double angle = travel * t.a16 / t.pitch;
  if (t.hand < 0) angle = -angle;
  if (angle == 0.0) return Refuse(f, t);
  double rin = std::fabs(t.s * t.a16), rout = std::fabs(t.s2 * t.a16);
  // Tool axis feed that makes both axes arrive together: at 500 turns rin is 180000, and 22 *
  // 180000 / 3960 gives 1000, which is speed times pitch.
  double fin = std::fabs(travel * rin / angle), fout = std::fabs(travel * rout / angle);
  // Outside channel mode the feed passed on is the length of both axes' speeds combined: 180000
  // and 1000 give about 180003.
  if (!m.IsChannelMode()) {
    fin = std::sqrt(rin * rin + fin * fin);
    fout = std::sqrt(rout * rout + fout * fout);
  }
  double ramp = AxisParam(t.spindleMachine, axp::SLOW_JOG_RAMP);
  SetFlag(f, t, plcbit::kFeedPerRevActive, false);
  if (t.machine) m.StartToolTimer(t.kind);
  ch.MoveAxes2(z, sp, fin, ramp, f.zf, angle);
  f.UseAxis(sp);
  if (f.WaitAxes({z}, 1)) return Stopped(f, t);
  if (t.machine) ch.Dwell(t.dwell);
  if (f.Hold()) return Stopped(f, t);
  SetFlag(f, t, plcbit::kFeedPerRevActive, false);
  // Returning the spindle to angle 0 unwinds exactly the turns made on the way in, so the tap
  // follows its own thread out.
  ch.MoveAxes2(z, sp, fout, ramp, t.za, 0.0);
  if (ch.WaitAxisMotionEnd(z, 1)) return Aborted(f, t);
  if (t.machine) m.StopToolTimer(t.kind);
  return cyc::STEP_OK;
}

// Electronic gearing: the tool axis follows the spindle's encoder while the spindle runs.
int32_t TapWithGearing(ModalCycleFrame& f, TapState& t) {
  cyc::CycleChannel& ch = f.Channel();
  cyc::CycleMachine& m = f.Machine();
  if (t.spindleMachine < 0 || t.a16 == 0.0) return Refuse(f, t);
  const int32_t z = f.ToolAxis();
  if (t.machine) {
    // The spindle has to stand while the axes are coupled; the tool axis then moves only because
    // the spindle turns, and no move is commanded for it here.
    if (ch.SpindleStop()) return Aborted(f, t);
    if (f.Hold()) return Stopped(f, t);
    if (tapping::CoupleToSpindle(m, t.slot, t.toolMachine, t.spindleMachine, t.pitch, t.a16,
                                 t.hand, f.dir) == 0)
      return Refuse(f, t);
    if (m.SpindleStart(t.kind, t.hand)) return Refuse(f, t);
    // The depth is watched rather than commanded: the spindle is stopped once the tool axis's
    // target position is near zf, with zm5 as the margin.
    if (!tapping::PollUntil(
            ch, m, [&] { return tapping::Near(ch.GetTargetPosition(z), f.zf, t.zm5, f.dir); }))
      return Stopped(f, t);
    if (m.SpindleStop(t.kind)) return Refuse(f, t);
    ch.Dwell(t.dwell);
  }
  ch.SetSpindleSpeed(t.s2);
  if (f.Hold()) return Stopped(f, t);
  if (t.machine) {
    if (m.SpindleStart(t.kind, -t.hand)) return Refuse(f, t);
    // The same watch on the way out, with the direction negated because the axis now travels back
    // to za.
    if (!tapping::PollUntil(
            ch, m, [&] { return tapping::Near(ch.GetTargetPosition(z), t.za, t.zm5, -f.dir); }))
      return Stopped(f, t);
    if (m.SpindleStop(t.kind)) return Refuse(f, t);
  }
  return cyc::STEP_OK;
}

}  // namespace

int32_t Cycle_G184_Tapping(cyc::CycleSteps& st, int32_t shortForm) {
  cyc::CycleChannel& ch = st.Channel();
  ModalCycleFrame f(st, 184);
  if (int32_t r = 0;
      !f.OpenHole({13, 14}, "******K*KTDSS", {{1}, {1, 2}, {1, 2, 3}}, OP_TAPPING, r))
    return r;
  TapState t;
  t.kind = ch.GetKind();
  t.machine = !f.IsGraphic();
  t.savedFeedMode = ch.GetFeedPerRevolution();
  t.toolMachine = ch.GetMachineAxis(f.ToolAxis());
  t.spindleAxis = ch.GetSpindleAxis();
  t.spindleMachine = t.spindleAxis >= 0 ? ch.GetMachineAxis(t.spindleAxis) : -1;
  if (t.spindleMachine >= 0)
    t.savedInterpolator = f.Machine().AxisSetting(t.spindleMachine, axs::CHANNEL);
  t.slot = TruncInt(gen::Get(gen::HANDWHEEL_SLOT));
  t.a16 = AxisParam(t.spindleMachine, axp::DEGREES_PER_REV);
  if (f.Value(5) == f.Value(4)) return f.Fail(5, cyc::kBadValue);
  t.pitch = f.Value(6);
  if (t.pitch <= 0.0) return f.Fail(6, cyc::kBadValue);
  if (!f.ReadDwell(7, &t.dwell)) return cyc::kBadValue;
  t.zm5 = f.Value(8);
  if (t.zm5 < 0.0) return f.Fail(8, cyc::kBadValue);
  if (!f.ReadDwell(9, &t.runUp)) return cyc::kBadValue;
  if (int32_t r = f.ReadToolAndCorrector(10, true)) return r;
  t.s = f.SpeedOr(f.Value(12));
  // The way out has its own speed only if a fourteenth word is present and positive; its fraction
  // is dropped, so 800.9 gives 800. Otherwise the speed of the way in is used.
  t.s2 = f.WordCount() == 14 && f.Value(13) > 0.0 ? TruncInt(f.Value(13)) : t.s;
  t.hand = f.Digit(2) == 1 ? 1 : -1;
  f.PlaceHole(shortForm);
  // Lies outside the hole by the approach distance: zi 0, dir -1 and approach 2 give 2.
  t.za = f.zi - f.dir * f.approach;
  DrawTappedHole(f);
  f.MarkPathStart(false);
  ch.GetPathRecord()->flags &= static_cast<uint8_t>(~(1u << 7));

  // The tapping feeds are speed times pitch, so feed per revolution must be off. From here on
  // every way out has to pass through Finish() to bring the saved mode back.
  ch.SetFeedPerRevolution(0);
  if (f.ChangeTool(f.tool, 0)) return Finish(f, t);
  f.SelectCorrector(f.corrector);
  // Refuse() aborts and runs the end steps; the comma then drops its result and the cycle answers
  // kDone.
  if (t.machine && f.Machine().GearRangeFor(t.kind, t.s)) return Refuse(f, t), cyc::kDone;
  if (f.SpindleSpeed(t.s) || f.Coolant(f.Digit(3))) return Finish(f, t);
  int32_t z = f.ToolAxis();
  // Goes to zs first, then across, and only then down to za, so the plane move is made at zs.
  if (f.Rapid(z, f.zs) || f.Rapid2(f.PlaneAxis1(), f.PlaneAxis2(), f.xc, f.yc) ||
      f.Rapid(z, t.za))
    return Finish(f, t);
  SetFlag(f, t, plcbit::kThreadCutting, true);
  SetFlag(f, t, plcbit::kSpindleMHeld, false);

  int32_t options = ch.GetSpindleOptions();
  int32_t stop = (options & kSpindleGearing) ? TapWithGearing(f, t)
                 : (options & kSpindleRigid) ? TapRigid(f, t)
                                             : TapWithChuck(f, t);
  if (stop) return cyc::kDone;  // the step has run the end
  // The coupling has to go before the retract, or the tool axis would still be tied to the spindle
  // during the rapid to zs.
  if (t.machine) tapping::ReleaseCoupling(f.Machine(), t.slot, t.toolMachine, t.spindleMachine);
  if (f.Hold()) return Finish(f, t);
  f.Rapid(z, f.zs);
  return Finish(f, t);
}
