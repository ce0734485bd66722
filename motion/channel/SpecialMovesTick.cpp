// Special moves in the tick, queue mode only, after the segment queue has been played: couplings,
// turning thread, thread milling, levelling, timed two-axis move, in this order. Each law writes
// the coordinates of the axes it drives into the queue's current and end vectors. Where a law has
// no finite result the axis holds the coordinate of the tick before.
#include <algorithm>
#include <cmath>

#include "motion/channel/MotionChannel.h"

namespace {

constexpr double kPi = 3.1415927410125732;
constexpr double kTwoPi = 6.2831854820251465;

double Sign(double v) { return v < 0.0 ? -1.0 : (v > 0.0 ? 1.0 : 0.0); }

// True when x has reached or passed the mark in the direction from the start to the mark; a mark
// on the start has no direction and is never passed.
bool Passed(double start, double mark, double x) {
  if (mark > start) return x >= mark;
  if (mark < start) return x <= mark;
  return false;
}

}  // namespace

double MotionChannel::SignedRemainder(double x, double p) {
  if (p == 0.0) return 0.0;
  const double s = x < 0.0 ? -1.0 : 1.0;
  const double a = std::fabs(x);
  if (a <= p) return a * s;
  return (a - std::trunc(a / p) * p) * s;
}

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
          const double L = GetPositiveLimit(before, s);
          if (L < goal && step > 0.0)
            c.SlaveBase = goal - L <= step ? L - target : c.SlaveBase - step;
        }
        goal = target + c.SlaveBase;
        if (r.SwLimitEnableNeg) {
          const double L = GetNegativeLimit(before, s);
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
  const double P = b.TurnLength;
  const int32_t first = static_cast<int32_t>(b.FirstAxis);
  const int32_t infeed = static_cast<int32_t>(b.InfeedAxis);
  const double u0 = m_Axes[b.MasterAxis].MeasuredMachine + b.MasterStart + b.ThreadValue +
                    b.MasterOffset;
  auto put = [&](int32_t axis, double x) { PutFollower(axis, x); };
  if (b.Phase == 1) {
    if (b.Direction == 1 && u0 < 0.0)
      b.TurnOffset = (std::fabs(std::floor(u0 / P)) + 1.0) * P;
    else if (b.Direction == -1 && u0 > 0.0)
      b.TurnOffset = -(std::fabs(std::ceil(u0 / P)) + 1.0) * P;
    b.PhaseValue = SignedRemainder(u0 + b.TurnOffset, P);
    b.Phase = 2;
    return;
  }
  const double u = u0 + b.TurnOffset;
  if (b.Phase == 2) {
    const double p = SignedRemainder(u, P);
    const bool mark = b.Direction == 1 ? (b.PhaseValue > 0.75 * P && p < 0.25 * P)
                                       : (b.PhaseValue < -0.75 * P && p > -0.25 * P);
    if (!mark) {
      b.PhaseValue = p;
      return;
    }
    b.PhaseValue = u - p;  // u at the spindle's mark: the thread starts here
    b.Phase = 3;
  }
  if (b.Phase == 3) {
    const double w = u - b.PhaseValue;
    const double x = LimitThreadAxisStep(
        first, w * b.FirstNum / b.FirstDen + b.FirstStart, T, m_Axes[first].TickConstant1);
    const double z = LimitThreadAxisStep(
        infeed, w * b.InfeedNum / b.InfeedDen + b.InfeedStart + b.InfeedOffset, T,
        m_Axes[infeed].TickConstant1);
    put(first, x);
    put(infeed, z);
    if (!Passed(b.FirstStart, b.FirstEnd, x)) return;
    b.InfeedStart = z;
    b.RunOutStart = u;
    const bool noRunOut = b.FirstEnd == b.FirstFinal || b.FirstRunNum == 0.0;
    if (noRunOut) {
      put(first, b.FirstFinal);
      b.FirstStart = b.FirstFinal;
      b.PhaseValue = b.RunOutStart;
    }
    b.Phase = (b.FirstEnd == b.FirstFinal || b.FirstRunNum == 0.0 || b.InfeedRunNum == 0.0)
                  ? 0 : 4;
    return;
  }
  if (b.Phase == 4) {
    const double x = (u - b.PhaseValue) * b.FirstRunNum / b.FirstRunDen + b.FirstStart;
    const double z = (u - b.RunOutStart) * b.InfeedRunNum / b.InfeedRunDen + b.InfeedStart;
    put(infeed, z);
    if (Passed(b.FirstStart, b.FirstFinal, x)) {
      put(first, b.FirstFinal);
      b.Phase = 0;
    } else {
      put(first, x);
    }
  }
}

// The helix turns once per pitch of axial travel, in the sense of the pitch's sign.
void MotionChannel::RunThreadMilling(double) {
  const ThreadMillingBlock& b = m_ThreadMilling;
  if (!b.Active) return;
  const SegmentQueue& q = m_QueueArea->Queue;
  const double d = std::fabs(q.Current[b.AxialAxis] - b.AxialStart);
  const double angle = SignedRemainder(d, std::fabs(b.Pitch)) * kTwoPi / b.Pitch + b.StartAngle;
  const double radius = d * b.RadiusNum / b.RadiusDen + b.StartRadius;
  PutFollower(static_cast<int32_t>(b.FirstAxis), b.Centre1 + radius * std::cos(angle));
  PutFollower(static_cast<int32_t>(b.SecondAxis), b.Centre2 + radius * std::sin(angle));
}

// start + |lever * tan(theta)| + distance / cos(theta); at cos(theta) = 0 the axis holds.
void MotionChannel::RunLevelling(double) {
  const LevellingBlock& b = m_Levelling;
  if (!b.Active) return;
  const double t = (m_Axes[b.RotaryAxis].MeasuredMachine - b.ReferenceAngle) * kPi / 180.0;
  const double s = std::sin(t), c = std::cos(t);
  const double x = c == 0.0 ? NAN
                            : b.StartPosition + std::fabs(b.LeverLength * s / c) +
                                  b.Distance * c + b.Distance * s * s / c;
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
