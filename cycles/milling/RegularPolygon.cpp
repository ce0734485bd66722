// G176: a regular polygon milled as a boss (from an initial radius inwards) or as a pocket
// (outwards), in depth levels and radial rings, roughing then finishing.
#include <cmath>
#include <vector>

#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/MillingShared.h"
#include "cycles/common/CycleChannel.h"

namespace {

constexpr double kTwoPi = 6.2831854820251465;

// The polygon as read and checked from the block, and the pass in progress.
struct Polygon {
  int32_t P = -1, Q = -1, Z = -1;
  double xc = 0.0, yc = 0.0, R = 0.0, ri = 0.0;
  int32_t n = 0;
  double zs = 0.0, zi = 0.0, zf = 0.0, dz = 0.0, dx = 0.0, xe = 0.0, ze = 0.0;
  bool outside = false, helical = false;
  mill::ToolPair rough, finish;
  double a = 0.0, step = 0.0, s = 0.0, zdir = 0.0, c = 0.0, fz = 0.0;
  int32_t dir = -1;

  // Corner i on the circle of radius rho, and the middle of the first side.
  void Corner(double rho, int32_t i, double* x, double* y) const {
    const double t = a - i * step * dir;
    *x = xc + rho * std::cos(t);
    *y = yc + rho * std::sin(t);
  }
  void Midpoint(double rho, double* x, double* y) const {
    double x0, y0, x1, y1;
    Corner(rho, 0, &x0, &y0);
    Corner(rho, 1, &x1, &y1);
    *x = (x0 + x1) / 2.0;
    *y = (y0 + y1) / 2.0;
  }
};

// One pass's tool and its geometry: the start point, the corner offset and the radial step.
struct PolygonPass {
  double f = 0.0, radial = 0.0, rc = 0.0, p0x = 0.0, p0y = 0.0;
};

int32_t ReadPolygon(cyc::CycleSteps& st, Polygon& g) {
  if (int32_t r = st.CheckWords({23}, "**RRAV****FTDFS*TDFS**")) return r;
  if (int32_t r = st.CheckDigit(1, {1})) return r;
  if (int32_t r = st.CheckDigit(2, {1, 2})) return r;
  if (int32_t r = st.CheckDigit(3, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(4, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(5, {1, 2})) return r;
  if (int32_t r = st.CheckDigit(6, {1, 2})) return r;
  if (int32_t r = st.CheckAxes()) return r;
  g.P = st.PlaneAxis1(), g.Q = st.PlaneAxis2(), g.Z = st.ToolAxis();
  g.xc = st.Value(1), g.yc = st.Value(2), g.R = st.Value(3);
  g.ri = st.Value(4);
  g.n = st.IntValue(6);
  g.zs = st.Value(7), g.zi = st.Value(8), g.zf = st.Value(9), g.dz = st.Value(10);
  g.dx = st.Value(16), g.xe = st.Value(21), g.ze = st.Value(22);
  if (g.R <= 0.0) return st.Fail(3, 4);
  if (g.ri <= 0.0) return st.Fail(4, 4);
  if (g.R == g.ri) return st.Fail(3, 4);
  if (g.n < 3) return st.Fail(6, 4);
  if (g.dz <= 0.0) return st.Fail(10, 4);
  if (g.dx < 0.0) return st.Fail(16, 4);
  if (g.xe < 0.0) return st.Fail(21, 4);
  if (g.ze < 0.0) return st.Fail(22, 4);
  g.outside = st.Digit(2) == 1;
  if (g.outside ? g.ri < g.R : g.R < g.ri) return st.Fail(4, 4);
  g.rough = mill::ReadPair(st, 12, 13, 14, 15);
  g.finish = mill::ReadPair(st, 17, 18, 19, 20);
  return mill::CheckPairs(st, g.rough, 12, 13, g.finish, 17, 18);
}

// The polygon's placement: centre, start angle and sense on the machine's axis directions.
void PlacePolygon(cyc::CycleSteps& st, Polygon& g) {
  cyc::CycleChannel& ch = st.Channel();
  st.AddIncremental(&g.xc, &g.yc);
  double degrees = st.Value(5);
  int32_t reversed = 0, unused = 0;
  ch.AdjustAngleToAxisDirections(&reversed, &unused, &degrees);
  g.dir = st.Digit(5) == 2 ? 1 : -1;
  if (reversed) g.dir = -g.dir;
  g.a = degrees * kTwoPi / 360.0;
  // The corners are 360/N apart, and so are the outline, the tool offset along a corner ray
  // and the inscribed radius.
  g.step = kTwoPi / g.n;
  if (st.Digit(7) == 2) g.R = g.R / std::cos(g.step / 2.0);
  g.s = g.outside ? 1.0 : -1.0;
  g.zdir = g.zf > g.zi ? 1.0 : -1.0;
  g.c = st.SafetyDistance();
  g.fz = st.FeedOr(st.Value(11));
  g.helical = st.Digit(6) == 2;
}

// The graphic channel draws the outline at the top and the bottom level.
void DrawOutline(cyc::CycleSteps& st, const Polygon& g) {
  const PathRecord saved = *st.Channel().GetPathRecord();
  std::vector<double> xs(g.n), ys(g.n);
  for (int32_t i = 0; i < g.n; ++i) {
    xs[i] = g.xc + g.R * std::cos(g.a + i * g.step);
    ys[i] = g.yc + g.R * std::sin(g.a + i * g.step);
  }
  mill::PolygonOutline(st, xs.data(), ys.data(), g.n, g.zi);
  mill::PolygonOutline(st, xs.data(), ys.data(), g.n, g.zf);
  st.AddRestoredRecord(saved);
}

// Tool, corrector, speed, coolant and spindle of a pass, then its geometry. Answers a step
// result, or a fault (corrector radius not positive) through `fault`.
int32_t StartPass(cyc::CycleSteps& st, const Polygon& g, int32_t pass, const mill::ToolPair& pair,
                  PolygonPass& p, int32_t* fault) {
  cyc::CycleChannel& ch = st.Channel();
  if (mill::TakePairTool(st, pair, g.finish)) return cyc::STEP_STOPPED;
  const double r = ch.GetRadiusCompensation(g.P);
  if (r <= 0.0) {
    *fault = 1;
    return cyc::STEP_STOPPED;
  }
  p.radial = g.dx != 0.0 ? g.dx : 0.8 * r;
  if (mill::PassSpindle(st, pair.speed, st.Digit(4), st.Digit(3))) return cyc::STEP_STOPPED;
  p.f = st.FeedOr(pair.feed);
  const double rcStart = (r + g.xe) / std::cos(g.step / 2.0);
  p.rc = pass == 1 ? rcStart : r / std::cos(g.step / 2.0);
  // The start point: on the first corner's ray for a straight boss, else mid-side.
  const double rho0 = g.ri + g.s * rcStart;
  if (!g.helical && g.outside) {
    g.Corner(rho0, 0, &p.p0x, &p.p0y);
  } else {
    g.Midpoint(rho0, &p.p0x, &p.p0y);
  }
  return cyc::STEP_OK;
}

// One ring at radius rho on level z: from the start point to mid-side (by a helix when asked),
// round the corners, and back.
int32_t MillRing(cyc::CycleSteps& st, const Polygon& g, const PolygonPass& p, double rho,
                 double z) {
  cyc::CycleChannel& ch = st.Channel();
  st.BeginContour();
  const bool midSide = !g.outside || g.helical;
  double mx = 0.0, my = 0.0;
  g.Midpoint(rho, &mx, &my);
  const int32_t arcDir = g.outside ? -g.dir : g.dir;
  const double ax = (p.p0x + mx) / 2.0, ay = (p.p0y + my) / 2.0;
  if (midSide) {
    if (g.helical) {
      ch.MoveArc(g.P, g.Q, g.fz, ch.GetWorkRamp(), mx, my, ax, ay, arcDir, g.Z, z);
    } else if (st.Work2(g.P, g.Q, p.f, mx, my)) {
      return cyc::STEP_STOPPED;
    }
  }
  for (int32_t i = midSide ? 1 : 0; i <= g.n; ++i) {
    double x, y;
    g.Corner(rho, i % g.n, &x, &y);
    if (st.Work2(g.P, g.Q, p.f, x, y)) return cyc::STEP_STOPPED;
  }
  if (midSide) {
    if (st.Work2(g.P, g.Q, p.f, mx, my)) return cyc::STEP_STOPPED;
    if (g.helical)
      ch.MoveArc(g.P, g.Q, p.f, ch.GetWorkRamp(), p.p0x, p.p0y, ax, ay, arcDir, g.Z,
                 z - g.zdir * g.c);
  }
  st.EndContour();
  return cyc::STEP_OK;
}

// The levels of a pass from z0 down to `last`, each in rings out to the polygon's outline.
int32_t MillLevels(cyc::CycleSteps& st, const Polygon& g, const PolygonPass& p, double z0,
                   double last) {
  if (st.Rapid(g.Z, g.zs)) return cyc::STEP_STOPPED;
  if (st.Rapid2(g.P, g.Q, p.p0x, p.p0y)) return cyc::STEP_STOPPED;
  if (st.Rapid(g.Z, z0 - g.zdir * g.c)) return cyc::STEP_STOPPED;
  if (st.Work(g.Z, g.fz, z0)) return cyc::STEP_STOPPED;
  const double limit = g.outside ? g.R + p.rc : g.R - p.rc;
  double z = z0;
  bool lastLevel = false;
  while (!lastLevel) {
    z += g.zdir * g.dz;
    if ((z - last) * g.zdir >= 0.0) z = last, lastLevel = true;
    st.SetProgress(std::fabs(z - last));
    if (!g.helical && st.Work(g.Z, g.fz, z)) return cyc::STEP_STOPPED;
    double rho = g.ri + g.s * p.rc;
    bool lastRing = false;
    while (!lastRing) {
      rho += g.outside ? -p.radial : p.radial;
      if (g.outside ? rho <= limit : rho >= limit) rho = limit, lastRing = true;
      if (MillRing(st, g, p, rho, z)) return cyc::STEP_STOPPED;
    }
    if (st.Rapid(g.Z, z - g.zdir * g.c)) return cyc::STEP_STOPPED;
    if (st.Rapid2(g.P, g.Q, p.p0x, p.p0y)) return cyc::STEP_STOPPED;
  }
  return cyc::STEP_OK;
}

}  // namespace

int32_t Cycle_G176_RegularPolygon(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  Polygon g;
  if (int32_t r = ReadPolygon(st, g)) return r;
  PlacePolygon(st, g);
  if (st.IsGraphic()) DrawOutline(st, g);
  st.MarkPathStart(true);

  int32_t pass = g.rough.Usable() ? 1 : 2;
  while (pass <= 2) {
    const mill::ToolPair& pair = pass == 1 ? g.rough : g.finish;
    if (!pair.Usable()) break;
    const double last = pass == 1 ? g.zf - g.zdir * g.ze : g.zf;
    double z0 = pass == 1 ? g.zi : (g.ze != 0.0 ? g.zf - g.zdir * g.ze : g.zf - g.zdir * g.dz);
    if (!mill::ResumeLevel(ch, pass == 1, last, g.zdir, z0)) {
      pass = 2;
      continue;
    }
    PolygonPass p;
    int32_t fault = 0;
    if (StartPass(st, g, pass, pair, p, &fault)) {
      if (fault) return st.End(), st.Fail(12, 4);
      return st.End();
    }
    if (MillLevels(st, g, p, z0, last)) return st.End();
    if (pass == 2 || !g.finish.Usable()) break;
    pass = 2;
  }
  if (st.Rapid(g.Z, g.zs)) return st.End();
  return st.End();
}
