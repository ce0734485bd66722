// G175, circular eye-type slot: the slot of G174 bent along an arc of radius R about C from
// the angle Ai to Af; its rings move the plane only with arcs.
#include <cmath>

#include "core/MATH_Module.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/milling/EyeSlot.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/MillingShared.h"
#include "iso/IsoChannel.h"

namespace {

// Words: Xc Yc R W Ai Af Zs Zi Zf dZ Fz T D F S dX T D F S Xe Ze.
enum : int32_t {
  kXc = 1, kYc, kRadius, kWidth, kStartAngle, kEndAngle, kSafety, kStart, kFinal, kStep,
  kDescentFeed, kRoughTool, kRoughCorrector, kRoughFeed, kRoughSpeed, kRingStep,
  kFinishTool, kFinishCorrector, kFinishFeed, kFinishSpeed, kWallAllowance, kFloorAllowance
};

class ArcSlot : public EyeSlotGeometry {
 public:
  ArcSlot(IsoChannel& ch, double cx, double cy, double radius, double ai, double af,
          int32_t sigma, int32_t rho)
      : m_Ch(ch), m_Cx(cx), m_Cy(cy), m_R(radius), m_Ai(ai), m_Af(af), m_Sigma(sigma),
        m_Rho(rho) {}
  // The point at distance q from the centre in the direction t.
  void Polar(double q, double t, double* x, double* y) const {
    double rx = 0.0, ry = 0.0;
    MATH_Module::RotatePoint2D(q, 0.0, t, rx, ry);
    *x = m_Cx + rx;
    *y = m_Cy + ry;
  }
  void FirstEnd(double* x, double* y) const override { Polar(m_R, m_Ai, x, y); }
  int32_t CentreLine(cyc::CycleSteps& st, double feed, bool descend, double level) override {
    const int32_t a1 = st.PlaneAxis1(), a2 = st.PlaneAxis2();
    double fx = 0.0, fy = 0.0, ex = 0.0, ey = 0.0;
    Polar(m_R, m_Af, &fx, &fy);
    FirstEnd(&ex, &ey);
    bool atFar = m_Ch.GetAxisPosition(a1) == fx && m_Ch.GetAxisPosition(a2) == fy;
    double tx = atFar ? ex : fx, ty = atFar ? ey : fy;
    int32_t direction = atFar ? m_Rho : -m_Rho;
    m_Ch.MoveArc(a1, a2, feed, m_Ch.GetWorkRamp(), tx, ty, m_Cx, m_Cy, direction,
                 descend ? st.ToolAxis() : -1, level);
    if (descend) return st.WaitAxes({a1, a2, st.ToolAxis()}, 1);
    return st.WaitAxes({a1, a2}, 1);
  }
  int32_t Ring(cyc::CycleSteps& st, double o, double feed, double entryFeed, bool entryDescends,
               double level) override {
    const int32_t a1 = st.PlaneAxis1(), a2 = st.PlaneAxis2(), s = m_Sigma * m_Rho;
    const double so = m_Sigma * o;
    double px = 0.0, py = 0.0, qx = 0.0, qy = 0.0;
    Polar(m_R - so, m_Ai, &px, &py);
    Polar(m_R - so / 2, m_Ai, &qx, &qy);
    if (entryDescends ? st.Arc(a1, a2, entryFeed, px, py, qx, qy, s, st.ToolAxis(), level)
                      : st.Arc(a1, a2, entryFeed, px, py, qx, qy, s))
      return cyc::STEP_STOPPED;
    Polar(m_R - so, m_Af, &px, &py);
    if (st.Arc(a1, a2, feed, px, py, m_Cx, m_Cy, -m_Rho)) return cyc::STEP_STOPPED;
    Polar(m_R + so, m_Af, &px, &py);
    Polar(m_R, m_Af, &qx, &qy);
    if (st.Arc(a1, a2, feed, px, py, qx, qy, s)) return cyc::STEP_STOPPED;
    Polar(m_R + so, m_Ai, &px, &py);
    if (st.Arc(a1, a2, feed, px, py, m_Cx, m_Cy, m_Rho)) return cyc::STEP_STOPPED;
    Polar(m_R - so, m_Ai, &px, &py);
    Polar(m_R, m_Ai, &qx, &qy);
    if (st.Arc(a1, a2, feed, px, py, qx, qy, s)) return cyc::STEP_STOPPED;
    Polar(m_R - so / 2, m_Ai, &qx, &qy);
    double ex = 0.0, ey = 0.0;
    FirstEnd(&ex, &ey);
    return st.Arc(a1, a2, feed, ex, ey, qx, qy, s);
  }

 private:
  IsoChannel& m_Ch;
  double m_Cx, m_Cy, m_R, m_Ai, m_Af;
  int32_t m_Sigma, m_Rho;
};

}  // namespace

int32_t Cycle_G175_CircularEyeType(cyc::CycleSteps& st) {
  IsoChannel& ch = st.Channel();
  if (int32_t r = st.CheckCount({23})) return r;
  if (int32_t r = st.CheckLetters("**R*AA****FTDFS*TDFS**")) return r;
  if (int32_t r = mill::CheckSenseDigitsAndAxes(st)) return r;
  const int32_t a1 = st.PlaneAxis1(), a2 = st.PlaneAxis2(), z = st.ToolAxis();
  const double radius = st.Value(kRadius), width = st.Value(kWidth), step = st.Value(kStep);
  double ai = st.Value(kStartAngle), af = st.Value(kEndAngle);
  const double ringStep = st.Value(kRingStep);
  const double xe = st.Value(kWallAllowance), ze = st.Value(kFloorAllowance);
  if (radius <= 0.0) return st.Fail(kRadius, cyc::kBadValue);
  if (width <= 0.0) return st.Fail(kWidth, cyc::kBadValue);
  if (radius - width / 2 <= 0.0) return st.Fail(kRadius, cyc::kBadValue);
  if (ai == af) return st.Fail(kEndAngle, cyc::kBadValue);
  if (step <= 0.0) return st.Fail(kStep, cyc::kBadValue);
  if (ringStep < 0.0) return st.Fail(kRingStep, cyc::kBadValue);
  if (xe < 0.0) return st.Fail(kWallAllowance, cyc::kBadValue);
  if (ze < 0.0) return st.Fail(kFloorAllowance, cyc::kBadValue);
  EyeSlotGroup groups[2];
  if (int32_t r = ReadEyeSlotGroups(st, kRoughTool, kFinishTool, groups)) return r;

  double cx = st.Value(kXc), cy = st.Value(kYc);
  st.AddIncremental(&cx, &cy);
  const double zi = st.Value(kStart);
  if (af < ai) af += 360.0;
  int32_t reversed = 0, unused = 0, ignoredA = 0, ignoredB = 0;
  ch.AdjustAngleToAxisDirections(&reversed, &unused, &ai);
  ch.AdjustAngleToAxisDirections(&ignoredA, &ignoredB, &af);
  const int32_t rho = reversed ? -1 : 1;
  const int32_t sigma = st.Digit(4) == 1 ? -1 : 1;
  const double tai = ai * 6.2831854820251465 / 360.0, taf = af * 6.2831854820251465 / 360.0;
  ArcSlot slot(ch, cx, cy, radius, tai, taf, sigma, rho);
  for (int32_t a : {a1, a2, z}) st.UseAxis(a);

  if (st.IsGraphic()) {
    // The slot's outline at Zi: inner side, second end, outer side, first end.
    const double ri = radius - width / 2, ro = radius + width / 2;
    PathRecord saved = *ch.GetPathRecord();
    PathRecord r = saved;
    r.flags = static_cast<uint8_t>((r.flags | cyc::kPathInCycle | cyc::kPathMark) &
                                   ~(cyc::kPathEndOfCycle | cyc::kPathBit2 | cyc::kPathMarkDepth));
    r.toolDiameter = 0.0;
    int32_t arcSense = 1;
    double mx = 0.0, my = 0.0;
    slot.Polar(ri, taf, &mx, &my);
    ch.ApplyMirror(a1, &mx, a2, &my, -1, nullptr, -1, nullptr, -1, nullptr, &arcSense);
    const bool swap = arcSense == -1;
    auto kind = [&](int32_t k) { return swap ? 5 - k : k; };
    auto add = [&](double q, double t, int32_t motion, bool centred, double cq, double ct) {
      slot.Polar(q, t, &r.end[a1], &r.end[a2]);
      r.end[z] = zi;
      if (centred) {
        slot.Polar(cq, ct, &r.centre[a1], &r.centre[a2]);
        r.planeAxis1 = a1;
        r.planeAxis2 = a2;
        r.toolAxis = -1;
      }
      r.motionKind = motion;
      PathRecord q2 = r;
      ch.ApplyMirror(a1, &q2.end[a1], a2, &q2.end[a2], -1, nullptr, -1, nullptr, -1, nullptr,
                  nullptr);
      ch.ApplyRotation(a1, &q2.end[a1], a2, &q2.end[a2], -1, nullptr, -1, nullptr, -1, nullptr);
      if (centred) {
        ch.ApplyMirror(a1, &q2.centre[a1], a2, &q2.centre[a2], -1, nullptr, -1, nullptr, -1,
                    nullptr, nullptr);
        ch.ApplyRotation(a1, &q2.centre[a1], a2, &q2.centre[a2], -1, nullptr, -1, nullptr, -1,
                      nullptr);
        ch.ApplyAxisScale(a1, &q2.centre[a1]);
        ch.ApplyAxisScale(a2, &q2.centre[a2]);
      }
      for (int32_t a : {a1, a2, z}) ch.ApplyAxisScale(a, &q2.end[a]);
      ch.AddPathRecord(q2);
    };
    r.flags2 = static_cast<uint8_t>(r.flags2 | cyc::kPathNoDraw);
    add(ri, tai, r.motionKind, false, 0.0, 0.0);
    r.flags2 = static_cast<uint8_t>(r.flags2 & ~cyc::kPathNoDraw);
    r.moveValue = ch.GetProgrammedFeed();
    const int32_t along = rho == 1 ? 3 : 2, around = rho == 1 ? 2 : 3;
    add(ri, taf, kind(along), true, 0.0, 0.0);
    add(ro, taf, kind(around), true, radius, taf);
    add(ro, tai, kind(around), true, 0.0, 0.0);
    add(ri, tai, kind(around), true, radius, tai);
    st.AddRestoredRecord(saved);
  }
  st.MarkPathStart(false);

  EyeSlotJob job;
  job.groups[0] = groups[0];
  job.groups[1] = groups[1];
  job.width = width;
  job.zs = st.Value(kSafety);
  job.zi = zi;
  job.zf = st.Value(kFinal);
  job.step = step;
  job.ringStep = ringStep;
  job.wallAllowance = xe;
  job.floorAllowance = ze;
  job.descentFeed = st.FeedOr(st.Value(kDescentFeed));
  job.entryDigit = st.Digit(5);
  job.spindleDigit = st.Digit(2);
  job.coolantDigit = st.Digit(3);
  job.widthWord = kRoughTool;  // the tool is wider than the slot
  job.ringStepWord = kRingStep;
  job.widthFirst = true;
  job.finishFromOneStepAbove = true;
  return RunEyeSlot(st, job, slot);
}
