// Spindle gear range change (M11) and the clamp (M13) and unclamp (M12) of the tool in the
// spindle, with the check of the clamp state that refuses a spindle start.
#include "core/GenmSupport.h"

using namespace genm;

namespace {

// MacroHandshake takes these numbers as the slot of the macro to try first. Clamping is slot 13
// and unclamping slot 12, although the which argument counts them as 0 and 1.
constexpr int32_t kSlotM11 = 11;
constexpr int32_t kSlotM12 = 12;
constexpr int32_t kSlotM13 = 13;
constexpr int32_t kWarnGearChange = 31;
constexpr int32_t kWarnToolClamp = 32;

// Polarity of the tool driver outputs: GEN 139 = 1 inverts them.
int32_t Polarity() { return GenD(139) == 1.0 ? 0 : 1; }

// Input 4.6 confirms the high range and 4.5 the low one. GearManual reads 4.5 the other way round,
// on for high, so the two tests are not interchangeable.
bool RangeRightWithInputs(bool high) { return high ? In(4, 6) : In(4, 5); }

// Tells whether the inputs confirm the requested movement, with which 0 for clamped and anything
// else for unclamped. Type 3, for example, is clamped with either input on and unclamped only with
// both off.
bool Clamped(int32_t type, int32_t which, int32_t p) {
  bool i3 = In(4, 3), i4 = In(4, 4);
  bool clamp = which == 0;
  switch (type) {
    case 1:
      return clamp ? i3 : i4;
    case 2:
    case 4:
      return clamp ? i3 : !i3;
    case 3:
      return clamp ? (i3 || i4) : (!i3 && !i4);
    case 6:
      if (clamp) return !i3 && !i4;
      return p == 1 ? (!i3 && i4) : (i3 && !i4);
    default:
      return false;  // type 5 never confirms
  }
}

}  // namespace

// The gear lock stays held while SpindleStop and SpindleStart take the spindle lock, so code that
// holds the spindle lock must not ask for the gear lock.
int32_t GENM_Module::ExecM11(int32_t channel, int32_t speed) {
  if (channel == CH_GRAPHIC) return 0;
  GenmLockGuard lock(Lock(GENM_LOCK_GEAR));
  IsoChannel& ch = Channel(channel);
  double p105 = speed;
  int32_t macro = MacroHandshake(channel, kSlotM11, &p105, nullptr);
  int32_t result = 0;
  int32_t axis = SpindleMachineAxis(ch);
  if (macro == GENM_MACRO_ERROR) {
    result = 2;
  } else if (macro != GENM_MACRO_DONE) {
    // The limit loses its decimals before the comparison, and a speed equal to it stays low: with
    // AXIS 15 at 1500.7 the limit is 1500, so 1500 selects low and 1501 high.
    bool high = speed > TruncToInt32(AxisD(axis, 15));
    // A type outside 0 to 3 changes no gear, yet result stays 0 and the new speed is still stored.
    int32_t type = Gen(130);
    if (type == 0)
      result = GearManual(ch, channel, high);
    else if (type == 1 || type == 3)
      result = GearWithInputs(channel, type, high);
    else if (type == 2)
      result = GearTimed(channel, high);
    // A failed change can leave the spindle oscillating, so it is stopped before flag 1.3 ends the
    // oscillation.
    if (result != 0) SpindleStop(channel);
    SetFlag(1, 3, 0);
    if (result == 0) {
      // Stored only after a successful change. The travel per cycle computed below therefore still
      // uses the former speed after a failure.
      SetU(U_PROGRAMMED_SPEED, speed);
      GenmWait::Ms(100);
    }
    // Only result 2 is reported here; an operator abort during the manual change gives 1 and
    // leaves the bit alone.
    if (result == 2) SetFmd(0, 5, 1);
  }
  // The spindle's travel in degrees per real-time cycle.
  ch.SetVariable(
      5, std::fabs(U(U_PROGRAMMED_SPEED) * AxisD(axis, 16) * Plc().GetCycleTime() / 60000.0));
  return result;
}

// Type 0: the operator changes the range by hand while the cycle waits.
int32_t GENM_Module::GearManual(IsoChannel& ch, int32_t channel, bool high) {
  auto right = [high] { return high == In(4, 5); };
  if (right()) return 0;
  if (SpindleStop(channel) != 0) return 2;
  ch.CycleStop();
  g_CNC.ShowMessage(kWarnGearChange, nullptr);
  int32_t result = 0;
  GenmWait::Until(
      [&] {
        // The range is tested first, so a change completed in the same poll as an emergency still
        // counts as done.
        if (right()) return true;
        if (IsEmergency())
          result = 2;
        else if (OperatorAbort())
          result = 1;
        return result != 0;
      },
      0, false);
  if (result == 0) g_CNC.ClearMessages();
  return result;
}

// The spindle turns slowly at GEN 132 while the gears engage.
int32_t GENM_Module::StartOscillation(int32_t channel) {
  SetU(U_OSCILLATION_SPEED, Gen(132));
  SetFlag(1, 3, 1);
  if (GenmWait::Ms(100) != WAIT_DONE) return 2;
  return SpindleStart(channel, 1) != 0 ? 2 : 0;
}

// Types 1 and 3: the range outputs are set and the range inputs confirm, with a time-out.
int32_t GENM_Module::GearWithInputs(int32_t channel, int32_t type, bool high) {
  if (RangeRightWithInputs(high)) return 0;
  if (SpindleStop(channel) != 0) return 2;
  // The clock starts before the oscillation does, so the pause and spindle ramp in
  // StartOscillation use up part of the GEN 133 limit.
  int32_t start = Now();
  bool oscillate = Gen(131) != 0;
  if (oscillate && StartOscillation(channel) != 0) return 2;
  // Type 1 drives the two outputs as opposites, 2.6 for low and 2.7 for high. Type 3 has output
  // 2.6 alone, on for low.
  SetOut(2, 6, high ? 0 : 1);
  if (type == 1) SetOut(2, 7, high ? 1 : 0);
  g_CNC.ShowMessage(kWarnGearChange, nullptr);
  int32_t result = -1;
  int32_t direction = 1;
  int32_t lastReversal = Now();
  GenmWait::Until(
      [&] {
        // Emergency and time-out come before the inputs, so a confirmation first seen after GEN
        // 133 has run out is refused.
        if (IsEmergency() || Since(start) > Gen(133))
          result = 2;
        else if (RangeRightWithInputs(high))
          result = 0;
        else if (OperatorAbort())
          result = 2;
        else if (oscillate && Since(lastReversal) > Gen(131)) {
          // Each reversal is a full stop and start, macros and ramps included. The GEN 131 period
          // counts from the end of the restart, while the overall time-out keeps running.
          direction = -direction;
          if (SpindleStop(channel) != 0 || SpindleStart(channel, direction) != 0) result = 2;
          lastReversal = Now();
        }
        return result >= 0;
      },
      0, false);
  if (result != 0) return result;
  g_CNC.ClearMessages();
  // Type 1 outputs are only needed until the range is confirmed. For type 3, output 2.6 must stay
  // as it is because it holds the selection.
  if (type == 1) {
    SetOut(2, 6, 0);
    SetOut(2, 7, 0);
  }
  if (oscillate) SpindleStop(channel);
  if (GenmWait::Ms(Gen(134)) != WAIT_DONE) return 2;
  SetFmd(0, 5, 0);
  return 0;
}

// Type 2: the range is selected by output 2.6 and given fixed times to engage.
int32_t GENM_Module::GearTimed(int32_t channel, bool high) {
  // No input is read for this type: output 2.6 itself records the range, on for low and off for
  // high.
  if (high != Out(2, 6)) return 0;
  if (SpindleStop(channel) != 0) return 2;
  int32_t oscillation = Gen(131);
  if (oscillation != 0 && StartOscillation(channel) != 0) return 2;
  // Both outputs stay off for GEN 134 before the wanted one comes on, so the two directions are
  // never driven together.
  SetOut(2, 6, 0);
  SetOut(2, 7, 0);
  if (GenmWait::Ms(Gen(134)) != WAIT_DONE) return 2;
  SetOut(2, high ? 7 : 6, 1);
  // The spindle already turns in direction 1 from StartOscillation. It runs for GEN 131, stops,
  // runs as long in the other direction and stops again.
  if (oscillation != 0) {
    if (GenmWait::Ms(oscillation) != WAIT_DONE || SpindleStop(channel) != 0 ||
        SpindleStart(channel, -1) != 0 || GenmWait::Ms(oscillation) != WAIT_DONE ||
        SpindleStop(channel) != 0)
      return 2;
  }
  // GEN 133 is a fixed engaging time here, not the time-out it is in GearWithInputs.
  return GenmWait::Ms(Gen(133)) == WAIT_DONE ? 0 : 2;
}

int32_t GENM_Module::ExecM12M13(int32_t channel, int32_t which) {
  if (channel == CH_GRAPHIC) return 0;
  GenmLockGuard lock(Lock(GENM_LOCK_CLAMP));
  int32_t macro = MacroHandshake(channel, which == 0 ? kSlotM13 : kSlotM12, nullptr, nullptr);
  if (macro == GENM_MACRO_ERROR) return 1;
  if (macro == GENM_MACRO_DONE) return 0;
  int32_t result = ClampBuiltin(which);
  // This bit is also read at the start of the next ClampBuiltin, so one failure carries over until
  // the bit is cleared.
  if (result != 0) SetFmd(0, 2, 1);
  return result;
}

int32_t GENM_Module::ClampBuiltin(int32_t which) {
  int32_t type = Gen(135);
  // Type 0 fails the request, whereas an unknown type is accepted without moving anything.
  if (type == 0) return 1;
  if (type < 1 || type > 6) return 0;
  if (Flag(0, 4)) return 1;  // never with the spindle turning
  // A failure the PLC program has not acknowledged makes this one fail too, after its work.
  int32_t result = Fmd(0, 2) ? 1 : 0;
  if (Gen(138) != 0) {
    g_CNC.ClearMessages();
    g_CNC.ShowMessage(kWarnToolClamp, nullptr);
    // An interrupted warning time returns before any output has changed, so the tool stays as it
    // was.
    if (GenmWait::Ms(Gen(138)) != WAIT_DONE) return 1;
    g_CNC.ClearMessages();
  }
  int32_t p = Polarity();
  // With p = 1, clamping sets 2.4 to 0 and unclamping sets it to 1; p = 0 swaps them. Types 4 and
  // 6 drive 2.7 to the opposite value.
  SetOut(2, 4, which == 0 ? 1 - p : p);
  if (type == 4 || type == 6) SetOut(2, 7, which == 0 ? p : 1 - p);
  if (GenmWait::Ms(Gen(136)) != WAIT_DONE) return 1;
  // Type 4 works with a pulse of GEN 136 length, so both outputs drop before the confirmation is
  // awaited.
  if (type == 4) {
    SetOut(2, 4, 0);
    SetOut(2, 7, 0);
  }
  // GEN 137 at 0 skips the confirmation. Type 5 needs that, since Clamped never becomes true for
  // it.
  if (Gen(137) != 0 && WaitClampConfirmation(type, which, p) != WAIT_DONE) return 1;
  return result;
}

int32_t GENM_Module::WaitClampConfirmation(int32_t type, int32_t which, int32_t p) {
  return GenmWait::Until([&] { return Clamped(type, which, p); }, Gen(137));
}

// SpindleStartBuiltin refuses to start on a nonzero result. Type 1 also counts as unclamped with
// both inputs off, and a type without a case counts as clamped.
int32_t GENM_Module::IsToolUnclamped() {
  int32_t p = Polarity();
  bool i3 = In(4, 3), i4 = In(4, 4);
  switch (Gen(135)) {
    case 1:
      return (!i3 || i4) ? 1 : 0;
    case 2:
      return !i3 ? 1 : 0;
    case 3:
      return (!i3 && !i4) ? 1 : 0;
    case 5:
      // Without inputs to read, the last command decides: unclamping sets output 2.4 to p.
      return (Out(2, 4) ? 1 : 0) == p ? 1 : 0;
    case 6:
      return (p == 1 ? i3 : i4) ? 1 : 0;
    default:
      return 0;
  }
}
