// Special moves in the tick, queue mode only, after the segment queue has been played: couplings,
// turning thread, thread milling, levelling, timed two-axis move, in this order. Each law writes
// the coordinates of the axes it drives into the queue's current and end vectors. Where a law has
// no finite result the axis holds the coordinate of the tick before.
#include <algorithm>
#include <cmath>

#include "core/math/MathPi.h"
#include "core/math/Numbers.h"
#include "motion/channel/MotionChannel.h"


double MotionChannel::SignedRemainder(double x, double p) { return ::SignedRemainder(x, p); }

// The follower's coordinate, or where it stood on the tick before when the law has no result.
void MotionChannel::PutFollower(int32_t axis, double x) {
  if (axis < 0 || axis >= MOTION_AXES) return;
  SegmentQueue_SetAxisPosition(&m_QueueArea->Queue, axis,
                               std::isfinite(x) ? x : m_Axes[axis].Commanded, 1);
}

void MotionChannel::RunSpecialMoves(double T) {
  if (T <= 0.0) return;
  RunCouplings(T);
  RunTurningThread(T);
  RunThreadMilling(T);
  RunLevelling(T);
  RunTimedTwoAxisMove(T);
  m_Status->Current = m_QueueArea->Queue.Current;
}

// The slave closes a gap of its master with at most its maximum speed and acceleration, at the
// speed from which it can still stop on the goal; a limit holds it by moving its base.
void MotionChannel::RunCouplings(double T) {
  SegmentQueue& q = m_QueueArea->Queue;
  const PositionVector before = q.Current;
  const bool softLimits = (m_Status->Status.load() & CHANNEL_SOFT_LIMITS) != 0 &&
                          !IsKinematicsActive() && !IsFrameActive();
  for (CouplingSlot& c : m_Couplings) {
    if (!c.Active) continue;
    const int32_t s = static_cast<int32_t>(c.SlaveAxis);
    if (s < 0 || s >= MOTION_AXES) continue;
    MotionAxisRecord& r = m_Axes[s];
    const double ratio = c.Numerator / c.Denominator;
    const double m = GetMasterValue(c.MasterSource);
    c.Master = m;
    double target = (m - c.MasterAtStart) * ratio;
    const double step = (m - c.PrevMaster) * ratio;
    c.PrevMaster = m;
    const double cur = q.Current[s];
    if (r.MaxAccel > 0.0 && r.TickConstant2 > 0.0) {
      const double v = std::fabs(r.CommandedSpeed);
      const double stop = v * v / (2.0 * r.MaxAccel);
      double goal = target + c.SlaveBase;
      if (softLimits) {
        if (r.SwLimitEnablePos) {
          const double L = PositiveLimit(before, s, TickZonesOff(s));
          if (L < goal && step > 0.0)
            c.SlaveBase = goal - L <= step ? L - target : c.SlaveBase - step;
        }
        goal = target + c.SlaveBase;
        if (r.SwLimitEnableNeg) {
          const double L = NegativeLimit(before, s, TickZonesOff(s));
          if (L > goal && step < 0.0)
            c.SlaveBase = goal - L >= step ? L - target : c.SlaveBase - step;
        }
        goal = target + c.SlaveBase;
      }
      const uint16_t st = r.Status.load();
      if (r.HwLimitEnablePos && (st & AXIS_HARD_LIMIT_POS) && goal > cur)
        c.SlaveBase = cur + stop - target;
      else if (r.HwLimitEnableNeg && (st & AXIS_HARD_LIMIT_NEG) && goal < cur)
        c.SlaveBase = cur - stop - target;
      goal = target + c.SlaveBase;
      const double dir = Sign(goal - cur);
      const double rest = T * v / 2.0 - std::fabs(goal - cur);
      const double d = r.TickConstant2;
      double v1 = 0.0;
      if (rest <= 0.0) v1 = std::sqrt(T * T / 4.0 - (2.0 / d) * rest) * d - d * T / 2.0;
      if (v1 > 0.0) {
        v1 = std::min(v1, r.MaxSpeed);
        const double a = std::clamp((v1 - v) / T, -r.MaxAccel, r.MaxAccel);
        v1 = v + a * T;
        target = cur + (v1 + v) * dir * T / 2.0 - c.SlaveBase;
      }
    }
    const double x = target + c.SlaveBase;
    if (std::isfinite(x)) SegmentQueue_SetAxisPosition(&q, s, x, 1);
  }
}

double MotionChannel::LimitThreadAxisStep(int32_t axis, double target, double T,
                                          double acceleration) const {
  const MotionAxisRecord& r = m_Axes[axis];
  const double v = std::clamp((target - r.Commanded) / T, -r.MaxSpeed, r.MaxSpeed);
  const double a = std::clamp((v - r.CommandedSpeed) / T, -acceleration, acceleration);
  return r.Commanded + (r.CommandedSpeed + a * T) * T;
}

void MotionChannel::RunTurningThread(double T) {
  TurningThreadBlock& b = m_TurningThread;
  if (b.Phase == 0) return;
  // The thread axes move within their speed and their acceleration (tick constant 1).
  class Axes final : public TurningThreadAxes {
   public:
    Axes(MotionChannel& c, double T) : m_C(c), m_T(T) {}
    double Step(int32_t axis, double target) override {
      return m_C.LimitThreadAxisStep(axis, target, m_T, m_C.m_Axes[axis].TickConstant1);
    }
    double Put(int32_t axis, double x) override {
      m_C.PutFollower(axis, x);
      return std::isfinite(x) ? x : m_C.m_Axes[axis].Commanded;
    }

   private:
    MotionChannel& m_C;
    double m_T;
  } axes(*this, T);
  static constexpr TurningThreadMode kChannelMode{.FloorTurns = true, .EndsOnInfeedTarget = false};
  const double master = m_Axes[b.MasterAxis].MeasuredMachine + b.MasterStart + b.ThreadValue +
                        b.MasterOffset;
  b.Tick(master, kChannelMode, axes);
}

// The helix turns once per pitch of axial travel, in the sense of the pitch's sign.
void MotionChannel::RunThreadMilling(double) {
  const ThreadMillingBlock& b = m_ThreadMilling;
  if (!b.Active) return;
  const SegmentQueue& q = m_QueueArea->Queue;
  const double d = std::fabs(q.Current[b.AxialAxis] - b.AxialStart);
  double x1 = 0.0, x2 = 0.0;
  b.PointAt(d, SignedRemainder(d, std::fabs(b.Pitch)), x1, x2);
  PutFollower(static_cast<int32_t>(b.FirstAxis), x1);
  PutFollower(static_cast<int32_t>(b.SecondAxis), x2);
}

// At cos(theta) = 0 the axis holds.
void MotionChannel::RunLevelling(double) {
  const LevellingBlock& b = m_Levelling;
  if (!b.Active) return;
  const double x = b.PositionAt(m_Axes[b.RotaryAxis].MeasuredMachine);
  PutFollower(static_cast<int32_t>(b.LevelledAxis), x);
}

// Where u falls to 0 or below (the leading axis beyond the travel) the follower holds.
void MotionChannel::RunTimedTwoAxisMove(double) {
  const TimedTwoAxisBlock& b = m_TimedMove;
  if (!b.Active) return;
  const SegmentQueue& q = m_QueueArea->Queue;
  const double u = b.Q0 + b.Slope * (q.Current[b.LeadingAxis] - b.LeadingStart);
  if (!(u > 0.0)) {
    PutFollower(static_cast<int32_t>(b.FollowingAxis), NAN);
    return;
  }
  const double a = q.Current[b.LeadingAxis] - b.LeadingStart;
  // q0 = q1: u stands at q0 and the follower runs linearly, the limit of the law.
  const double x = b.Slope == 0.0
                       ? b.FollowingStart + a * b.F1 / (b.F2 * b.Q0)
                       : b.FollowingStart + (std::log(u) - b.LogQ0) * b.F1 / (b.F2 * b.Slope);
  PutFollower(static_cast<int32_t>(b.FollowingAxis), x);
}
