// Profile generation, second half: once per tick the head segment of the queue is played, its
// end speed decided by a look-ahead over the following segments and the corners between them.
#include <algorithm>
#include <cmath>

#include "core/math/MathPi.h"
#include "motion/channel/MotionChannel.h"

namespace {

double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// Runs once per tick. The three factors are copied from the status record first because
// SegmentFactor reads them from the queue. A finished head is replaced before the look-ahead, so
// LookAheadStep works on the segment that moves in this tick.
void MotionChannel::ProfileStep(SegmentQueue* q, double T) {
  q->FeedFactor = m_Status->FeedFactor;
  q->RapidFactor = m_Status->RapidFactor;
  q->ProgrammedFactor = m_Status->ProgrammedFactor;
  Segment* S = SegmentQueue_At(q, 0, T);
  if (S == nullptr) {
    IdleReset(q, false);
    m_Status->LookAheadWorking = m_Status->LookAhead;
    return;
  }
  // The head reached its end in an earlier tick. Its speed and overshoot pass into the next
  // segment, so motion does not pause at the joint. AdvanceDepth restarts at 0 because it counts
  // the segments passed within one tick.
  if (S->Distance >= S->Length) {
    q->Profile.AdvanceDepth = 0;
    double rest = S->Overshoot;
    S = AdvanceSegment(q, S, S->CurrentSpeed, rest, T);
    if (S == nullptr) return;
  }
  Segment* N = nullptr;
  Segment* N2 = nullptr;
  // Without SmoothKind2, N stays null. LookAheadStep then skips its loop and sets the end speed to
  // 0, so the segment is planned to stand at its end.
  if (S->SmoothKind2) {
    N = SegmentQueue_At(q, 1, T);
    N2 = SegmentQueue_At(q, 2, T);
  }
  if (N != nullptr) {
    N->CurrentSpeed = S->CurrentSpeed;
    N->CurrentAccel = S->CurrentAccel;
  }
  TakeUp(q, S, true);
  if (N != nullptr) TakeUp(q, N, false);
  // A stop empties the ring only once the speed is exactly 0. Until then the set speeds are forced
  // to 0 in every tick and the usual ramp does the braking.
  if (q->Stopping) {
    if (S->CurrentSpeed == 0.0 && (N == nullptr || N->CurrentSpeed == 0.0)) {
      IdleReset(q, false);
      return;
    }
    S->Speed = 0.0;
    if (N != nullptr) N->Speed = 0.0;
  }
  S->Factor = SegmentFactor(q, *S);
  if (N != nullptr) N->Factor = SegmentFactor(q, *N);
  LookAheadStep(q, S, N, N2, T);
  q->SegmentInterpolationType = static_cast<int32_t>(S->InterpolationType);
  // The feed the segment runs at: the requested one within its axes' limits.
  q->SegmentSpeed = S->RequestedSpeed * S->SpeedRatio;
  q->PathSpeed = S->CurrentSpeed;
  q->PathAccel = S->CurrentAccel;
}

// Started makes this run once per segment, so a SpeedCeiling changed later does not touch a
// segment already taken up. The follower is taken up with typeCode false, which keeps the head's
// type code in the queue; LookAheadStep refreshes it from the head every tick.
void MotionChannel::TakeUp(SegmentQueue* q, Segment* s, bool typeCode) {
  if (s->Started) return;
  q->StateWords[1] = q->StateWords[2] = static_cast<uint32_t>(q->Held.load());
  if (typeCode) q->TypeCode = s->TypeCode;
  s->Started = 1;
  q->Profile.KeepSpeed = 0;
  s->ChannelSpeed = std::min(s->ChannelSpeed, q->SpeedCeiling);
}

// Positioning moves follow the feed override (never above 100 %), program moves the rapid and
// programmed factors; a hold brakes everything to a stop.
double MotionChannel::SegmentFactor(const SegmentQueue* q, const Segment& s) const {
  if (q->Hold) return 0.0;
  // A feed factor of 1.2 with a KinFactor of 1.0 gives 1.0 here, while the product for other tags
  // is not capped.
  if (s.Tag == 0) return std::min(q->FeedFactor * q->KinFactor, 1.0);
  return q->RapidFactor * q->KinFactor * q->ProgrammedFactor;
}

// The queue is left standing where the axes are (a move start never builds on its end
// meanwhile: it holds the scheduler lock).
void MotionChannel::IdleReset(SegmentQueue* q, bool keepSpeeds) {
  // End is set to Current so that the next queued move starts where the axes stand. With
  // keepSpeeds the reported path values survive the tick that plays the last segment; the next
  // tick clears them if the queue is still empty.
  SegmentQueue_EmptyRing(q);
  q->End = q->Current;
  if (!keepSpeeds) {
    q->SegmentInterpolationType = 1;
    q->SegmentSpeed = q->PathSpeed = q->PathAccel = 0.0;
  }
  q->StateWords[0] = 1;
  q->StateWords[1] = q->StateWords[2] = 0;
  q->Stopping = 0;
  q->SegmentId = 0;
  q->TypeCode = 0;
  ProfileState& p = q->Profile;
  p.RampActive = p.BrakeActive = p.KeepSpeed = p.AtLimit = 0;
  SegmentQueue_ClearHold(q);
}

// A tick passes at most ten further segments shorter than what is left of its travel.
Segment* MotionChannel::AdvanceSegment(SegmentQueue* q, Segment* s, double v, double& rest,
                                       double T) {
  ++q->Profile.AdvanceDepth;
  // Setting Distance to Length makes Current the exact end point. This must come before the pop,
  // because IdleReset copies Current to End when nothing follows.
  s->Distance = s->Length;
  q->Current = Segment_Evaluate(*s);
  const double keptAccel = s->CurrentAccel;
  if (SegmentQueue_Pop(q, 1) != 0) {
    IdleReset(q, true);
    return nullptr;
  }
  Segment* next = SegmentQueue_At(q, 0, T);
  if (next == nullptr) return nullptr;
  // With rest 0.5 and a next segment of 0.2, that segment is passed and 0.3 is left; a following
  // one of length 1.0 then starts at Distance 0.3.
  if (next->Length <= rest && q->Profile.AdvanceDepth < 11) {
    rest -= next->Length;
    return AdvanceSegment(q, next, v, rest, T);
  }
  next->CurrentSpeed = v;
  next->CurrentAccel = keptAccel;
  next->Distance = rest;
  return next;
}

void MotionChannel::LookAheadStep(SegmentQueue* q, Segment* S, Segment* N, Segment*, double T) {
  S->Horizon = S->Length;
  double amin = 0.0, minJ = 0.0, minB = 0.0, dist = 0.0, run = 0.0, w = 0.0, vj = 0.0;
  bool stopFound = false;
  bool timeRule = q->PathConstant > 0.0;
  const double pc = q->PathConstant;
  Segment* cur = nullptr;
  for (int32_t i = 0; N != nullptr && i < q->LookAheadCount; ++i) {
    Segment* prev = i == 0 ? S : cur;
    cur = SegmentQueue_At(q, i + 1, T);
    if (cur == nullptr) break;
    if (amin == 0.0) amin = prev->Acceleration;
    if (cur->Acceleration < prev->Acceleration) amin = cur->Acceleration;
    vj = JunctionSpeed(*prev, *cur);
    // A corner speed of 0 means no limit, so only a small positive one forbids blending. The
    // cleared flag then ends the free run at this joint.
    if (IsKinematicsActive() && vj > 0.0 && vj < 0.1) prev->BlendAllowed = 0;
    if (!stopFound) {
      if (vj > 0.0 && (minJ == 0.0 || vj < minJ)) minJ = minB = vj;
    } else {
      // Past the stop point, a corner counts only if braking down to it does not fit into dist.
      // With v 100, vj 20, T 0.002 and tau 0.5, D is 0.2 + 60 = 30.2: a dist of 40 sets no limit,
      // a dist of 25 limits to 20.
      dist += prev->Length;
      if (vj > 0.0 && (vj < minB || minB == 0.0)) {
        const double a = amin != 0.0 ? amin : prev->Acceleration;
        const double v = S->CurrentSpeed;
        const double tau = std::max(RampDuration(v - vj, a, prev->Jerk), 0.0);
        const double D = v * T + (vj + v) * tau / 2.0;
        const double limit = D <= dist ? 0.0 : vj;
        if (limit > 0.0 && (limit < minB || minB <= 0.0)) minB = limit;
        minB = std::min(minB, S->Speed * S->Factor);
      }
    }
    if (S->Speed * S->Factor <= S->CurrentSpeed + 0.1) {
      w = 0.0;
      timeRule = false;
    }
    // The time rule caps the speed when the horizon is passed within PathConstant. With 0.5,
    // Horizon 10, Speed 50 and vj 25, the times are 0.2 and 0.4, so w becomes 25. Once a cap is in
    // force, up to twice the constant is tolerated, so it does not flicker.
    if (pc > 0.0 && vj > 0.0 && S->Speed != 0.0 && timeRule) {
      double vr = std::min(w != 0.0 ? w : S->Speed, vj);
      const double t1 = S->Horizon / S->Speed, t2 = S->Horizon / vr;
      if (pc < t1 || pc < t2) {
        timeRule = false;
        if (vr <= S->SpeedCap && t2 <= 2.0 * pc) {
          vj = std::min(vj, S->SpeedCap);
          timeRule = true;
        }
      } else if (w == 0.0 || vj < w) {
        w = vj;
      }
    }
    if (stopFound || (vj > 0.0 && vj < S->CurrentSpeed) || prev->BlendAllowed == 0) {
      stopFound = true;
    } else {
      // An arc too tight for its set speed counts only in part and ends the run. Acceleration 400,
      // radius 2 and CornerFactor 1 give vA 20; at Speed 40 a length of 8 adds 4.
      const double vA = cur->Kind == 2 && cur->Speed != 0.0
                            ? SqrtPositive(cur->Acceleration * cur->Arc.radius * S->CornerFactor * 0.5)
                            : 0.0;
      if (cur->Kind == 2 && cur->Speed != 0.0 && vA < cur->Speed) {
        const double d = vA * cur->Length / cur->Speed;
        run += d;
        S->Horizon += d;
        vj = 0.0;
        stopFound = true;
      } else {
        run += cur->Length;
        S->Horizon += cur->Length;
      }
    }
    // Only segments with a jerk use minJ and minB below, so the others need not look further.
    if (stopFound && !timeRule && S->Jerk == 0.0) break;
  }
  if (N == nullptr || N->Acceleration == 0.0) {
    S->EndSpeed = 0.0;
  } else {
    const double a = amin != 0.0 ? amin : N->Acceleration;
    // Without jerk, a run of 50 at acceleration 200 gives 100, and braking from that takes 25,
    // half the run. A run of 0 gives 0, and the joint speed below then takes over if it is
    // positive.
    double ve = S->Jerk == 0.0 ? SqrtPositive(run * a) : SqrtPositive(run * 4.0 * a / MATH_PI);
    ve = std::min(ve, N->Speed * N->Factor);
    if (S->Acceleration < a) ve = ve * S->Acceleration / a;
    if (S->EndSpeed == 0.0 || ve < S->EndSpeed) S->EndSpeed = ve;
    const double vS = JunctionSpeed(*S, *N);
    if ((vS > 0.0 && vS < S->EndSpeed) || (S->EndSpeed <= 0.0 && vS > 0.0)) S->EndSpeed = vS;
    if (S->Jerk != 0.0) {
      if (minJ > 0.0 && minJ < S->EndSpeed) S->EndSpeed = minJ;
      if (minB > 0.0 && minB < S->EndSpeed) S->EndSpeed = minB;
    }
    if (S->EndSpeed > S->Speed) S->EndSpeed = 0.001;
  }
  UpdateSpeedCap(q, S, N, w);
  double speed = 0.0;
  int32_t atLimit = 0;
  StepSegmentSpeed(q, S, N, speed, atLimit);
  q->Current = Segment_Evaluate(*S);
  if (N != nullptr) {
    N->CurrentSpeed = S->CurrentSpeed;
    N->CurrentAccel = S->CurrentAccel;
  }
  ProfileState& p = q->Profile;
  // KeepSpeed latches: once set it stays until a segment is taken up or the queue goes idle.
  if (S->Jerk == 0.0 && N != nullptr)
    p.KeepSpeed = (p.KeepSpeed || (p.AtLimit && speed < S->EndSpeed)) ? 1 : 0;
  q->TypeCode = S->TypeCode;
  m_Status->RemainingDistance = S->Length - S->Distance;
  m_Status->LookAheadWorking = S->LookAheadByte;
  q->SegmentId = S->Tag2;
}

// The speed at which the joint of A and B may be passed so that the corner stays within the
// tolerance; 0 means no limit.
double MotionChannel::JunctionSpeed(const Segment& A, const Segment& B) const {
  const double k = (!IsKinematicsActive() && A.Jerk == 0.0) ? 2.0 : 1.0;
  const double lo = std::min(A.Acceleration, B.Acceleration);
  const double hi = std::max(A.Acceleration, B.Acceleration);
  const double q = hi != 0.0 ? lo / hi : 0.0;
  const double tol = A.Tolerance > 0.0 ? A.Tolerance : 0.001;
  auto groupSpeed = [&](bool a, bool b, Vec3 da, Vec3 db, bool& considered) {
    considered = a || b;
    // A group that moves on only one side of the joint has no common direction, so the joint is
    // passed almost at a stand.
    if (a != b) return 0.001;
    if (!a) return 0.0;
    // Rounding can push the product just past 1, where acos has no result. A straight joint gives
    // c near 0, a right angle 0.707 and a reversal 1, so sharper corners are slower.
    const double d = std::clamp(Dot(da, db), -1.0, 1.0);
    const double c = std::cos(0.5 * std::acos(-d));
    return c <= A.CornerValue ? 0.0 : k * q * SqrtPositive(lo * tol / c);
  };
  bool c0 = false, c1 = false;
  const double v0 = groupSpeed(Segment_GroupLength(A, 0) >= MOTION_TINY_LENGTH,
                               Segment_GroupLength(B, 0) >= MOTION_TINY_LENGTH, Segment_EndDirection(A),
                               Segment_StartDirection(B), c0);
  const double v1 = groupSpeed(Segment_GroupLength(A, 1) >= MOTION_TINY_LENGTH,
                               Segment_GroupLength(B, 1) >= MOTION_TINY_LENGTH, Segment_SecondGroupDirection(A),
                               Segment_SecondGroupDirection(B), c1);
  // Zero means no limit, so it must not win the minimum against a real limit from the other group.
  if (c0 && c1) {
    if (v0 != 0.0 && v1 != 0.0) return std::min(v0, v1);
    return v0 != 0.0 ? v0 : v1;
  }
  if (c0) return v0;
  if (c1) return v1;
  return 0.001;
}

void MotionChannel::UpdateSpeedCap(SegmentQueue* q, Segment* S, Segment* N, double w) {
  // A cap is released only when the horizon takes longer than twice PathConstant at that speed,
  // the same bound the time rule tolerates. With a cap of 25 and a constant of 0.5, that is a
  // horizon above 25.
  if (w != 0.0) {
    S->SpeedCap = w;
  } else if (S->SpeedCap != 0.0 && S->Horizon / S->SpeedCap > 2.0 * q->PathConstant) {
    S->SpeedCap = 0.0;
    if (N != nullptr) N->SpeedCap = 0.0;
  }
}
