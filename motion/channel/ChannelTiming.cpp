// Sample and interpolation periods of a channel, and the smoothing steps that follow from them.
#include <algorithm>

#include "motion/channel/MotionChannel.h"

namespace {

int32_t StepsFor(double smoothingTime, double T) {
  return std::max(1, static_cast<int32_t>(smoothingTime / T));
}

}  // namespace

void MotionChannel::ApplyTiming() {
  krn::SchedulerGuard rt;
  SetSamplePeriod(m_CycleTime);
  SetInterpolationPeriod(m_CycleTime);
}

int32_t MotionChannel::SetSamplePeriod(double T) {
  if (T <= 0.0) return -1;
  BumpTimingCounters();
  ChannelTimingRecord& t = *m_Timing;
  t.SubSteps = static_cast<int32_t>(T / t.InterpolationPeriod + 0.5);
  SegmentQueue_SetSamplePeriod(&m_QueueArea->Queue, T);
  for (MotionAxisRecord& r : m_Axes) SplineInterp_SetSteps(&r.Smoother, std::max(1, t.SubSteps));
  t.SamplePeriod = T;
  return 0;
}

int32_t MotionChannel::SetInterpolationPeriod(double T) {
  if (T <= 0.0) return -1;
  BumpTimingCounters();
  ChannelTimingRecord& t = *m_Timing;
  t.SubSteps = static_cast<int32_t>(t.SamplePeriod / T + 0.5);
  ApplySmoothingSteps(T);
  t.InterpolationPeriod = T;
  return 0;
}

void MotionChannel::ApplySmoothingSteps(double T) {
  for (MotionAxisRecord& r : m_Axes) {
    int32_t steps = StepsFor(r.SmoothingTime, T);
    SplineInterp_SetSteps(&r.Smoother, steps);
    SplineInterp_SetPeriod(&r.Smoother, steps * T);
    r.SmoothingSteps = steps;
  }
}

// A new smoothing time: every axis takes the largest step count and restarts from where its
// machine set-point stands, so the set-point does not jump. Between two ticks: a tick that read
// a smoother halfway through its reset would put out 0 for one tick.
void MotionChannel::ResetSmoothing(double T) {
  if (T <= 0.0) return;
  krn::SchedulerGuard rt;
  int32_t steps = 1;
  for (const MotionAxisRecord& r : m_Axes) steps = std::max(steps, StepsFor(r.SmoothingTime, T));
  for (MotionAxisRecord& r : m_Axes) {
    SplineInterp_Reset(&r.Smoother);
    r.SmoothingSteps = steps;
    SplineInterp_SetSteps(&r.Smoother, steps);
    SplineInterp_SetPeriod(&r.Smoother, steps * T);
    RefillSmoother(r, r.MachineSetPoint);
  }
}

// Fills the smoother with the value until it stands there.
void MotionChannel::RefillSmoother(MotionAxisRecord& r, double value) {
  SplineInterp_Hold(&r.Smoother, value, 4 * r.SmoothingSteps + 1);
}

void MotionChannel::BumpTimingCounters() {
  ChannelTimingRecord& t = *m_Timing;
  if (t.ChangeCounter != t.Mirror) return;
  ++t.SecondCounter;
  m_Status->TimingChangeCounter = t.SecondCounter;
  ++t.ChangeCounter;
}
