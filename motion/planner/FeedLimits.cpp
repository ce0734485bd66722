#include "motion/planner/FeedLimits.h"

#include <algorithm>
#include <cmath>

#include "core/math/MathPi.h"
#include "motion/planner/MotionMath.h"

using namespace MotionMath;

namespace {

constexpr double kMaxSpeedPerTick = 256.0;
constexpr double kArcRadiusTolerance = 0.109375;
// A position within this of a software limit stands on it, inside the travel.
constexpr double kOnLimit = 0.00001;

double Min(double a, double b) { return a < b ? a : b; }
double Clamp1(double c) { return std::max(-1.0, std::min(1.0, c)); }

// Integer part of a value that may be huge or not a number, limited to [lo, hi].
int32_t ClampedInt(double v, int32_t lo, int32_t hi) {
  if (!(v >= lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int32_t>(v);
}

bool IsRapid(const PreparedBlock& b) { return TestBit(kBlockRapid, b.BlockFlags); }

}  // namespace

void FeedLimits::Init(const MotionConfig& config) {
  CycleMs = 1000.0 / config.TickRate;
  TicksPerMinute = config.TickRate * 60.0;
  TickRate2 = config.TickRate * config.TickRate;
  TickRate3 = TickRate2 * config.TickRate;
  EffectiveTolerance = config.Tolerance == 0.0 ? 0.025 : config.Tolerance;
  InitAxes(config);
  InitCornerConstants(config);
  MergeTolerance2 = CeilBits(config.MergeTolerance * config.MergeTolerance, 20);
  ShortSegmentFactor = std::min(0.75, 0.9);
  KinematicFactor = 1.0;
}

void FeedLimits::InitAxes(const MotionConfig& config) {
  double perSecond = 1000.0 / CycleMs;
  for (int a = 0; a < kMotionAxes; ++a) {
    const AxisDynamics& d = config.Axes[a];
    RapidAccel[a] = d.RapidAcceleration / TickRate2;
    WorkAccel[a] = d.WorkAcceleration / TickRate2;
    MaxSpeed[a] = d.MaxSpeed / TicksPerMinute;
    MaxSpeed2[a] = d.SecondSpeed / TicksPerMinute;
    double j = d.Jerk;
    if (j == 0.0) j = CeilBits(WorkAccel[a], 24) * perSecond * perSecond / 20.0;
    Jerk[a] = CeilBits(j * CycleMs * CycleMs * CycleMs / 1e6, 24);
    ShortSegmentGain[a] = 0.0;  // no second frequency in this configuration
    m_RapidAccel24[a] = TruncBits(RapidAccel[a], 24);
    m_WorkAccel24[a] = TruncBits(WorkAccel[a], 24);
    m_Jerk24[a] = TruncBits(Jerk[a], 24);
    m_MaxSpeed24[a] = TruncBits(MaxSpeed[a], 24);
    m_SmoothingTicks[a] = d.SmoothingTime * perSecond;
  }
}

// Filter lengths and corner constants from the contour tolerance and the slowest axes.
void FeedLimits::InitCornerConstants(const MotionConfig& config) {
  double perSecond = 1000.0 / CycleMs;
  double amin = 1e20, amax = 0.0, jmin = 1e20;
  for (int a = 0; a < 3; ++a) {
    double acc = CeilBits(WorkAccel[a], 24) * perSecond * perSecond;
    amin = Min(amin, acc);
    amax = std::max(amax, acc);
    jmin = Min(jmin, CeilBits(Jerk[a], 24) * perSecond * perSecond * perSecond);
  }
  double tol = EffectiveTolerance;
  double t3 = std::max(SafeSqrt(23.333333333333332 * tol * 4.0 / amin),
                       Root(93.33333333333333 * 4.0 * tol / jmin, 3.0));
  double t = std::max(t3, 3.0 * amax / jmin);
  int32_t m = ClampedInt(t * 1000.0 / CycleMs, 0, 1000);
  m = (m + 3) & ~3;
  FilterLength = m == 0 ? 4 : std::min(m, 200);
  double t3t = t3 * 1000.0 / CycleMs;
  FilterHalfLength = ClampedInt((t3t - 2.0) / 4.0, 1, 15);
  K1 = CeilBits(0.375 * t3t, 14);
  K2 = CeilBits(2.0 * 0.09375 * t3t * t3t, 14);
  K3 = CeilBits(12.8571428571429 * tol / t3t, 22);
  K4 = CeilBits(11.1428571428571 * tol / t3t, 22);
  HalfFilter = FilterLength / 2;
}

void FeedLimits::ResetDirection() {
  for (int a = 0; a < kMotionAxes; ++a) PrevDirection[a] = m_PrevMachineDirection[a] = 0.0;
  KinematicFactor = 1.0;
}

// The limit value itself counts as reached on both sides.
PrepError FeedLimits::CheckLimits(const double pos[kMotionAxes]) const {
  for (int a = 0; a < kMotionAxes; ++a) {
    if (m_Limits.NegEnabled[a] && pos[a] < m_Limits.Neg[a] - kOnLimit) return {1, -1, a};
    if (m_Limits.PosEnabled[a] && pos[a] > m_Limits.Pos[a] + kOnLimit) return {1, 1, a};
  }
  return {};
}

PrepError FeedLimits::ComputeBlock(PrepBlockState& x) {
  return x.Cur.Kind == 1 ? ComputeArc(x) : ComputeStraight(x);
}

void FeedLimits::InitMove(PreparedBlock& b, const PreparedBlock& p,
                          double delta[kMotionAxes]) const {
  for (int a = 0; a < kMotionAxes; ++a) {
    b.Direction[a] = 0.0;
    b.AxisScale[a] = 1.0;
    b.MachineEnd[a] = b.End[a];
    delta[a] = b.End[a] - p.End[a];
  }
  b.FeedScale = 1.0;
}

void FeedLimits::SetLengthAndDirection(PreparedBlock& b, const double delta[kMotionAxes]) const {
  double sum = 0.0;
  for (int a = 0; a < kMotionAxes; ++a) sum += delta[a] * delta[a];
  double l = std::sqrt(sum);
  b.Length = TruncBits(l, 14);
  if (IsZero(b.Length)) return;
  // An axis that does not move keeps its zero as it is (0 / l is that zero).
  for (int a = 0; a < kMotionAxes; ++a)
    b.Direction[a] = delta[a] == 0.0 ? delta[a] : TruncBits(delta[a] / l, 30);
}

PrepError FeedLimits::ComputeStraight(PrepBlockState& x) {
  PreparedBlock& b = x.Cur;
  double delta[kMotionAxes];
  InitMove(b, x.Prev, delta);
  SetLengthAndDirection(b, delta);
  Kinematic k;
  if (x.KinematicMask) {
    PrepError e = KinematicStep(x, delta, true, k);
    if (e.Kind) return e;
  }
  PathAccelLimits(b, k);
  Junction(x, k, true);
  for (int a = 0; a < kMotionAxes; ++a) PrevDirection[a] = b.Direction[a];
  SpeedCaps(x, k);
  if (k.Active && k.SpeedHandling) {
    for (int a = 0; a < kMotionAxes; ++a) b.Direction[a] = k.ProgramDirection[a];
  }
  return {};
}

void FeedLimits::PathAccelLimits(PreparedBlock& b, const Kinematic& k) const {
  double rapid = kNoLimit, work = kNoLimit;
  for (int a = 0; a < kMotionAxes; ++a) {
    double d = std::fabs(b.Direction[a]);
    if (d == 0.0) continue;
    rapid = Min(rapid, RapidAccel[a] / d);
    work = Min(work, WorkAccel[a] / d);
  }
  if (k.SpeedHandling) {
    rapid = Min(rapid, k.Rapid);
    work = Min(work, k.Work);
  }
  b.RapidPathAccel = rapid;
  b.PathAccel = IsRapid(b) ? rapid : work;
}

// Sets the previous block's end speed from the change of direction between the two blocks.
void FeedLimits::Junction(PrepBlockState& x, const Kinematic& k, bool straight) {
  PreparedBlock& b = x.Cur;
  PreparedBlock& p = x.Prev;
  if (x.FirstBlock) return;
  if (IsZero(b.Length)) {
    p.EndSpeed = 0.0;
    return;
  }
  if (TestBit(kBlockLastBlock, b.BlockFlags) || TestBit(kBlockExactStop, b.BlockFlags) ||
      (x.HoldInForce && !TestBit(kBlockNoHold, b.BlockFlags))) {
    b.EndSpeed = 0.0;
  }
  const bool rapid = IsRapid(b);
  double c = 0.0, vacc = kNoLimit, vjerk = kNoLimit, du[kMotionAxes];
  for (int a = 0; a < kMotionAxes; ++a) {
    // An axis that moves in neither block adds nothing to c and has no change of direction.
    if (b.Direction[a] == 0.0 && PrevDirection[a] == 0.0) {
      du[a] = 0.0;
      continue;
    }
    double d = TruncBits(b.Direction[a], 30), q = TruncBits(PrevDirection[a], 30);
    c += d * q;
    du[a] = d - q;
    if (du[a] == 0.0) continue;
    double acc = rapid ? m_RapidAccel24[a] : m_WorkAccel24[a];
    vacc = Min(vacc, TruncBits(acc / std::fabs(du[a]), 24));
    vjerk = Min(vjerk, TruncBits(m_Jerk24[a] / std::fabs(du[a]), 24));
  }
  c = Clamp1(TruncBits(c, 30));
  if (k.SpeedHandling && straight) c = b.ProjectedCosine;
  double cap = kMaxSpeedPerTick, v;
  int32_t reason;
  if (K1 * vacc < kMaxSpeedPerTick) cap = TruncBits(K1 * vacc, 24);
  double y = K2 * vjerk;
  if (y >= kMaxSpeedPerTick) {
    v = cap, reason = 3;
  } else {
    v = TruncBits(y, 24), reason = 4;
    if (cap < v) v = cap, reason = 3;
  }
  if (c <= kCos15) {
    double kc = TruncBits(c < kCos20 ? K4 : K3, 22);
    double s = std::sqrt((1.0 - TruncBits(c, 30)) / 2.0);
    if (s != 0.0 && kc / s < v) v = kc / s, reason = 5;
  }
  double vs = SmoothingLimit(b, p, du, rapid);
  if (vs < v) v = TruncBits(vs, 24), reason = 6;
  double feed = b.Feed * (k.SpeedHandling ? KinematicFactor : 1.0);
  p.EndSpeed = Min(v, feed);
  if (straight) ShortSegment(x, c, vacc, du, reason);
  p.LimitReason = reason;
}

namespace {

// Curvature of a block's path on an axis of its arc plane (1/mm): an arc turns the speed of its
// plane's axes as v^2 * ArcShare^2 / Radius. 0 for a straight block and the other axes.
double ArcCurvature(const PreparedBlock& b, int a) {
  if (b.Kind != 1 || b.Radius == 0.0 || (a != b.ArcAxis1 && a != b.ArcAxis2)) return 0.0;
  return b.ArcShare * b.ArcShare / b.Radius;
}

}  // namespace

// The axes' set-point smoothers spread a step of an axis's speed over their smoothing time Ts.
// Over that window around the corner the axis's speed changes by the step at the corner,
// v * |du|, and by what the arcs on either side turn it in half the window each, v^2 * Ts *
// (kp + kc) / 2; together they may not exceed the axis's acceleration over the window, A * Ts.
// The highest such v (per tick) over the axes; no limit for axes whose smoothing is not known.
double FeedLimits::SmoothingLimit(const PreparedBlock& b, const PreparedBlock& p,
                                  const double du[kMotionAxes], bool rapid) const {
  double limit = kNoLimit;
  for (int a = 0; a < kMotionAxes; ++a) {
    const double ts = m_SmoothingTicks[a];
    if (!(ts > 0.0)) continue;
    const double kappa = (ArcCurvature(p, a) + ArcCurvature(b, a)) / 2.0;
    const double d = std::fabs(du[a]);
    if (d == 0.0 && kappa == 0.0) continue;
    const double at = (rapid ? m_RapidAccel24[a] : m_WorkAccel24[a]) * ts;
    if (!(at > 0.0)) return 0.0;  // an axis that cannot accelerate cannot turn either
    // The root of v * d + v^2 * ts * kappa = at, in a form without cancellation. Without turning
    // it is at / d, the same value to the bit: the root of d * d is d, and 2 at / 2 d is at / d.
    const double v =
        kappa == 0.0 ? at / d : 2.0 * at / (d + std::sqrt(d * d + 4.0 * kappa * at * ts));
    limit = Min(limit, v);
  }
  return limit;
}

// Short blocks with a small bend: the junction speed from the mean length of the two blocks.
void FeedLimits::ShortSegment(PrepBlockState& x, double c, double vacc, const double du[kMotionAxes],
                              int32_t& reason) const {
  PreparedBlock& b = x.Cur;
  PreparedBlock& p = x.Prev;
  double m = (b.Length + p.Length) / 2.0;
  if (!(c > kCos20) || !(m < 4.0) || IsZero(m)) return;
  double vw = kNoLimit;
  for (int a = 0; a < kMotionAxes; ++a) {
    if (du[a] != 0.0 && ShortSegmentGain[a] != 0.0)
      vw = Min(vw, std::fabs(ShortSegmentGain[a] / du[a]));
  }
  double aeff = TruncBits(ShortSegmentFactor * vacc, 14);
  double ca = kNoLimit;
  if (vw != kNoLimit) {
    double v = TruncBits(m * vw, 24);
    if (v < kMaxSpeedPerTick && v != 0.0) ca = v;
  }
  double cb = SafeSqrt(TruncBits(TruncBits(m * aeff, 28), 28));
  reason = 2;
  if (ca < cb) cb = ca, reason = 1;
  if (p.EndSpeed > cb) {
    p.EndSpeed = cb;
    if (reason == 2) b.PathAccel = (1.0 - ShortSegmentFactor) * b.PathAccel;
  }
}

void FeedLimits::SpeedCaps(PrepBlockState& x, const Kinematic& k) {
  PreparedBlock& b = x.Cur;
  double cap = kMaxSpeedPerTick, f = b.Feed;
  if (k.SpeedHandling) {
    f = f * KinematicFactor;
    b.Feed = b.EndSpeed = f;
  }
  for (int a = 0; a < kMotionAxes; ++a) {
    if (b.Direction[a] == 0.0) continue;
    cap = Min(cap, m_MaxSpeed24[a] / TruncBits(std::fabs(b.Direction[a]), 30));
    if (f >= cap) f = b.Feed = b.EndSpeed = cap;
  }
  if (k.Active) cap = Min(cap, k.Speed);
  b.SpeedCap = cap;
  if (f < x.Prev.EndSpeed) x.Prev.EndSpeed = f;
}

namespace {

struct ArcExtreme {
  double Angle;
  bool FirstAxis;
  int32_t Direction;
};

constexpr ArcExtreme kArcExtremes[4] = {
    {0.0, true, 1}, {MATH_PI_2, false, 1}, {MATH_PI, true, -1}, {3.0 * MATH_PI_2, false, -1}};

double TangentAngle(double angle, uint8_t arcDirection) {
  return arcDirection ? angle + MATH_PI_2 : angle - MATH_PI_2;
}

}  // namespace

PrepError FeedLimits::ComputeArc(PrepBlockState& x) {
  PreparedBlock& b = x.Cur;
  const PreparedBlock& p = x.Prev;
  int32_t a1 = b.ArcAxis1, a2 = b.ArcAxis2;
  b.EndAngle = GuardedAngle(b.End[a2] - b.Centre2, b.End[a1] - b.Centre1);
  b.Radius = std::hypot(b.End[a1] - b.Centre1, b.End[a2] - b.Centre2);
  b.StartAngle = GuardedAngle(p.End[a2] - b.Centre2, p.End[a1] - b.Centre1);
  double r0 = std::hypot(p.End[a1] - b.Centre1, p.End[a2] - b.Centre2);
  if (!IsZero(b.Radius) && !(std::fabs(b.Radius - r0) < kArcRadiusTolerance)) return {2, 0, 0};
  if (IsZero(b.Radius)) {
    b.Kind = 0;  // the pipeline would divide by the radius
    return ComputeStraight(x);
  }
  PrepError e = CheckArcExtremes(b);
  if (e.Kind) return e;
  double delta[kMotionAxes], move[kMotionAxes];
  InitMove(b, p, delta);
  for (int a = 0; a < kMotionAxes; ++a) move[a] = delta[a];
  move[a1] = ArcSweep(b) * b.Radius;
  move[a2] = 0.0;
  SetLengthAndDirection(b, move);
  b.ArcShare = b.Direction[a1];
  Kinematic k;
  if (x.KinematicMask) {
    e = KinematicStep(x, delta, false, k);
    if (e.Kind) return e;
  }
  if (!x.FirstBlock) {
    double t = TangentAngle(b.StartAngle, b.ArcDirection);
    b.Direction[a1] = std::cos(t);
    b.Direction[a2] = std::sin(t);
  }
  PathAccelLimits(b, k);
  const double* acc = IsRapid(b) ? RapidAccel : WorkAccel;
  double centripetal = Min(acc[a1], acc[a2]) * ShortSegmentFactor, v = kNoLimit;
  if (b.ArcShare != 0.0) {
    v = SafeSqrt(centripetal * b.Radius) / b.ArcShare;
    if (v < b.Feed) b.Feed = v;
  }
  b.SpeedCap = v;
  Junction(x, k, false);
  for (int a = 0; a < kMotionAxes; ++a) PrevDirection[a] = b.Direction[a];
  double t = TangentAngle(b.EndAngle, b.ArcDirection);
  PrevDirection[a1] = std::cos(t);
  PrevDirection[a2] = std::sin(t);
  b.Direction[a1] = b.Direction[a2] = b.ArcShare;
  SpeedCaps(x, k);
  b.Direction[a1] = b.Direction[a2] = 0.0;
  if (v < b.Feed) b.Feed = v;
  if (v < b.SpeedCap) b.SpeedCap = v;
  return {};
}

// Sweep of the arc about its centre, always positive; a closed arc is a full turn.
double FeedLimits::ArcSweep(const PreparedBlock& b) const {
  double d = b.EndAngle - b.StartAngle;
  if (IsZero(d)) return MATH_2PI;
  if (b.ArcDirection) return d > 0.0 ? d : MATH_2PI - std::fabs(d);
  return d < 0.0 ? std::fabs(d) : MATH_2PI - d;
}

// The points of the circle at 0, 90, 180 and 270 degrees that lie strictly inside the sweep
// are tested against the software limits of their axis.
PrepError FeedLimits::CheckArcExtremes(const PreparedBlock& b) const {
  double a0 = b.StartAngle, e = b.EndAngle;
  if (b.ArcDirection == 0) std::swap(a0, e);
  if (IsZero(a0 - MATH_2PI)) a0 = 0.0;
  if (e == 0.0) e = MATH_2PI;
  bool wrap = (e - a0) <= 0.0;
  for (const ArcExtreme& p : kArcExtremes) {
    if (IsZero(p.Angle - a0) || IsZero(p.Angle - e)) continue;
    bool inside = wrap ? (p.Angle > a0 || p.Angle < e) : (a0 < p.Angle && p.Angle < e);
    if (!inside) continue;
    int32_t axis = p.FirstAxis ? b.ArcAxis1 : b.ArcAxis2;
    double pos = (p.FirstAxis ? b.Centre1 : b.Centre2) + p.Direction * b.Radius;
    if (p.Direction > 0 && m_Limits.PosEnabled[axis] && pos >= m_Limits.Pos[axis]) return {1, 1, axis};
    if (p.Direction < 0 && m_Limits.NegEnabled[axis] && pos <= m_Limits.Neg[axis]) return {1, -1, axis};
  }
  return {};
}

double FeedLimits::RoleLength(const double delta[kMotionAxes], uint32_t mask) const {
  bool role[kMotionAxes] = {};
  if ((mask & 1u) && m_Axes->ActiveHead() >= 0) {
    for (int32_t a : m_Axes->Head(m_Axes->ActiveHead()).RoleAxis)
      if (a >= 0) role[a] = true;
  }
  if ((mask & 2u) && m_Axes->ActiveTable() >= 0) {
    for (int32_t a : m_Axes->Table(m_Axes->ActiveTable()).RoleAxis)
      if (a >= 0) role[a] = true;
  }
  double sum = 0.0;
  for (int a = 0; a < kMotionAxes; ++a) {
    if (role[a]) sum += delta[a] * delta[a];
  }
  return std::sqrt(sum);
}

// Machine-space end point, its limit check, and the speed and acceleration limits of the
// move as the machine axes see it.
PrepError FeedLimits::KinematicStep(PrepBlockState& x, const double delta[kMotionAxes],
                                    bool straight, Kinematic& k) {
  PreparedBlock& b = x.Cur;
  const PreparedBlock& p = x.Prev;
  k.Active = true;
  double offsets[kMotionAxes], dm[kMotionAxes], lm = 0.0, lp = 0.0;
  m_Axes->OffsetsAt(b.End, b.PlannerValue, x.KinematicMask, offsets);
  for (int a = 0; a < kMotionAxes; ++a) {
    b.MachineEnd[a] = b.End[a] + offsets[a];
    dm[a] = b.MachineEnd[a] - p.MachineEnd[a];
    lm += dm[a] * dm[a];
    lp += delta[a] * delta[a];
  }
  PrepError e = CheckLimits(b.MachineEnd);
  if (e.Kind) return e;
  lm = std::sqrt(lm);
  lp = std::sqrt(lp);
  double lr = RoleLength(delta, x.KinematicMask);
  if (lm < 0.0001) return {};
  k.SpeedHandling = lp >= 0.0001 && (straight || x.SplitInProgress);
  double um[kMotionAxes], cosine = 0.0;
  for (int a = 0; a < kMotionAxes; ++a) {
    um[a] = dm[a] / lm;
    cosine += um[a] * m_PrevMachineDirection[a];
    m_PrevMachineDirection[a] = um[a];
    double u = std::fabs(um[a]);
    if (u <= 0.002) continue;
    k.Speed = Min(k.Speed, MaxSpeed[a] / u);
    k.Work = Min(k.Work, WorkAccel[a] / u);
    k.Rapid = Min(k.Rapid, RapidAccel[a] / u);
  }
  b.ProjectedCosine = Clamp1(cosine);
  if (straight) {
    double kf = std::min(lr > 0.002 ? lm / lr : lm / lp, 32.0);
    if (lp / lm > 30.0) k.SpeedHandling = false;
    if (k.SpeedHandling) {
      KinematicFactor = kf;
      b.FeedScale = 1.0 / kf;
      b.Length = TruncBits(lm, 14);
      for (int a = 0; a < kMotionAxes; ++a) {
        k.ProgramDirection[a] = b.Direction[a];
        b.AxisScale[a] = lp / lm;
        b.Direction[a] = TruncBits(um[a], 30);
      }
    }
  } else {
    KinematicFactor = 1.0;
    if (lr < 0.0001) {
      k.SpeedHandling = false;
    } else {
      k.Speed *= lr / lm;
      k.Work *= lr / lm;
      k.Rapid *= lr / lm;
    }
  }
  if (x.SplitInProgress && !x.FirstPiece) k.Speed = Min(k.Speed, p.SpeedCap);
  return {};
}
