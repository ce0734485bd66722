// Smoothing interpolator of one axis: samples arriving once per sample period become a uniform
// cubic B-spline evaluated `steps` times per period. Plain functions on a record the caller owns
// (one per axis of a channel motion object), called from the real-time cycle only.
#pragma once

#include <cstdint>

constexpr uint32_t SPLINE_PERIOD_SET = 1;
constexpr uint32_t SPLINE_STEPS_SET = 2;
constexpr uint32_t SPLINE_CONFIGURED = SPLINE_PERIOD_SET | SPLINE_STEPS_SET;

struct SplineInterp {
  uint32_t flags = 0;
  double period = 0.0;           // sample period T
  int32_t steps = 0;             // evaluations per sample
  double t = 0.0;                // time within the current segment, 0 ... T
  double dt = 0.0;               // period / steps
  double p0 = 0.0, p1 = 0.0, p2 = 0.0, p3 = 0.0;  // last four samples, oldest first
  double s1 = 0.0, s2 = 0.0;     // smoothed knots at the segment's start and end
  double m1 = 0.0, m2 = 0.0;     // slopes at those knots
  int32_t started = 0;
  int32_t needsSample = 1;
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;  // x(t) = a t^3 + b t^2 + c t + d
  double builtPeriod = 0.0;      // the period the segment was built over
};

// 0 on success, -1 for a null record, a bad argument or a record not configured.
int32_t SplineInterp_Reset(SplineInterp* rec);
int32_t SplineInterp_SetPeriod(SplineInterp* rec, double period);
int32_t SplineInterp_SetSteps(SplineInterp* rec, int32_t steps);
int32_t SplineInterp_PushSample(SplineInterp* rec, double sample);
// Position at the current time, then one step on; 0.0 for a null or unconfigured record.
double SplineInterp_Evaluate(SplineInterp* rec, double* position = nullptr,
                             double* velocity = nullptr, double* acceleration = nullptr,
                             double* jerk = nullptr);
int32_t SplineInterp_NeedsSample(const SplineInterp* rec);
// `evaluations` evaluations, each after a push of `sample` when the record asks for one, the
// positions dropped; -1 for a null or unconfigured record, which is left alone.
int32_t SplineInterp_Hold(SplineInterp* rec, double sample, int32_t evaluations);
