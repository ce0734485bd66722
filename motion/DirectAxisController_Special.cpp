// Couplings and special moves of the direct controller: four couplings (an axis follows the
// feedback of another axis or a handwheel through a ratio), the turning thread, the thread-milling
// helix and the levelling move. The cycle runs them after the group moves, in this order; each
// writes the command position of the axes it drives and sets their targets to it. Values for
// which a law has no result are refused at the start, and a coordinate that is not finite is
// never written: the axis holds where it stands.
#include <algorithm>
#include <cmath>

#include "core/math/MathPi.h"
#include "core/math/Numbers.h"
#include "motion/DirectAxisController.h"

// Sources 1 to 4 read the handwheel of slot source - 1, sources -1 to -8 the raw feedback of axis
// -source - 1, so -3 reads axis 2. Anything else reads as a constant 0, which gives the slave no
// travel to follow.
double DirectAxisController::GetCouplingSource(int32_t source) const {
  if (source >= 1 && source <= 4) return m_Couplings[source - 1].Handwheel;
  if (source <= -1 && source >= -8) return m_Axes[-source - 1].RawFeedback;
  return 0.0;
}

int32_t DirectAxisController::StartCoupling(int32_t slot, int32_t slave, int32_t source,
                                            double num, double den) {
  krn::SchedulerGuard rt;
  if (slot < 0 || slot > 3 || !IsAxis(slave) || den == 0.0 || !AllFinite({num, den})) return 0;
  DirectCouplingSlot& c = m_Couplings[slot];
  c.Active = 0;
  c.Slave = slave;
  c.Source = source;
  c.Numerator = num;
  c.Denominator = den;
  // Both references are taken together, so the travel counts from 0 and the slave starts without a
  // jump.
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

// ratios and runOut as TurningThread::Arm takes them.
int32_t DirectAxisController::StartTurningThread(int32_t spindle, int32_t threadAxis,
                                                 int32_t infeedAxis, double period,
                                                 int32_t direction, double offset1,
                                                 double offset2, double threadFinal,
                                                 double threadEnd, double infeedTarget,
                                                 const double ratios[4], const double runOut[4]) {
  krn::SchedulerGuard rt;
  if (!IsAxis(spindle) || !IsAxis(threadAxis) || !IsAxis(infeedAxis)) return 0;
  if (!AllFinite({offset1, offset2}) ||
      !TurningThread::Defines(period, direction, threadFinal, threadEnd, infeedTarget, ratios,
                              runOut))
    return 0;
  DirectTurningThread& b = m_Thread;
  b.Phase = 0;
  b.SpindleOffset1 = offset1;
  b.SpindleOffset2 = offset2;
  b.Arm(spindle, threadAxis, infeedAxis, period, direction, m_Axes[threadAxis].CommandPosition,
        threadFinal, threadEnd, m_Axes[infeedAxis].CommandPosition, infeedTarget, ratios, runOut);
  return 1;
}

// Holds from the start on, so also while the law waits for the mark and has not yet moved the
// axes; the spindle is not counted.
int32_t DirectAxisController::IsTurningThreadActive(int32_t axis) const {
  krn::SchedulerGuard rt;
  return m_Thread.Drives(axis) ? 1 : 0;
}

int32_t DirectAxisController::StartThreadMilling(int32_t a1, int32_t a2, int32_t axial, double c1,
                                                 double c2, double startRadius, double radiusNum,
                                                 double radiusDen, double pitch) {
  krn::SchedulerGuard rt;
  if (!IsAxis(a1) || !IsAxis(a2) || !IsAxis(axial)) return 0;
  if (pitch == 0.0 || radiusDen == 0.0 ||
      !AllFinite({c1, c2, startRadius, radiusNum, radiusDen, pitch}))
    return 0;
  DirectThreadMilling& b = m_Milling;
  b.Active = 0;
  b.First = a1;
  b.Second = a2;
  b.Axial = axial;
  // The plane positions give only the start angle; the radius comes from startRadius. A negative
  // pitch circles the other way, while the sign of radiusDen is dropped.
  b.Arm(m_Axes[axial].CommandPosition, m_Axes[a1].CommandPosition, m_Axes[a2].CommandPosition, c1,
        c2, startRadius, radiusNum, radiusDen, pitch);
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
  if (!IsAxis(rotary) || !IsAxis(levelled) || !AllFinite({first, angle, start, lever})) return 0;
  DirectLevelling& b = m_Levelling;
  b.Active = 0;
  b.Rotary = rotary;
  b.Levelled = levelled;
  // At the reference angle the law gives start + (first - start): with first 120 and start 100 the
  // axis goes to 120 there.
  b.Arm(first, angle, start, lever);
  b.Active = 1;
  return 1;
}

int32_t DirectAxisController::IsLevellingActive(int32_t axis) const {
  krn::SchedulerGuard rt;
  return (m_Levelling.Active && m_Levelling.Levelled == axis) ? 1 : 0;
}

// ---- Cycle ---------------------------------------------------------------------------------------

void DirectAxisController::RunSpecialMoves() {
  // Couplings run first so that a slave that is also the helix's axial axis or the levelling's
  // rotary axis has this cycle's command when those laws read it.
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
  // Without a positive acceleration the slave takes the target at once, and neither the speed
  // limit nor the soft limits apply.
  if (a > 0.0) {
    const double w = std::fabs(r.Speed);
    if (m_SoftLimits) {
      // The reference is shifted, not just the target, so source travel beyond the limit is
      // dropped and the slave leaves the limit as soon as the source turns back. With reference 0,
      // limit 100 and delta 130 the reference becomes -30; delta 125 then gives 95.
      if (s[32] != 0 && delta + c.SlaveRef > s[34]) c.SlaveRef = s[34] - delta;
      if (s[33] != 0 && delta + c.SlaveRef < s[35]) c.SlaveRef = s[35] - delta;
      target = c.SlaveRef + delta;
      x = target;
    }
    const double e = target - r.CommandPosition;
    const double sign = Sign(e);
    const double D = 0.5 * tau * w - std::fabs(e);
    if (D <= 0.0) {
      // Solves (v + w) / 2 * tau + v * v / a = |e| for v: this cycle's travel plus the stopping
      // distance at a / 2 equals the way left. D <= 0 keeps the root real and v at 0 or above;
      // with D > 0 less than half a cycle's travel is left and x stays the target.
      double v = (a / 2.0) * (std::sqrt(tau * tau / 4.0 - 4.0 * D / a) - tau / 2.0);
      if (v > 0.0) {
        v = std::min(v, s[2]);
        // The change of speed is held to a * tau and the step uses the mean of both speeds. At
        // rest, 1 from the target, with a = 100 and tau = 0.01, v is about 9.75, cut to 1, and the
        // step is 0.005.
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
  // The thread axes go straight to the law's positions.
  class Axes final : public TurningThreadAxes {
   public:
    explicit Axes(DirectAxisController& c) : m_C(c) {}
    double Step(int32_t, double target) override { return target; }
    // Returns the command that stands after the write, so when x is refused the law starts its
    // infeed run-out from the held position.
    double Put(int32_t axis, double x) override {
      if (std::isfinite(x)) m_C.SetTargets(axis, x);
      return m_C.m_Axes[axis].CommandPosition;
    }

   private:
    DirectAxisController& m_C;
  } axes(*this);
  static constexpr TurningThreadMode kDirectMode{.FloorTurns = false, .EndsOnInfeedTarget = true};
  // The offsets move the mark: with a period of 360 and offsets summing to 90 it falls where the
  // spindle reads 270.
  b.Tick(m_Axes[b.MasterAxis].MeasuredPosition + b.SpindleOffset1 + b.SpindleOffset2, kDirectMode,
         axes);
}

void DirectAxisController::RunThreadMilling() {
  const DirectThreadMilling& b = m_Milling;
  if (!b.Active) return;
  const double d = std::fabs(m_Axes[b.Axial].CommandPosition - b.AxialStart);
  double x1 = 0.0, x2 = 0.0;
  // The angle uses only the travel within the turn, the radius all of it: with pitch 2 and d = 5
  // the angle is half a turn past the start, while the radius has grown by 5 * RadiusNum /
  // RadiusDen.
  b.PointAt(d, SignedModulo(d, std::fabs(b.Pitch)), x1, x2);
  // Both coordinates are tested before either is written, so the plane axes move together or not
  // at all.
  if (!std::isfinite(x1) || !std::isfinite(x2)) return;
  SetTargets(b.First, x1);
  SetTargets(b.Second, x2);
}

// At cos(theta) = 0 the axis holds.
void DirectAxisController::RunLevelling() {
  const DirectLevelling& b = m_Levelling;
  if (!b.Active) return;
  const double x = b.PositionAt(m_Axes[b.Rotary].CommandPosition);
  if (std::isfinite(x)) SetTargets(b.Levelled, x);
}
