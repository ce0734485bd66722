// G103, radiused groove: a ball-nose tool follows the groove's cross-section (right wall arc,
// flat bottom, left wall arc, edge roundings) offset by its radius, one pass along the groove
// per cross-section point, straight or around a centre, one-way or zig-zag.
#include <cmath>
#include <deque>

#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "geometry/Arc2DOriented.h"
#include "geometry/Circle2DOriented.h"
#include "geometry/Line2DORiented.h"
#include "geometry/Segment2D.h"
#include "geometry/Vec2D.h"
#include "cycles/common/CycleChannel.h"

namespace {

// Words: Xs Ys Zs Xc Yc Zd L RL R1 PR1 R2 PR2 Ra1 PRa1 Ra2 PRa2 P PP F S T D.
enum : int32_t {
  kXs = 1, kYs, kZs, kXc, kYc, kZd, kLength, kPathRadius, kR1, kStepsR1, kR2, kStepsR2,
  kRa1, kStepsRa1, kRa2, kStepsRa2, kBottom, kStepsBottom, kFeed, kSpeed, kTool, kCorrector
};

struct GroovePoint {
  double along, across, tip;
};

// Points of an arc element, the fraction held at 1 so that the last point is the element's end
// even for a fractional step count.
void AddArcPoints(std::deque<GroovePoint>* out, const Arc2DOriented& arc, double steps,
                  bool skipFirst, bool clockwise, double r) {
  const Vec2D c = arc.GetCentre(), s = arc.GetStart(), e = arc.GetEnd();
  const double rho = (s - c).Length();
  const Vec2D u = (s - c).Normalized();
  const double a0 = Vec2D::Angle(u);
  double sweep = Vec2D::AngleBetween(u, e - c);
  if (clockwise) sweep -= 360.0;
  for (double i = skipFirst ? 1.0 : 0.0; i < steps + 1.0; i += 1.0) {
    double t = steps > 0.0 ? std::fmin(i / steps, 1.0) : 1.0;
    double a = (a0 + t * sweep) * M_PI / 180.0;
    out->push_back({0.0, c.X() + rho * std::cos(a), c.Y() + rho * std::sin(a) - r});
  }
}

}  // namespace

int32_t Cycle_G103_RadiusedGroove(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  if (int32_t r = st.CheckWords({23}, "*******RRVRVRVRV*VFSTD")) return r;
  if (int32_t r = st.CheckDigit(1, {1})) return r;
  if (int32_t r = st.CheckDigit(2, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(3, {1, 2})) return r;
  if (int32_t r = st.CheckAxes()) return r;
  const int32_t a1 = st.PlaneAxis1(), a2 = st.PlaneAxis2(), z = st.ToolAxis();
  const double zd = st.Value(kZd), length = st.Value(kLength), pathRadius = st.Value(kPathRadius);
  const double r1 = st.Value(kR1), r2 = st.Value(kR2), ra1 = st.Value(kRa1), ra2 = st.Value(kRa2);
  const double bottom = st.Value(kBottom);
  if (zd < 0.0) return st.Fail(kZd, cyc::kBadValue);
  if (length <= 0.0) return st.Fail(kLength, cyc::kBadValue);
  // Each radius, then its step count: negative, or none for an element that is there.
  const struct {
    int32_t size, steps;
  } elements[] = {{kR1, kStepsR1}, {kR2, kStepsR2}, {kRa1, kStepsRa1}, {kRa2, kStepsRa2},
                  {kBottom, kStepsBottom}};
  for (const auto& e : elements) {
    if (st.Value(e.size) < 0.0) return st.Fail(e.size, cyc::kBadValue);
    if (st.Value(e.steps) < 0.0 || (st.Value(e.steps) == 0.0 && st.Value(e.size) > 0.0))
      return st.Fail(e.steps, cyc::kBadValue);
  }
  const int32_t tool = st.IntValue(kTool);
  const int32_t corrector = cyc::CycleSteps::CorrectorOr(st.IntValue(kCorrector), tool);
  if (tool <= 0 || corrector <= 0) {
    if (tool <= 0) st.Fail(kTool, cyc::kBadValue);
    if (corrector <= 0) st.Fail(kCorrector, cyc::kBadValue);
    return cyc::kBadValue;
  }
  for (int32_t a : {a1, a2, z}) st.UseAxis(a);

  if (st.ChangeTool(tool, tool)) return st.End();
  st.SelectCorrector(corrector);
  const double r = ch.GetRadiusCompensation(a1);
  // Found after the tool change: the end steps run before the refusal.
  auto refuse = [&](int32_t word) {
    st.End();
    return st.Fail(word, cyc::kBadValue);
  };
  if (r == 0.0 || r >= r1 || r >= r2) return refuse(kCorrector);
  const double feed = st.FeedOr(st.Value(kFeed));
  const int32_t speed = st.SpeedOr(st.Value(kSpeed));
  const double half = length / 2 + 1.5 * r;
  const double yc = st.Value(kYc);
  // Equal radii put both centres at Zd too: the walls then reach Zd - R, as with unequal ones.
  const double dr = std::fabs(r1 - r2);
  const double zA = r1 > r2 ? zd + dr : zd, zB = r1 < r2 ? zd + dr : zd;
  const Circle2DOriented c1(r1, Vec2D(yc + bottom / 2, zA), -1);
  const Circle2DOriented c2(r2, Vec2D(yc - bottom / 2, zB), -1);
  const Segment2D floor = bottom != 0.0 ? Segment2D(Vec2D(yc + bottom / 2, zA - r1 + r),
                                                    Vec2D(yc - bottom / 2, zB - r2 + r))
                                        : Segment2D(Vec2D(0, 0), Vec2D(0, 0));
  const Line2DORiented surface(Vec2D(0, r), Vec2D(-1, 0));

  // One side: its rounding (when asked) and its wall arc, from the surface to the lowest point
  // (right) or back up (left).
  auto side = [&](const Circle2DOriented& circle, double radius, double rounding, int32_t which,
                  Arc2DOriented* roundArc, Arc2DOriented* wall) {
    Circle2DOriented reduced(circle);
    reduced.SetRadius(radius - r);
    const Vec2D centre = circle.GetCentre();
    const Vec2D lowest(centre.X(), centre.Y() - (radius - r));
    Vec2D edge;
    if (rounding > 0.0) {
      if (surface.FilletExternalWithCircleOriented(reduced, rounding + r, roundArc, which) != 1)
        return false;
      edge = which == 1 ? roundArc->GetEnd() : roundArc->GetStart();
    } else {
      Line2DORiented level(surface);
      level.SetPoint(Vec2D(0, 0));
      Vec2D p1, p2;
      if (level.IntersectCircleOriented(circle, &p1, &p2) < 2) return false;
      Vec2D toward = which == 1 ? (p1.X() > p2.X() ? p1 : p2)
                                : (p1.X() < p2.X() ? p1 : p2);
      edge = centre + (toward - centre).Normalized() * (radius - r);
    }
    *wall = which == 1 ? Arc2DOriented(edge, lowest, centre, -1)
                       : Arc2DOriented(lowest, edge, centre, -1);
    return true;
  };
  Arc2DOriented rightRound, rightWall, leftRound, leftWall;
  if (!side(c1, r1, ra1, 1, &rightRound, &rightWall)) return refuse(kR1);
  if (!side(c2, r2, ra2, 2, &leftRound, &leftWall)) return refuse(kR1);

  std::deque<GroovePoint> points;
  if (ra1 > 0.0) AddArcPoints(&points, rightRound, st.Value(kStepsRa1), false, false, r);
  AddArcPoints(&points, rightWall, st.Value(kStepsR1), ra1 > 0.0, true, r);
  if (!floor.IsDegenerate()) {
    const double steps = st.Value(kStepsBottom), len = floor.Length();
    const Vec2D u = floor.Direction();
    for (double i = 1.0; i < steps + 1.0; i += 1.0) {
      Vec2D p = floor.GetStart() + u * (std::fmin(i / steps, 1.0) * len);
      points.push_back({0.0, p.X(), p.Y() - r});
    }
  }
  AddArcPoints(&points, leftWall, st.Value(kStepsR2), true, true, r);
  if (ra2 > 0.0) AddArcPoints(&points, leftRound, st.Value(kStepsRa2), true, false, r);

  if (st.SpindleSpeed(speed) || st.Coolant(st.Digit(2)) || st.Spindle(1)) return st.End();
  const double zs = st.Value(kZs);
  if (st.Rapid(z, zs)) return st.End();
  const bool zigzag = st.Digit(3) == 2;
  const double rapid = ch.GetRapidFeed();
  bool first = true;
  if (pathRadius == 0.0) {
    double s = 1.0;
    for (const GroovePoint& k : points) {
      if (!zigzag || first) {
        if (st.Rapid(z, zs) || st.Rapid2(a1, a2, k.along - half, k.across) || st.Rapid(z, k.tip))
          return st.End();
      } else {
        ch.MoveAxes3(a1, a2, z, rapid, ch.GetRapidRamp(), k.along + s * half, k.across, k.tip);
        if (st.WaitAxes({a1, a2, z}, 1)) return st.End();
        s = -s;
      }
      first = false;
      if (st.Work(a1, feed, k.along + s * half)) return st.End();
    }
  } else {
    const double cx = st.Value(kXc), cy = yc + pathRadius;
    const double g = pathRadius < 0.0 ? -1.0 : 1.0;
    double q = -1.0;
    const double a = std::atan2(half, pathRadius);
    for (const GroovePoint& k : points) {
      const double rho = std::fabs(k.across - cy);
      const double sx = cx + rho * q * std::sin(a), sy = cy - rho * std::cos(a);
      const double ex = cx - rho * q * std::sin(a), ey = sy;
      if (!zigzag || first) {
        if (st.Rapid(z, zs) || st.Rapid2(a1, a2, sx, sy) || st.Rapid(z, k.tip)) return st.End();
      } else {
        ch.MoveAxes3(a1, a2, z, rapid, ch.GetRapidRamp(), sx, sy, k.tip);
        if (st.WaitAxes({a1, a2, z}, 1)) return st.End();
      }
      first = false;
      ch.MoveArc(a1, a2, feed, ch.GetWorkRamp(), ex, ey, cx, cy, static_cast<int32_t>(q * g), -1,
                 0.0);
      if (st.WaitAxes({a1, a2, z}, 1)) return st.End();
      if (zigzag) q = -q;
    }
  }
  if (st.Rapid(z, zs) || st.Rapid2(a1, a2, st.Value(kXs), st.Value(kYs))) return st.End();
  return st.End();
}
