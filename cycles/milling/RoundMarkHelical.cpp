// G168: a circular recess milled in helical passes about its centre, one depth step per turn,
// a flat bottom circle, then outwards to the next radius; roughing then finishing.
#include <cmath>

#include "cycles/common/CycleSteps.h"
#include "cycles/milling/MillingCycleEntries.h"
#include "cycles/milling/MillingShared.h"
#include "cycles/common/CycleChannel.h"

namespace {

constexpr double kPi = 3.1415927410125732;

}  // namespace

namespace mill {

// The helix angle (degrees) that a depth change from z1 to z2 takes at `pitch` per turn.
double HelixTurnAngle(double z1, double z2, double pitch) {
  return std::fabs(z2 - z1) / pitch * 360.0;
}

// The point at angle a (degrees) on radius rho about the centre, and the opposite one.
void CirclePointAndOpposite(double a, double* x1, double* y1, double* x2, double* y2, double xc,
                            double yc, double rho) {
  *x1 = xc + rho * std::cos(a * kPi / 180.0);
  *y1 = yc + rho * std::sin(a * kPi / 180.0);
  *x2 = xc + rho * std::cos((a + 180.0) * kPi / 180.0);
  *y2 = yc + rho * std::sin((a + 180.0) * kPi / 180.0);
}

// The point at radius rho2 along angle a; the centre becomes the middle between it and the
// point at rho1 on the same angle: the centre of the half circle that joins them.
void RadialArcEndAndCentre(double a, double* x, double* y, double* xc, double* yc, double rho1,
                           double rho2) {
  const double c = std::cos(a * kPi / 180.0), s = std::sin(a * kPi / 180.0);
  *x = *xc + rho2 * c;
  *y = *yc + rho2 * s;
  const double x1 = *xc + rho1 * c, y1 = *yc + rho1 * s;
  *xc = (x1 + *x) / 2.0;
  *yc = (y1 + *y) / 2.0;
}

}  // namespace mill

using mill::CirclePointAndOpposite;
using mill::HelixTurnAngle;
using mill::RadialArcEndAndCentre;

int32_t Cycle_G168_RoundMarkHelical(cyc::CycleSteps& st) {
  cyc::CycleChannel& ch = st.Channel();
  if (int32_t r = mill::CheckSenseBlock(st, 20, "**RRR****TDFS*TDFS*")) return r;
  const int32_t P = st.PlaneAxis1(), Q = st.PlaneAxis2(), Z = st.ToolAxis();
  double xc = st.Value(1), yc = st.Value(2);
  const double R = st.Value(3), ri = st.Value(4), rs = st.Value(5), zs = st.Value(6);
  const double zi = st.Value(7), zf = st.Value(8), dz = st.Value(9), dx = st.Value(14);
  const double xe = st.Value(19);
  const bool exitArc = st.Digit(5) == 2;
  if (R <= 0.0) return st.Fail(3, 4);
  if (ri > R || ri < 0.0) return st.Fail(4, 4);
  if (exitArc && rs <= 0.0) return st.Fail(5, 4);
  if (dz <= 0.0) return st.Fail(9, 4);
  const mill::ToolPair rough = mill::ReadPair(st, 10, 11, 12, 13);
  if (dx < 0.0 || dx > R) return st.Fail(14, 4);
  const mill::ToolPair finish = mill::ReadPair(st, 15, 16, 17, 18);
  if (xe < 0.0) return st.Fail(19, 4);
  if (int32_t r = mill::CheckPairs(st, rough, 10, 11, finish, 15, 16, true)) return r;

  st.AddIncremental(&xc, &yc);
  const mill::CircleSense sense = mill::CircleSenseOf(ch, st.Digit(4));
  const int32_t d = sense.rotation * sense.side;
  const double a0 = sense.startAngle;
  const double sZ = zf > zi ? 1.0 : -1.0;
  const double c = st.SafetyDistance();
  mill::CircleOutline(st, xc, yc, R, zi);
  st.MarkPathStart(false);

  // Rapid moves here wait with flag 1 although the whole cycle runs as one contour.
  auto rapid = [&](int32_t axis, double target) {
    const double ramp = ch.GetRapidRamp();
    ch.MoveAxis(axis, ch.GetRapidFeed(), ramp, ramp, target);
    return st.WaitAxes({axis}, 1);
  };
  auto waitAll = [&]() {
    for (int32_t axis : {P, Q, Z}) {
      if (ch.WaitAxisMotionEnd(axis, 1)) {
        ch.Abort();
        return 1;
      }
    }
    return 0;
  };
  const double roughFeed = st.FeedOr(rough.feed);

  int32_t phase = rough.Usable() ? 1 : 2;
  for (;;) {
    const mill::ToolPair& pair = phase == 1 ? rough : finish;
    double w = phase == 1 ? 2.0 * R - 2.0 * xe : 2.0 * R;
    if (!pair.Usable()) return st.End();
    if (mill::TakePairTool(st, pair, finish)) return st.End();
    const double r = ch.GetRadiusCompensation(P);
    // Faults found after a tool change, the finishing one after the roughing has cut, still
    // end through the end steps.
    if (w / 2.0 - ri < 2.0 * r) return st.End(), st.Fail(phase == 1 ? 10 : 15, 4);
    if (2.0 * r >= w) return st.End(), st.Fail(3, 4);
    w -= 2.0 * r;
    const double ric = ri + r;
    double rsc = rs + r;
    if (rsc < ric || rsc >= w / 2.0) rsc = ric;
    if (R - xe == 0.0) return st.End(), st.Fail(14, 4);
    if (2.0 * r < dx) return st.End(), st.Fail(10, 4);
    const double s = dx != 0.0 ? dx : 0.8 * r;
    if (s <= 0.0) return st.End(), st.Fail(14, 4);
    if (mill::PassSpindle(st, pair.speed, st.Digit(3), st.Digit(2))) return st.End();
    const double f = st.FeedOr(pair.feed);
    if (rapid(Z, zs)) return st.End();
    st.BeginContour();

    double rho = phase == 1 ? ric : w / 2.0;
    double a = a0;
    for (;;) {
      double x0, y0, x1, y1;
      CirclePointAndOpposite(a, &x0, &y0, &x1, &y1, xc, yc, rho);
      if (waitAll()) return st.End();
      ch.MoveAxes2(P, Q, ch.GetRapidFeed(), ch.GetRapidRamp(), x0, y0);
      if (st.WaitAxes({P, Q}, 1)) return st.End();
      if (rapid(Z, zi - sZ * c)) return st.End();
      double z = zi;
      for (;;) {
        ch.MoveAxis(Z, roughFeed, ch.GetWorkRamp(), ch.GetWorkRamp(), z);
        if (st.WaitAxes({Z}, 0)) return st.End();
        double z2 = z + sZ * dz;
        if ((z2 - zf) * sZ > 0.0) {
          z2 = zf;
          double turn = HelixTurnAngle(z, zf, dz);
          if (st.Digit(4) == 2) turn = 360.0 - turn;
          int32_t fa = 0, fb = 0;
          ch.AdjustAngleToAxisDirections(&fa, &fb, &turn);
          a = turn;
          CirclePointAndOpposite(a, &x0, &y0, &x1, &y1, xc, yc, rho);
          if (st.Arc(P, Q, f, x0, y0, xc, yc, d, Z, zf)) return st.End();
        } else {
          const double zm = z2 - sZ * dz / 2.0;
          if (st.Arc(P, Q, f, x1, y1, xc, yc, d, Z, zm)) return st.End();
          if (st.Arc(P, Q, f, x0, y0, xc, yc, d, Z, z2)) return st.End();
        }
        z = z2;
        st.SetProgress(std::fabs(z - zf));
        if (z == zf) {
          CirclePointAndOpposite(a, &x0, &y0, &x1, &y1, xc, yc, rho);
          if (st.Arc(P, Q, f, x1, y1, xc, yc, d, Z, zf)) return st.End();
          if (st.Arc(P, Q, f, x0, y0, xc, yc, d, Z, zf)) return st.End();
          break;
        }
      }
      if (w / 2.0 > rho) {
        rho += s;
        if (rho > w / 2.0) rho = w / 2.0;
        a = a0;
        if (rapid(Z, zs)) return st.End();
        continue;
      }
      if (exitArc) {
        double ex, ey, cx = xc, cy = yc;
        RadialArcEndAndCentre(a, &ex, &ey, &cx, &cy, rho, rsc);
        if (st.Arc(P, Q, f, ex, ey, cx, cy, d, Z, zf)) return st.End();
      }
      break;
    }
    if (phase == 1 && finish.Usable()) {
      phase = 2;
      continue;
    }
    break;
  }
  st.EndContour();
  if (rapid(Z, zs)) return st.End();
  return st.End();
}
