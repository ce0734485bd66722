// Corners between two moves: intersection of two lines, and the chamfers and fillets that G8
// inserts between a line and a line or an arc.
#include <cmath>

#include "core/MATH_Module.h"
#include "core/math/PlanePoints.h"

namespace {

struct FilletCandidate {
  MathPoint2D centre;
  MathPoint2D onLine2;
};

// Foot of c on the line through i with the given heading; a vertical line gives (i.x, c.y).
MathPoint2D FootOnLine(MathPoint2D c, MathPoint2D i, double heading, bool vertical) {
  if (vertical) return {i.x, c.y};
  const double ux = std::cos(heading);
  const double uy = std::sin(heading);
  const double s = (c.x - i.x) * ux + (c.y - i.y) * uy;
  return {i.x + s * ux, i.y + s * uy};
}

// Fillet of the line-arc corner in its own frame: the line is the X axis and the circle's centre
// (0, cy) lies on the Y axis.
struct LineArcFillet {
  MathPoint2D centre;
  MathPoint2D onLine;
  MathPoint2D onCircle;
};

// Case and fillet direction for mode 0, by [corner left of the centre][line not toward +X][k != 1].
constexpr int32_t kLineArcCase[2][2][2][2] = {
    {{{1, 1}, {2, -1}}, {{3, -1}, {4, 1}}},
    {{{8, -1}, {7, 1}}, {{6, 1}, {5, -1}}},
};

// Cases 1, 2 (and 5, 6) touch the circle from inside, 3, 4 (7, 8) from outside; the odd cases
// put the fillet below the line. Cases 5-8 are 1-4 mirrored in the Y axis.
bool SolveLineArcCase(int32_t kase, double d, double cy, double radius, LineArcFillet* out) {
  const int32_t base = (kase - 1) % 4 + 1;
  const bool inside = base <= 2;
  const double fy = (base % 2 == 1) ? -radius : radius;
  const double dist = inside ? d - radius : d + radius;
  if (dist == 0.0) return false;
  const double q = (cy - fy) / dist;
  if (!(q * q <= 1.0)) return false;
  const double c = std::sqrt(1.0 - q * q);
  const double mirror = kase >= 5 ? -1.0 : 1.0;
  const MathPoint2D f{dist * c, fy};
  const MathPoint2D t = inside ? MathPoint2D{d * c, cy - d * q}
                               : MathPoint2D{f.x - radius * c, f.y + radius * q};
  out->centre = {mirror * f.x, f.y};
  out->onLine = {mirror * f.x, 0.0};
  out->onCircle = {mirror * t.x, t.y};
  return true;
}

}  // namespace

int32_t MATH_Module::LineIntersection(MathPoint2D p1, MathPoint2D p2, MathPoint2D p3,
                                      MathPoint2D p4, double& X, double& Y) {
  const bool horizontal1 = p2.y - p1.y == 0.0, horizontal2 = p4.y - p3.y == 0.0;
  const bool vertical1 = p2.x - p1.x == 0.0, vertical2 = p4.x - p3.x == 0.0;
  if ((horizontal1 && horizontal2) || (vertical1 && vertical2)) {
    // Parallel: only the same line meets, at the end of the first move.
    if (horizontal1 && horizontal2 ? p1.y != p3.y : p1.x != p3.x) return 1;
    X = p2.x;
    Y = p2.y;
    return 0;
  }
  const double m1 = vertical1 ? 0.0 : (p2.y - p1.y) / (p2.x - p1.x);
  const double b1 = p2.y - m1 * p2.x;
  const double m2 = vertical2 ? 0.0 : (p4.y - p3.y) / (p4.x - p3.x);
  const double b2 = p4.y - m2 * p4.x;
  if (vertical1) {
    X = p1.x;
    Y = m2 * p1.x + b2;
  } else if (vertical2) {
    X = p3.x;
    Y = m1 * p3.x + b1;
  } else {
    if (m1 == m2) return 1;
    X = (b2 - b1) / (m1 - m2);
    Y = m1 * X + b1;
  }
  return 0;
}

int32_t MATH_Module::ChamferLineLine(MathPoint2D p1, MathPoint2D p2, MathPoint2D p3,
                                     MathPoint2D p4, double length, MathPoint2D& onLine1,
                                     MathPoint2D& onLine2) {
  double ix, iy;
  if (LineIntersection(p1, p2, p3, p4, ix, iy) != 0) return 1;
  const double t1 = Heading(p1, p2);
  const double t2 = Heading(p3, p4);
  onLine1 = {ix - length * std::cos(t1), iy - length * std::sin(t1)};
  onLine2 = {ix + length * std::cos(t2), iy + length * std::sin(t2)};
  return 0;
}

int32_t MATH_Module::FilletLineLine(MathPoint2D p1, MathPoint2D p2, MathPoint2D p3,
                                    MathPoint2D p4, double radius, double& centreX,
                                    double& centreY, int32_t& direction, MathPoint2D& onLine1,
                                    MathPoint2D& onLine2) {
  double ix, iy;
  if (LineIntersection(p1, p2, p3, p4, ix, iy) != 0) return 1;
  // In the frame of line 1, which runs along +X through the corner.
  const double t1 = Heading(p1, p2);
  const MathPoint2D a1 = Rotated(p1, -t1), a2 = Rotated(p2, -t1);
  const MathPoint2D a3 = Rotated(p3, -t1), a4 = Rotated(p4, -t1);
  const MathPoint2D i = Rotated({ix, iy}, -t1);
  const double cy = i.y + (a4.y < i.y ? -radius : radius);
  const double t2 = Heading(a3, a4);
  const double h = std::tan(t2 / 2.0);
  if (std::tan(t2) == 0.0 || h == 0.0 || -1.0 / h == 0.0) return 1;  // parallel lines
  // The centre lies on one of the two bisectors through the corner.
  const bool vertical = a4.x == a3.x;
  FilletCandidate c1{{i.x + (cy - i.y) / h, cy}, {}};
  FilletCandidate c2{{i.x + (cy - i.y) / (-1.0 / h), cy}, {}};
  c1.onLine2 = FootOnLine(c1.centre, i, t2, vertical);
  c2.onLine2 = FootOnLine(c2.centre, i, t2, vertical);
  const bool first = a2.x > a1.x ? c1.onLine2.x < c2.onLine2.x : c1.onLine2.x > c2.onLine2.x;
  const FilletCandidate& pick = first ? c1 : c2;
  const MathPoint2D centre = Rotated(pick.centre, t1);
  onLine1 = Rotated({pick.centre.x, i.y}, t1);
  onLine2 = Rotated(pick.onLine2, t1);
  centreX = centre.x;
  centreY = centre.y;
  direction = ArcDirection(onLine1.x, onLine1.y, onLine2.x, onLine2.y, centre.x, centre.y);
  return 0;
}

int32_t MATH_Module::FilletLineArc(int32_t mode, MathPoint2D p1, MathPoint2D p2, MathPoint2D p3,
                                   MathPoint2D p4, MathPoint2D c, int32_t k, double radius,
                                   double& centreX, double& centreY, int32_t& direction,
                                   MathPoint2D& onLine, MathPoint2D& onCircle) {
  const double d = std::hypot(p3.x - c.x, p3.y - c.y);
  if (d == 0.0) return 1;
  if (mode < 0 || mode > 8) return 1;
  // Frame: the line is the X axis, the circle's centre on the Y axis.
  const double t = Heading(p1, p2);
  const MathPoint2D r1 = Rotated(p1, -t), r2 = Rotated(p2, -t), rc = Rotated(c, -t);
  const double dx = -rc.x, dy = -r1.y;
  const MathPoint2D f3 = Shifted(Rotated(p3, -t), dx, dy);
  int32_t kase = mode;
  int32_t dir = 0;  // mode 0 picks the direction; a named case leaves the caller's
  if (mode == 0) {
    const int32_t* pick = kLineArcCase[f3.x < 0.0][!(r2.x > r1.x)][k != 1];
    kase = pick[0];
    dir = pick[1];
  }
  LineArcFillet fillet;
  if (!SolveLineArcCase(kase, d, rc.y + dy, radius, &fillet)) return 1;
  const MathPoint2D centre = Rotated(Shifted(fillet.centre, -dx, -dy), t);
  onLine = Rotated(Shifted(fillet.onLine, -dx, -dy), t);
  onCircle = Rotated(Shifted(fillet.onCircle, -dx, -dy), t);
  centreX = centre.x;
  centreY = centre.y;
  if (mode == 0) direction = dir;
  return 0;
}
