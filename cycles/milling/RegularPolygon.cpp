// G176: a regular polygon milled as a boss (from an initial radius inwards) or as a pocket
// (outwards), in depth levels and radial rings, roughing then finishing.
#include <cmath>
#include <vector>

#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/MillingShared.h"
#include "iso/IsoChannel.h"

namespace {

constexpr double kTwoPi = 6.2831854820251465;

}  // namespace

int32_t Cycle_G176_RegularPolygon(cyc::CycleSteps& st) {
  IsoChannel& ch = st.Channel();
  if (int32_t r = st.CheckCount({23})) return r;
  if (int32_t r = st.CheckLetters("**RRAV****FTDFS*TDFS**")) return r;
  if (int32_t r = st.CheckDigit(1, {1})) return r;
  if (int32_t r = st.CheckDigit(2, {1, 2})) return r;
  if (int32_t r = st.CheckDigit(3, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(4, {1, 2, 3})) return r;
  if (int32_t r = st.CheckDigit(5, {1, 2})) return r;
  if (int32_t r = st.CheckDigit(6, {1, 2})) return r;
  if (int32_t r = st.CheckAxes()) return r;
  const int32_t P = st.PlaneAxis1(), Q = st.PlaneAxis2(), Z = st.ToolAxis();
  double xc = st.Value(1), yc = st.Value(2), R = st.Value(3);
  const double ri = st.Value(4);
  const int32_t n = st.IntValue(6);
  const double zs = st.Value(7), zi = st.Value(8), zf = st.Value(9), dz = st.Value(10);
  const double dx = st.Value(16), xe = st.Value(21), ze = st.Value(22);
  if (R <= 0.0) return st.Fail(3, 4);
  if (ri <= 0.0) return st.Fail(4, 4);
  if (R == ri) return st.Fail(3, 4);
  if (n < 3) return st.Fail(6, 4);
  if (dz <= 0.0) return st.Fail(10, 4);
  if (dx < 0.0) return st.Fail(16, 4);
  if (xe < 0.0) return st.Fail(21, 4);
  if (ze < 0.0) return st.Fail(22, 4);
  const bool outside = st.Digit(2) == 1;
  if (outside ? ri < R : R < ri) return st.Fail(4, 4);
  const mill::ToolPair rough = mill::ReadPair(st, 12, 13, 14, 15);
  const mill::ToolPair finish = mill::ReadPair(st, 17, 18, 19, 20);
  if (int32_t r = mill::CheckPairs(st, rough, 12, 13, finish, 17, 18)) return r;

  st.AddIncremental(&xc, &yc);
  double degrees = st.Value(5);
  int32_t reversed = 0, unused = 0;
  ch.AdjustAngleToAxisDirections(&reversed, &unused, &degrees);
  int32_t dir = st.Digit(5) == 2 ? 1 : -1;
  if (reversed) dir = -dir;
  const double a = degrees * kTwoPi / 360.0;
  // The corners are 360/N apart, and so are the outline, the tool offset along a corner ray
  // and the inscribed radius.
  const double step = kTwoPi / n;
  if (st.Digit(7) == 2) R = R / std::cos(step / 2.0);
  const double s = outside ? 1.0 : -1.0;
  const double zdir = zf > zi ? 1.0 : -1.0;
  const double c = st.SafetyDistance();
  const double fz = st.FeedOr(st.Value(11));
  const bool helical = st.Digit(6) == 2;

  if (st.IsGraphic()) {
    const PathRecord saved = *ch.GetPathRecord();
    std::vector<double> xs(n), ys(n);
    for (int32_t i = 0; i < n; ++i) {
      xs[i] = xc + R * std::cos(a + i * step);
      ys[i] = yc + R * std::sin(a + i * step);
    }
    mill::PolygonOutline(st, xs.data(), ys.data(), n, zi);
    mill::PolygonOutline(st, xs.data(), ys.data(), n, zf);
    st.AddRestoredRecord(saved);
  }
  st.MarkPathStart(true);

  auto corner = [&](double rho, int32_t i, double* x, double* y) {
    const double t = a - i * step * dir;
    *x = xc + rho * std::cos(t);
    *y = yc + rho * std::sin(t);
  };
  auto midpoint = [&](double rho, double* x, double* y) {
    double x0, y0, x1, y1;
    corner(rho, 0, &x0, &y0);
    corner(rho, 1, &x1, &y1);
    *x = (x0 + x1) / 2.0;
    *y = (y0 + y1) / 2.0;
  };

  int32_t pass = rough.Usable() ? 1 : 2;
  while (pass <= 2) {
    const mill::ToolPair& pair = pass == 1 ? rough : finish;
    if (!pair.Usable()) break;
    const double last = pass == 1 ? zf - zdir * ze : zf;
    double z0 = pass == 1 ? zi : (ze != 0.0 ? zf - zdir * ze : zf - zdir * dz);
    const ResumeRequest& resume = ch.GetResumeRequest();
    if (resume.flag == 1) {
      if (pass == 1 && (resume.depth - last) * zdir > 0.0) {
        pass = 2;
        continue;
      }
      z0 = resume.depth;
      if ((z0 - last) * zdir > 0.0) z0 = last;
      ch.ClearResumeFlag();
    }
    const int32_t next = (finish.tool != 0 && finish.tool != pair.tool) ? finish.tool : 0;
    if (st.ChangeTool(pair.tool, next)) return st.End();
    st.SelectCorrector(pair.corrector);
    const double r = ch.GetRadiusCompensation(P);
    if (r <= 0.0) return st.End(), st.Fail(12, 4);
    const double radial = dx != 0.0 ? dx : 0.8 * r;
    if (st.SpindleSpeed(st.SpeedOr(pair.speed))) return st.End();
    if (st.Coolant(st.Digit(4))) return st.End();
    if (st.Spindle(st.Digit(3))) return st.End();
    const double f = st.FeedOr(pair.feed);
    const double rcStart = (r + xe) / std::cos(step / 2.0);
    const double rc = pass == 1 ? rcStart : r / std::cos(step / 2.0);

    // The start point: on the first corner's ray for a straight boss, else mid-side.
    const double rho0 = ri + s * rcStart;
    double p0x, p0y;
    if (!helical && outside) {
      corner(rho0, 0, &p0x, &p0y);
    } else {
      midpoint(rho0, &p0x, &p0y);
    }
    if (st.Rapid(Z, zs)) return st.End();
    if (st.Rapid2(P, Q, p0x, p0y)) return st.End();
    if (st.Rapid(Z, z0 - zdir * c)) return st.End();
    if (st.Work(Z, fz, z0)) return st.End();

    const double limit = outside ? R + rc : R - rc;
    double z = z0;
    bool lastLevel = false;
    while (!lastLevel) {
      z += zdir * dz;
      if ((z - last) * zdir >= 0.0) z = last, lastLevel = true;
      st.SetProgress(std::fabs(z - last));
      if (!helical && st.Work(Z, fz, z)) return st.End();
      double rho = ri + s * rc;
      bool lastRing = false;
      while (!lastRing) {
        rho += outside ? -radial : radial;
        if (outside ? rho <= limit : rho >= limit) rho = limit, lastRing = true;
        st.BeginContour();
        const bool midSide = !outside || helical;
        double mx = 0.0, my = 0.0;
        midpoint(rho, &mx, &my);
        const int32_t arcDir = outside ? -dir : dir;
        const double ax = (p0x + mx) / 2.0, ay = (p0y + my) / 2.0;
        if (midSide) {
          if (helical) {
            ch.MoveArc(P, Q, fz, ch.GetWorkRamp(), mx, my, ax, ay, arcDir, Z, z);
          } else if (st.Work2(P, Q, f, mx, my)) {
            return st.End();
          }
        }
        for (int32_t i = midSide ? 1 : 0; i <= n; ++i) {
          double x, y;
          corner(rho, i % n, &x, &y);
          if (st.Work2(P, Q, f, x, y)) return st.End();
        }
        if (midSide) {
          if (st.Work2(P, Q, f, mx, my)) return st.End();
          if (helical)
            ch.MoveArc(P, Q, f, ch.GetWorkRamp(), p0x, p0y, ax, ay, arcDir, Z, z - zdir * c);
        }
        st.EndContour();
      }
      if (st.Rapid(Z, z - zdir * c)) return st.End();
      if (st.Rapid2(P, Q, p0x, p0y)) return st.End();
    }
    if (pass == 2 || !finish.Usable()) break;
    pass = 2;
  }
  if (st.Rapid(Z, zs)) return st.End();
  return st.End();
}
