/*
 * Answers plane geometry questions on bare coordinates. Arc centres, sweeps and the circle through
 * three points are computed here; intersections, fillets and tangents are handed to vector,
 * segment and circle objects, and their results are copied to the output pointers only on success.
 * The methods share no state, so they can be called in any order. Two direction codings meet here:
 * integers, where 1 is clockwise except in ArcCentreByRadius, and doubles, where 2.0 is clockwise.
 */
#include "geometry/constructions/GeomHelper.h"

#include <cmath>
#include <utility>

#include "geometry/Arc2DOriented.h"
#include "geometry/Circle2D.h"
#include "geometry/Circle2DOriented.h"
#include "geometry/Segment2D.h"

namespace {

// The full turn as the single-precision value of 2 pi, as the arc sweeps have always used it.
constexpr double kFullTurn = 6.2831854820251465;

// Half-length of the tangent line returned for a point lying on the circle.
constexpr double kFarDistance = 1000000.0;

void Store(const Vec2D& p, double* x, double* y) {
  *x = p.X();
  *y = p.Y();
}

// A circle given by a point on it and its centre; integer direction code 1 is clockwise.
Circle2DOriented CircleThrough(double px, double py, double cx, double cy, int32_t dir) {
  // The radius is the distance from the centre to the given point: (3, 4) about (0, 0) gives 5.
  // Any dir other than 1 counts as counter-clockwise, so the -1 from IntegerDirection can be
  // passed back in.
  Vec2D c(cx, cy);
  return Circle2DOriented((Vec2D(px, py) - c).Length(), c, dir == 1 ? -1.0 : 1.0);
}

void StoreArc(const Arc2DOriented& arc, double* cx, double* cy, double* sx, double* sy, double* ex,
              double* ey) {
  Store(arc.GetCentre(), cx, cy);
  Store(arc.GetStart(), sx, sy);
  Store(arc.GetEnd(), ex, ey);
}

int32_t IntegerDirection(const Arc2DOriented& arc) { return arc.GetOrientation() == -1.0 ? 1 : -1; }

// Sweep from start to end about a centre, taken in the given direction.
double Sweep(double x1, double y1, double x2, double y2, double cx, double cy, int32_t dir) {
  double s = std::atan2(y1 - cy, x1 - cx);
  double e = std::atan2(y2 - cy, x2 - cx);
  // atan2 stays between -pi and pi, so an arc crossing the negative x axis needs a full turn added
  // or taken off. With dir 1, a start at 170 degrees and an end at -170 give 190 - 170 = 20
  // degrees. Equal angles give 0, not a full circle.
  if (dir == 1 && e < s) e += kFullTurn;
  if (dir == 0 && e > s) e -= kFullTurn;
  return std::fabs(e - s);
}

}  // namespace

GeomHelper::GeomHelper() = default;

GeomHelper::~GeomHelper() = default;

void GeomHelper::ArcCentreFromChord(double x1, double y1, double x2, double y2, double r,
                                    double* cx, double* cy) {
  double s = r < 0.0 ? -1.0 : 1.0;
  double mx = (x2 - x1) / 2.0 + x1;
  double my = (y2 - y1) / 2.0 + y1;
  // By Pythagoras, q is the squared distance from the chord's midpoint to the centre. If |r| is
  // shorter than half the chord, q is negative; h is then 0 and the centre falls on the midpoint
  // instead of becoming NaN.
  double q = r * r - ((mx - x1) * (mx - x1) + (my - y1) * (my - y1));
  double h = s * std::sqrt(q < 0.0 ? 0.0 : q);
  // A level chord would divide by zero in the slope below. Coinciding points also land here and
  // get a centre straight above or below them at distance |r|.
  if (y2 - y1 == 0.0) {
    *cx = mx;
    *cy = my + h;
  } else if (x2 - x1 == 0.0) {
    *cx = mx + h;
    *cy = my;
  } else {
    // The angle of the chord's normal. The cosine of an atan result is not negative, so the sign
    // of h alone picks the side. From (0, 0) to (6, 8) with r = 13, h is 12 and the centre is (3 +
    // 9.6, 4 - 7.2) = (12.6, -3.2).
    double a = std::atan(-(x2 - x1) / (y2 - y1));
    *cx = mx + h * std::cos(a);
    *cy = my + h * std::sin(a);
  }
}

void GeomHelper::ArcCentreByRadius(double x1, double y1, double x2, double y2, double r,
                                   int32_t dir, double* cx, double* cy) {
  double c1x, c1y, c2x, c2y;
  ArcCentreFromChord(x1, y1, x2, y2, r, &c1x, &c1y);
  ArcCentreFromChord(x1, y1, x2, y2, -r, &c2x, &c2y);
  // The two centres mirror each other across the chord, so in a given dir one arc goes the short
  // way and the other the long way. Here dir 1 is counter-clockwise, the reverse of CircleThrough.
  // For a half circle both centres coincide, so either choice will do.
  double sweep1 = Sweep(x1, y1, x2, y2, c1x, c1y, dir);
  double sweep2 = Sweep(x1, y1, x2, y2, c2x, c2y, dir);
  bool first = (r > 0.0 && sweep2 > sweep1) || (r < 0.0 && sweep2 < sweep1);
  *cx = first ? c1x : c2x;
  *cy = first ? c1y : c2y;
}

int32_t GeomHelper::IntersectSegments(double x1, double y1, double x2, double y2, double x3,
                                      double y3, double x4, double y4, double* x, double* y) {
  Vec2D p;
  Segment2D other(Vec2D(x3, y3), Vec2D(x4, y4));
  if (!Segment2D(Vec2D(x1, y1), Vec2D(x2, y2)).IntersectSegmentLine(other, &p)) return 1;
  Store(p, x, y);
  return 0;
}

int32_t GeomHelper::IntersectCircles(int32_t which, double px1, double py1, double cx1, double cy1,
                                     double px2, double py2, double cx2, double cy2, double* x,
                                     double* y) {
  Vec2D a, b;
  // The caller gives no sense, so both circles are built counter-clockwise. Exchanging the circles
  // turns the centre line round and so swaps the points that which selects.
  Circle2DOriented second = CircleThrough(px2, py2, cx2, cy2, 0);
  if (CircleThrough(px1, py1, cx1, cy1, 0).IntersectCircleOriented(second, &a, &b) == 0) return 1;
  Store(which == 1 ? a : b, x, y);
  return 0;
}

int32_t GeomHelper::IntersectSegmentCircle(int32_t which, double sx, double sy, double ex,
                                           double ey, double px, double py, double cx, double cy,
                                           double* x, double* y) {
  Vec2D a, b;
  Circle2DOriented circle = CircleThrough(px, py, cx, cy, 0);
  if (Segment2D(Vec2D(sx, sy), Vec2D(ex, ey)).IntersectCircleOriented(circle, &a, &b) == 0)
    return 1;
  Store(which == 1 ? a : b, x, y);
  return 0;
}

int32_t GeomHelper::FilletSegments(double x1, double y1, double x2, double y2, double x3, double y3,
                                   double x4, double y4, double r, double* cx, double* cy,
                                   double* dir, double* sx, double* sy, double* ex, double* ey) {
  Segment2D first(Vec2D(x1, y1), Vec2D(x2, y2));
  Segment2D second(Vec2D(x3, y3), Vec2D(x4, y4));
  Arc2DOriented arc;
  // A degenerate first segment ends the call before the fillet is tried, and arc is read only
  // after a fillet was found.
  if (first.IsDegenerate() || !first.FilletWithSegment(second, r, &arc)) return 1;
  StoreArc(arc, cx, cy, sx, sy, ex, ey);
  *dir = arc.GetOrientation() == -1.0 ? 2.0 : 3.0;
  return 0;
}

// The circle x^2 + y^2 + D x + E y + F = 0 through the three points.
int32_t GeomHelper::CircleFromThreePoints(double x1, double y1, double x2, double y2, double x3,
                                          double y3, double* r, double* cx, double* cy) {
  // Everything below divides by x2 - x1, so if points 1 and 2 share an x, points 1 and 3 change
  // places. If the difference is still 0, all three lie on one vertical line and no circle exists.
  if (x2 - x1 == 0.0) {
    std::swap(x1, x3);
    std::swap(y1, y3);
    if (x2 - x1 == 0.0) return 1;
  }
  // This is the cross product of the two chords from point 1, divided by x2 - x1, so it is 0 when
  // the points are collinear.
  double den = (y3 - y1) + (y1 - y2) * (x3 - x1) / (x2 - x1);
  if (den == 0.0) return 1;
  double k1 = x1 * x1 + y1 * y1;
  double k2 = x2 * x2 + y2 * y2;
  double k3 = x3 * x3 + y3 * y3;
  // Subtracting the circle equations pairwise removes F, and eliminating D leaves E. For (0, 0),
  // (2, 0), (0, 2): den = 2, e = -2, d = -2, f = 0, so the centre is (1, 1) and the radius
  // sqrt(2).
  double e = ((k1 - k3) - (x3 - x1) * (k1 - k2) / (x2 - x1)) / den;
  double d = (k1 + e * y1 - k2 - e * y2) / (x2 - x1);
  double f = -k1 - d * x1 - e * y1;
  *cx = -d / 2.0;
  *cy = -e / 2.0;
  *r = std::sqrt(*cx * *cx + *cy * *cy - f);
  return 0;
}

int32_t GeomHelper::FilletSegmentCircle(int32_t side, double sx, double sy, double ex, double ey,
                                        double px, double py, double ccx, double ccy, int32_t cdir,
                                        double r, double* cx, double* cy, int32_t* dir, double* fsx,
                                        double* fsy, double* fex, double* fey) {
  Segment2D segment(Vec2D(sx, sy), Vec2D(ex, ey));
  Circle2DOriented circle = CircleThrough(px, py, ccx, ccy, cdir);
  Arc2DOriented arc;
  // The last argument is fixed for each side, so the caller chooses only between outside and
  // inside, not between several arcs on that side.
  int found = side == 1 ? segment.FilletExternalWithCircleOriented(circle, r, &arc, 1)
                        : segment.FilletInternalWithCircleOriented(circle, r, &arc, 0);
  if (!found) return 1;
  StoreArc(arc, cx, cy, fsx, fsy, fex, fey);
  *dir = IntegerDirection(arc);
  return 0;
}

int32_t GeomHelper::TangentFromPoint(double px, double py, double cx, double cy, double radius,
                                     double cdir, double* x1, double* y1, double* x2, double* y2,
                                     int32_t which) {
  Vec2D p(px, py);
  Vec2D c(cx, cy);
  double orientation = cdir == 2.0 ? -1.0 : 1.0;
  Vec2D t1, t2;
  // Only the count is used, to choose the case; t1 and t2 are not read again.
  int n = p.TangentPoints(Circle2D(radius, c), &t1, &t2);
  if (n == 0) return 1;
  if (n == 1) {
    // On the circle: the tangent line through the point, running in the circle's sense.
    Vec2D v = (p - c).Normalized();
    // The unit radius turned a quarter counter-clockwise, reversed for a clockwise circle. For (5,
    // 0) on a counter-clockwise circle about the origin, the line runs from (5, -1000000) to (5,
    // 1000000).
    Vec2D along = Vec2D(-v.Y(), v.X()) * (orientation == 1.0 ? kFarDistance : -kFarDistance);
    Store(p - along, x1, y1);
    Store(p + along, x2, y2);
    return 0;
  }
  Circle2DOriented circle(radius, c, orientation);
  Vec2D t;
  if (which == 1)
    p.TangentPoint(circle, &t);
  else
    circle.TangentPointFrom(p, &t);
  // Only one point results here, so x2 and y2 keep the caller's values.
  Store(t, x1, y1);
  return 0;
}

int32_t GeomHelper::TangentBetweenCircles(double cx1, double cy1, double r1, double dir1,
                                          double cx2, double cy2, double r2, double dir2,
                                          double* sx, double* sy, double* ex, double* ey) {
  // Only exactly 2.0 means clockwise, so the 2.0 or 3.0 reported by FilletSegments can be passed
  // on as it is.
  Circle2DOriented first(r1, Vec2D(cx1, cy1), dir1 == 2.0 ? -1.0 : 1.0);
  Circle2DOriented second(r2, Vec2D(cx2, cy2), dir2 == 2.0 ? -1.0 : 1.0);
  Segment2D s;
  if (!first.TangentSegmentToCircleOriented(second, &s)) return 1;
  Store(s.GetStart(), sx, sy);
  Store(s.GetEnd(), ex, ey);
  return 0;
}

int32_t GeomHelper::FilletCircles(int32_t which, double px1, double py1, double cx1, double cy1,
                                  int32_t dir1, double px2, double py2, double cx2, double cy2,
                                  int32_t dir2, double r, double* cx, double* cy, int32_t* dir,
                                  double* sx, double* sy, double* ex, double* ey) {
  // Unlike in IntersectCircles, the senses matter here, because the connecting arc has to continue
  // both.
  Circle2DOriented second = CircleThrough(px2, py2, cx2, cy2, dir2);
  Arc2DOriented arc;
  if (!CircleThrough(px1, py1, cx1, cy1, dir1).FilletWithCircleOriented(second, r, &arc, which))
    return 1;
  StoreArc(arc, cx, cy, sx, sy, ex, ey);
  *dir = IntegerDirection(arc);
  return 0;
}
