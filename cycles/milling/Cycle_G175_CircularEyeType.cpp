// G175, circular eye-type slot: the slot of G174 bent along an arc of radius R about C from
// the angle Ai to Af; its rings move the plane only with arcs.
#include <cmath>

#include "core/MATH_Module.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/milling/EyeSlot.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/MillingShared.h"
#include "cycles/common/CycleChannel.h"

namespace {

// Words: Xc Yc R W Ai Af, then the slot's job from Zs (Zs Zi Zf dZ Fz T D F S dX T D F S Xe Ze).
enum : int32_t { kXc = 1, kYc, kRadius, kWidth, kStartAngle, kEndAngle, kSafety };

// RunEyeSlot approaches FirstEnd, then calls Ring, or CentreLine when the tool exactly fills the
// slot. A ring must return to the first end's centre because the next one starts there; CentreLine
// finishes at the opposite end.
class ArcSlot : public EyeSlotGeometry {
 public:
  ArcSlot(cyc::CycleChannel& ch, double cx, double cy, double radius, double ai, double af,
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
    // The end the tool stands on decides the way, so successive levels run to and fro. The exact
    // comparison relies on both ends being computed by Polar from the same inputs each time; any
    // other position counts as the first end.
    bool atFar = m_Ch.GetAxisPosition(a1) == fx && m_Ch.GetAxisPosition(a2) == fy;
    double tx = atFar ? ex : fx, ty = atFar ? ey : fy;
    int32_t direction = atFar ? m_Rho : -m_Rho;
    // Axis -1 keeps the tool axis out of the arc, and the wait below names the same axes as the
    // move.
    m_Ch.MoveArc(a1, a2, feed, m_Ch.GetWorkRamp(), tx, ty, m_Cx, m_Cy, direction,
                 descend ? st.ToolAxis() : -1, level);
    if (descend) return st.WaitAxes({a1, a2, st.ToolAxis()}, 1);
    return st.WaitAxes({a1, a2}, 1);
  }
  int32_t Ring(cyc::CycleSteps& st, double o, double feed, double entryFeed, bool entryDescends,
               double level) override {
    const int32_t a1 = st.PlaneAxis1(), a2 = st.PlaneAxis2(), s = m_Sigma * m_Rho;
    // Sigma 1 takes the inner side first, -1 the outer: R 50 and o 4 give radius 46 or 54 on the
    // way to Af.
    const double so = m_Sigma * o;
    double px = 0.0, py = 0.0, qx = 0.0, qy = 0.0;
    Polar(m_R - so, m_Ai, &px, &py);
    Polar(m_R - so / 2, m_Ai, &qx, &qy);
    if (entryDescends ? st.Arc(a1, a2, entryFeed, px, py, qx, qy, s, st.ToolAxis(), level)
                      : st.Arc(a1, a2, entryFeed, px, py, qx, qy, s))
      return cyc::STEP_STOPPED;
    Polar(m_R - so, m_Af, &px, &py);
    // The sense about C depends on m_Rho alone, whichever side comes first; the end arcs use s
    // because their sense also changes with the side.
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
  cyc::CycleChannel& m_Ch;
  double m_Cx, m_Cy, m_R, m_Ai, m_Af;
  int32_t m_Sigma, m_Rho;
};

}  // namespace

int32_t Cycle_G175_CircularEyeType(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  if (int32_t r = mill::CheckSenseBlock(st, 23, "**R*AA****FTDFS*TDFS**")) return r;
  const int32_t a1 = st.PlaneAxis1(), a2 = st.PlaneAxis2(), z = st.ToolAxis();
  const double radius = st.Value(kRadius), width = st.Value(kWidth);
  double ai = st.Value(kStartAngle), af = st.Value(kEndAngle);
  if (radius <= 0.0) return st.Fail(kRadius, cyc::kBadValue);
  if (width <= 0.0) return st.Fail(kWidth, cyc::kBadValue);
  // The inner wall needs a radius above zero: R 10 with W 20 leaves 0 and is refused.
  if (radius - width / 2 <= 0.0) return st.Fail(kRadius, cyc::kBadValue);
  if (ai == af) return st.Fail(kEndAngle, cyc::kBadValue);
  EyeSlotJob job;
  if (int32_t r = ReadEyeSlotJob(st, kSafety, width, &job)) return r;
  // ToolFault then reports a tool wider than the slot ahead of a ring step larger than the tool
  // diameter when both apply.
  job.widthFirst = true;
  job.finishFromOneStepAbove = true;

  double cx = st.Value(kXc), cy = st.Value(kYc);
  st.AddIncremental(&cx, &cy);
  // Puts Af past Ai so the slot runs through rising angles: 350 to 10 becomes 350 to 370, a span
  // of 20 degrees. This compares the angles as programmed, before the calls below adjust them.
  if (af < ai) af += 360.0;
  int32_t reversed = 0, unused = 0, ignoredA = 0, ignoredB = 0;
  ch.AdjustAngleToAxisDirections(&reversed, &unused, &ai);
  // Both angles are adjusted, but the reversal flag comes from the Ai call alone.
  ch.AdjustAngleToAxisDirections(&ignoredA, &ignoredB, &af);
  const int32_t rho = reversed ? -1 : 1;
  const int32_t sigma = st.Digit(4) == 1 ? -1 : 1;
  const double tai = ai * 6.2831854820251465 / 360.0, taf = af * 6.2831854820251465 / 360.0;
  ArcSlot slot(ch, cx, cy, radius, tai, taf, sigma, rho);
  for (int32_t a : {a1, a2, z}) st.UseAxis(a);

  if (st.IsGraphic()) {
    // The slot's outline at Zi: inner side, second end, outer side, first end.
    const double ri = radius - width / 2, ro = radius + width / 2;
    auto at = [&](double q, double t) {
      EyeSlotOutline::Point p;
      slot.Polar(q, t, &p.x, &p.y);
      return p;
    };
    const EyeSlotOutline::Point mirrored = at(ri, taf);
    const bool swap = EyeSlotOutline::MirrorSense(st, mirrored.x, mirrored.y) == -1;
    // 5 - k exchanges kinds 2 and 3, the two arc senses, when mirroring reverses them.
    auto kind = [&](int32_t k) { return swap ? 5 - k : k; };
    // Going once round the closed outline, the inner side bends the opposite way to the other
    // three arcs, hence its own kind.
    const int32_t along = rho == 1 ? 3 : 2, around = rho == 1 ? 2 : 3;
    EyeSlotOutline outline(st, job.zi);
    outline.Start(at(ri, tai));
    outline.Arc(at(ri, taf), at(0.0, 0.0), kind(along));
    outline.Arc(at(ro, taf), at(radius, taf), kind(around));
    outline.Arc(at(ro, tai), at(0.0, 0.0), kind(around));
    outline.Arc(at(ri, tai), at(radius, tai), kind(around));
    outline.End();
  }
  st.MarkPathStart(false);

  return RunEyeSlot(st, job, slot);
}
