// Spindle start (M3/M4) and stop (M5), coolant (M7/M8, M9), and the switch of the spindle
// between speed mode and position mode.
#include "core/GenmSupport.h"
#include "core/MATH_Module.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "motion/AxisSettings.h"

using namespace genm;

namespace {

constexpr int32_t kSlotM03 = 3;
constexpr int32_t kSlotM04 = 4;
constexpr int32_t kSlotM05 = 5;
constexpr int32_t kSlotM07 = 7;
constexpr int32_t kSlotM08 = 8;
constexpr int32_t kSlotM09 = 9;

// Limits the tool work time to spindle commands of a running program, leaving out those given
// inside a macro call.
bool InRun(IsoChannel& ch) { return !ch.IsInMacroCall() && ch.IsProgramActive(); }

// The part of the ramp time (given for the maximum speed) that the effective speed needs.
int32_t RampMs(IsoChannel& ch) {
  // With a ramp of 3000 ms, a maximum speed of 6000 and an effective speed of 1500, the wait is
  // 3000 * 1500 / 6000 = 750 ms. A maximum of 0 gives no wait and avoids the division by zero.
  int32_t max = U(U_MAX_SPEED);
  if (max == 0) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(ch.GetSpindleRampTime()) * U(U_EFFECTIVE_SPEED) /
                              max);
}

// The word by which the axes take the spindle's set-point from speed control.
void SetSpeedModeWord(int32_t axis, int32_t on) {
  g_CNC.LockRealTime();
  Plc().SetAxisSetPointEnable(axis, static_cast<uint32_t>(on));
  g_CNC.UnlockRealTime();
}

}  // namespace

// The lock is held through the macro and the ramp wait, so a stop from another thread waits until
// the start has finished.
int32_t GENM_Module::SpindleStart(int32_t channel, int32_t direction) {
  if (channel == CH_GRAPHIC) return 0;
  GenmLockGuard lock(Lock(GENM_LOCK_SPINDLE));
  IsoChannel& ch = Channel(channel);
  if (!Out(0, 4) && !Out(0, 0) && InRun(ch)) StartToolTimer(channel);
  // A due warm-up refuses the start with 2. The warm-up itself and macro calls are exempt, or the
  // warm-up could not turn the spindle.
  if (!g_CNC.IsWarmUpRunning() && !ch.IsInMacroCall() && g_CNC.IsWarmUpDue()) return 2;
  int32_t macro = MacroHandshake(channel, direction == 1 ? kSlotM03 : kSlotM04, nullptr, nullptr);
  if (macro == GENM_MACRO_ERROR) return 2;
  if (macro == GENM_MACRO_DONE) return 0;
  return SpindleStartBuiltin(ch, direction);
}

int32_t GENM_Module::SpindleStartBuiltin(IsoChannel& ch, int32_t direction) {
  // Flag 2.4 is set by ResetSpindle in position mode, so the spindle must return to speed mode
  // before it can start.
  if (IsToolUnclamped() || Flag(2, 4)) return 2;
  int32_t bit = direction == 1 ? 6 : 7;
  bool rampWait;
  if (gen::Int(gen::CNC_KEYBOARD) == 2) {
    // This keyboard drives the two direction outputs without interlock.
    rampWait = !Out(1, bit);
    // The output is read before it is set; afterwards it would always look on and the ramp wait
    // would be lost.
    SetOut(1, bit, 1);
  } else {
    rampWait = !Flag(0, 4);
    // 13 - bit is the opposite direction, 7 for 6 and 6 for 7. It goes off first so that both are
    // never on together.
    SetOut(1, 13 - bit, 0);
    SetOut(1, bit, 1);
  }
  if (rampWait && U(U_EFFECTIVE_SPEED) > 50 && !Flag(0, 2))
    if (GenmWait::Ms(RampMs(ch)) != WAIT_DONE) return 2;
  return 0;
}

int32_t GENM_Module::SpindleStop(int32_t channel) {
  if (channel == CH_GRAPHIC) return 0;
  GenmLockGuard lock(Lock(GENM_LOCK_SPINDLE));
  IsoChannel& ch = Channel(channel);
  // The work time is booked before the macro runs, so it counts even when the macro does the whole
  // stop. Outside a program run the start time is discarded.
  if ((Out(0, 0) || Out(0, 4)) && InRun(ch))
    StopToolTimer(channel);
  else
    ClearToolTimer(channel);
  int32_t macro = MacroHandshake(channel, kSlotM05, nullptr, nullptr);
  if (macro == GENM_MACRO_ERROR) return 2;
  if (macro == GENM_MACRO_DONE) return 0;
  return SpindleStopBuiltin(ch);
}

int32_t GENM_Module::SpindleStopBuiltin(IsoChannel& ch) {
  // Sampled before the outputs drop, because the flag may change once they are off.
  bool turning = Flag(0, 4) && U(U_EFFECTIVE_SPEED) > 50;
  SetOut(1, 6, 0);
  SetOut(1, 7, 0);
  if (!turning) return 0;
  // Option bit 0 selects waiting until the ramped speed really reads 0; without it the stop relies
  // on the calculated ramp time.
  int32_t end = (ch.GetSpindleOptions() & 1)
                    ? GenmWait::Until([] { return U(U_RAMPED_SPEED) == 0; })
                    : GenmWait::Ms(RampMs(ch));
  return end == WAIT_DONE ? 0 : 2;
}

// Any code other than 7 or 8 returns 0 before the lock and the macro. M8 switches output 1.5 and
// M7 output 1.3.
int32_t GENM_Module::CoolantOn(int32_t channel, int32_t m) {
  if (channel == CH_GRAPHIC || (m != 7 && m != 8)) return 0;
  GenmLockGuard lock(Lock(GENM_LOCK_COOLANT));
  int32_t macro = MacroHandshake(channel, m == 8 ? kSlotM08 : kSlotM07, nullptr, nullptr);
  if (macro == GENM_MACRO_ERROR) return 2;
  if (macro == GENM_MACRO_DONE) return 0;
  SetOut(1, m == 8 ? 5 : 3, 1);
  return 0;
}

int32_t GENM_Module::CoolantOff(int32_t channel) {
  if (channel == CH_GRAPHIC) return 0;
  GenmLockGuard lock(Lock(GENM_LOCK_COOLANT));
  int32_t macro = MacroHandshake(channel, kSlotM09, nullptr, nullptr);
  if (macro == GENM_MACRO_ERROR) return 2;
  if (macro == GENM_MACRO_DONE) return 0;
  // Both coolant outputs go off, whichever of M7 and M8 was active.
  SetOut(1, 5, 0);
  SetOut(1, 3, 0);
  return 0;
}

void GENM_Module::ResetSpindle(int32_t channel, int32_t speedMode) {
  if (channel == CH_GRAPHIC) return;
  IsoChannel& ch = Channel(channel);
  int32_t axis = SpindleMachineAxis(ch);
  // Zero counts as no spindle too, so machine axis 0 is never switched.
  if (axis <= 0) return;
  double period = axp::Get(axis, axp::DEGREES_PER_REV);
  if (speedMode != 0) {
    SetSpindlePosition(axis, period);
    // Turning under a speed set-point: no following-error alarm, no in-position check.
    Axes().SetAxisParam(axis, axs::FOLLOWING_ALARM, 0.0);
    Axes().SetAxisParam(axis, axs::IN_POSITION, 0.0);
    // Follows the clearing of the two limits, so that speed control does not begin with the
    // following-error alarm still active.
    SetSpeedModeWord(axis, 1);
    SetFlag(2, 4, 0);
  } else {
    // The spindle is stopped before its position is preset; a failed stop does not prevent the
    // switch.
    if (Flag(0, 4)) SpindleStop(channel);
    SetSpindlePosition(axis, period);
    // Without option bit 2 the position is only folded: the limits, the set-point word and flag
    // 2.4 keep their values.
    if (ch.GetSpindleOptions() & 4) {
      // Speed mode zeroed both working limits, so they are reloaded from the axis parameters
      // before the set-point is switched back.
      Axes().SetAxisParam(axis, axs::FOLLOWING_ALARM, axp::Get(axis, axp::FOLLOWING_ALARM));
      Axes().SetAxisParam(axis, axs::IN_POSITION, axp::Get(axis, axp::IN_POSITION));
      SetSpeedModeWord(axis, 0);
      SetFlag(2, 4, 1);
    }
  }
  GenmWait::Ms(100);
}

void GENM_Module::StopAllSpindles() {
  ResetSpindle(CH_ISO1, 1);
  ResetSpindle(CH_ISO2, 1);
}

// The position folded into -period/2 .. period/2.
void GENM_Module::SetSpindlePosition(int32_t axis, double period) {
  Axes().ResetAxis(axis);
  if (period != 0.0)
    Axes().PresetAxisPosition(axis,
                              MATH_Module::ModuloSigned(Axes().GetAxisPosition(axis), period));
  // Read again after the modulo to bring the rest into the half-period range: with a period of
  // 360, 270 becomes -90 and -200 becomes 160, while exactly 180 stays.
  double position = Axes().GetAxisPosition(axis);
  if (position > period / 2.0)
    Axes().PresetAxisPosition(axis, position - period);
  else if (position < -period / 2.0)
    Axes().PresetAxisPosition(axis, position + period);
}
