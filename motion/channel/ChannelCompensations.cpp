// Correction terms of the axes, once per tick: backlash (with the reversal kick of analogue
// axes), pitch error, the five maps, thermal, the PLC's deviation term and the gantry slave
// offset. Each computed term is a target; the applied term follows it by at most the axis's
// compensation step per tick, so a table that jumps still moves the axis smoothly.
#include <algorithm>
#include <cmath>

#include "core/MATH_Module.h"
#include "motion/channel/MotionChannel.h"

namespace {

void Ramp(double& applied, double target, double step) {
  if (applied < target)
    applied = std::min(applied + step, target);
  else if (applied > target)
    applied = std::max(applied - step, target);
  else
    applied = target;
}

// Linear interpolation in a table; beyond its last point the last error, before its first 0.
// Out of line: the tick at rest reads no table, and runs through less code without it.
template <int N>
[[gnu::noinline]] double Evaluate(const CompensationTable<N>& t, double x) {
  const int32_t n = std::min(t.Count, N);
  const int32_t d = t.Direction;
  for (int32_t k = 1; k < n; ++k) {
    const double p0 = t.Position[k - 1], p1 = t.Position[k];
    if (p0 == p1) continue;
    const bool inside = d > 0 ? (p0 <= x && x <= p1) : (p0 >= x && x >= p1);
    if (inside) return t.Error[k - 1] + (x - p0) * (t.Error[k] - t.Error[k - 1]) / (p1 - p0);
  }
  if (n < 1) return 0.0;
  if ((d > 0 && x > t.Position[n - 1]) || (d < 0 && x < t.Position[n - 1])) return t.Error[n - 1];
  return 0.0;
}

template <int N>
double TableTarget(const CompensationTable<N>& t, bool enabled, double x) {
  if (!enabled || t.Direction == 0 || t.Count < 2) return 0.0;
  return Evaluate(t, x);
}

double Reduced(double x, double period) {
  return period != 0.0 ? MATH_Module::ModuloSigned(x, period) : x;
}

// Without a position loop the backlash follows the measurement: a reversal opens a window of
// the backlash's width in which the motor turns without moving the slide.
void OpenLoopBacklash(MotionAxisRecord& r) {
  const double m = r.Measured, prev = r.PrevMeasured;
  const int32_t before = r.MotionDirection;
  if (m > prev) r.MotionDirection = 1;
  if (m < prev) r.MotionDirection = -1;
  const bool outside = m < r.BacklashLow || m > r.BacklashHigh;
  if (r.MotionDirection != before && outside) {
    r.WindowDirection = m > r.BacklashHigh ? 1 : -1;
    if (r.WindowDirection == 1) {
      r.BacklashLow = m - r.BacklashAmount;
      r.BacklashHigh = m;
    } else {
      r.BacklashLow = m;
      r.BacklashHigh = m + r.BacklashAmount;
    }
  }
  if (m < r.BacklashLow || m > r.BacklashHigh)
    r.BacklashTerm = r.MotionDirection == 1 ? 0.0 : r.BacklashAmount;
  else
    r.BacklashTerm = r.WindowDirection == 1 ? r.BacklashHigh - m
                                            : r.BacklashLow - m + r.BacklashAmount;
}

// Rises by the kick step for at most half the kick time, holds at the amplitude, decays after
// the kick time; ends at once when the slide starts moving the kick's way.
[[gnu::noinline]] void StepReversalKick(MotionAxisRecord& r, double cycleTime) {
  r.KickElapsed += cycleTime;
  const double amplitude = std::fabs(r.KickAmplitude);
  const bool decay = r.KickElapsed >= r.KickTime ||
                     (r.KickElapsed >= r.KickTime / 2.0 && std::fabs(r.KickValue) < amplitude);
  if (decay) {
    r.KickElapsed = r.KickTime;
    if (r.KickValue > 0.0)
      r.KickValue = std::max(r.KickValue - r.KickStep, 0.0);
    else if (r.KickValue < 0.0)
      r.KickValue = std::min(r.KickValue + r.KickStep, 0.0);
    if (r.KickValue == 0.0) r.KickActive = 0;
  } else if (r.KickDirection > 0) {
    r.KickValue = std::min(r.KickValue + r.KickStep, amplitude);
  } else {
    r.KickValue = std::max(r.KickValue - r.KickStep, -amplitude);
  }
  if ((r.Measured - r.PrevMeasured) * r.KickDirection > 0.0) {
    r.KickValue = 0.0;
    r.KickActive = 0;
  }
}

// With a position loop the backlash follows the set-point; a reversal also starts the kick.
void ClosedLoopBacklash(MotionAxisRecord& r, bool held, double cycleTime) {
  const int32_t before = r.MotionDirection;
  if (!held) {
    if (r.SetPoint > r.PrevSetPoint) r.MotionDirection = 1;
    if (r.SetPoint < r.PrevSetPoint) r.MotionDirection = -1;
  }
  if (r.MotionDirection == 1)
    r.BacklashTerm = std::max(r.BacklashTerm - r.CompensationStep, 0.0);
  else
    r.BacklashTerm = std::min(r.BacklashTerm + r.CompensationStep, r.BacklashAmount);
  if (!r.KickActive && r.MotionDirection != before && r.KickTime > 0.0 && r.KickAmplitude != 0.0) {
    r.KickElapsed = 0.0;
    r.KickValue = r.MotionDirection * r.KickStep;
    r.KickDirection = r.MotionDirection;
    r.KickActive = 1;
  }
  if (r.KickActive) StepReversalKick(r, cycleTime);
}

}  // namespace

void MotionChannel::UpdateCompensations() {
  const uint16_t status = m_Status->Status.load();
  const bool referenced = (status & CHANNEL_SOFT_LIMITS) != 0;
  const bool held = (status & CHANNEL_STOPPED) != 0;
  for (int32_t a = 0; a < MOTION_AXES; ++a) {
    MotionAxisRecord& r = m_Axes[a];
    const double step = r.CompensationStep;
    if (r.MaxFollowingError == 0.0)
      OpenLoopBacklash(r);
    else
      ClosedLoopBacklash(r, held, m_CycleTime);
    // A table that is off reads no position: the reduction of a rotary axis is left out then.
    const bool pitch = r.PitchEnable && referenced;
    r.PitchTarget = pitch ? TableTarget(r.Pitch, true, Reduced(r.SetPoint, r.ModuloPeriod)) : 0.0;
    Ramp(r.PitchTerm, r.PitchTarget, step);
    const bool maps = r.MapEnable && referenced;
    for (int32_t k = 0; k < 5; ++k) {
      const int32_t source = r.MapSource[k] - 1;
      double target = 0.0;
      if (maps && source >= 0 && source < MOTION_AXES) {
        const MotionAxisRecord& s = m_Axes[source];
        target = TableTarget(r.Map[k], true, Reduced(s.SetPoint, s.ModuloPeriod));
      }
      r.MapTarget[k] = target;
      Ramp(r.MapTerm[k], target, step);
    }
    r.ThermalTarget = -TableTarget(r.Thermal, r.ThermalEnable && referenced, r.ThermalInput);
    Ramp(r.ThermalTerm, r.ThermalTarget, step);
    r.DeviationTarget = (r.DeviationEnable && referenced) ? r.DeviationInput : 0.0;
    Ramp(r.DeviationTerm, r.DeviationTarget, step);
    Ramp(r.SlaveOffsetTerm, r.SlaveOffsetTarget, step);
  }
}

