// G182: thread milling in radial passes; in each pass the plane axes turn about the thread axis
// through the axes module's thread-milling coupling while the tool axis runs the thread's length.
#include <algorithm>
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "cycles/drilling/ModalCycleFrame.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"

namespace {

// Pi at single precision: it is too large from the seventh decimal on, which lowers the axial feed
// by about three parts in a hundred million.
constexpr double kPi = 3.1415927410125732;
constexpr uint8_t kBit7 = 1u << 7;

// ri, rf, rs and dr come from the block; di, df and ds are the matching diameters of the tool
// centre's path, known once the corrector is selected. A side of 1 deepens the thread outward from
// ri, -1 inward. keptTool and keptSpare hold real settings only while routed is true.
struct Thread {
  double ri = 0, rf = 0, rs = 0, dr = 0, pitch = 0, dx = 0, feed = 0;
  double side = 1, rotation = -1, di = 0, df = 0, ds = 0, taper = 0, axialFeed = 0;
  int32_t law = 1, arcDirection = 1, spare = -1, toolMachine = -1;
  int32_t keptTool = 0, keptSpare = 0;
  bool routed = false, machine = true;
};

int32_t CheckValues(ModalCycleFrame& f, Thread& t) {
  t.ri = f.Value(3), t.rf = f.Value(4), t.rs = f.Value(5), t.dr = f.Value(6);
  t.pitch = f.Value(10), t.dx = f.Value(11);
  if (t.ri <= 0.0) return f.Fail(3, cyc::kBadValue);
  // The end radius may not pass the start radius on the cutting side: ri 10 with rf 9 is accepted
  // for side 1 and refused on word 4 for side -1. Equal radii give a cylinder.
  if (t.rf <= 0.0 || (t.side > 0 ? t.rf > t.ri : t.rf < t.ri)) return f.Fail(4, cyc::kBadValue);
  if (t.rs < 0.0 || (t.side > 0 ? t.rs > t.ri : t.rs < t.ri)) return f.Fail(5, cyc::kBadValue);
  if (t.dr <= 0.0) return f.Fail(6, cyc::kBadValue);
  if (f.Value(9) == f.Value(8)) return f.Fail(9, cyc::kBadValue);
  if (t.pitch <= 0.0) return f.Fail(10, cyc::kBadValue);
  if (t.dx <= 0.0) return f.Fail(11, cyc::kBadValue);
  if (int32_t r = f.ReadToolAndCorrector(12, true)) return r;
  // A plane feed of 0 would command the arcs at feed 0 and divide the axial ramp by it.
  t.feed = f.FeedOr(f.Value(14));
  if (t.feed <= 0.0) return f.Fail(14, cyc::kBadValue);
  return 0;
}

// The three strokes of the thread on the graphic channel.
void DrawThread(ModalCycleFrame& f, const Thread& t) {
  if (!f.IsGraphic()) return;
  cyc::CycleChannel& ch = f.Channel();
  int32_t a1 = f.PlaneAxis1(), a2 = f.PlaneAxis2(), z = f.ToolAxis();
  PathRecord saved = *ch.GetPathRecord();
  PathRecord r = cyc::OutlineOf(saved, false);
  r.end[a1] = f.xc;
  r.end[a2] = f.yc;
  double outer = t.side > 0 ? t.ri + t.dr : t.ri - t.dr;
  const struct {
    uint8_t set;
    double diameter;
  } strokes[] = {{0, 2.0 * ch.GetRadiusCompensation(a1)},
                 {cyc::kPathMarkDepth, 2.0 * t.ri},
                 {static_cast<uint8_t>(cyc::kPathMarkDepth | kBit7), 2.0 * outer}};
  for (const auto& s : strokes) {
    // Bits are only added, so the third stroke still carries the second one's mark. Each stroke is
    // a hidden move to zi followed by a drawn one to zf.
    r.flags = static_cast<uint8_t>(r.flags | s.set);
    r.toolDiameter = s.diameter;
    r.flags2 = static_cast<uint8_t>(r.flags2 | cyc::kPathNoDraw);
    r.end[z] = f.zi;
    f.AddOwnRecord(r, {a1, a2, z});
    r.flags2 = static_cast<uint8_t>(r.flags2 & ~cyc::kPathNoDraw);
    r.motionKind = 1;
    r.moveValue = ch.GetProgrammedFeed();
    r.end[z] = f.zf;
    f.AddOwnRecord(r, {a1, a2, z});
  }
  saved.flags = static_cast<uint8_t>(saved.flags & ~kBit7);
  f.AddRestoredRecord(saved);
}

// The lowest machine axis that is none of the cycle's three: it follows the tool axis's routing.
int32_t SpareAxis(cyc::CycleChannel& ch, const ModalCycleFrame& f) {
  int32_t used[] = {ch.GetMachineAxis(f.PlaneAxis1()), ch.GetMachineAxis(f.PlaneAxis2()),
                    ch.GetMachineAxis(f.ToolAxis())};
  // Three axes at most are taken, so a free one turns up among the first four: 0, 1 and 2 taken
  // give 3, while 0, 2 and 5 give 1.
  for (int32_t m = 0; m < 8; ++m)
    if (m != used[0] && m != used[1] && m != used[2]) return m;
  return -1;
}

// The end of every path once the passes began: coupling stopped, flag 0.2 off, routing back.
int32_t Finish(ModalCycleFrame& f, const Thread& t) {
  if (t.machine) {
    cyc::CycleMachine& m = f.Machine();
    if (t.toolMachine >= 0) m.StopThreadMillingMove(t.toolMachine);
    m.SetFlag(plcbit::kThreadCutting, false);
    // Without this test the kept values, still 0 before the routing, would overwrite the real
    // settings.
    if (t.routed) {
      m.SetAxisSetting(t.toolMachine, axs::CHANNEL, t.keptTool);
      m.SetAxisSetting(t.spare, axs::CHANNEL, t.keptSpare);
    }
  }
  return f.End();
}

// Leaves the thread on a half circle back to the safety radius.
int32_t Exit(ModalCycleFrame& f, const Thread& t, double cx, double cy) {
  cyc::CycleChannel& ch = f.Channel();
  int32_t a1 = f.PlaneAxis1(), a2 = f.PlaneAxis2();
  double x, y;
  if (t.machine) {
    cyc::CycleMachine& m = f.Machine();
    // The coupling is stopped before the command positions are read, since the leaving arc is
    // built from the point where the plane axes were left.
    m.StopThreadMillingMove(t.toolMachine);
    x = ch.MachineToProgramPosition(a1, m.AxisCommandPosition(ch.GetMachineAxis(a1)));
    y = ch.MachineToProgramPosition(a2, m.AxisCommandPosition(ch.GetMachineAxis(a2)));
  } else {
    x = ch.GetAxisPosition(a1);
    y = ch.GetAxisPosition(a2);
    cx = f.xc;
    cy = f.yc;
  }
  double a = std::atan2(y - cy, x - cx);
  // Keeps the tool's angle about the centre and changes only the distance to ds / 2; the arc's
  // centre is the midpoint. With cx 0, the tool at x 9 and ds 12, the arc ends at 6 about 7.5.
  double ex = cx + t.ds / 2.0 * std::cos(a), ey = cy + t.ds / 2.0 * std::sin(a);
  if (!t.machine)
    return f.Arc(a1, a2, t.feed, ex, ey, (x + ex) / 2.0, (y + ey) / 2.0, t.arcDirection);
  // The points are mirrored and rotated already: the arc runs with both switched off.
  const int32_t mirror = ch.GetMirrorMode(), rotation = ch.GetRotationMode();
  ch.SetMirrorOff();
  ch.SetRotationOff();
  // The result is held back so that mirror and rotation return even when the arc was stopped.
  int32_t r = f.Arc(a1, a2, t.feed, ex, ey, (x + ex) / 2.0, (y + ey) / 2.0, t.arcDirection);
  ch.SetMirrorMode(mirror);
  ch.SetRotationMode(rotation);
  return r;
}

// One pass at radial depth d. STEP_STOPPED after a stop (the end not yet run).
int32_t Pass(ModalCycleFrame& f, Thread& t, double d) {
  cyc::CycleChannel& ch = f.Channel();
  int32_t a1 = f.PlaneAxis1(), a2 = f.PlaneAxis2(), z = f.ToolAxis();
  // Radius of the tool centre for this pass: di 14, d 0.5 and side 1 give 7.5; di 26 with side -1
  // gives 12.5.
  double p = t.di / 2.0 + d * t.side;
  double start = f.xc + t.ds / 2.0;
  if (f.Rapid2(a1, a2, start, f.yc) || f.Rapid(z, f.zi - f.dir * f.approach))
    return cyc::STEP_STOPPED;
  if (f.Arc(a1, a2, t.feed, f.xc + p, f.yc, (start + f.xc + p) / 2.0, f.yc, t.arcDirection, z,
            f.zi))
    return cyc::STEP_STOPPED;
  double cx = f.xc, cy = f.yc;
  if (t.machine) {
    int32_t sense = 1;
    // The coupling wants machine coordinates, so the centre goes through mirror, rotation and
    // scale in that order before the conversion. Exit() needs the changed cx and cy too, because
    // it compares them with positions read back from the machine.
    ch.ApplyMirror(a1, &cx, a2, &cy, -1, nullptr, -1, nullptr, -1, nullptr, &sense);
    ch.ApplyRotation(a1, &cx, a2, &cy, -1, nullptr, -1, nullptr, -1, nullptr);
    ch.ApplyAxisScale(a1, &cx);
    ch.ApplyAxisScale(a2, &cy);
    double m1 = ch.ProgramToMachinePosition(a1, cx), m2 = ch.ProgramToMachinePosition(a2, cy);
    if (f.Machine().StartThreadMillingMove(ch.GetMachineAxis(a1), ch.GetMachineAxis(a2),
                                           t.toolMachine, m1, m2, p, t.taper, f.zi - f.zf,
                                           -t.pitch * t.rotation) == 0) {
      // A result of 0 means the coupling did not start. Running the tool axis alone would cut a
      // straight groove instead of a thread, so the run is aborted.
      ch.Abort();
      return cyc::STEP_STOPPED;
    }
    f.Machine().SetFlag(plcbit::kFeedPerRevActive, false);
  }
  double ramp = ch.GetWorkRamp();
  // The ramp shrinks in proportion to the feed: ramp 1000, plane feed 300 and axial feed 15 give
  // 50.
  if (f.Machine().IsChannelMode() && t.machine) ramp = ramp * t.axialFeed / t.feed;
  ch.MoveAxis(z, t.axialFeed, ramp, ramp, f.zf);
  if (f.WaitAxes({z}, 1)) return cyc::STEP_STOPPED;
  ch.RecordCommandedFeed(t.feed);
  if (Exit(f, t, cx, cy)) return cyc::STEP_STOPPED;
  // The next pass opens with a rapid in the plane, so the tool has to be back at zs first.
  return f.Rapid(z, f.zs);
}

}  // namespace

int32_t Cycle_G182_Threading(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  ModalCycleFrame f(st, 182);
  if (int32_t r = f.CheckWords({16}, "**RRRR*****TDFS")) return r;
  if (f.CheckDigit(1, {1}) || f.CheckDigit(2, {1, 2}) || f.CheckDigit(3, {1, 2}) ||
      f.CheckDigit(4, {1, 2, 3}) || f.CheckDigit(5, {1, 2, 3}) || f.CheckDigit(6, {1, 2}))
    return cyc::kFormatError;
  if (f.SkipsOwnBlock(f.Digit(7))) return cyc::kDone;
  ch.CountOperation(OP_THREADING);
  if (int32_t r = f.CheckAxes()) return r;
  Thread t;
  t.side = f.Digit(3) == 1 ? 1.0 : -1.0;
  t.law = f.Digit(2);
  t.machine = !f.IsGraphic();
  // The thread's heights are words 7 to 9; the frame reads the hole from words 1 to 5.
  if (int32_t r = CheckValues(f, t)) return r;
  f.speed = f.SpeedOr(f.Value(15));
  f.PlaceHole(0);
  f.zs = f.Value(7);
  f.zi = f.Value(8);
  f.zf = f.Value(9);
  // CheckValues() has refused equal heights, so the direction is defined. With zi 0 and zf -20 it
  // is -1, and zi - dir * approach lies above the thread's start.
  f.dir = f.zf > f.zi ? 1.0 : -1.0;
  t.rotation = f.Digit(6) == 1 ? -1.0 : 1.0;
  int32_t flagA = 0, flagB = 0;
  double angle = 0.0;
  ch.AdjustAngleToAxisDirections(&flagA, &flagB, &angle);
  if (flagA) t.rotation = -t.rotation;
  // Worked out after the possible flip above, so that arcs and coupling agree: digit 6 at 1, side
  // 1 and no flip give -1, a flip gives 1.
  t.arcDirection = t.rotation * t.side > 0 ? 1 : -1;
  t.toolMachine = ch.GetMachineAxis(f.ToolAxis());
  DrawThread(f, t);
  f.MarkPathStart(false);
  ch.GetPathRecord()->flags &= static_cast<uint8_t>(~kBit7);

  if (f.ChangeTool(f.tool, 0)) return f.End();
  f.SelectCorrector(f.corrector);
  double r = ch.GetRadiusCompensation(f.PlaneAxis1());
  // Can be tested only now that the corrector gives the tool radius. With ri 10 and rs 5 a radius
  // of 3 passes (7 > 5) and 5 fails. The comma runs End() first and returns the result of Fail().
  if (t.side > 0 ? !(t.ri - r > t.rs) : !(t.ri + r < t.rs)) return f.End(), f.Fail(5, 4);
  if (f.Coolant(f.Digit(5)) || f.SpindleSpeed(f.speed) || f.Spindle(f.Digit(4))) return f.End();
  if (f.Rapid(f.ToolAxis(), f.zs) || f.Rapid2(f.PlaneAxis1(), f.PlaneAxis2(), f.xc, f.yc))
    return f.End();

  // Shifts each radius by the tool radius, towards the axis for side 1 and away from it for -1: ri
  // 10 and r 3 give 14 or 26. Negative diameters become 0.
  t.di = std::max(0.0, 2.0 * t.ri - 2.0 * r * t.side);
  t.df = std::max(0.0, 2.0 * t.rf - 2.0 * r * t.side);
  t.ds = std::max(0.0, 2.0 * t.rs - 2.0 * r * t.side);
  t.taper = (t.df - t.di) / 2.0;
  // One pitch along the tool axis for each turn at diameter di: pitch 2, feed 300 and di 14 give
  // about 13.6. A di of 0 would divide by zero. The value is set once and serves every pass.
  t.axialFeed = t.di == 0.0 ? t.feed : t.pitch * t.feed / (kPi * t.di);
  if (t.axialFeed <= 0.0) t.axialFeed = 1.0;
  if (!t.machine) t.axialFeed = t.feed;
  t.spare = SpareAxis(ch, f);
  if (t.spare < 0) return f.End(), f.Fail(0, cyc::kFormatError);
  if (t.machine) {
    cyc::CycleMachine& m = f.Machine();
    // Both settings are read before either is replaced, and routed is set only after the change,
    // so Finish() can put them back. A first plane axis with setting 1 sends the tool and spare
    // axes to 2.
    t.keptTool = TruncInt(m.AxisSetting(t.toolMachine, axs::CHANNEL));
    t.keptSpare = TruncInt(m.AxisSetting(t.spare, axs::CHANNEL));
    int32_t plane = ch.GetMachineAxis(f.PlaneAxis1());
    double routed = TruncInt(m.AxisSetting(plane, axs::CHANNEL)) + 1;
    m.SetAxisSetting(t.toolMachine, axs::CHANNEL, routed);
    m.SetAxisSetting(t.spare, axs::CHANNEL, routed);
    t.routed = true;
    m.SetFlag(plcbit::kSpindleMHeld, false);
    m.SetFlag(plcbit::kThreadCutting, true);
  }
  double d = t.dx;
  for (int32_t n = 1;; ++n) {
    // The clamp assigns dr itself, which lets the exact comparison below end the loop, even if dx
    // alone exceeds dr.
    if (d > t.dr) d = t.dr;
    f.SetProgress(std::fabs(t.dr - d));
    if (Pass(f, t, d)) return Finish(f, t);
    if (d == t.dr) break;
    // Depth after n passes: with dx 0.2, law 2 gives 0.2, 0.283, 0.346, each step smaller than the
    // last, while law 1 gives 0.2, 0.4, 0.6.
    d = t.law == 2 ? std::sqrt(n + 1.0) * t.dx : (n + 1) * t.dx;
  }
  f.Rapid(f.ToolAxis(), f.zs);
  return Finish(f, t);
}
