// Inside the geometry library: the second of the two points by which a line enters the routines,
// one unit along its direction from its point.
#pragma once

#include "geometry/Line2D.h"
#include "geometry/Line2DORiented.h"

inline Vec2D SecondPoint(const Line2D& l) {
  return l.GetPoint() + Vec2D::FromAngle(l.GetAngle()) * 1.0;
}

inline Vec2D SecondPoint(const Line2DORiented& l) { return l.GetPoint() + l.GetDirection() * 1.0; }
