// Output stage: following error and its supervision, the position loop of analogue axes, the
// count increments of drive-count axes and the load balancing of paired motors.
#include <algorithm>
#include <cmath>

#include "motion/channel/MotionChannel.h"

namespace {

constexpr double kFullScale = 32767.0;

double Clamp(double v, double limit) { return limit != 0.0 ? std::clamp(v, -limit, limit) : v; }

double ClampOutput(double v) { return std::clamp(v, -kFullScale, kFullScale); }

}  // namespace

// An analogue axis outputs the PLC's analogue word (flag 5.n), its open-loop value, or its
// position loop, from the PLC's words of the tick's input record.
void MotionChannel::OutputSetPoints(double T) {
  const bool held = (m_Status->Status.load() & CHANNEL_STOPPED) != 0;
  const AxesPlcOutputs& plc = m_Input->plc;
  for (int32_t a = 0; a < MOTION_AXES; ++a) {
    MotionAxisRecord& r = m_Axes[a];
    r.FollowingError = r.SetPoint - r.MeasuredMachine;
    r.PrevFollowingError = r.PrevSetPoint - r.MeasuredMachine;
    if (held) continue;
    if (r.DriveType != 1) {
      DriveCountOutput(r, a);
      continue;
    }
    const uint32_t bit = 1u << a;
    if (plc.plcOutputAxes & bit)
      r.OutputValue = ClampOutput(plc.analogueWord[a]);
    else if ((plc.openLoopAxes & bit) == 0 && r.MaxFollowingError != 0.0)
      AnalogPositionLoop(r, a, T, 1.0 / T);
    else
      r.OutputValue = ClampOutput(plc.openLoopOutput[a]);
  }
  for (MotionAxisRecord& r : m_Axes) BalanceCoupledOutputs(r);
}

// The limit grows with the speed when an allowance is set.
double MotionChannel::FollowingErrorLimit(const MotionAxisRecord& r) const {
  if (r.FollowingAllowance != 0.0 && r.MaxSpeed != 0.0)
    return std::fabs(r.SetPointSpeed) * r.MaxFollowingError / r.MaxSpeed + r.FollowingAllowance;
  return r.MaxFollowingError;
}

void MotionChannel::AnalogPositionLoop(MotionAxisRecord& r, int32_t axis, double T, double invT) {
  if (std::fabs(r.PrevFollowingError) > FollowingErrorLimit(r) || IsGantryErrorExceeded(r))
    SetAxisFault(axis);
  const double e = std::fabs(r.FollowingError) < r.Deadband ? 0.0 : r.FollowingError;
  const bool ready = (r.Status.load() & AXIS_READY) != 0;
  r.IntegralSum = ready ? Clamp(r.IntegralSum + e, r.IntegralLimit) : 0.0;
  r.DerivativeTerm = Clamp(e - r.PrevError, r.DerivativeLimit);
  r.PrevError = e;
  const double vOld = r.FfSpeed;
  r.FfSpeed = Clamp((r.SetPoint - r.PrevSetPoint) * invT, r.FfSpeedLimit);
  r.FfAccel = Clamp((r.FfSpeed - vOld) * invT, r.FfAccelLimit);
  double u = 0.0;
  if (ready) {
    const double s = r.ProportionalGain < 0.0 ? -1.0 : 1.0;
    const bool threading = m_TurningThread.Phase == 3 && r.ThreadVelocityFf != 0.0;
    r.FfTarget = threading ? r.ThreadVelocityFf : r.VelocityFf;
    if (r.ThreadVelocityFf == 0.0)
      r.FfInForce = r.FfTarget;
    else if (r.FfInForce < r.FfTarget)
      r.FfInForce = std::min(r.FfInForce + r.FfRampStep, r.FfTarget);
    else
      r.FfInForce = std::max(r.FfInForce - r.FfRampStep, r.FfTarget);
    const double k = 10.0 / kFullScale;
    u = e * r.ProportionalGain * k + s * r.DerivativeGain * r.DerivativeTerm * k +
        s * r.IntegralGain * r.IntegralSum * k +
        (r.SecondSpeed != 0.0 ? 10.0 * r.SetPointSpeed / r.SecondSpeed : 0.0) * s *
            r.FfInForce / 100.0 +
        s * r.FfSpeed * r.SpeedFfGain + s * r.FfAccel * r.AccelFfGain;
    if (r.KickActive) u += s * r.KickValue;
    u = Clamp(u, r.OutputLimit);
  }
  r.OutputValue = ClampOutput(u / 10.0 * kFullScale + r.OutputOffset);
}

// The increment since the last tick, in the drive's signed 16-bit count word; counts held back by
// the deadband go out at once when the error leaves it. A step the word cannot hold is never
// wrapped (the drive would jump and lose the axis's position): it is the axis's step fault,
// and the channel stops.
void MotionChannel::DriveCountOutput(MotionAxisRecord& r, int32_t axis) {
  if (std::fabs(r.FollowingError) < r.Deadband) {
    r.CountIncrement = 0;
  } else if (std::fabs(r.PrevFollowingError) > FollowingErrorLimit(r) ||
             IsGantryErrorExceeded(r)) {
    r.CountIncrement = 0;
    SetAxisFault(axis);
  } else {
    const int64_t c = PositionToDriveCounts(axis, r.SetPoint);
    const int64_t d = (c - r.LastDriveCounts) * r.CountDirection;
    if (d < INT16_MIN || d > INT16_MAX) {
      r.CountIncrement = 0;
      r.Status.fetch_or(AXIS_STEP_FAULT);
      SetAxisFault(axis);
    } else {
      r.LastDriveCounts = static_cast<int32_t>(c);
      r.CountIncrement = static_cast<uint16_t>(static_cast<int16_t>(d));
    }
  }
  r.OutputValue = r.CountIncrement;
}

// The set-point was moved to where the drive stands (a preset, a reset to the measured
// position): the drive's count steps go on from the new set-point, not from the old one.
void MotionChannel::SyncDriveCounts(int32_t axis) {
  MotionAxisRecord& r = m_Axes[axis];
  const int64_t c = PositionToDriveCounts(axis, r.SetPoint);
  r.LastDriveCounts = static_cast<int32_t>(std::clamp<int64_t>(c, INT32_MIN, INT32_MAX));
}

int32_t MotionChannel::IsGantryErrorExceeded(const MotionAxisRecord& r) const {
  if (r.GantryLink >= 0 || r.GantryErrorDiff == 0.0) return 0;
  const int32_t master = -r.GantryLink - 1;
  if (master < 0 || master >= MOTION_AXES) return 0;
  return std::fabs(r.PrevFollowingError - m_Axes[master].PrevFollowingError) > r.GantryErrorDiff;
}

// Both motors of a pair share one set-point, split by the balance of their loads.
void MotionChannel::BalanceCoupledOutputs(MotionAxisRecord& r) {
  const int32_t n = r.GantryLink;
  if (n <= 0 || n > MOTION_AXES) return;
  MotionAxisRecord& p = m_Axes[n - 1];
  auto qualifies = [](int32_t w) { return (w & 0x1F) != 0 && (w & 0x40) != 0; };
  if (!qualifies(r.StationWord) || !qualifies(p.StationWord)) return;
  r.OutputValue = p.OutputValue;
  const double d = (r.BalanceInput * r.BalanceScale + r.BalanceOffset -
                    p.BalanceInput * p.BalanceScale) *
                   r.BalanceGain;
  p.OutputValue = ClampOutput(p.OutputValue + d);
  r.OutputValue = ClampOutput(r.OutputValue - d);
}
