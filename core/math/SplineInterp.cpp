#include "core/math/SplineInterp.h"

#include <bit>
#include <cmath>

namespace {

bool Configured(const SplineInterp* rec) {
  return (rec->flags & SPLINE_CONFIGURED) == SPLINE_CONFIGURED;
}

void UpdateStep(SplineInterp* rec) {
  if (Configured(rec)) rec->dt = rec->period / rec->steps;
}

bool SameBits(double u, double v) {
  return std::bit_cast<uint64_t>(u) == std::bit_cast<uint64_t>(v);
}

// A window of four equal samples that shifts in the same value again, with the segment built
// from it over the current period, would build the very same segment: nothing to do.
bool HoldsAt(const SplineInterp* rec, double x) {
  return rec->started && SameBits(rec->p0, x) && SameBits(rec->p1, x) && SameBits(rec->p2, x) &&
         SameBits(rec->p3, x) && SameBits(rec->builtPeriod, rec->period);
}

// The time step that ends an evaluation.
void Step(SplineInterp* rec) {
  rec->t += rec->dt;
  // One-sided, so a period shortened under a running segment still ends it instead of letting
  // the cubic run away.
  if (rec->period - rec->t < rec->dt / 2.0) rec->needsSample = 1;
}

void ShiftWindow(SplineInterp* rec, double x) {
  if (!rec->started) {
    rec->p0 = rec->p1 = rec->p2 = rec->p3 = x;
    rec->started = 1;
    return;
  }
  rec->p0 = rec->p1;
  rec->p1 = rec->p2;
  rec->p2 = rec->p3;
  rec->p3 = x;
}

// Hermite cubic from (s1, m1) to (s2, m2) over one period, from the B-spline knots of the window.
void BuildSegment(SplineInterp* rec) {
  const double T = rec->period;
  rec->s1 = (rec->p0 + 4.0 * rec->p1 + rec->p2) / 6.0;
  rec->s2 = (rec->p1 + 4.0 * rec->p2 + rec->p3) / 6.0;
  rec->m1 = T > 0.0 ? (rec->p2 - rec->p0) / (2.0 * T) : 0.0;
  rec->m2 = T > 0.0 ? (rec->p3 - rec->p1) / (2.0 * T) : 0.0;
  rec->b = 3.0 * (rec->s2 - rec->s1) / (T * T) - (2.0 * rec->m1 + rec->m2) / T;
  rec->a = (rec->m2 - rec->m1) / (3.0 * T * T) - 2.0 * rec->b / (3.0 * T);
  rec->c = rec->m1;
  rec->d = rec->s1;
  rec->builtPeriod = T;
}

}  // namespace

int32_t SplineInterp_Reset(SplineInterp* rec) {
  if (rec == nullptr) return -1;
  *rec = SplineInterp{};
  rec->needsSample = 1;
  return 0;
}

int32_t SplineInterp_SetPeriod(SplineInterp* rec, double period) {
  // A NaN or infinite period would poison every later position.
  if (rec == nullptr || !(period > 0.0) || !std::isfinite(period)) return -1;
  rec->period = period;
  rec->flags |= SPLINE_PERIOD_SET;
  UpdateStep(rec);
  return 0;
}

int32_t SplineInterp_SetSteps(SplineInterp* rec, int32_t steps) {
  if (rec == nullptr || steps <= 0) return -1;
  rec->steps = steps;
  rec->flags |= SPLINE_STEPS_SET;
  UpdateStep(rec);
  return 0;
}

int32_t SplineInterp_PushSample(SplineInterp* rec, double sample) {
  if (rec == nullptr || !Configured(rec) || !rec->needsSample) return -1;
  if (!HoldsAt(rec, sample)) {
    ShiftWindow(rec, sample);
    BuildSegment(rec);
  }
  rec->t = 0.0;
  rec->needsSample = 0;
  return 0;
}

double SplineInterp_Evaluate(SplineInterp* rec, double* position, double* velocity,
                             double* acceleration, double* jerk) {
  if (rec == nullptr || !Configured(rec)) return 0.0;
  // No new sample in time: hold the last one rather than stop the curve.
  if (rec->needsSample) SplineInterp_PushSample(rec, rec->p3);
  const double t = rec->t;
  double x = ((rec->a * t + rec->b) * t + rec->c) * t + rec->d;
  if (position) *position = x;
  if (velocity) *velocity = (3.0 * rec->a * t + 2.0 * rec->b) * t + rec->c;
  if (acceleration) *acceleration = 6.0 * rec->a * t + 2.0 * rec->b;
  if (jerk) *jerk = 6.0 * rec->a;
  Step(rec);
  return x;
}

int32_t SplineInterp_NeedsSample(const SplineInterp* rec) {
  return rec == nullptr ? 0 : rec->needsSample;
}

// An axis held at rest is held again every tick: once the window stands at the sample, a push
// only restarts the segment's time, and from a segment's end every `steps` evaluations bring
// the record back to the same words. So the loop runs to the window's hold and the segment's
// end, skips the whole rounds, and runs only the last.
int32_t SplineInterp_Hold(SplineInterp* rec, double sample, int32_t evaluations) {
  if (rec == nullptr || !Configured(rec)) return -1;
  int32_t left = evaluations;
  for (; left > 0 && !HoldsAt(rec, sample); --left) {
    if (rec->needsSample) SplineInterp_PushSample(rec, sample);
    Step(rec);
  }
  for (; left > 0 && !rec->needsSample; --left) Step(rec);
  if (left > rec->steps) left = (left - 1) % rec->steps + 1;
  for (; left > 0; --left) {
    if (rec->needsSample) {
      rec->t = 0.0;
      rec->needsSample = 0;
    }
    Step(rec);
  }
  return 0;
}
