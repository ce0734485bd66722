/*
 * Builds arcs of a given radius that touch two lines, a line and a circle, or two circles. The
 * method is the same throughout: shift a line sideways by the radius, grow or shrink a circle by
 * it, and intersect the results to get centres at the right distance from both. Contact points
 * then lie one radius from the centre. Orientation 1.0 is counter-clockwise and -1.0 clockwise.
 * The functions that fill an arc return 0 and leave it untouched when none fits.
 */
#include "geometry/constructions/Fillet2D.h"

#include <cmath>

#include "geometry/Intersection2D.h"

namespace {

// An absolute tolerance; it does not scale with the size of the geometry.
constexpr double kTol = 1e-12;

Vec2D Unit(const Vec2D& v) { return v.Normalized(); }

// The tolerance admits a radius that only just fits, where rounding may leave rho slightly below
// the limit.
bool Reaches(double rho, double g) { return rho >= g || std::fabs(rho - g) <= kTol; }

bool StaysWithin(double rho, double g) { return rho <= g || std::fabs(rho - g) <= kTol; }

// Unit directions exactly equal or exactly opposite: no corner to round.
bool Parallel(const Vec2D& u1, const Vec2D& u2) { return u1 == u2 || (u1 + u2).Length() == 0.0; }

// How the connecting circle (centre M, radius rho) touches a given circle.
enum class Touch { kInside, kOutside, kEnclosing };

// Gives the distance from the connecting centre to the given circle's centre. For radius 10, rho 3
// gives 7 inside and 13 outside; rho 12 gives 2 when enclosing.
double OffsetRadius(Touch t, double radius, double rho) {
  switch (t) {
    case Touch::kInside:
      return radius - rho;
    case Touch::kOutside:
      return radius + rho;
    default:
      return rho - radius;
  }
}

Vec2D TouchPoint(Touch t, const Vec2D& m, const Vec2D& c, double rho) {
  // Inside the given circle the contact lies beyond m as seen from c, so the direction points away
  // from c; in the other two cases it points towards c.
  return t == Touch::kInside ? m + Unit(m - c) * rho : m + Unit(c - m) * rho;
}

// Which of the two candidate centres: p1 / p2 picks p1 when O1 is -1.0, else p2.
enum class Pick { kP1OrP2, kP2OrP1, kP1, kP2 };

// Relies on the order in which Intersection2D::CircleCircle delivers its two points, so exchanging
// the circles in that call would exchange the arcs.
Vec2D Choose(Pick pick, double o1, const Vec2D& p1, const Vec2D& p2) {
  bool cw = o1 == -1.0;
  switch (pick) {
    case Pick::kP1OrP2:
      return cw ? p1 : p2;
    case Pick::kP2OrP1:
      return cw ? p2 : p1;
    case Pick::kP1:
      return p1;
    default:
      return p2;
  }
}

// One row of the circle/circle tables: contacts, centre choice and whose orientation.
struct Contact {
  Touch at1;
  Touch at2;
  Pick pick;
  bool orientationOfSecond;
};

// One circle inside the other, by (same orientation, R1 > R2) and (which = 1).
Contact NestedRow(bool same, bool firstBigger, bool which1) {
  // With opposite orientations the connecting circle lies between the two, touching the larger
  // from inside and the smaller from outside. With the same orientation it still lies inside the
  // larger but encloses the smaller.
  if (!same && !firstBigger)
    return {Touch::kOutside, Touch::kInside, which1 ? Pick::kP1 : Pick::kP2, true};
  Pick pick = which1 ? Pick::kP1OrP2 : Pick::kP2OrP1;
  if (!same) return {Touch::kInside, Touch::kOutside, pick, false};
  if (firstBigger) return {Touch::kInside, Touch::kEnclosing, pick, false};
  return {Touch::kEnclosing, Touch::kInside, pick, false};
}

// Circles apart, different orientations: which 1 makes the connecting circle enclose the larger
// circle (the first when the radii are equal), any other which the smaller.
Contact ApartRow(bool which1, bool firstBigger) {
  if (which1 == firstBigger) return {Touch::kEnclosing, Touch::kOutside, Pick::kP2OrP1, false};
  return {Touch::kOutside, Touch::kEnclosing, Pick::kP1OrP2, true};
}

// Circles crossing, different orientations: which 1 keeps it inside the larger circle.
Contact CrossingRow(bool which1, bool firstBigger) {
  if (which1 == firstBigger) return {Touch::kInside, Touch::kOutside, Pick::kP1OrP2, false};
  return {Touch::kOutside, Touch::kInside, Pick::kP2OrP1, true};
}

struct Circle {
  Vec2D c;
  double r;
  double o;
};

int ArcFromContact(const Circle& a, const Circle& b, double rho, const Contact& row,
                   Arc2DOriented* out) {
  Vec2D p1, p2;
  double a1 = OffsetRadius(row.at1, a.r, rho);
  double a2 = OffsetRadius(row.at2, b.r, rho);
  // Also catches radii that pass the callers' limits but leave the two offset circles without a
  // common point.
  if (Intersection2D::CircleCircle(a.c, a1, b.c, a2, &p1, &p2) == 0) return 0;
  // The choice always follows the first circle's orientation, even in rows that give the arc the
  // second one's.
  Vec2D m = Choose(row.pick, a.o, p1, p2);
  *out = Arc2DOriented(TouchPoint(row.at1, m, a.c, rho), TouchPoint(row.at2, m, b.c, rho), m,
                       row.orientationOfSecond ? b.o : a.o);
  return 1;
}

int Nested(const Circle& a, const Circle& b, double rho, double d, Arc2DOriented* out, int which) {
  bool same = a.o == b.o;
  // For the same orientation this is the smallest circle that fits in the larger and encloses the
  // smaller. Radii 10 and 2 with centres 4 apart give (10 - 4 + 2) / 2 = 4: it spans from 2 to 10
  // along the centre line.
  double g = same ? (a.r - d + b.r) / 2.0 : (d - std::fabs(a.r - b.r)) / 2.0;
  if (!Reaches(rho, g)) return 0;
  return ArcFromContact(a, b, rho, NestedRow(same, a.r > b.r, which == 1), out);
}

int Opposed(const Circle& a, const Circle& b, double rho, double d, Arc2DOriented* out, int which) {
  Vec2D q1, q2;
  int k = Intersection2D::CircleCircle(a.c, a.r, b.c, b.r, &q1, &q2);
  // Circles that touch in a single point get no arc.
  if (k == 1) return 0;
  bool firstBigger = a.r >= b.r;
  if (k == 0) {
    // Half the gap between the circles: radii 3 and 4 at distance 11 leave a gap of 4, so rho
    // below 2 is turned away.
    if (!Reaches(rho, (d - a.r - b.r) / 2.0)) return 0;
    return ArcFromContact(a, b, rho, ApartRow(which == 1, firstBigger), out);
  }
  // Half the width of the smaller circle's part outside the larger, on the centre line: radii 5
  // and 3 at distance 6 give (6 - 2) / 2 = 2.
  if (!StaysWithin(rho, (d - std::fabs(a.r - b.r)) / 2.0)) return 0;
  return ArcFromContact(a, b, rho, CrossingRow(which == 1, firstBigger), out);
}

// Same orientation, apart or crossing: one of the arcs outside (which 1) or enclosing both.
int SameSense(const Circle& a, const Circle& b, double r, Arc2DOriented* out, int which) {
  Arc2DOriented x1, x2;
  double rho = std::fabs(r);
  int n = which == 1 ? Fillet2D::CircleCircleA(a.c, a.r, b.c, b.r, rho, &x1, &x2)
                     : Fillet2D::CircleCircleB(a.c, a.r, b.c, b.r, rho, &x1, &x2);
  if (n == 0) return 0;
  bool cw = a.o == -1.0;
  bool positive = r > 0.0;
  // Depends on the order of the results of CircleCircleA and CircleCircleB, which differ in which
  // intersection point comes first.
  Arc2DOriented arc = (cw == positive) ? x1 : x2;
  if (positive) {
    // Both candidates arrive counter-clockwise. For a clockwise pair equal is therefore false, so
    // which 1 keeps the arc and any other which reverses it; for a counter-clockwise pair it is
    // the other way round.
    bool equal = arc.GetOrientation() == a.o;
    if (equal == (which == 1)) arc.Reverse();
  } else {
    // The other way round the same circle: r <= 0 asks for the long arc.
    bool reverseFirst = (which == 1) == cw;
    if (reverseFirst) arc.Reverse();
    // Has to follow Reverse, because it sets the sense outright: which 1 ends at 1.0 for a
    // clockwise pair and at -1.0 for a counter-clockwise one.
    arc.SetOrientation((which == 1) == cw ? 1.0 : -1.0);
  }
  *out = arc;
  return 1;
}

Arc2DOriented CornerArc(const Vec2D& m, const Vec2D& t1, const Vec2D& t2, double o) {
  return Arc2DOriented(t1, t2, m, o);
}

}  // namespace

Fillet2D::~Fillet2D() = default;

// Shifts each line by r along its normal, to the side given by the sign s1 or s2; the crossing of
// the shifted lines is r away from both.
int Fillet2D::OffsetLinesCentre(Vec2D p1, Vec2D p3, Vec2D u1, Vec2D u2, Vec2D n1, Vec2D n2,
                                double s1, double s2, double r, Vec2D* out) {
  Vec2D q1 = p1 + (n1 * r) * s1;
  Vec2D q3 = p3 + (n2 * r) * s2;
  return Intersection2D::LineLine(q1, q1 + u1 * 1.0, q3, q3 + u2 * 1.0, out) ? 1 : 0;
}

// Candidates are r from the line and rOffset from c. The result is the number of points, and their
// order gives the callers' which and flag their meaning.
int Fillet2D::OffsetLineCircleCentres(Vec2D p1, Vec2D u, Vec2D n, double s, Vec2D c, double rOffset,
                                      double r, Vec2D* out1, Vec2D* out2) {
  Vec2D q = p1 + (n * r) * s;
  return Intersection2D::LineCircle(q, q + u * 1.0, c, rOffset, out1, out2);
}

// The centre goes to the side towards which the corner turns. Example: along x to (10,0), then up,
// with r = 2: the shifted lines y = 2 and x = 8 meet at (8,2), and the arc runs from (8,0) to
// (10,2) counter-clockwise. The contacts are not checked against the ends of the given segments.
int Fillet2D::LineLine(Vec2D p1, Vec2D p2, Vec2D p3, Vec2D p4, double r, Arc2DOriented* out) {
  Vec2D u1 = Unit(p2 - p1);
  Vec2D u2 = Unit(p4 - p3);
  if (Parallel(u1, u2)) return 0;
  double c = Vec2D::Cross(u1, u2);
  double s = c < 0.0 ? -1.0 : 1.0;
  Vec2D n1 = Vec2D::LeftNormal(u1);
  Vec2D n2 = Vec2D::LeftNormal(u2);
  Vec2D m;
  if (!OffsetLinesCentre(p1, p3, u1, u2, n1, n2, s, s, r, &m)) return 0;
  *out = CornerArc(m, m + (n1 * s) * (-r), m + (n2 * s) * (-r), c > 0.0 ? 1.0 : -1.0);
  return 1;
}

// Covers the four angles at the crossing. Each arc starts on the first line and runs
// counter-clockwise, so the sweeps differ: for a right-angled left turn the first is 90 degrees
// and the second 270.
ArcList2D Fillet2D::LineLineAll(Vec2D p1, Vec2D p2, Vec2D p3, Vec2D p4, double r) {
  ArcList2D arcs;
  Vec2D u1 = Unit(p2 - p1);
  Vec2D u2 = Unit(p4 - p3);
  if (Parallel(u1, u2)) return arcs;
  double s = Vec2D::Cross(u1, u2) > 0.0 ? 1.0 : -1.0;
  Vec2D n1 = Vec2D::LeftNormal(u1);
  Vec2D n2 = Vec2D::LeftNormal(u2);
  const double sides[4][2] = {{1.0, s}, {1.0, -s}, {-1.0, s}, {-1.0, -s}};
  for (const auto& k : sides) {
    Vec2D m;
    // One failed centre discards the arcs found so far; the result is four arcs or none.
    if (!OffsetLinesCentre(p1, p3, u1, u2, n1, n2, k[0], k[1], r, &m)) return ArcList2D();
    arcs.push_back(CornerArc(m, m - n1 * (k[0] * r), m - n2 * (k[1] * r), 1.0));
  }
  return arcs;
}

int Fillet2D::LineCircleExternal(Vec2D p1, Vec2D p2, Vec2D c, double rc, double o, double r,
                                 Arc2DOriented* out, int which) {
  // The sign is both the side of the line and the arc's orientation, so the arc turns against a
  // circle of orientation 1.0 or -1.0. With which 1 it runs from line to circle, otherwise from
  // circle to line.
  double s = o == 1.0 ? -1.0 : 1.0;
  Vec2D u = Unit(p2 - p1);
  Vec2D n = Vec2D::LeftNormal(u);
  Vec2D c1, c2;
  if (OffsetLineCircleCentres(p1, u, n, s, c, rc + r, r, &c1, &c2) == 0) return 0;
  Vec2D m = which == 1 ? c1 : c2;
  Vec2D onLine = m + (n * s) * (-r);
  Vec2D onCircle = m + Unit(c - m) * r;
  *out = which == 1 ? Arc2DOriented(onLine, onCircle, m, s) : Arc2DOriented(onCircle, onLine, m, s);
  return 1;
}

int Fillet2D::LineCircleInternal(Vec2D p1, Vec2D p2, Vec2D c, double rc, double o, double r,
                                 Arc2DOriented* out, int which) {
  double s = o == 1.0 ? 1.0 : -1.0;
  // The arc's circle lies within the given one, so r must be smaller than rc. With rc 10 and r 3
  // the centre is 7 from c, and the contact lies 3 further out, on the circle.
  if (!(rc - r > 0.0)) return 0;
  Vec2D u = Unit(p2 - p1);
  Vec2D n = Vec2D::LeftNormal(u);
  Vec2D c1, c2;
  if (OffsetLineCircleCentres(p1, u, n, s, c, rc - r, r, &c1, &c2) == 0) return 0;
  Vec2D m = which == 1 ? c1 : c2;
  Vec2D onLine = m + (n * s) * (-r);
  Vec2D onCircle = m + Unit(c - m) * (-r);
  *out = which == 1 ? Arc2DOriented(onCircle, onLine, m, s) : Arc2DOriented(onLine, onCircle, m, s);
  return 1;
}

int Fillet2D::LineCircle2D(Vec2D p1, Vec2D p2, Vec2D c, double rc, double r, Arc2DOriented* out,
                           int flag) {
  Vec2D u = Unit(p2 - p1);
  Vec2D n = Vec2D::LeftNormal(u);
  Vec2D foot = p1 + u * Vec2D::Dot(u, c - p1);
  double delta = (foot - c).Length();
  if ((delta - rc) / 2.0 - r > kTol) return 0;
  // Selects the side of the line on which the circle's centre lies: 1.0 for left, -1.0 for right.
  double k = Vec2D::Cross(u, Unit(foot - c)) < 0.0 ? 1.0 : -1.0;
  Vec2D c1, c2;
  if (OffsetLineCircleCentres(p1, u, n, k, c, r - rc, r, &c1, &c2) == 0) return 0;
  Vec2D m = flag == 1 ? c1 : c2;
  // The connecting circle encloses the given one (r > rc) or lies inside it.
  Vec2D onCircle = r > rc ? m + Unit(c - m) * r : m + Unit(m - c) * r;
  *out = Arc2DOriented(m - n * (k * r), onCircle, m, k);
  return 1;
}

namespace {

// Counter-clockwise arcs between the tangent points, started so that they sweep at most a half
// turn: the corner-filling arc of each centre.
void AddLineCircleArcs(ArcList2D* arcs, const Vec2D& p1, const Vec2D& u, const Vec2D& n, double k,
                       const Vec2D& c, double rc, double r, bool outside) {
  Vec2D c1, c2;
  int count =
      Fillet2D::OffsetLineCircleCentres(p1, u, n, k, c, outside ? rc + r : rc - r, r, &c1, &c2);
  for (int i = 0; i < count; ++i) {
    Vec2D m = i == 0 ? c1 : c2;
    Vec2D onLine = m - n * (k * r);
    Vec2D onCircle = outside ? m + Unit(c - m) * r : m + Unit(m - c) * r;
    // A cross product of zero or more means the turn from the line contact to the circle contact
    // is at most 180 degrees counter-clockwise. From straight down to straight right it is 1, so
    // the line comes first and the sweep is 90 degrees, not 270.
    bool lineFirst = Vec2D::Cross(onLine - m, onCircle - m) >= 0.0;
    arcs->push_back(lineFirst ? Arc2DOriented(onLine, onCircle, m, 1.0)
                              : Arc2DOriented(onCircle, onLine, m, 1.0));
  }
}

}  // namespace

ArcList2D Fillet2D::LineCircleAll(Vec2D p1, Vec2D p2, Vec2D c, double rc, double r) {
  ArcList2D arcs;
  Vec2D u = Unit(p2 - p1);
  Vec2D n = Vec2D::LeftNormal(u);
  double side = Vec2D::Cross(u, c - p1);
  double delta = std::fabs(side);
  if (delta > rc + 2.0 * r) return arcs;
  // The line cuts the circle, so both sides of it count, outside and, if r is smaller than rc,
  // inside: up to eight arcs.
  if (delta < rc) {
    for (double k : {1.0, -1.0}) AddLineCircleArcs(&arcs, p1, u, n, k, c, rc, r, true);
    if (rc - r > 0.0)
      for (double k : {1.0, -1.0}) AddLineCircleArcs(&arcs, p1, u, n, k, c, rc, r, false);
    return arcs;
  }
  // A line that does not cut the circle is served only from the circle's side. Inside arcs are
  // added just for a line that touches it within the tolerance.
  double k = side >= 0.0 ? 1.0 : -1.0;
  AddLineCircleArcs(&arcs, p1, u, n, k, c, rc, r, true);
  if (delta - rc <= kTol && rc - r > 0.0) AddLineCircleArcs(&arcs, p1, u, n, k, c, rc, r, false);
  return arcs;
}

// The connecting circle touches both from outside, so it must span the gap: radii 2 and 3 at
// distance 9 need r of at least 2. The first arc starts on circle 1, the second on circle 2.
int Fillet2D::CircleCircleA(Vec2D c1, double r1, Vec2D c2, double r2, double r, Arc2DOriented* out1,
                            Arc2DOriented* out2) {
  double d = (c2 - c1).Length();
  if (!Reaches(r, (d - r1 - r2) / 2.0)) return 0;
  Vec2D p1, p2;
  if (Intersection2D::CircleCircle(c1, r1 + r, c2, r2 + r, &p1, &p2) == 0) return 0;
  *out1 = Arc2DOriented(p1 + Unit(c1 - p1) * r, p1 + Unit(c2 - p1) * r, p1, 1.0);
  *out2 = Arc2DOriented(p2 + Unit(c2 - p2) * r, p2 + Unit(c1 - p2) * r, p2, 1.0);
  return 2;
}

// The connecting circle encloses both: radii 2 and 3 at distance 9 span 14, so r must be at least
// 7. Here the first arc uses the second intersection point and starts on circle 2, the reverse of
// CircleCircleA.
int Fillet2D::CircleCircleB(Vec2D c1, double r1, Vec2D c2, double r2, double r, Arc2DOriented* out1,
                            Arc2DOriented* out2) {
  double d = (c2 - c1).Length();
  if (!Reaches(r, (d + r1 + r2) / 2.0)) return 0;
  Vec2D p1, p2;
  if (Intersection2D::CircleCircle(c1, r - r1, c2, r - r2, &p1, &p2) == 0) return 0;
  *out1 = Arc2DOriented(p2 + Unit(c2 - p2) * r, p2 + Unit(c1 - p2) * r, p2, 1.0);
  *out2 = Arc2DOriented(p1 + Unit(c1 - p1) * r, p1 + Unit(c2 - p1) * r, p1, 1.0);
  return 2;
}

int Fillet2D::CircleCircle(Vec2D c1, double r1, double o1, Vec2D c2, double r2, double o2, double r,
                           Arc2DOriented* out, int which) {
  if (c1 == c2) return 0;
  Circle a{c1, r1, o1};
  Circle b{c2, r2, o2};
  double rho = std::fabs(r);
  double d = (c2 - c1).Length();
  // Tested first, so that the two cases below can assume that neither circle contains the other;
  // touching from inside counts as nested.
  if (std::fabs(r1 - r2) >= d) return Nested(a, b, rho, d, out, which);
  // The only case in which the sign of r matters; the others work with its absolute value.
  if (o1 == o2) return SameSense(a, b, r, out, which);
  return Opposed(a, b, rho, d, out, which);
}
