#include "geometry/Tangent2D.h"

#include <algorithm>
#include <cmath>

#include "geometry/Intersection2D.h"
#include "geometry/Segment2D.h"

namespace {

void SetSegment(Segment2D* s, const Vec2D& start, const Vec2D& end) {
  s->SetStart(start);
  s->SetEnd(end);
}

// The segment touching both circles where the unit vector u points from each centre.
void SetAlong(Segment2D* s, const Vec2D& c1, double r1, const Vec2D& c2, double r2,
              const Vec2D& u) {
  SetSegment(s, c1 + u * r1, c2 + u * r2);
}

// The common tangent at a contact point as unit segments to the left and right of C1 -> C2.
void ContactTangents(Vec2D t, Vec2D c1, Vec2D c2, Segment2D* left, Segment2D* right) {
  Vec2D w = Vec2D::LeftNormal(c2 - c1);
  SetSegment(left, t, t + w);
  SetSegment(right, t, t - w);
}

// When the point construction finds no two points (circles touching from inside, or radii
// differing by next to nothing) the outer tangents still exist: the unit vector u from each
// centre to its tangent point satisfies u.(C2 - C1) = r1 - r2. At an inner contact the one
// common tangent is given as two unit segments along it, as for circles touching from outside.
void OuterTangentsDirect(Vec2D c1, double r1, Vec2D c2, double r2, Segment2D* s1, Segment2D* s2) {
  Vec2D dv = c2 - c1;
  double d = dv.Length();
  Vec2D axis = dv / d;
  Vec2D n(-axis.Y(), axis.X());
  double k = std::clamp((r1 - r2) / d, -1.0, 1.0);
  double h = std::sqrt(1.0 - k * k);
  if (h <= 1e-12) {
    ContactTangents(c1 + axis * (k * r1), c1, c2, s1, s2);
    return;
  }
  SetAlong(s1, c1, r1, c2, r2, axis * k + n * h);
  SetAlong(s2, c1, r1, c2, r2, axis * k - n * h);
}

// Built on the tangents from the smaller centre to a circle of the radius difference.
void OuterTangents(Vec2D c1, double r1, Vec2D c2, double r2, Segment2D* s1, Segment2D* s2) {
  double dr = r1 - r2;
  if (dr == 0.0) {
    Vec2D n = Vec2D::LeftNormal((c2 - c1).Normalized());
    SetSegment(s1, c1 + n * r1, c2 + n * r2);
    SetSegment(s2, c1 - n * r1, c2 - n * r2);
    return;
  }
  Vec2D big = dr > 0.0 ? c1 : c2;
  Vec2D small = dr > 0.0 ? c2 : c1;
  Vec2D t1, t2;
  if (Tangent2D::PointCircle(small, big, std::fabs(dr), &t1, &t2) != 2) {
    OuterTangentsDirect(c1, r1, c2, r2, s1, s2);
    return;
  }
  SetAlong(s1, c1, r1, c2, r2, dr > 0.0 ? (t2 - c1).Normalized() : (t1 - c2).Normalized());
  SetAlong(s2, c1, r1, c2, r2, dr > 0.0 ? (t1 - c1).Normalized() : (t2 - c2).Normalized());
}

// Built on the tangents from one centre to a circle of the radius sum about the other.
void InnerTangents(Vec2D c1, double r1, Vec2D c2, double r2, Segment2D* s3, Segment2D* s4) {
  bool firstBigger = r1 - r2 >= 0.0;
  Vec2D big = firstBigger ? c1 : c2;
  Vec2D small = firstBigger ? c2 : c1;
  Vec2D t1, t2;
  if (Tangent2D::PointCircle(small, big, std::fabs(r1 + r2), &t1, &t2) != 2) {
    // Apart by less than the tolerance: the circles touch, with one crossing tangent.
    ContactTangents(c1 + (c2 - c1) * r1 / (r1 + r2), c1, c2, s3, s4);
    return;
  }
  Vec2D u3 = (t2 - big).Normalized();
  Vec2D u4 = (t1 - big).Normalized();
  double sign = firstBigger ? 1.0 : -1.0;
  SetSegment(s3, c1 + u3 * (sign * r1), c2 - u3 * (sign * r2));
  SetSegment(s4, c1 + u4 * (sign * r1), c2 - u4 * (sign * r2));
}

}  // namespace

Tangent2D::~Tangent2D() = default;

int Tangent2D::PointCircle(Vec2D p, Vec2D c, double r, Vec2D* out1, Vec2D* out2) {
  double dist = (c - p).Length();
  if (r - dist > 1e-12) return 0;
  if (std::fabs(r - dist) <= 1e-12) {
    *out2 = p;
    *out1 = p;
    return 1;
  }
  // The tangent points see the segment P-C at a right angle: they lie on the circle over it.
  Vec2D m = p + (c - p).Normalized() * (dist / 2.0);
  return Intersection2D::CircleCircle(m, dist / 2.0, c, r, out1, out2) == 2 ? 2 : 0;
}

int Tangent2D::PointCircleReversed(Vec2D p, Vec2D c, double r, Vec2D* out1, Vec2D* out2) {
  return PointCircle(p, c, r, out2, out1);
}

int Tangent2D::CircleCircle(Vec2D c1, double r1, Vec2D c2, double r2, Segment2D* s1, Segment2D* s2,
                            Segment2D* s3, Segment2D* s4) {
  double dd = (c2 - c1).SquaredLength();
  if (dd == 0.0 && r1 == r2) return 0;
  if ((r1 - r2) * (r1 - r2) > dd) return 0;
  OuterTangents(c1, r1, c2, r2, s1, s2);
  double q = (r1 + r2) * (r1 + r2);
  if (q > dd && std::fabs(dd - q) > 1e-12) return 2;  // overlapping: no crossing tangent
  if (std::fabs(dd - q) <= 1e-12) {
    ContactTangents(c1 + (c2 - c1) * r1 / (r1 + r2), c1, c2, s3, s4);
    return 4;
  }
  InnerTangents(c1, r1, c2, r2, s3, s4);
  return 4;
}
