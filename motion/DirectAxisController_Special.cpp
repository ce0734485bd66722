// Couplings and special moves of the direct controller: four couplings (an axis follows the
// feedback of another axis or a handwheel through a ratio), the turning thread, the thread-milling
// helix and the levelling move. The cycle runs them after the group moves, in this order; each
// writes the command position of the axes it drives and sets their targets to it. Values for
// which a law has no result are refused at the start, and a coordinate that is not finite is
// never written: the axis holds where it stands.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "motion/DirectAxisController.h"

namespace {

constexpr double kPi = 3.1415927410125732;
constexpr double kTwoPi = 6.2831854820251465;

bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// True when x has reached or passed the mark in the direction from the start to the mark; a mark
// on the start has no direction and is never passed.
bool Passed(double start, double mark, double x) {
  if (mark > start) return x >= mark;
  if (mark < start) return x <= mark;
  return false;
}

}  // namespace

double DirectAxisController::GetCouplingSource(int32_t source) const {
  if (source >= 1 && source <= 4) return m_Couplings[source - 1].Handwheel;
  if (source <= -1 && source >= -8) return m_Axes[-source - 1].RawFeedback;
  return 0.0;
}

int32_t DirectAxisController::StartCoupling(int32_t slot, int32_t slave, int32_t source,
                                            double num, double den) {
  krn::SchedulerGuard rt;
  if (slot < 0 || slot > 3 || !IsAxis(slave) || den == 0.0 || !Finite({num, den})) return 0;
  DirectCouplingSlot& c = m_Couplings[slot];
  c.Active = 0;
  c.Slave = slave;
  c.Source = source;
  c.Numerator = num;
  c.Denominator = den;
  c.SlaveRef = m_Axes[slave].CommandPosition;
  c.SourceValue = c.SourceRef = GetCouplingSource(source);
  m_Axes[slave].DecelTime = 0;
  c.Active = 1;
  return 1;
}

void DirectAxisController::StopCoupling(int32_t slot, int32_t) {
  krn::SchedulerGuard rt;
  if (slot >= 0 && slot < 4) m_Couplings[slot].Active = 0;
}

int32_t DirectAxisController::IsAxisCoupled(int32_t axis) const {
  krn::SchedulerGuard rt;
  for (const DirectCouplingSlot& c : m_Couplings)
    if (c.Active && c.Slave == axis) return 1;
  return 0;
}

// ratios: thread numerator and denominator, infeed numerator and denominator; runOut the same
// for the run-out. A period of zero or less has no position within a turn.
int32_t DirectAxisController::StartTurningThread(int32_t spindle, int32_t threadAxis,
                                                 int32_t infeedAxis, double period,
                                                 int32_t direction, double offset1,
                                                 double offset2, double threadFinal,
                                                 double threadEnd, double infeedTarget,
                                                 const double ratios[4], const double runOut[4]) {
  krn::SchedulerGuard rt;
  if (!IsAxis(spindle) || !IsAxis(threadAxis) || !IsAxis(infeedAxis)) return 0;
  if (!(period > 0.0) || (direction != 1 && direction != -1)) return 0;
  if (ratios[1] == 0.0 || ratios[3] == 0.0 || runOut[1] == 0.0 || runOut[3] == 0.0) return 0;
  if (!Finite({period, offset1, offset2, threadFinal, threadEnd, infeedTarget, ratios[0],
               ratios[1], ratios[2], ratios[3], runOut[0], runOut[1], runOut[2], runOut[3]}))
    return 0;
  DirectTurningThread& b = m_Thread;
  b.Phase = 0;
  b.Spindle = spindle;
  b.Period = period;
  b.Direction = direction;
  b.ThreadAxis = threadAxis;
  b.InfeedAxis = infeedAxis;
  b.SpindleOffset1 = offset1;
  b.SpindleOffset2 = offset2;
  b.ThreadStart = m_Axes[threadAxis].CommandPosition;
  b.ThreadFinal = threadFinal;
  b.InfeedStart = m_Axes[infeedAxis].CommandPosition;
  b.InfeedTarget = infeedTarget;
  b.ThreadNum = ratios[0];
  b.ThreadDen = ratios[1];
  b.InfeedNum = ratios[2];
  b.InfeedDen = ratios[3];
  b.SpindleMark = b.SignOffset = b.EndPosition = 0.0;
  b.ThreadEnd = threadEnd;
  b.ThreadRunNum = runOut[0];
  b.ThreadRunDen = runOut[1];
  b.InfeedRunNum = runOut[2];
  b.InfeedRunDen = runOut[3];
  b.Phase = 1;
  return 1;
}

int32_t DirectAxisController::IsTurningThreadActive(int32_t axis) const {
  krn::SchedulerGuard rt;
  return (m_Thread.Phase != 0 && (m_Thread.ThreadAxis == axis || m_Thread.InfeedAxis == axis))
             ? 1 : 0;
}

int32_t DirectAxisController::StartThreadMilling(int32_t a1, int32_t a2, int32_t axial, double c1,
                                                 double c2, double startRadius, double radiusNum,
                                                 double radiusDen, double pitch) {
  krn::SchedulerGuard rt;
  if (!IsAxis(a1) || !IsAxis(a2) || !IsAxis(axial)) return 0;
  if (pitch == 0.0 || radiusDen == 0.0 ||
      !Finite({c1, c2, startRadius, radiusNum, radiusDen, pitch}))
    return 0;
  DirectThreadMilling& b = m_Milling;
  b.Active = 0;
  b.First = a1;
  b.Second = a2;
  b.Axial = axial;
  b.Pitch = pitch;
  b.AxialStart = m_Axes[axial].CommandPosition;
  b.StartAngle = std::atan2(m_Axes[a2].CommandPosition - c2, m_Axes[a1].CommandPosition - c1);
  b.Centre1 = c1;
  b.Centre2 = c2;
  b.StartRadius = startRadius;
  b.RadiusNum = radiusNum;
  b.RadiusDen = std::fabs(radiusDen);
  b.Scale1 = b.Scale2 = 1.0;
  b.Active = 1;
  return 1;
}

int32_t DirectAxisController::IsThreadMillingActive(int32_t axis) const {
  krn::SchedulerGuard rt;
  return (m_Milling.Active && (m_Milling.First == axis || m_Milling.Second == axis)) ? 1 : 0;
}

int32_t DirectAxisController::StartLevelling(int32_t rotary, int32_t levelled, double first,
                                             double angle, double start, double lever) {
  krn::SchedulerGuard rt;
  if (!IsAxis(rotary) || !IsAxis(levelled) || !Finite({first, angle, start, lever})) return 0;
  DirectLevelling& b = m_Levelling;
  b.Active = 0;
  b.Rotary = rotary;
  b.Levelled = levelled;
  b.Distance = first - start;
  b.StartPosition = start;
  b.ReferenceAngle = angle;
  b.LeverLength = lever;
  b.Active = 1;
  return 1;
}

int32_t DirectAxisController::IsLevellingActive(int32_t axis) const {
  krn::SchedulerGuard rt;
  return (m_Levelling.Active && m_Levelling.Levelled == axis) ? 1 : 0;
}

// ---- Cycle ---------------------------------------------------------------------------------------

void DirectAxisController::RunSpecialMoves() {
  for (DirectCouplingSlot& c : m_Couplings)
    if (c.Active) RunCoupling(c);
  RunTurningThread();
  RunThreadMilling();
  RunLevelling();
}

// The slave follows within its coupling acceleration and maximum speed, at the speed from which a
// deceleration of half that acceleration stops it on the target.
void DirectAxisController::RunCoupling(DirectCouplingSlot& c) {
  DirectAxisRecord& r = m_Axes[c.Slave];
  const double* s = r.Setting;
  const double tau = m_CycleMs / 1000.0;
  const double m = GetCouplingSource(c.Source);
  c.SourceValue = m;
  double delta = m - c.SourceRef;
  if (c.Source >= 1 && c.Source <= 4) delta = delta * c.HandwheelFactor / 4.0;
  delta = delta * c.Numerator / c.Denominator;
  double target = c.SlaveRef + delta;
  const double a = s[50];
  double x = target;
  if (a > 0.0) {
    const double w = std::fabs(r.Speed);
    if (m_SoftLimits) {
      if (s[32] != 0 && delta + c.SlaveRef > s[34]) c.SlaveRef = s[34] - delta;
      if (s[33] != 0 && delta + c.SlaveRef < s[35]) c.SlaveRef = s[35] - delta;
      target = c.SlaveRef + delta;
      x = target;
    }
    const double e = target - r.CommandPosition;
    const double sign = e > 0.0 ? 1.0 : (e < 0.0 ? -1.0 : 0.0);
    const double D = 0.5 * tau * w - std::fabs(e);
    if (D <= 0.0) {
      double v = (a / 2.0) * (std::sqrt(tau * tau / 4.0 - 4.0 * D / a) - tau / 2.0);
      if (v > 0.0) {
        v = std::min(v, s[2]);
        if ((v - w) / tau > a)
          v = w + a * tau;
        else if ((v - w) / tau < -a)
          v = w - a * tau;
        x = r.CommandPosition + sign * (v + w) / 2.0 * tau;
      }
    }
  }
  if (std::isfinite(x)) SetTargets(c.Slave, x);
}

void DirectAxisController::RunTurningThread() {
  DirectTurningThread& b = m_Thread;
  if (b.Phase == 0) return;
  const double P = b.Period;
  const double x = m_Axes[b.Spindle].MeasuredPosition + b.SpindleOffset1 + b.SpindleOffset2;
  auto put = [&](int32_t axis, double v) {
    if (std::isfinite(v)) SetTargets(axis, v);
  };
  if (b.Phase == 1) {
    if (b.Direction == 1 && x < 0.0)
      b.SignOffset = (std::fabs(std::trunc(x / P)) + 1.0) * P;
    else if (b.Direction == -1 && x > 0.0)
      b.SignOffset = -(std::fabs(std::trunc(x / P)) + 1.0) * P;
    b.SpindleMark = SignedModulo(x + b.SignOffset, P);
    b.Phase = 2;
    return;
  }
  const double y = x + b.SignOffset;
  if (b.Phase == 2) {
    const double m = SignedModulo(y, P);
    const bool mark = b.Direction == 1 ? (b.SpindleMark > 0.75 * P && m < 0.25 * P)
                                       : (b.SpindleMark < -0.75 * P && m > -0.25 * P);
    if (!mark) {
      b.SpindleMark = m;
      return;
    }
    b.SpindleMark = y - m;
    b.Phase = 3;
  }
  if (b.Phase == 3) {
    const double u = y - b.SpindleMark;
    const double t = u * b.ThreadNum / b.ThreadDen + b.ThreadStart;
    const double z = u * b.InfeedNum / b.InfeedDen + b.InfeedStart;
    put(b.ThreadAxis, t);
    put(b.InfeedAxis, z);
    if (!Passed(b.ThreadStart, b.ThreadEnd, t)) return;
    b.InfeedStart = m_Axes[b.InfeedAxis].CommandPosition;
    b.EndPosition = y;
    if (b.ThreadEnd == b.ThreadFinal || b.ThreadRunNum == 0.0) {
      put(b.ThreadAxis, b.ThreadFinal);
      b.ThreadStart = b.ThreadFinal;
      b.SpindleMark = b.EndPosition;
    }
    b.Phase = 4;
    return;
  }
  if (b.Phase == 4) {
    const double t = (y - b.SpindleMark) * b.ThreadRunNum / b.ThreadRunDen + b.ThreadStart;
    const double z = (y - b.EndPosition) * b.InfeedRunNum / b.InfeedRunDen + b.InfeedStart;
    const bool reached = b.InfeedTarget >= b.InfeedStart ? z >= b.InfeedTarget
                                                         : z <= b.InfeedTarget;
    if (reached || b.InfeedRunNum == 0.0) {
      put(b.ThreadAxis, b.ThreadFinal);
      put(b.InfeedAxis, b.InfeedTarget);
      b.Phase = 0;
      return;
    }
    put(b.ThreadAxis, t);
    put(b.InfeedAxis, z);
  }
}

void DirectAxisController::RunThreadMilling() {
  const DirectThreadMilling& b = m_Milling;
  if (!b.Active) return;
  const double d = std::fabs(m_Axes[b.Axial].CommandPosition - b.AxialStart);
  const double angle = SignedModulo(d, std::fabs(b.Pitch)) * kTwoPi / b.Pitch + b.StartAngle;
  const double radius = d * b.RadiusNum / b.RadiusDen + b.StartRadius;
  const double x1 = radius * std::cos(angle) / b.Scale1 + b.Centre1;
  const double x2 = radius * std::sin(angle) / b.Scale2 + b.Centre2;
  if (!std::isfinite(x1) || !std::isfinite(x2)) return;
  SetTargets(b.First, x1);
  SetTargets(b.Second, x2);
}

// start + |lever * tan(theta)| + distance / cos(theta); at cos(theta) = 0 the axis holds.
void DirectAxisController::RunLevelling() {
  const DirectLevelling& b = m_Levelling;
  if (!b.Active) return;
  const double t = (m_Axes[b.Rotary].CommandPosition - b.ReferenceAngle) * kPi / 180.0;
  const double s = std::sin(t), c = std::cos(t);
  if (c == 0.0) return;
  const double x = b.StartPosition + std::fabs(b.LeverLength * s / c) + b.Distance * c +
                   b.Distance * s * s / c;
  if (std::isfinite(x)) SetTargets(b.Levelled, x);
}
