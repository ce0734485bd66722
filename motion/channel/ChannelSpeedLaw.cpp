// The path speed of one tick: a sine-squared ramp up, a raised-cosine braking curve that ends
// exactly at the wanted speed on the horizon, and the caps, acceleration and jerk limits.
#include <algorithm>
#include <cmath>

#include "core/math/MathPi.h"
#include "motion/channel/MotionChannel.h"

// Duration of a speed change: the longer of the acceleration- and jerk-limited times.
double MotionChannel::RampDuration(double dv, double a, double j) const {
  const double ta = a != 0.0 ? MATH_PI * dv / (2.0 * a) : 0.0;
  const double tj = j != 0.0 ? MATH_PI * SqrtPositive(dv / (2.0 * j)) : 0.0;
  return std::max(ta, tj);
}

// Takes the lower of ramp and braking speed, limits it, handles the segment end and then stores
// speed and acceleration for the next tick.
int32_t MotionChannel::StepSegmentSpeed(SegmentQueue* q, Segment* S, Segment* N, double& speed,
                                        int32_t& atLimit) {
  ProfileState& p = q->Profile;
  S->TimeStep = m_CycleTime;
  const double dt = S->TimeStep, j = S->Jerk, v = S->CurrentSpeed, F = S->Factor;
  const ChannelControlRecord& c = *m_Control;
  double C = S->ChannelSpeed;
  if (m_PlannerInput.CapOverrides == 1 && c.SpeedPerSecond > 0.0 && c.SpeedPerSecond < C &&
      S->Tag == 1)
    C = c.SpeedPerSecond;
  if (!p.KeepSpeed) p.KeptSpeed = v;
  double vA = v;
  if (!p.RampActive) {
    if (!p.BrakeActive && v < S->Speed * F) {
      StartRamp(q, S, v, F, C);
      // Starts at dt, not 0, because the ramp at time 0 would return the old speed. With dt = 0.01
      // and a duration of 0.1, the first tick gains about 2.4% of the difference.
      p.RampTime = dt;
      p.RampActive = 1;
      vA = RampSpeed(q, S);
    }
  } else {
    p.KeepSpeed = 0;
    p.RampTime += dt;
    vA = RampSpeed(q, S);
  }
  // Must precede the test of RampActive below, since braking clears that flag and so takes over
  // from the ramp.
  double vB = BrakeLimit(q, S, N, v, F);
  double u = vB;
  double vPrime = vB;
  if (p.RampActive) {
    if (vA < vB)
      vPrime = vA;
    else
      p.RampActive = 0;
  }
  // On an active jerk-limited curve BrakeSpeed has already advanced Distance; running LimitStep
  // too would count the tick twice.
  if (j == 0.0 || !p.BrakeActive) vPrime = LimitStep(q, S, vPrime, v, u, C);
  EndOfSegment(q, S, N, vPrime, u);
  S->CurrentAccel = (vPrime - v) / dt;
  S->CurrentSpeed = vPrime;
  speed = vPrime;
  // Without braking, u lies 10 above the segment speed, so cruising does not count as being at the
  // limit.
  atLimit = std::fabs(u - vPrime) < 0.001 ? 1 : 0;
  p.AtLimit = static_cast<uint32_t>(atLimit);
  if (atLimit && IsKinematicsActive() && vPrime != 0.0) S->Speed = S->CurrentSpeed;
  return 0;
}

void MotionChannel::StartRamp(SegmentQueue* q, Segment* S, double v, double F, double C) {
  ProfileState& p = q->Profile;
  const double a = S->Acceleration, j = S->Jerk;
  p.RampStartSpeed = v;
  double target = std::min(S->Speed * F, C);
  if (j == 0.0) {
    p.RampTargetSpeed = target;
    p.RampDuration = a != 0.0 ? (target - v) / a : 0.0;
    return;
  }
  if (S->SpeedCap != 0.0 && S->SpeedCap < target) target = S->SpeedCap;
  // Written before the search, because FindReachableSpeed reads both ramp speeds from the profile.
  p.RampTargetSpeed = target;
  double T = RampDuration(target - v, a, j);
  const double r = S->Horizon - S->Distance;
  // Too short to speed up and brake again: the highest speed that still fits.
  if (r < (v + target) * T) {
    target = FindReachableSpeed(q, S, r);
    if (target < v) target = v + 0.1;
    // Lowering the segment speed keeps a new ramp toward the old speed from starting when this one
    // ends.
    if (m_PlannerInput.CapOverrides == 0 && F != 0.0) S->Speed = std::min(target / F, C);
    p.RampTargetSpeed = target;
    T = RampDuration(target - v, a, j);
  }
  p.RampDuration = T;
}

// The speed allowed by braking toward the horizon; without a braking limit this tick, a value
// above the segment's speed.
double MotionChannel::BrakeLimit(SegmentQueue* q, Segment* S, Segment* N, double v, double F) {
  ProfileState& p = q->Profile;
  const double dt = S->TimeStep, a = S->Acceleration, j = S->Jerk;
  const double r = S->Horizon - S->Distance;
  if (j == 0.0) {
    if (a == 0.0) return S->Speed * F + 10.0;
    const double e = dt * v / 2.0 - r;
    if (e > 0.0) return S->BaseSpeed;
    // Solves for the speed at which this tick plus a constant deceleration uses up r exactly. With
    // a = 1000, dt = 0.01, v = 100 and r = 5, the result is 90 plus BaseSpeed: 0.95 this tick and
    // 4.05 to brake.
    return a * SqrtPositive(dt * dt / 4.0 - 2.0 * e / a) - a * dt / 2.0 + S->BaseSpeed;
  }
  double ve = N == nullptr ? 0.0 : (S->EndSpeed > 0.0 ? S->EndSpeed : v);
  ve *= q->KinFactor;
  // A running curve stays valid if the wanted end speed has not fallen below its own and the
  // acceleration is unchanged; otherwise a new one is planned from v.
  if (p.BrakeActive && ve >= p.BrakeEndSpeed && p.BrakeAccel == a) {
    p.RampActive = 0;
    p.KeepSpeed = 0;
    p.BrakeTime += dt;
    return BrakeSpeed(q, S);
  }
  p.BrakeActive = 0;
  p.BrakeStartSpeed = v;
  p.BrakeEndSpeed = ve;
  if (ve < v) {
    const double tau = RampDuration(v - ve, a, j);
    // One more tick at v plus the braking distance, so the curve begins before it is too late: v =
    // 100, ve = 0, dt = 0.01 and tau = 0.314 give 16.7.
    const double D = v * dt + (v + ve) * tau / 2.0;
    if (r > 0.0 && r <= D) {
      const double d = std::min(D, r);
      p.BrakeRemaining = p.BrakeDistance = d;
      // Fits the duration to the distance left, at mean speed (v + ve)/2: 16 at 100 down to 0
      // gives 0.32.
      p.BrakeDuration = 2.0 * d / (v + ve);
      p.BrakeTime = dt;
      p.BrakeAccel = a;
      p.RampActive = 0;
      p.BrakeActive = 1;
      return BrakeSpeed(q, S);
    }
  }
  return S->Speed * F + 10.0;
}

// Caps, acceleration and jerk limits, and the distance travelled this tick.
double MotionChannel::LimitStep(SegmentQueue* q, Segment* S, double vPrime, double v, double& u,
                                double C) {
  ProfileState& p = q->Profile;
  const double dt = S->TimeStep, a = S->Acceleration, j = S->Jerk;
  auto allOff = [&] {
    u = 0.0;
    p.RampActive = p.BrakeActive = p.KeepSpeed = 0;
  };
  if (S->SpeedCap != 0.0 && S->SpeedCap < vPrime) {
    vPrime = S->SpeedCap;
    p.RampActive = 0;
  }
  // This floor comes before the arc, segment and channel caps, so they still win over it.
  if (p.KeepSpeed && vPrime < p.KeptSpeed) {
    vPrime = p.KeptSpeed;
    p.BrakeActive = 0;
  }
  if (S->Kind == 2)
    vPrime = std::min(vPrime, SqrtPositive(a * S->Arc.radius * S->CornerFactor * 0.5));
  if (vPrime < 0.0) {
    vPrime = 0.0;
    allOff();
  }
  if (vPrime > S->Speed * S->Factor) {
    vPrime = S->Speed * S->Factor;
    p.RampActive = 0;
  }
  if (vPrime > C) {
    vPrime = C;
    p.RampActive = 0;
  }
  // A cap below v is approached, not jumped to: from 100 toward 50 with a = 1000 and dt = 0.01,
  // this tick gives 90. std::clamp needs a and j to be non-negative.
  double acc = std::clamp((vPrime - v) / dt, -a, a);
  // Ramp and braking curves already respect the jerk through their duration.
  if (j != 0.0 && !p.RampActive && !p.BrakeActive) {
    const double jj = std::clamp((acc - S->CurrentAccel) / dt, -j, j);
    acc = std::clamp(S->CurrentAccel + jj * dt, -a, a);
  }
  vPrime = (v + acc * dt) * q->KinFactor;
  if (vPrime < 0.0) {
    vPrime = 0.0;
    allOff();
  }
  // Uses the final speed, after every limit, so distance and returned speed agree.
  S->Distance += (vPrime + v) * dt / 2.0;
  return vPrime;
}

// A segment without a successor, or whose corner may not be blended, ends with a stop exactly
// on its end point; otherwise the overshoot carries into the next segment.
void MotionChannel::EndOfSegment(SegmentQueue* q, Segment* S, Segment* N, double& vPrime,
                                 double& u) {
  if (S->Distance < S->Length) return;
  auto movesOther = [](const Segment* s) {
    return s != nullptr &&
           (Segment_GroupLength(*s, 1) >= 1e-6 || Segment_GroupLength(*s, 2) >= 1e-6);
  };
  // A forbidden blend forces a stop only if either segment has length in group 1 or 2.
  if (N == nullptr || (S->BlendAllowed != 1 && (movesOther(S) || movesOther(N)))) {
    ProfileState& p = q->Profile;
    vPrime = 0.0;
    u = 0.0;
    S->Distance = S->Length;
    S->Overshoot = 0.0;
    p.RampActive = p.BrakeActive = p.KeepSpeed = 0;
  } else {
    // Length 50 reached at 50.3 carries 0.3 over.
    S->Overshoot = S->Distance - S->Length;
  }
}

double MotionChannel::RampSpeed(SegmentQueue* q, Segment* S) {
  ProfileState& p = q->Profile;
  double result;
  // Also catches a duration of 0, which would divide by zero below.
  if (p.RampTime >= p.RampDuration) {
    p.RampTime = p.RampDuration;
    p.RampActive = 0;
    result = p.RampTargetSpeed;
  } else if (S->Jerk != 0.0) {
    const double s = std::sin(p.RampTime / p.RampDuration * MATH_PI_2);
    result = p.RampStartSpeed + (p.RampTargetSpeed - p.RampStartSpeed) * s * s;
  } else {
    result = p.RampStartSpeed + S->Acceleration * p.RampTime;
  }
  if (q->KinFactor < 1.0) {
    p.RampTime = p.RampDuration;
    p.RampActive = 0;
  }
  return result;
}

// The raised-cosine curve, integrated in closed form: the distance still to cover decides the
// speed of this tick, so the curve ends exactly on the horizon.
double MotionChannel::BrakeSpeed(SegmentQueue* q, Segment* S) {
  ProfileState& p = q->Profile;
  // A reduced KinFactor drops the curve and holds the speed; BrakeLimit can plan a new one next
  // tick.
  if (q->KinFactor < 1.0) {
    p.RampActive = p.BrakeActive = 0;
    return S->CurrentSpeed;
  }
  const double t = p.BrakeTime, T = p.BrakeDuration;
  if (t >= T || p.BrakeRemaining <= 0.0) {
    p.RampActive = p.BrakeActive = 0;
    return p.BrakeEndSpeed;
  }
  const double vs = p.BrakeStartSpeed, ve = p.BrakeEndSpeed, left = T - t;
  // Distance left on the curve: the full (vs + ve)*T/2 at the start, 0 at the end. For 100 to 0 in
  // 0.32, about 2.9 of 16 remain at half time.
  const double R = left * ve + (vs - ve) * (left / 2.0 - T * std::sin(MATH_PI * left / T) /
                                                            (2.0 * MATH_PI));
  const double step = p.BrakeRemaining - R;
  S->Distance += step;
  p.BrakeRemaining = R;
  return step / S->TimeStep;
}

// Halves its step downward until a speed fits, then climbs in tenths of that step and returns the
// last fit. If 43 is the true limit below 100, it tries 50, 25, then 27.5 up to 45, and returns
// 42.5.
double MotionChannel::FindReachableSpeed(SegmentQueue* q, Segment* S, double r) {
  const ProfileState& p = q->Profile;
  const double v0 = p.RampStartSpeed;
  double vt = p.RampTargetSpeed, step = vt / 2.0, dir = -1.0;
  int32_t count = 0;
  bool upward = false;
  for (;;) {
    vt += dir * step;
    const bool fits = (v0 + vt) * RampDuration(vt - v0, S->Acceleration, S->Jerk) <= r;
    if (fits) {
      if (++count > 10) return vt;
      if (!upward) {
        step /= 10.0;
        dir = 1.0;
        count = 0;
        upward = true;
      }
    } else {
      if (upward) return vt - step;
      if (++count > 10) return p.RampTargetSpeed;
      step /= 2.0;
    }
  }
}
