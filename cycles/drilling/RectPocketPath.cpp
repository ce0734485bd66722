/*
 * Clears one level of a rectangular pocket in rings that grow by a fixed step until the tool
 * centre reaches the wall less its allowance. SetUpPass has to run before a RectPocketPath is
 * built, because the constructor works out the wall and chamfer limits once from the pass values.
 * RunLevel sizes each ring and its corner, and Ring moves the tool round it in local coordinates,
 * u along the long side and w along the short. X and Y turn these into axis positions. m_U and m_W
 * hold the last commanded point, from which the next move is worked out.
 */
#include "cycles/drilling/RectPocketPath.h"

#include <algorithm>
#include <cmath>

namespace {

// tan(pi/8) with pi/8 in single precision: the tool centre's offset along a 45 degree chamfer.
const double kTanEighth = std::tan(0.39269909262657166);

}  // namespace

void RectPocket::SetUpPass() {
  // With m = 40, r = 5, xa = 0 and dx = 0, usable is 30 and step is 8, so rho ends at 15.
  usable = m - 2.0 * xa - 2.0 * r;
  step = dx != 0.0 ? dx : 0.8 * r + 0.8 * r;
  riTool = finishing ? 0.0 : std::max(ri - r, 0.0);
  double half = std::fabs(m / 2.0);
  // The lead arc's diameter is one step if that fits, else the room left: with r = 5, step = 8 and
  // ze = 0, m = 40 gives 8 and m = 20 gives 10 - 5 = 5.
  lead = half - step - r - ze >= 0.0 ? step : half - r - ze;
  // A negative lead arc would carry the lead-out past the last ring into the wall allowance.
  if (lead < 0.0) lead = 0.0;
  layoutA = length > width;
  longSide = layoutA ? length : width;
  shortSide = layoutA ? width : length;
  // A ring reaches core + rho along u but only rho along w, so the long side's excess is covered
  // from the first ring on; a square has core 0.
  core = (longSide - shortSide) / 2.0;
}

bool RectPocket::ChamferFits() const {
  double t = kTanEighth;
  return length / 2.0 - r - xa >= 0.0 && length / 2.0 - radius - r * t - xa >= 0.0 &&
         width / 2.0 - radius - r * t - xa >= 0.0 && width / 2.0 - r - xa >= 0.0;
}

RectPocketPath::RectPocketPath(cyc::CycleSteps& steps, const RectPocket& p) : m_S(steps), m_P(p) {
  double t = kTanEighth;
  m_UWall = p.longSide / 2.0 - p.r - p.xa;
  m_UCh = p.longSide / 2.0 - p.radius - p.r * t - p.xa;
  m_WWall = p.shortSide / 2.0 - p.r - p.xa;
  m_WCh = p.shortSide / 2.0 - p.radius - p.r * t - p.xa;
}

// Layout B is layout A turned by a quarter, not mirrored, hence the minus on w; ArcTo can
// therefore take its direction from sx and sy alone.
double RectPocketPath::X(double u, double w) const {
  return m_P.layoutA ? m_P.xc + m_P.sx * u : m_P.xc - m_P.sx * w;
}

double RectPocketPath::Y(double u, double w) const {
  return m_P.layoutA ? m_P.yc + m_P.sy * w : m_P.yc + m_P.sy * u;
}

int32_t RectPocketPath::UAxis() const {
  return m_P.layoutA ? m_S.PlaneAxis1() : m_S.PlaneAxis2();
}

int32_t RectPocketPath::WAxis() const {
  return m_P.layoutA ? m_S.PlaneAxis2() : m_S.PlaneAxis1();
}

int32_t RectPocketPath::MoveOne(int32_t axis, double u, double w) {
  m_U = u;
  m_W = w;
  cyc::CycleChannel& ch = m_S.Channel();
  double ramp = ch.GetWorkRamp();
  ch.MoveAxis(axis, m_P.feed, ramp, ramp, axis == m_S.PlaneAxis1() ? X(u, w) : Y(u, w));
  m_S.UseAxis(axis);
  return m_S.WaitAxes({axis}, 0);
}

int32_t RectPocketPath::Both(double u, double w) {
  m_U = u;
  m_W = w;
  cyc::CycleChannel& ch = m_S.Channel();
  int32_t a1 = m_S.PlaneAxis1(), a2 = m_S.PlaneAxis2();
  ch.MoveAxes2(a1, a2, m_P.feed, ch.GetWorkRamp(), X(u, w), Y(u, w));
  return m_S.WaitAxes({a1, a2}, 0);
}

int32_t RectPocketPath::ArcTo(double u, double w, double cu, double cw, double feed,
                              int32_t third, double thirdEnd) {
  m_U = u;
  m_W = w;
  cyc::CycleChannel& ch = m_S.Channel();
  int32_t a1 = m_S.PlaneAxis1(), a2 = m_S.PlaneAxis2();
  int32_t direction = m_P.sx * m_P.sy > 0.0 ? 1 : -1;
  ch.MoveArc(a1, a2, feed, ch.GetWorkRamp(), X(u, w), Y(u, w), X(cu, cw), Y(cu, cw), direction,
             third, thirdEnd);
  return m_S.WaitAxes({a1, a2, m_S.ToolAxis()}, 0);
}

// Two half circles of diameter h, from the pocket centre and back to it, each taking half the
// depth: from 0 to -4 the first ends at -2. Ring counts on this return to the centre.
int32_t RectPocketPath::Helix(double rho, double level, double previous) {
  double h = m_P.riTool != 0.0 ? rho / 2.0 : rho;
  double middle = previous + m_P.dir * std::fabs(level - previous) / 2.0;
  int32_t z = m_S.ToolAxis();
  if (ArcTo(0.0, -h, 0.0, -h / 2.0, m_P.fz, z, middle)) return cyc::STEP_STOPPED;
  return ArcTo(0.0, 0.0, 0.0, -h / 2.0, m_P.fz, z, level);
}

// Only the u axis and the tool axis are positioned, so the tool must already stand at w = 0. With
// entry 1 it goes down to zf before the arc; otherwise the arc itself covers the approach
// distance.
int32_t RectPocketPath::LeadIn(double rho) {
  cyc::CycleChannel& ch = m_S.Channel();
  int32_t z = m_S.ToolAxis();
  if (m_S.WaitAxes({m_S.PlaneAxis1(), m_S.PlaneAxis2(), z}, 1)) return cyc::STEP_STOPPED;
  double start = m_P.core + rho - m_P.lead;
  m_U = start;
  m_W = 0.0;
  ch.MoveAxes2(UAxis(), z, ch.GetRapidFeed(), ch.GetRapidRamp(),
               m_P.layoutA ? X(start, 0.0) : Y(start, 0.0), m_P.zf - m_P.dir * m_P.approach);
  if (m_S.WaitAxes({UAxis(), z}, 1)) return cyc::STEP_STOPPED;
  if (m_P.entry == 1) {
    double ramp = ch.GetWorkRamp();
    ch.MoveAxis(z, m_P.fz, ramp, ramp, m_P.zf);
    if (m_S.WaitAxes({z}, 0)) return cyc::STEP_STOPPED;
  }
  double end = m_P.core + rho;
  return ArcTo(end, 0.0, end - m_P.lead / 2.0, 0.0, m_P.feed, z, m_P.zf);
}

// A rounded corner grows in proportion to rho and has its full radius on the last ring. A chamfer
// keeps the stored m_C while rho is below radius, so a size found by Ring serves the following
// small rings too.
double RectPocketPath::CornerSize(double rho, bool /*last*/) const {
  const RectPocket& p = m_P;
  if (p.kind == 2) return std::max(p.radius - p.r - p.xa, 0.0) * rho / (p.usable / 2.0);
  if (p.kind == 3) return rho >= p.radius ? p.radius + p.r * kTanEighth - p.r : m_C;
  return 0.0;
}

// Clamping must not reverse a side: from 12 to 15 with hi = 10 the clamp gives 10, and the tool
// stays at 12.
double RectPocketPath::Forward(double from, double to, double lo, double hi) const {
  double t = std::clamp(to, lo, std::max(lo, hi));
  if (to > from && t < from) t = from;
  if (to < from && t > from) t = from;
  return t;
}

int32_t RectPocketPath::Ring(double rho, bool first, bool last, double level, bool plunged) {
  const RectPocket& p = m_P;
  const double e = p.core;
  const bool chamfer = p.kind == 3;
  const double big = 1e300;
  int32_t z = m_S.ToolAxis();
  int32_t third = plunged ? -1 : z;
  auto corner = [&](double u, double w, double cu, double cw) {
    return p.kind == 2 ? ArcTo(u, w, cu, cw, p.feed, -1, 0.0) : Both(u, w);
  };
  // 1: onto the ring.
  int32_t stop = 0;
  if (p.WallsOnly() && first) {
    stop = LeadIn(rho);
  } else if (p.kind == 1 || (p.kind == 2 && first)) {
    stop = AlongU(e + rho);
  } else if (p.kind == 2) {
    // The previous ring stopped on its last side, so its missing corner is rounded here on the way
    // out, with that ring's radius m_CPrev.
    stop = AlongU(e + rho - m_CPrev) ||
           ArcTo(e + rho, m_W - m_CPrev, e + rho - m_CPrev, m_W - m_CPrev, p.feed, third, level);
  } else {
    double w = m_C != 0.0 && !first ? m_W - (e + rho - m_U) : m_W;
    stop = Both(std::min(e + rho, m_UWall), std::max(w, -m_WCh));
  }
  if (stop) return cyc::STEP_STOPPED;
  double c = m_C;
  if (chamfer && c == 0.0) {
    c = p.radius - p.r * kTanEighth;
    if (c < 0.0) c = rho + c;
    if (c > rho) c -= rho;
    if (last) c = p.r * kTanEighth;
    m_C = c;
  }
  // 2 to 5: the first side, corner 1, the second side, corner 2.
  double w2 = -(rho - c), u4 = -(e + rho - c);
  // Sides stop short of the corner by c: with e = 10, rho = 15 and c = 3 this one ends at w = -12,
  // and corner 1 lands on (22, -15).
  if (AlongW(chamfer ? Forward(m_W, w2, -m_WCh, big) : w2)) return cyc::STEP_STOPPED;
  if (p.kind != 1 && c != 0.0) {
    double u = e + rho - c, w = -rho;
    if (chamfer) {
      u = std::clamp(u, 0.0, std::max(0.0, m_UCh));
      w = std::max(w, -m_WWall);
    }
    if (corner(u, w, e + rho - c, -(rho - c))) return cyc::STEP_STOPPED;
  }
  if (AlongU(chamfer ? Forward(m_U, u4, -m_UCh, big) : u4)) return cyc::STEP_STOPPED;
  if (p.kind != 1 && c != 0.0) {
    double u = -(e + rho), w = -(rho - c);
    if (chamfer) {
      u = std::max(u, -m_UWall);
      w = std::clamp(w, -m_WCh, 0.0);
    }
    if (corner(u, w, -(e + rho - c), -(rho - c))) return cyc::STEP_STOPPED;
  }
  // 6 to 9: the third side, corner 3, the fourth side to the seam, corner 4.
  double w6 = rho - c;
  if (AlongW(chamfer ? Forward(m_W, w6, -big, m_WCh) : w6)) return cyc::STEP_STOPPED;
  if (p.kind != 1 && c != 0.0) {
    double u = -(e + rho - c), w = rho;
    if (chamfer) {
      u = std::clamp(u, std::min(0.0, -m_UCh), 0.0);
      w = std::min(w, m_WWall);
    }
    if (corner(u, w, -(e + rho - c), rho - c)) return cyc::STEP_STOPPED;
  }
  double seam = e + rho - c;
  // A rounded ring that is not the last stops before its fourth corner, normally at u = 0;
  // finishing moves the seam nearer the corner once the rings are large enough.
  if (p.kind == 2 && !last) {
    seam = 0.0;
    double next = rho + p.step;
    if (p.finishing && next >= p.usable / 2.0) seam = p.longSide / 2.0 - p.radius;
    else if (p.finishing && p.radius < next) seam = e;
  }
  if (AlongU(chamfer ? Forward(m_U, seam, -big, m_UCh) : seam)) return cyc::STEP_STOPPED;
  if (c != 0.0 && (chamfer || (p.kind == 2 && last))) {
    double u = e + rho, w = rho - c;
    if (chamfer) {
      u = std::min(u, m_UWall);
      w = std::clamp(w, 0.0, std::max(0.0, m_WCh));
    }
    if (corner(u, w, e + rho - c, rho - c)) return cyc::STEP_STOPPED;
  }
  m_CPrev = c;
  if (!last) return cyc::STEP_OK;
  // 10 and 11: close the ring and leave the wall.
  if (AlongW(0.0)) return cyc::STEP_STOPPED;
  int32_t leadThird = p.WallsOnly() || !plunged ? z : -1;
  double leadEnd = p.entry == 1 ? level : level - p.dir * p.approach;
  if (p.WallsOnly() && p.entry == 1) leadEnd = level;
  return ArcTo(e + rho - p.lead, 0.0, e + rho - p.lead / 2.0, 0.0, p.feed, leadThird, leadEnd);
}

int32_t RectPocketPath::RunLevel(double level, double previous, bool plunged) {
  const RectPocket& p = m_P;
  // Each level starts at the pocket centre. Clearing m_C matters for chamfers, as CornerSize would
  // otherwise return the wall ring's size for the small rings of the next level.
  m_U = m_W = 0.0;
  m_C = m_CPrev = 0.0;
  double rho = p.riTool;
  for (bool first = true;; first = false) {
    // With r = 5, step = 8 and usable = 30 the rings are 4, 12 and 15, the last cut back from 20.
    rho = first && p.riTool == 0.0 ? std::min(0.8 * p.r, p.step) : rho + p.step;
    bool last = rho >= p.usable / 2.0 || (p.WallsOnly() && first);
    if (last) rho = p.usable / 2.0;
    m_C = CornerSize(rho, last);
    m_S.BeginContour();
    if (first && p.entry == 2 && !plunged && !p.WallsOnly() && Helix(rho, level, previous))
      return cyc::STEP_STOPPED;
    if (Ring(rho, first, last, level, plunged)) return cyc::STEP_STOPPED;
    m_S.EndContour();
    if (last) return cyc::STEP_OK;
  }
}
