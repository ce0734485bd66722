// G269 tapping on the lathe's axis: Z kept in step with the spindle by an axis coupling, by
// two-axis moves with the spindle as a positioned axis, or by a floating chuck at S x P.
#include <cmath>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/turning/TappingAxes.h"
#include "cycles/turning/TurningCycleEntries.h"
#include "cycles/turning/TurningFrame.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"

namespace {

// Zi Zf Xs Zs P | t | t M4 | Z-M5 | T D S
constexpr const char* kForm = "aaaaaKKaTDS";
constexpr int32_t kCoupled = 0x8;
// The coupled bit is tested first, so it wins when both are set; with neither, the floating chuck
// way runs.
constexpr int32_t kInterpolated = 0x4;
// A missing axis reads as 0, which gives 0 units per turn and so fails HasPositionedSpindle.
double AxisParam(int32_t machineAxis, axp::Number n) {
  return machineAxis < 0 ? 0.0 : axp::Get(machineAxis, n);
}

// The block's values and what the cycle changes on the machine.
struct Tap {
  // g is the direction into the hole, +1 towards higher Z. zr is the retract level, one safety
  // distance outside zi, and zm5 is how far before the target the spindle stop is given.
  double zi = 0, zf = 0, xs = 0, zs = 0, pitch = 0, zm5 = 0, zr = 0, g = 1;
  int32_t dwell = 0, runUp = 0, s = 0, hand = 1;
  ToolGroup tool;
  int32_t kind = 0, slot = 0;
  int32_t spindleAxis = -1, spindleMachine = -1, zMachine = -1;
  // The spindle is given Z's routing while it taps, which is why both values are read before
  // anything changes. u is the spindle's position units per turn.
  double savedSpindleRouting = 0.0, savedZRouting = 0.0, u = 0.0;
  int32_t savedFeedMode = 0;
  bool machine = true, spindleWasRunning = false;
};

// The graphic channel must leave the PLC flags alone, so the request is dropped there.
void Flag(TurningFrame& f, const Tap& t, PlcBit bit, bool on) {
  if (t.machine) f.Machine().SetFlag(bit, on);
}

// Every way out once the block has passed its checks: the feed mode, the spindle (unless it was
// found turning), the coupling slot, the override sources and the spindle's routing given
// back, flag 0.2 off; then the frame's end.
int32_t Ending(TurningFrame& f, const Tap& t) {
  cyc::CycleChannel& ch = f.Channel();
  ch.StopAxis(f.Z());
  ch.StopAxis(f.X());
  ch.SetFeedPerRevolution(t.savedFeedMode);
  if (t.machine) {
    cyc::CycleMachine& m = f.Machine();
    if (!t.spindleWasRunning) {
      m.SpindleStop(t.kind);
      m.ResetSpindle(t.kind, 1);
    }
    // After a finished tap this repeats a release already made before the rapid out; on the other
    // ways out it is the first one.
    tapping::GiveBackAxes(m, t.slot, t.zMachine, t.spindleMachine, t.savedSpindleRouting);
  }
  return f.End();
}

// A way out that leaves the hole untapped: the run stops there instead of going on as if the
// hole were tapped.
int32_t Untapped(TurningFrame& f, const Tap& t) {
  f.Channel().Abort();
  return Ending(f, t);
}

// The spindle needs a channel axis and position units per turn for the coupled and the
// interpolated ways.
bool HasPositionedSpindle(const Tap& t) { return t.spindleMachine >= 0 && t.u != 0.0; }

// false: the cycle has ended (Ending run).
bool TapCoupled(TurningFrame& f, Tap& t, int32_t* result) {
  // Z gets no move command here: once coupled it follows the spindle, so starting, stopping and
  // reversing the spindle feeds, halts and withdraws the tap. The returns use the comma operator
  // to store the result and then answer false.
  cyc::CycleChannel& ch = f.Channel();
  cyc::CycleMachine& m = f.Machine();
  if (!HasPositionedSpindle(t)) return *result = Untapped(f, t), false;
  if (!t.machine) return true;
  // The spindle is brought to a stop before the coupling is made, and it is started only once the
  // coupling has been accepted.
  if (ch.SpindleStop() != 0) return *result = Untapped(f, t), false;
  if (!f.WaitStart()) return *result = Ending(f, t), false;
  m.SetAxisSetting(t.zMachine, axs::OVERRIDE, 0.0);
  m.SetAxisSetting(t.spindleMachine, axs::OVERRIDE, 0.0);
  if (tapping::CoupleToSpindle(m, t.slot, t.zMachine, t.spindleMachine, t.pitch, t.u, t.hand,
                               t.g) == 0 ||
      m.SpindleStart(t.kind, t.hand) != 0)
    return *result = Untapped(f, t), false;
  int32_t z = f.Z();
  // With no commanded move to wait for, the position itself is polled. For zf -20 and zm5 1 the
  // stop is given from -19 on, and a position already past zf counts too.
  if (!tapping::PollUntil(
          ch, m, [&] { return tapping::Near(ch.GetTargetPosition(z), t.zf, t.zm5, t.g); }))
    return *result = Ending(f, t), false;
  if (m.SpindleStop(t.kind) != 0) return *result = Untapped(f, t), false;
  ch.Dwell(t.dwell);
  // The coupling stays on through the reversal, so Z backs out at the same pitch. The next poll
  // therefore looks the other way, with -g.
  if (m.SpindleStart(t.kind, -t.hand) != 0) return *result = Untapped(f, t), false;
  if (!tapping::PollUntil(
          ch, m, [&] { return tapping::Near(ch.GetTargetPosition(z), t.zr, t.zm5, -t.g); }))
    return *result = Ending(f, t), false;
  if (m.SpindleStop(t.kind) != 0) return *result = Untapped(f, t), false;
  return true;
}

bool TapInterpolated(TurningFrame& f, Tap& t, int32_t* result) {
  // The spindle is moved as an axis together with Z, each to an absolute target, so the thread
  // follows from the ratio of the two distances.
  cyc::CycleChannel& ch = f.Channel();
  if (!HasPositionedSpindle(t)) return *result = Untapped(f, t), false;
  if (t.machine && ch.SpindleStop() != 0) return *result = Untapped(f, t), false;
  if (!f.WaitStart()) return *result = Ending(f, t), false;
  int32_t sp = t.spindleAxis, z = f.Z();
  cyc::CycleMachine& m = f.Machine();
  if (t.machine) {
    // The spindle takes Z's channel routing so that one two-axis move can drive both; Ending gives
    // its own routing back.
    m.SetAxisSetting(t.spindleMachine, axs::CHANNEL, t.savedZRouting);
    m.SetAxisSetting(t.zMachine, axs::OVERRIDE, 0.0);
    m.SetAxisSetting(t.spindleMachine, axs::OVERRIDE, 0.0);
    m.ResetSpindle(t.kind, 0);
    Flag(f, t, plcbit::kFeedPerRevActive, false);
  }
  double a31 = AxisParam(t.spindleMachine, axp::RAPID_JOG_RAMP);
  // The spindle first goes to position 0, the origin for the angle below and the target of the way
  // back.
  ch.MoveAxis(sp, AxisParam(t.spindleMachine, axp::RAPID_JOG_SPEED), a31, a31 + 1.0, 0.0);
  if (!f.Wait(sp, 1) || !f.WaitStart()) return *result = Ending(f, t), false;
  double travel = std::fabs(t.zr - t.zf);
  // A travel of 22 with pitch 2 is 11 turns, or 3960 at 360 units per turn. The travel runs from
  // the retract level, so it includes the safety distance.
  double angle = travel * t.u / t.pitch;
  // An angle of 0 would cut nothing and would divide by zero in the feed.
  if (angle == 0.0) return *result = Untapped(f, t), false;
  if (t.hand < 0) angle = -angle;
  double ramp = AxisParam(t.spindleMachine, axp::SLOW_JOG_RAMP);
  double spindleRate = std::fabs(t.s * t.u);
  // This reduces to speed times pitch: S 500 with the numbers above gives 22 * 180000 / 3960 =
  // 1000. Outside channel mode the move takes the combined speed of both axes instead.
  double fz = std::fabs(travel * spindleRate / angle);
  double path = m.IsChannelMode() ? fz : std::sqrt(spindleRate * spindleRate + fz * fz);
  Flag(f, t, plcbit::kFeedPerRevActive, false);
  ch.MoveAxes2(z, sp, path, ramp, t.zf, angle);
  ch.RecordCommandedFeed(fz);
  if (!f.Wait(z, 1) || !f.WaitStart()) return *result = Ending(f, t), false;
  if (t.machine) ch.Dwell(t.dwell);
  if (!f.WaitStart()) return *result = Ending(f, t), false;
  Flag(f, t, plcbit::kFeedPerRevActive, false);
  // The same path speed and ramp with the targets reversed turn the tap back out along its thread.
  ch.MoveAxes2(z, sp, path, ramp, t.zr, 0.0);
  ch.RecordCommandedFeed(fz);
  if (!f.Wait(z, 1)) return *result = Ending(f, t), false;
  return true;
}

bool TapFloating(TurningFrame& f, Tap& t, int32_t* result) {
  cyc::CycleChannel& ch = f.Channel();
  cyc::CycleMachine& m = f.Machine();
  int32_t z = f.Z();
  // Speed and feed are only matched by calculation, for example 500 * 1.5 = 750; nothing locks Z
  // to the spindle, and the floating chuck takes up the difference.
  double fz = std::fabs(t.s * t.pitch);
  double ramp = ch.GetWorkRamp();
  if (t.machine) {
    if (t.spindleMachine >= 0) {
      m.SetAxisSetting(t.spindleMachine, axs::CHANNEL, t.savedZRouting);
      m.SetAxisSetting(t.spindleMachine, axs::OVERRIDE, 0.0);
    }
    m.SetAxisSetting(t.zMachine, axs::OVERRIDE, 0.0);
    // A spindle already commanded the right way is neither started again nor given the run-up
    // dwell.
    t.spindleWasRunning = m.SpindleCommanded(t.hand > 0 ? 1 : -1);
    if (!t.spindleWasRunning) {
      if (m.SpindleStart(t.kind, t.hand) != 0) return *result = Untapped(f, t), false;
      ch.Dwell(t.runUp);
    }
    Flag(f, t, plcbit::kFeedPerRevActive, false);
  }
  // The move is only started here, because the spindle stop may have to fall while Z is still
  // travelling.
  ch.MoveAxis(z, fz, ramp, ramp, t.zf);
  if (t.machine) {
    Flag(f, t, plcbit::kFeedPerRevActive, false);
    if (t.zm5 == 0.0) {
      if (!f.Wait(z, 1)) return *result = Ending(f, t), false;
      if (m.SpindleStop(t.kind) != 0) return *result = Untapped(f, t), false;
    } else {
      // The spindle stop is given zm5 before the bottom, and Z then finishes its travel. For zf
      // -20 and zm5 1.5 that is at -18.5. The test for a Z at rest keeps the poll from waiting
      // forever if that distance is never reached.
      bool ok = tapping::PollUntil(ch, m, [&] {
        return !m.IsAxisMoving(t.zMachine) || std::fabs(t.zf - ch.GetTargetPosition(z)) <= t.zm5;
      });
      if (!ok) return *result = Ending(f, t), false;
      if (m.SpindleStop(t.kind) != 0) return *result = Untapped(f, t), false;
      if (!f.Wait(z, 1)) return *result = Ending(f, t), false;
    }
    ch.Dwell(t.dwell);
  }
  if (!f.WaitStart()) return *result = Ending(f, t), false;
  if (t.machine) {
    if (m.SpindleStart(t.kind, -t.hand) != 0) return *result = Untapped(f, t), false;
    ch.Dwell(t.runUp);
    Flag(f, t, plcbit::kFeedPerRevActive, false);
  }
  ch.MoveAxis(z, fz, ramp, ramp, t.zr);
  if (t.machine) {
    Flag(f, t, plcbit::kFeedPerRevActive, false);
    if (ch.WaitAxisMotionEnd(z, 1) != 0) return *result = Ending(f, t), false;
    if (!t.spindleWasRunning && m.SpindleStop(t.kind) != 0)
      return *result = Untapped(f, t), false;
  }
  return true;
}

}  // namespace

int32_t Cycle_G269_Tapping(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  TurningFrame f(st);
  Tap t;
  // Taken before the cycle switches the mode, so that Ending can restore it.
  t.savedFeedMode = ch.GetFeedPerRevolution();
  f.ReadGeneral();
  if (f.WordCount() != 12) return f.Fail(0, 3);
  if (int32_t k = f.WrongLetter(kForm)) return f.Fail(k, 3);
  if (f.WrongDigit({"1", "123", "12"})) return f.Fail(0, 3);
  if (!f.HasPlaneAxes() || f.HasToolAxis()) return f.Fail(0, 3);
  t.kind = ch.GetKind();
  t.machine = !f.IsGraphic();
  t.spindleAxis = ch.GetSpindleAxis();
  // Any channel axis, 0 included, can be the spindle.
  t.spindleMachine = t.spindleAxis >= 0 ? ch.GetMachineAxis(t.spindleAxis) : -1;
  t.zMachine = ch.GetMachineAxis(f.Z());
  cyc::CycleMachine& m = f.Machine();
  if (t.spindleMachine >= 0)
    t.savedSpindleRouting = TruncInt(m.AxisSetting(t.spindleMachine, axs::CHANNEL));
  if (t.zMachine >= 0) t.savedZRouting = TruncInt(m.AxisSetting(t.zMachine, axs::CHANNEL));
  // Nothing on the machine has been changed yet, so the frame's end is enough and Ending is not
  // needed.
  if (!f.RequestCycleStart()) return f.End();

  t.zi = f.Value(1);
  t.zf = f.Value(2);
  // Equal levels would leave neither a depth nor a direction for g.
  if (t.zi == t.zf) return f.Fail(1, 4);
  t.pitch = f.Value(5);
  // A pitch of 0 would feed at 0, turn the spindle without end or couple by 0.
  if (t.pitch <= 0.0) return f.Fail(5, 4);
  // The word is scaled by 1000 for Dwell, so 0.5 becomes 500.
  t.dwell = static_cast<int32_t>(f.Value(6) * 1000.0);
  if (t.dwell < 0) return f.Fail(6, 4);
  t.runUp = static_cast<int32_t>(f.Value(7) * 1000.0);
  if (t.runUp < 0) return f.Fail(7, 4);
  t.zm5 = f.Value(8);
  if (t.zm5 < 0.0) return f.Fail(8, 4);
  t.xs = f.Value(3);
  t.zs = f.Value(4);
  // T, D and S without a feed word: the group's F is the block's S.
  t.tool = f.ReadGroup(9);
  t.tool.S = t.tool.F;
  t.tool.F = 0.0;
  if (t.tool.D <= 0) t.tool.D = t.tool.T;
  t.g = t.zi > t.zf ? -1.0 : 1.0;
  // Both checks run before the return, so a block without T and D reports the two words together.
  if (t.tool.T < 1) f.Fail(9, 4);
  if (t.tool.D < 1) f.Fail(10, 4);
  if (!t.tool.Usable()) return 4;
  f.AddIncremental({}, {&t.zi, &t.zf});
  // Uses zi after the incremental shift. With zi 0, zf -20 and safety 2, g is -1 and zr is 2.
  t.zr = t.zi - t.g * f.Safety();
  t.hand = f.Digit(3) == 1 ? 1 : -1;
  t.slot = TruncInt(gen::Get(gen::HANDWHEEL_SLOT));
  t.u = AxisParam(t.spindleMachine, axp::DEGREES_PER_REV);
  ch.CountOperation(OP_TAPPING);

  double r = 0.0;
  if (f.IsGraphic()) {
    // The block's corrector is selected only to read the radius for the drawing; the active tool's
    // is put back after the outline. On a machining channel r stays 0.
    ch.SelectCorrector(t.tool.D);
    r = ch.GetRadiusCompensation(f.X());
  }
  // The hole drawn as wide as the tool, and the thread's line apart from its outline.
  const double thread = 0.800000011920929 * r;
  f.MarkCycleStart({{t.zi, 0.0},
                    {t.zf, 0.0},
                    {t.zf, r},
                    {t.zi, r},
                    {t.zi, 0.0},
                    {t.zi, thread, 1, 0.0, 0.0, true},
                    {t.zf, thread}},
                   2.0 * r);
  if (f.IsGraphic()) ch.SelectCorrector(ch.GetActiveTool());
  ch.GetPathRecord()->flags &= static_cast<uint8_t>(~0x80u);

  // The feeds here are already worked out from speed and pitch, so feed per revolution is switched
  // off. From this point the ways out go through Ending, which restores the mode.
  ch.SetFeedPerRevolution(0);
  if (f.SafetyMoves() && !(f.Rapid(f.Z(), t.zs) && f.Rapid(f.X(), t.xs))) return Ending(f, t);
  if (!f.ChangeTool(t.tool, 0, t.xs, t.zs)) return Ending(f, t);
  t.s = f.SpeedOf(t.tool);
  if (!f.ApproachSafety(t.xs, t.zs)) return Ending(f, t);
  if (t.machine && m.GearRangeFor(t.kind, t.s) != 0) return Untapped(f, t);
  if (!f.CoolantAndSpindle(f.Digit(2), 0)) return Ending(f, t);
  ch.SetSpindleSpeed(t.s);
  if (!f.WaitStart()) return Ending(f, t);
  // X reaches the centre line while Z is still at zs, and only then does Z approach the hole.
  if (!f.Rapid(f.X(), t.xs) || !f.Rapid(f.Z(), t.zs) || !f.Rapid(f.X(), 0.0) ||
      !f.Rapid(f.Z(), t.zr))
    return Ending(f, t);
  Flag(f, t, plcbit::kThreadCutting, true);
  Flag(f, t, plcbit::kSpindleMHeld, false);

  int32_t options = ch.GetSpindleOptions();
  int32_t result = 0;
  bool tapped = (options & kCoupled)        ? TapCoupled(f, t, &result)
                : (options & kInterpolated) ? TapInterpolated(f, t, &result)
                                            : TapFloating(f, t, &result);
  if (!tapped) return result;
  // The coupling must be off before Z moves on its own; otherwise the rapid to zs would start with
  // Z still tied to the spindle.
  if (t.machine) tapping::ReleaseCoupling(m, t.slot, t.zMachine, t.spindleMachine);
  f.Rapid(f.Z(), t.zs);
  return Ending(f, t);
}
