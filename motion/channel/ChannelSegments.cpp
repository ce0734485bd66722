// Profile generation, first half: one positioning request becomes one segment of the queue, its
// speed, acceleration and jerk limited by its axes, an active frame and an active kinematics.
#include <algorithm>
#include <cmath>

#include "motion/channel/MotionChannel.h"

namespace {

// Applied only where a move of both groups breaks a group limit or is stretched by the kinematics;
// the limits along a direction are used in full.
constexpr double kMargin = 0.8;  // safety margin of the linear/rotary limits

// Group g takes coordinates 3g to 3g+2, so group 2 reads axes 6 and 7 and the spare. Axes 3-5 are
// treated as a point in space too, which gives each group a length.
Pose GroupPose(const PositionVector& p, int32_t g) {
  Pose pose;
  pose.position = {p[3 * g], p[3 * g + 1], p[3 * g + 2]};
  return pose;
}

// A zero request gives 1, the same as a value that was not lowered.
double Ratio(double a, double b) { return b != 0.0 ? a / b : 1.0; }

}  // namespace

int32_t MotionChannel::QueueLineSegment(SegmentQueue* q, const PositionVector& target,
                                        uint32_t typeCode, double vc, double v, double a,
                                        const double groupMax[3], const double groupAcc[3],
                                        uint8_t lookAhead, uint32_t, uint32_t callerWord) {
  // The segment starts at q->End, the end of the last one queued, and not where the axes stand
  // now. That is how moves queued ahead join up.
  if (q == nullptr || q->Stopping) return -1;
  Segment s;
  for (int32_t g = 0; g < 3; ++g) {
    PoseSegment_InitLine(&s.Lines[g], GroupPose(q->End, g), GroupPose(target, g));
    s.GroupLength[g] = s.Lines[g].length;
  }
  s.Kind = 1;
  s.Length = s.GroupLength[Segment_LeadingGroup(s)];
  s.InterpolationType = callerWord != 0 ? 1 : 0;
  // Group 0's line and length are passed whichever group leads, so len0 can be near zero when only
  // the other axes move.
  return LimitAndPush(q, s, target, &s.Lines[0], s.GroupLength[0], typeCode, vc, v, a, groupMax,
                      groupAcc, lookAhead, callerWord);
}

int32_t MotionChannel::QueueArcSegment(SegmentQueue* q, const PositionVector& target,
                                       const double centre[3], const double normal[3],
                                       int32_t turns, uint32_t typeCode, double vc, double v,
                                       double a, const double groupMax[3],
                                       const double groupAcc[3], uint8_t lookAhead, uint32_t,
                                       uint32_t callerWord) {
  if (q == nullptr || q->Stopping) return -1;
  Segment s;
  const Vec3 c = {centre[0], centre[1], centre[2]}, n = {normal[0], normal[1], normal[2]};
  // A start on the centre has no radius: nothing to sweep, and nothing queued.
  if (PoseSegment_InitArc(&s.Arc, GroupPose(q->End, 0), GroupPose(target, 0), c, n, turns) !=
          MATH_OK ||
      std::fabs(s.Arc.radius) <= 1e-5)
    return 0;
  // The other two groups run straight to their targets beside the arc.
  for (int32_t g = 1; g < 3; ++g) {
    PoseSegment_InitLine(&s.Lines[g], GroupPose(q->End, g), GroupPose(target, g));
    s.GroupLength[g] = s.Lines[g].length;
  }
  double h = 0.0;
  Vec3Length(s.Arc.rHelix, &h);
  // The length of a helix is that of its unrolled triangle: radius 20 and angle 2 give a sweep of
  // 40, and with a rise of 30 the length is 50.
  const double sweep = s.Arc.radius * s.Arc.angle;
  s.Kind = 2;
  s.Length = std::sqrt(h * h + sweep * sweep);
  s.GroupLength[0] = s.Length;
  // Read from the request record and not from a parameter, as is BlockNumber in PushSegment, so
  // m_Control must be set and still hold this request.
  s.InterpolationType = m_Control->ArcDirection;
  return LimitAndPush(q, s, target, nullptr, s.Length, typeCode, vc, v, a, groupMax, groupAcc,
                      lookAhead, callerWord);
}

// The segment's speed and acceleration limited by its axes (path0 and len0: its leading group's
// line, or none for an arc, and its length), then queued.
int32_t MotionChannel::LimitAndPush(SegmentQueue* q, Segment& s, const PositionVector& target,
                                    const PoseSegment* path0, double len0, uint32_t typeCode,
                                    double vc, double v, double a, const double groupMax[3],
                                    const double groupAcc[3], uint8_t lookAhead,
                                    uint32_t callerWord) {
  s.TimeStep = q->SamplePeriod;
  s.RequestedSpeed = v;
  // Working copies: the limiting step fills in zeros and scales these values, and the caller's
  // arrays belong to the request record.
  double gmax[3] = {groupMax[0], groupMax[1], groupMax[2]};
  double gacc[3] = {groupAcc[0], groupAcc[1], groupAcc[2]};
  double le = 0.0;
  const double v0 = v, a0 = a;
  if (!LimitSegmentDynamics(q, s, target, path0, len0, s.GroupLength[1], s.GroupLength[2], v, a,
                            le, vc, gmax, gacc))
    return -1;
  s.EffectiveLength = le;
  return PushSegment(q, s, target, typeCode, vc, v, a, v0, a0, lookAhead, callerWord);
}

// The limited dynamics and the queue's modes go with the segment; the queue's end moves on.
int32_t MotionChannel::PushSegment(SegmentQueue* q, Segment& s, const PositionVector& target,
                                   uint32_t typeCode, double vc, double v, double a, double v0,
                                   double a0, uint8_t lookAhead, uint32_t callerWord) {
  s.Speed = v;
  s.Acceleration = a;
  // Tells how far the request was cut: 100 lowered to 80 gives 0.8.
  s.SpeedRatio = Ratio(v, v0);
  s.AccelRatio = Ratio(a, a0);
  s.Jerk = q->Jerk;
  s.Tag = callerWord;
  s.ChannelSpeed = vc;
  s.Tag2 = m_Control->BlockNumber;
  s.End = target;
  s.TypeCode = typeCode;
  s.SmoothKind2 = q->InterpolationKind == 2 ? 1 : 0;
  s.Tolerance = q->Tolerance;
  s.CornerValue = q->CornerValue;
  s.CornerFactor = q->Factor;
  s.LookAheadByte = lookAhead;
  // q->End moves on only after a successful push, so a refused segment doesn't shift the start of
  // the next one.
  if (SegmentQueue_Push(q, s) != 0) return -1;
  q->End = target;
  q->StateWords[0] = 0;
  q->StateWords[1] = static_cast<uint32_t>(q->Held.load());
  return 0;
}

namespace {

// Lowers v so that no axis of group 0 runs faster than its maximum along the direction d.
void LimitAlongDirection(const double d[3], const MotionAxisRecord axes[], double& v) {
  for (int32_t k = 0; k < 3; ++k) {
    double c = std::fabs(d[k]);
    // The axis runs at its share of the path speed. With a share of 0.6, a maximum of 30 and v at
    // 100 it would run at 60, so v drops to 30 / 0.6 = 50. Later axes test the lowered v, so the
    // strictest one decides.
    if (c != 0.0 && c * v > axes[k].MaxSpeed) v = axes[k].MaxSpeed / c;
  }
}

double SmallestOf(const MotionAxisRecord axes[], int32_t first, double MotionAxisRecord::*field) {
  double m = 0.0;
  for (int32_t a = first; a < first + 3; ++a)
    if (m == 0.0 || axes[a].*field < m) m = axes[a].*field;
  return m;
}

}  // namespace

// Works in three steps: axis limits, then the effective length under kinematics, then the balance
// between groups 0 and 1. The results go back through the references and arrays. Returns 0 if a
// software limit forbids the target, otherwise 1. The unnamed length is group 2's and plays no
// part.
int32_t MotionChannel::LimitSegmentDynamics(SegmentQueue* q, Segment& s,
                                            const PositionVector& target,
                                            const PoseSegment* path0, double len0, double len1,
                                            double, double& v, double& a, double& le,
                                            double& vc, double gmax[3], double gacc[3]) {
  const bool kin = IsKinematicsActive();
  if (IsFrameActive() && len0 >= MOTION_TINY_LENGTH) {
    if (path0 == nullptr) {
      // An arc keeps changing direction, so no single share per axis exists. No axis runs faster
      // than the path itself, so the smallest maximum holds all the way round.
      const double g0 = SmallestOf(m_Axes, 0, &MotionAxisRecord::MaxSpeed);
      v = std::min(v, g0);
      vc = std::min(vc, g0);
    } else {
      const Vec3 u = path0->direction;
      // The axis maxima belong to the machine axes, so the programmed direction is turned by the
      // frame before it is compared with them.
      FramePoint f = m_Frames.TransformPointOrVector(u.x, u.y, u.z, 1);
      const double d[3] = {f.x, f.y, f.z};
      LimitAlongDirection(d, m_Axes, v);
      LimitAlongDirection(d, m_Axes, vc);
    }
  } else if (!kin) {
    if (path0 == nullptr) vc = std::min(vc, gmax[0]);
    // A line this short has no usable direction.
    if (path0 != nullptr && len0 >= MOTION_TINY_LENGTH) {
      const double d[3] = {path0->direction.x, path0->direction.y, path0->direction.z};
      LimitAlongDirection(d, m_Axes, v);
      LimitAlongDirection(d, m_Axes, vc);
    }
    // Zero means that the caller set no group limit; the smallest value among the group's axes
    // then stands in.
    if (gmax[0] == 0.0) gmax[0] = SmallestOf(m_Axes, 0, &MotionAxisRecord::MaxSpeed);
    if (gmax[1] == 0.0) gmax[1] = SmallestOf(m_Axes, 3, &MotionAxisRecord::MaxSpeed);
    if (gacc[0] == 0.0) gacc[0] = SmallestOf(m_Axes, 0, &MotionAxisRecord::MaxAccel);
    if (gacc[1] == 0.0) gacc[1] = SmallestOf(m_Axes, 3, &MotionAxisRecord::MaxAccel);
  } else {
    if (gmax[0] == 0.0) gmax[0] = SmallestOf(m_Axes, 0, &MotionAxisRecord::MaxSpeedKin);
    if (gmax[1] == 0.0) gmax[1] = SmallestOf(m_Axes, 3, &MotionAxisRecord::MaxSpeedKin);
    if (gacc[0] == 0.0) gacc[0] = SmallestOf(m_Axes, 0, &MotionAxisRecord::MaxAccelKin);
    if (gacc[1] == 0.0) gacc[1] = SmallestOf(m_Axes, 3, &MotionAxisRecord::MaxAccelKin);
    vc = std::min(vc, gmax[0]);
  }
  // Without kinematics le stays equal to len0, and the stretch le / L0 used below is 1.
  le = len0;
  if (kin) {
    // The tool tip travels further than the linear axes while the rotary axes turn.
    PositionVector mid = target;
    // The sample halfway through the turn catches a correction that swings out and comes back,
    // where start and end alone would show no travel.
    for (int32_t k = 3; k < 9; ++k) mid[k] = (q->End[k] + target[k]) / 2.0;
    double cS[3], cM[3], cE[3], t1[3];
    const PositionVector* pts[3] = {&q->End, &mid, &target};
    double* outs[3] = {cS, cM, cE};
    for (int32_t i = 0; i < 3; ++i) {
      TransformKinematics(0, *pts[i], outs[i]);
      TransformKinematics(1, *pts[i], t1);
      // The corrections of both tables add up to one offset per sample.
      for (int32_t k = 0; k < 3; ++k) outs[i][k] += t1[k];
    }
    auto dist = [](const double x[3], const double y[3]) {
      return std::sqrt((x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) +
                       (x[2] - y[2]) * (x[2] - y[2]));
    };
    if (m_Status->Status.load() & CHANNEL_SOFT_LIMITS) {
      for (int32_t k = 0; k < 3; ++k) {
        int32_t ax = m_KinematicAxes[k];
        if (ax < 0 || ax >= MOTION_AXES) continue;
        // The axis goes to the programmed target plus the correction at the end: 480 + 25 = 505 is
        // refused at a limit of 500. Standing exactly on the limit is refused as well.
        const double x = target[k] + cE[k];
        if (m_Axes[ax].SwLimitEnablePos && x >= GetPositiveLimit(target, ax)) return 0;
        if (m_Axes[ax].SwLimitEnableNeg && x <= GetNegativeLimit(target, ax)) return 0;
      }
    }
    // The larger excursion from the start is added: a length of 100 with 12 at the middle and 8 at
    // the end gives 112.
    le = len0 + std::max(dist(cM, cS), dist(cE, cS));
  }
  if ((len0 >= MOTION_TINY_LENGTH || le >= MOTION_TINY_LENGTH) && len1 >= MOTION_TINY_LENGTH) {
    const double L0 = len0, L1 = len1;
    if (L0 >= MOTION_TINY_LENGTH) {
      // The linear axes cover le while the path covers L0. With L0 100, le 125, a maximum of 80
      // and v 80 they would need 100, so v becomes 0.8 * 80 * 100 / 125 = 51.2.
      if (gmax[0] < le * v / L0) v = kMargin * gmax[0] * L0 / le;
      // Must follow the test of v, which needs the unscaled maximum; vc is then capped by the
      // scaled one.
      if (le > L0) gmax[0] = kMargin * gmax[0] * L0 / le;
      vc = std::min(vc, gmax[0]);
      if (gmax[1] < L1 * vc / L0 && gmax[1] * L0 / L1 < vc) vc = kMargin * gmax[1] * L0 / L1;
      // Group 1 has to finish in the same time. With L0 100, L1 50 and v 51.2 it runs at 25.6; a
      // maximum of 20 lowers v to 0.8 * 20 * 100 / 50 = 32.
      if (gmax[1] < L1 * v / L0 && gmax[1] * L0 / L1 < v) v = kMargin * gmax[1] * L0 / L1;
      // d is the path acceleration at which the stretched linear travel just reaches its limit.
      // With d 800, L0 100 and L1 50, group 1 needs 400: a limit of 500 leaves a at 800, one of
      // 300 makes it 600.
      const double d = gacc[0] * L0 / le;
      if (d * L1 / L0 <= gacc[1]) {
        a = d;
      } else {
        a = gacc[1] * L0 / L1;
        if (d < a) a = kMargin * d;
      }
    } else {
      // Here the programmed point stands still while group 1 turns, so speeds count along L1 and
      // the linear axes only follow with le. With L1 90, le 45, v 60 and a linear maximum of 20
      // they would need 30, so v becomes 0.8 * 20 * 90 / 45 = 32.
      vc = std::min(vc, gmax[1]);
      if (gmax[0] < le * vc / L1 && gmax[0] * L1 / le < vc) vc = kMargin * gmax[0] * L1 / le;
      if (gmax[0] < le * v / L1 && gmax[0] * L1 / le < v) v = kMargin * gmax[0] * L1 / le;
      // The same balance for acceleration: group 1 at 300 with le / L1 of 0.5 asks 150 of the
      // linear axes; if they allow 100, a becomes 0.8 * 100 / 0.5 = 160.
      if (gacc[1] * le / L1 <= gacc[0]) {
        a = gacc[1];
      } else {
        a = kMargin * gacc[0] * L1 / le;
        if (gacc[1] < a) a = kMargin * gacc[1];
      }
    }
  }
  s.EffectiveLength = le;
  return 1;
}
