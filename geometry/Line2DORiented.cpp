/*
 * Passes each given direction through Normalized before storing it, then steps along it to supply
 * the second point that the shared line routines need.
 */
#include "geometry/Line2DORiented.h"

#include "geometry/Intersection2D.h"
#include "geometry/LinePoints.h"
#include "geometry/Segment2D.h"

Line2DORiented::Line2DORiented() : Straight2D("Line2DORiented", 3) {}

Line2DORiented::Line2DORiented(Vec2D point, Vec2D direction)
    : Straight2D("Line2DORiented", 3), m_Point(point), m_Direction(direction.Normalized()) {}

void Line2DORiented::SetDirection(Vec2D direction) { m_Direction = direction.Normalized(); }

Vec2D Line2DORiented::NextLinePoint() const { return SecondPoint(*this); }

int Line2DORiented::IntersectSegment(const Segment2D& other, Vec2D* out) const {
  if (other.IsDegenerate()) return 0;
  Vec2D a = other.GetStart();
  Vec2D b = other.GetEnd();
  Vec2D p;
  if (!Intersection2D::LineLine(m_Point, SecondPoint(*this), a, b, &p)) return 0;
  // The bounds are exact and take in the ends: on a segment from (0, 0) to (4, 2) a crossing at
  // (4, 2) counts, while p stays local so that a miss leaves *out untouched.
  if (p.X() < MinValue(a.X(), b.X()) || p.X() > MaxValue(a.X(), b.X())) return 0;
  if (p.Y() < MinValue(a.Y(), b.Y()) || p.Y() > MaxValue(a.Y(), b.Y())) return 0;
  *out = p;
  return 1;
}
