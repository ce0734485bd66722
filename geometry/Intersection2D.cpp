/*
 * Solves crossings of lines, segments and circles without stored state. The segment routines run
 * the unlimited line solver first and then filter by coordinate box, so they can overwrite the
 * outputs even when they report nothing. The circle routines return the number of solutions, and a
 * single one fills both outputs.
 */
#include "geometry/Intersection2D.h"

#include <cmath>

double MinValue(double a, double b) { return a < b ? a : b; }

double MaxValue(double a, double b) { return a > b ? a : b; }

namespace {

bool InRange(double v, double a, double b) { return MinValue(a, b) <= v && v <= MaxValue(a, b); }

// The coordinate box of a point pair, bounds included, compared exactly.
bool InBox(const Vec2D& p, const Vec2D& a, const Vec2D& b) {
  return InRange(p.X(), a.X(), b.X()) && InRange(p.Y(), a.Y(), b.Y());
}

// The same point in both outputs: how every routine reports a single solution.
int One(const Vec2D& p, Vec2D* out1, Vec2D* out2) {
  *out2 = p;
  *out1 = p;
  return 1;
}

}  // namespace

Intersection2D::~Intersection2D() = default;

bool Intersection2D::LineLine(Vec2D p1, Vec2D p2, Vec2D p3, Vec2D p4, Vec2D* out) {
  Vec2D d1 = p2 - p1;
  Vec2D d2 = p4 - p3;
  // Cross product of the directions: zero means parallel lines or a pair of equal points, and out
  // stays unwritten.
  double denom = d1.X() * d2.Y() - d1.Y() * d2.X();
  if (denom == 0.0) return false;
  Vec2D w = p1 - p3;
  double t = (w.Y() * d2.X() - w.X() * d2.Y()) / denom;
  out->SetX(p1.X() + d1.X() * t);
  out->SetY(p1.Y() + d1.Y() * t);
  return true;
}

bool Intersection2D::SegmentSegment(Vec2D p1, Vec2D p2, Vec2D p3, Vec2D p4, Vec2D* out) {
  if (!LineLine(p1, p2, p3, p4, out)) return false;
  const Vec2D& o = *out;
  // The point already lies on both lines, so the coordinate boxes are enough to place it within
  // both segments.
  return InRange(o.X(), p1.X(), p2.X()) && InRange(o.X(), p3.X(), p4.X()) &&
         InRange(o.Y(), p1.Y(), p2.Y()) && InRange(o.Y(), p3.Y(), p4.Y());
}

int Intersection2D::LineCircle(Vec2D p1, Vec2D p2, Vec2D c, double r, Vec2D* out1, Vec2D* out2) {
  Vec2D d = p2 - p1;
  if (d.IsZero()) return 0;
  double dd = d.SquaredLength();
  Vec2D foot = p1 + d * (Vec2D::Dot(d, c - p1) / dd);
  double q = (foot - c).SquaredLength();
  if (r * r < q) {
    // A line passing at most 1e-12 outside the circle still counts as touching, at the foot.
    if (std::fabs(std::sqrt(std::fabs(q)) - r) <= 1e-12) return One(foot, out1, out2);
    return 0;
  }
  if (r * r == q) return One(foot, out1, out2);
  // For the x axis, centre (3, 4) and r = 5, the foot is (3, 0) and half is 3, giving (0, 0) and
  // (6, 0).
  double half = q == 0.0 ? r : std::sqrt(std::fabs(r * r - q));
  // Divided by the true length: the in-place normalisation would leave a short direction as it is.
  Vec2D u = d * (half / std::sqrt(dd));
  Vec2D a = foot - u;
  Vec2D b = foot + u;
  if ((b - a).Length() <= 1e-12) return One(a, out1, out2);
  *out1 = a;
  *out2 = b;
  return 2;
}

int Intersection2D::SegmentCircle(Vec2D p1, Vec2D p2, Vec2D c, double r, Vec2D* out1, Vec2D* out2) {
  int n = LineCircle(p1, p2, c, r, out1, out2);
  if (n == 0) return 0;
  bool first = InBox(*out1, p1, p2);
  bool second = n == 2 && InBox(*out2, p1, p2);
  // A lone surviving crossing ends up in both outputs, whichever of the two it was.
  if (second && !first) *out1 = *out2;
  if (!second) *out2 = *out1;
  return (first ? 1 : 0) + (second ? 1 : 0);
}

int Intersection2D::CircleCircle(Vec2D c1, double r1, Vec2D c2, double r2, Vec2D* out1,
                                 Vec2D* out2) {
  Vec2D dv = c2 - c1;
  double d2 = dv.SquaredLength();
  if (d2 == 0.0 && r1 == r2) return 0;
  if ((r1 + r2) * (r1 + r2) < d2) return 0;
  // Also turns away concentric circles of different radii, which keeps the later division by d
  // from meeting zero.
  if ((r1 - r2) * (r1 - r2) > d2) return 0;
  if (std::sqrt(std::fabs(d2 - (r1 + r2) * (r1 + r2))) <= 1e-12)
    return One(c1 + (dv / (r1 + r2)) * r1, out1, out2);
  double d = std::sqrt(std::fabs(d2));
  // Distance from c1 along the centre line to the common chord: with r1 = r2 = 5 and d = 6, a is 3
  // and h is 4.
  double a = (r1 * r1 - r2 * r2 + d2) / (2.0 * d);
  Vec2D m = c1 + dv * (a / d);
  double h = std::sqrt(std::fabs(r1 * r1 - a * a));
  // The unit left normal taken from the true distance, so a short half chord keeps its length.
  Vec2D v = Vec2D(-dv.Y(), dv.X()) * (h / d);
  Vec2D a1 = m + v;
  Vec2D a2 = m - v;
  if ((a2 - a1).Length() <= 1e-12) return One(a1, out1, out2);
  *out1 = a1;
  *out2 = a2;
  return 2;
}
