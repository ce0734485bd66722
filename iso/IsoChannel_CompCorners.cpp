// Corners of a radius-compensated profile: where two elements, each shifted sideways by the
// tool radius, meet. Lines and arcs in the working plane; the SET statement uses the same
// routines with r = 0 as plain intersections.
#include <cmath>

#include "core/CNC.h"
#include "core/MATH_Module.h"
#include "core/math/MathPi.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoChannel.h"

namespace {

using Pt = IsoChannel::PlanePoint;

double Tolerance() { return gen::Get(gen::COMP_TOLERANCE); }

// Side of the line's offset: +1 left of the travel for 41, -1 for 42, seen from a line that
// runs towards larger x, or towards smaller y when it is parallel to the y axis.
double LineSide(int32_t code, Pt a, Pt b) {
  double s = code == 41 ? 1.0 : (code == 42 ? -1.0 : 0.0);
  if (b.x < a.x) s = -s;
  if (b.x == a.x && b.y > a.y) s = -s;
  return s;
}

// The radius of an arc after the offset; false when it would be below zero.
bool OffsetRadius(int32_t code, double direction, double radius, double r, double* out) {
  bool grow = (code == 41 && direction == 1.0) || (code != 41 && direction != 1.0);
  *out = grow ? radius + r : radius - r;
  return *out >= 0.0;
}

// Both x of a line rounded at 4 decimals when they agree there: a line that is vertical to
// the display precision is treated as vertical.
void SnapVertical(Pt* a, Pt* b) {
  double ra = MATH_Module::RoundDecimals(a->x, 4), rb = MATH_Module::RoundDecimals(b->x, 4);
  if (ra == rb) a->x = b->x = ra;
}

double Distance2(double x1, double y1, double x2, double y2) {
  return (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
}

// Root 1, root 2, or the one nearer to the reference point (root 2 on a tie).
Pt PickRoot(int32_t mode, Pt r1, Pt r2, Pt ref) {
  if (mode == 1) return r1;
  if (mode == 2) return r2;
  return Distance2(r1.x, r1.y, ref.x, ref.y) < Distance2(r2.x, r2.y, ref.x, ref.y) ? r1 : r2;
}

}  // namespace

void IsoChannel::OffsetLineIntercept(double side, double r, double slope, double& intercept) {
  intercept += side * r / std::sin(MATH_PI_2 - std::atan(slope));
}

double IsoChannel::CompensationNormal(int32_t code, PlanePoint s, PlanePoint e) {
  bool left = code == 41;
  if (s.x == e.x) {
    if (left) return e.y < s.y ? 0.0 : MATH_PI;
    return e.y < s.y ? MATH_PI : 0.0;
  }
  if (s.y == e.y) {
    if (left) return e.x < s.x ? -MATH_PI_2 : MATH_PI_2;
    return e.x < s.x ? MATH_PI_2 : -MATH_PI_2;
  }
  double a = std::atan2(e.y - s.y, e.x - s.x);
  return left ? a + MATH_PI_2 : a - MATH_PI_2;
}

void IsoChannel::ArcTangentPoints(double cx, double cy, double direction, double px, double py,
                                  double& t1x, double& t1y, double& t2x, double& t2y) {
  bool cw = direction == 1.0, ccw = direction == -1.0;
  if (py == cy) {
    t1x = t2x = px;
    bool upward = (px < cx && cw) || (px > cx && ccw);
    t1y = upward ? py - 1000.0 : py + 1000.0;
    t2y = upward ? py + 1000.0 : py - 1000.0;
    return;
  }
  if (px == cx) {
    t1y = t2y = py;
    bool leftward = (py < cy && cw) || (py > cy && ccw);
    t1x = leftward ? px + 1000.0 : px - 1000.0;
    t2x = leftward ? px - 1000.0 : px + 1000.0;
    return;
  }
  double m = -(px - cx) / (py - cy);
  double k = py - m * px;
  if (std::fabs(px - cx) <= std::fabs(py - cy)) {
    t1x = px - 1000.0;
    t2x = px + 1000.0;
    t1y = m * t1x + k;
    t2y = m * t2x + k;
  } else {
    t1y = py - 1000.0;
    t2y = py + 1000.0;
    t1x = (t1y - k) / m;
    t2x = (t2y - k) / m;
  }
  bool up = !((px <= cx && ccw) || (px > cx && cw));
  if ((up && t2y < t1y) || (!up && t1y < t2y)) {
    std::swap(t1x, t2x);
    std::swap(t1y, t2y);
  }
}

int32_t IsoChannel::RadiusCompLineCorner(int32_t code, double r, PlanePoint a0, PlanePoint a1,
                                         PlanePoint b0, PlanePoint b1, double& outX,
                                         double& outY) {
  SnapVertical(&a0, &a1);
  SnapVertical(&b0, &b1);
  double sign = code == 41 ? 1.0 : -1.0;
  if (a1.y == a0.y && b1.y == b0.y) {
    if (a0.y != b0.y || a1.x == a0.x) return 1;
    outX = a1.x;
    outY = a1.y + (a1.x > a0.x ? sign * r : -sign * r);
    return 0;
  }
  bool aVertical = a1.x == a0.x, bVertical = b1.x == b0.x;
  if (aVertical && bVertical) {
    if (a0.x != b0.x || a1.y == a0.y) return 1;
    outY = a1.y;
    outX = a1.x + (a1.y > a0.y ? -sign * r : sign * r);
    return 0;
  }
  double sA = LineSide(code, a0, a1), sB = LineSide(code, b0, b1);
  if (!aVertical && !bVertical) {
    double mA = (a1.y - a0.y) / (a1.x - a0.x), qA = a1.y - mA * a1.x;
    double mB = (b1.y - b0.y) / (b1.x - b0.x), qB = b1.y - mB * b1.x;
    if (mA == mB) {
      // Collinear or parallel: tilt B a little so that the offsets still cross near B's end.
      mB = (b1.y - b0.y - 1.0) / (b1.x - b0.x);
      qB = b1.y - mB * b1.x;
    }
    OffsetLineIntercept(sA, r, mA, qA);
    OffsetLineIntercept(sB, r, mB, qB);
    outX = (qB - qA) / (mA - mB);
    outY = mA * outX + qA;
    return 0;
  }
  if (aVertical) {
    double mB = (b1.y - b0.y) / (b1.x - b0.x), qB = b1.y - mB * b1.x;
    OffsetLineIntercept(sB, r, mB, qB);
    outX = a0.x + sA * r;
    outY = mB * outX + qB;
    return 0;
  }
  double mA = (a1.y - a0.y) / (a1.x - a0.x), qA = a1.y - mA * a1.x;
  OffsetLineIntercept(sA, r, mA, qA);
  outX = b0.x + sB * r;
  outY = mA * outX + qA;
  return 0;
}

int32_t IsoChannel::RadiusCompArcCorner(int32_t mode, int32_t code, double r, PlanePoint l0,
                                        PlanePoint l1, PlanePoint p0, PlanePoint /*p1*/,
                                        PlanePoint c, double direction, double& outX,
                                        double& outY) {
  l0 = Pt{l0.x - c.x, l0.y - c.y};
  l1 = Pt{l1.x - c.x, l1.y - c.y};
  p0 = Pt{p0.x - c.x, p0.y - c.y};
  double radius = std::hypot(p0.x, p0.y);
  SnapVertical(&l0, &l1);
  double s = LineSide(code, l0, l1);
  double tol = Tolerance();
  double rOff = 0.0;
  Pt root1, root2;
  if (l0.x == l1.x) {
    double x = l0.x + s * r;
    if (!OffsetRadius(code, direction, radius, r, &rOff)) return 2;
    double d = rOff * rOff - x * x;
    if (d < 0.0) {
      if (std::fabs(d) < tol || tol == 0.0) d = 0.0;
      else return 1;
    }
    root1 = Pt{x, std::sqrt(d)};
    root2 = Pt{x, -std::sqrt(d)};
  } else {
    double m = (l1.y - l0.y) / (l1.x - l0.x);
    double q = l1.y - m * l1.x;
    OffsetLineIntercept(s, r, m, q);
    if (!OffsetRadius(code, direction, radius, r, &rOff)) return 2;
    double a = m * m + 1.0, b = 2.0 * m * q, cc = q * q - rOff * rOff;
    double d = b * b - 4.0 * a * cc;
    if (d < 0.0) {
      if (tol == 0.0) d = 0.0;
      else if (std::fabs(std::sqrt(-d) / (2.0 * a)) > tol) return 1;
      else d = 0.0;
    }
    double x1 = (-b + std::sqrt(d)) / (2.0 * a), x2 = (-b - std::sqrt(d)) / (2.0 * a);
    root1 = Pt{x1, m * x1 + q};
    root2 = Pt{x2, m * x2 + q};
  }
  Pt p = PickRoot(mode, root1, root2, p0);
  outX = p.x + c.x;
  outY = p.y + c.y;
  return 0;
}

int32_t IsoChannel::RadiusCompArcArcCorner(int32_t mode, int32_t code, double r, PlanePoint s1,
                                           PlanePoint e1, PlanePoint c1, double d1,
                                           PlanePoint s2, PlanePoint /*e2*/, PlanePoint c2,
                                           double d2, double& outX, double& outY) {
  double r1 = std::hypot(s1.x - c1.x, s1.y - c1.y);
  double r2 = std::hypot(s2.x - c2.x, s2.y - c2.y);
  double r1Off = 0.0, r2Off = 0.0;
  if (!OffsetRadius(code, d1, r1, r, &r1Off)) return 2;
  if (!OffsetRadius(code, d2, r2, r, &r2Off)) return 2;
  double u = c2.x - c1.x, v = c2.y - c1.y;
  Pt e{e1.x - c1.x, e1.y - c1.y};
  if (u == 0.0 && v == 0.0) {
    Pt p;
    if (e.x == 0.0) p = Pt{0.0, e.y < 0.0 ? -r1Off : r1Off};
    else if (e.y == 0.0) p = Pt{e.x < 0.0 ? -r1Off : r1Off, 0.0};
    else {
      double phi = std::atan2(e.y, e.x);
      p = Pt{r1Off * std::cos(phi), r1Off * std::sin(phi)};
    }
    outX = p.x + c1.x;
    outY = p.y + c1.y;
    return 0;
  }
  // The common chord of the two offset circles: 2u x + 2v y = K.
  double k = u * u + v * v + r1Off * r1Off - r2Off * r2Off;
  bool solveX = std::fabs(u) <= 1e-6;
  double a, b, cc;
  if (solveX) {
    a = 1.0 + u * u / (v * v);
    b = -k * u / (v * v);
    cc = k * k / (4.0 * v * v) - r1Off * r1Off;
  } else {
    a = 1.0 + v * v / (u * u);
    b = -k * v / (u * u);
    cc = k * k / (4.0 * u * u) - r1Off * r1Off;
  }
  double d = b * b - 4.0 * a * cc;
  double tol = Tolerance();
  if (d < 0.0) {
    double gap = std::hypot(u, v) - (r1Off + r2Off);
    if (std::fabs(gap) < tol) {
      // The circles nearly touch: the point half-way across the gap on the line of centres.
      double phi = std::atan2(v, u), dist = r1Off + gap / 2.0;
      outX = c1.x + dist * std::cos(phi);
      outY = c1.y + dist * std::sin(phi);
      return 0;
    }
    if (tol == 0.0) d = 0.0;
    else if (std::fabs(std::sqrt(-d) / (2.0 * a)) > tol) return 1;
    else d = 0.0;
  }
  Pt root1, root2;
  double t1 = (-b + std::sqrt(d)) / (2.0 * a), t2 = (-b - std::sqrt(d)) / (2.0 * a);
  if (solveX) {
    root1 = Pt{t1, (k - 2.0 * u * t1) / (2.0 * v)};
    root2 = Pt{t2, (k - 2.0 * u * t2) / (2.0 * v)};
  } else {
    root1 = Pt{(k - 2.0 * v * t1) / (2.0 * u), t1};
    root2 = Pt{(k - 2.0 * v * t2) / (2.0 * u), t2};
  }
  Pt p = PickRoot(mode, root1, root2, e);
  outX = p.x + c1.x;
  outY = p.y + c1.y;
  return 0;
}
