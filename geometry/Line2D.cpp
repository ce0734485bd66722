/*
 * Sets up a line from a point and an angle, stored unwrapped.
 */
#include "geometry/Line2D.h"

Line2D::Line2D() : Line2D(Vec2D(0.0, 0.0), 0.0) {}

Line2D::Line2D(Vec2D point, double angle) : Object2D("Line2D", 2), m_Point(point), m_Angle(angle) {}

// With v = (1, 0) and k = 2 the result is (0, -2).
Vec2D Line2D::ScaledNormal(Vec2D v, double k) { return Vec2D(k * v.Y(), -k * v.X()); }
