// G174, linear eye-type slot: a straight slot of width W with half-circle ends, roughed and
// finished in depth levels of concentric rings that each start and end at the centre of the
// first end, so the tool never leaves the slot between rings.
#include <cmath>

#include "core/MATH_Module.h"
#include "cycles/common/CycleSteps.h"
#include "cycles/milling/EyeSlot.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/MillingShared.h"
#include "cycles/common/CycleChannel.h"

namespace {

// Words: Xi Yi L W A, then the slot's job from Zs (Zs Zi Zf dZ Fz T D F S dX T D F S Xe Ze).
enum : int32_t { kXi = 1, kYi, kLength, kWidth, kAngle, kSafety };

// The slot frame: u along the slot from the first end's centre, v across it.
struct SlotFrame {
  double x0, y0, angle;
  void Point(double u, double v, double* x, double* y) const {
    double rx = 0.0, ry = 0.0;
    MATH_Module::RotatePoint2D(u, v, angle, rx, ry);
    *x = x0 + rx;
    *y = y0 + ry;
  }
};

class StraightSlot : public EyeSlotGeometry {
 public:
  StraightSlot(cyc::CycleChannel& ch, const SlotFrame& frame, double length, int32_t sense)
      : m_Ch(ch), m_Frame(frame), m_Length(length), m_Sense(sense) {}
  void FirstEnd(double* x, double* y) const override { m_Frame.Point(0.0, 0.0, x, y); }
  int32_t CentreLine(cyc::CycleSteps& st, double feed, bool descend, double level) override {
    double ex = 0.0, ey = 0.0, fx = 0.0, fy = 0.0;
    FirstEnd(&ex, &ey);
    m_Frame.Point(m_Length, 0.0, &fx, &fy);
    const int32_t a1 = st.PlaneAxis1(), a2 = st.PlaneAxis2();
    bool atFar = m_Ch.GetAxisPosition(a1) == fx && m_Ch.GetAxisPosition(a2) == fy;
    if (descend) {
      m_Ch.MoveAxes3(a1, a2, st.ToolAxis(), feed, m_Ch.GetWorkRamp(), atFar ? ex : fx,
                     atFar ? ey : fy, level);
      return st.WaitAxes({a1, a2, st.ToolAxis()}, 1);
    }
    return st.Work2(a1, a2, feed, atFar ? ex : fx, atFar ? ey : fy);
  }
  // Entry half circle to the +v or -v side, along it, around the far end, back, around the
  // first end and the exit half circle back to the first end's centre.
  int32_t Ring(cyc::CycleSteps& st, double o, double feed, double entryFeed, bool entryDescends,
               double level) override {
    const int32_t a1 = st.PlaneAxis1(), a2 = st.PlaneAxis2(), s = m_Sense;
    const double so = s * o;
    double ex = 0.0, ey = 0.0, px = 0.0, py = 0.0, cx = 0.0, cy = 0.0;
    FirstEnd(&ex, &ey);
    m_Frame.Point(0.0, so, &px, &py);
    m_Frame.Point(0.0, so / 2, &cx, &cy);
    if (entryDescends ? st.Arc(a1, a2, entryFeed, px, py, cx, cy, s, st.ToolAxis(), level)
                      : st.Arc(a1, a2, entryFeed, px, py, cx, cy, s))
      return cyc::STEP_STOPPED;
    m_Frame.Point(m_Length, so, &px, &py);
    if (st.Work2(a1, a2, feed, px, py)) return cyc::STEP_STOPPED;
    m_Frame.Point(m_Length, -so, &px, &py);
    m_Frame.Point(m_Length, 0.0, &cx, &cy);
    if (st.Arc(a1, a2, feed, px, py, cx, cy, s)) return cyc::STEP_STOPPED;
    m_Frame.Point(0.0, -so, &px, &py);
    if (st.Work2(a1, a2, feed, px, py)) return cyc::STEP_STOPPED;
    m_Frame.Point(0.0, so, &px, &py);
    if (st.Arc(a1, a2, feed, px, py, ex, ey, s)) return cyc::STEP_STOPPED;
    m_Frame.Point(0.0, so / 2, &cx, &cy);
    return st.Arc(a1, a2, feed, ex, ey, cx, cy, s);
  }

 private:
  cyc::CycleChannel& m_Ch;
  SlotFrame m_Frame;
  double m_Length;
  int32_t m_Sense;
};

}  // namespace

int32_t Cycle_G174_LinearEyeType(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  if (int32_t r = mill::CheckSenseBlock(st, 22, "****A****FTDFS*TDFS**")) return r;
  const int32_t a1 = st.PlaneAxis1(), a2 = st.PlaneAxis2(), z = st.ToolAxis();
  const double length = st.Value(kLength), width = st.Value(kWidth);
  if (length <= 0.0) return st.Fail(kLength, cyc::kBadValue);
  if (width <= 0.0) return st.Fail(kWidth, cyc::kBadValue);
  EyeSlotJob job;
  if (int32_t r = ReadEyeSlotJob(st, kSafety, width, &job)) return r;

  double xi = st.Value(kXi), yi = st.Value(kYi);
  st.AddIncremental(&xi, &yi);
  int32_t sense = st.Digit(4) == 1 ? -1 : 1;
  double angle = st.Value(kAngle);
  int32_t reversed = 0, unused = 0;
  ch.AdjustAngleToAxisDirections(&reversed, &unused, &angle);
  if (reversed) sense = -sense;
  const SlotFrame frame{xi, yi, angle * 6.2831854820251465 / 360.0};
  for (int32_t a : {a1, a2, z}) st.UseAxis(a);

  if (st.IsGraphic()) {
    // The slot's outline at Zi, clockwise in the slot frame.
    const int32_t arcKind = EyeSlotOutline::MirrorSense(st, 0.0, 0.0) == 1 ? 2 : 3;
    auto at = [&](double u, double v) {
      EyeSlotOutline::Point p;
      frame.Point(u, v, &p.x, &p.y);
      return p;
    };
    EyeSlotOutline outline(st, job.zi);
    outline.Start(at(0.0, width / 2));
    outline.Line(at(length, width / 2));
    outline.Arc(at(length, -width / 2), at(length, 0.0), arcKind);
    outline.Line(at(0.0, -width / 2));
    outline.Arc(at(0.0, width / 2), at(0.0, 0.0), arcKind);
    outline.End();
  }
  st.MarkPathStart(false);

  StraightSlot slot(ch, frame, length, sense);
  return RunEyeSlot(st, job, slot);
}
