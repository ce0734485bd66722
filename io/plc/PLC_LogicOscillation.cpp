// The oscillating axis of the built-in logic (GEN 185 = 1 in its low four bits): axis GEN 186
// moves between the positions #300 (A) and #301 (B) of ISO 1, with a dwell of #302 ms, either
// through its per-axis record (servo, GEN 185 bit 5) or through the drive outputs O 3.2 (on)
// and O 3.3 (direction). Flags: F 12.0 start, F 12.1 cancel, F 12.2/F 12.3 stop at A/B,
// F 12.4/F 12.5 manual drive, F 13.0 running, F 13.1 next target (1 = A), F 13.2/F 13.3 end
// switch I 5.2/I 5.3 reached.
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"
#include "motion/AxisSettings.h"

using namespace plc;

namespace {

constexpr int32_t kDwellTimer = 8;

// Channel variables of ISO 1 that describe the oscillation.
constexpr int32_t kPositionA = 300;
constexpr int32_t kPositionB = 301;
constexpr int32_t kDwell = 302;
constexpr int32_t kSpeed = 303;
constexpr int32_t kRate = 304;

double MeasuredPosition(const PlcAxisRecord& rec) { return rec.position - rec.followingError; }

}  // namespace

void PLC_Module::RunOscillatingAxis() {
  int32_t q = m_Par.oscillationMode;
  int32_t axis = m_Par.oscillationAxis;
  if ((q & 15) != 1 || !IsRecordAxis(axis)) return;
  bool servo = q & 32;
  bool feedback = q & 16;
  if (FlagBit(12, 0)) StartOscillation(axis, servo);
  if (FlagBit(12, 1)) CancelOscillation(axis, servo);
  ChooseOscillationTarget(axis, servo, feedback);
  DriveOscillation(axis, servo);
  if (FlagBit(12, 2)) StopOscillationAtEnd(axis, servo, feedback, true);
  if (FlagBit(12, 3)) StopOscillationAtEnd(axis, servo, feedback, false);
  WatchOscillationEndSwitches(axis, servo);
  if (m_LogicOption51 != 0) {
    m_PositiveLimit[axis] = m_Axes->GetAxisParam(axis, axs::HW_LIMIT_PLUS_ON) != 0.0 && InBit(5, 2);
    m_NegativeLimit[axis] =
        m_Axes->GetAxisParam(axis, axs::HW_LIMIT_MINUS_ON) != 0.0 && InBit(5, 3);
  }
  if (g_CNC.IsEmergency()) StopOscillationOnEmergency(axis, servo);
}

bool PLC_Module::IsAxisAtLimit(int32_t axis) {
  return m_Axes->IsAxisAtPositiveLimit(axis) == 1 || m_Axes->IsAxisAtNegativeLimit(axis) == 1;
}

// With a servo the next stroke is posted only to a standing, free axis off its limits.
void PLC_Module::StartOscillation(int32_t axis, bool servo) {
  if (!servo) {
    PutFlag(12, 0, false);
    PutFlag(13, 0, true);
    PutOut(3, 2, true);
    return;
  }
  uint8_t status = m_AxisRecord[axis].status;
  if ((status & PLC_AXIS_MOVING) || !IsAxisFree(axis) || IsAxisAtLimit(axis) ||
      g_CNC.IsEmergency())
    return;
  double target = m_Channel->GetVariable(FlagBit(13, 1) ? kPositionA : kPositionB);
  double rate = m_Channel->GetVariable(kRate);
  PostAxisMove(axis, m_Channel->GetVariable(kSpeed), rate, rate, target);
  PutFlag(12, 0, false);
  PutFlag(13, 0, true);
}

void PLC_Module::CancelOscillation(int32_t axis, bool servo) {
  if (!servo) {
    PutFlag(12, 1, false);
    PutFlag(13, 0, false);
    PutOut(3, 2, false);
    return;
  }
  if (!IsAxisFree(axis)) return;
  RequestAxisStop(axis);
  ResetTimer(kDwellTimer);
  PutFlag(12, 1, false);
  PutFlag(12, 0, false);
  PutFlag(13, 0, false);
}

// From the measured position when it is known (feedback, or a standing servo axis),
// otherwise from the end switches I 5.0 (at A) and I 5.1 (at B).
void PLC_Module::ChooseOscillationTarget(int32_t axis, bool servo, bool feedback) {
  if ((servo && !FlagBit(13, 0)) || feedback) {
    double measured = MeasuredPosition(m_AxisRecord[axis]);
    if (FlagBit(13, 1)) {
      if (measured >= m_Channel->GetVariable(kPositionA)) PutFlag(13, 1, false);
    } else if (measured <= m_Channel->GetVariable(kPositionB)) {
      PutFlag(13, 1, true);
    }
    return;
  }
  if (InRisingBit(5, 0)) PutFlag(13, 1, false);
  if (InRisingBit(5, 1)) PutFlag(13, 1, true);
}

// A stroke that has ended turns the axis round: after the dwell, or at once without one.
void PLC_Module::DriveOscillation(int32_t axis, bool servo) {
  if (!FlagBit(13, 0)) {
    if (servo) return;
    bool forward = FlagBit(12, 4) && !FlagBit(12, 5);
    bool backward = FlagBit(12, 5) && !FlagBit(12, 4);
    PutOut(3, 2, forward || backward);
    if (forward || backward) PutOut(3, 3, forward);
    return;
  }
  if (!servo) {
    PutOut(3, 3, FlagBit(13, 1));
    return;
  }
  bool atLimit = IsAxisAtLimit(axis);
  if (TimerExpired(kDwellTimer) && !atLimit) PutFlag(12, 0, true);
  if (!(m_AxisRecord[axis].status & PLC_AXIS_STOPPED)) return;
  PutFlag(13, 1, !FlagBit(13, 1));
  int32_t dwell = SaturateInt(m_Channel->GetVariable(kDwell));
  if (dwell != 0)
    StartTimer(kDwellTimer, dwell);
  else if (!atLimit)
    PutFlag(12, 0, true);
}

// Stop at A (F 12.2) or B (F 12.3): a servo axis when its stroke towards that end has ended,
// otherwise when the measured position (feedback) or the end switch says it is there.
void PLC_Module::StopOscillationAtEnd(int32_t axis, bool servo, bool feedback, bool atA) {
  int32_t request = atA ? 2 : 3;
  if (servo) {
    bool arrived = (m_AxisRecord[axis].status & PLC_AXIS_STOPPED) && FlagBit(13, 1) != atA;
    if (!arrived) return;
    PutFlag(12, request, false);
    PutFlag(12, 0, false);
    PutFlag(13, 0, false);
    ResetTimer(kDwellTimer);
    return;
  }
  bool there;
  if (feedback) {
    double measured = MeasuredPosition(m_AxisRecord[axis]);
    there = atA ? measured >= m_Channel->GetVariable(kPositionA)
                : measured <= m_Channel->GetVariable(kPositionB);
  } else {
    there = InRisingBit(5, atA ? 0 : 1);
  }
  if (!there) return;
  PutFlag(12, request, false);
  PutFlag(13, 0, false);
  PutOut(3, 2, false);
}

void PLC_Module::WatchOscillationEndSwitches(int32_t axis, bool servo) {
  bool positive = InRisingBit(5, 2);
  bool negative = InRisingBit(5, 3);
  if (!positive && !negative) return;
  PutFlag(13, 0, false);
  if (!servo) PutOut(3, 2, false);
  if (positive) PutFlag(13, 2, true);
  if (negative) PutFlag(13, 3, true);
  ResetTimer(kDwellTimer);
  if (servo && IsAxisFree(axis)) RequestAxisStop(axis);
}

void PLC_Module::StopOscillationOnEmergency(int32_t axis, bool servo) {
  PutFlag(13, 0, false);
  PutFlag(12, 0, false);
  ResetTimer(kDwellTimer);
  if (servo && IsAxisFree(axis)) RequestAxisStop(axis);
}
