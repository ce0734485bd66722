#include "geometry/Line2D.h"

Line2D::Line2D() : Line2D(Vec2D(0.0, 0.0), 0.0) {}

Line2D::Line2D(Vec2D point, double angle) : Object2D("Line2D", 2), m_Point(point), m_Angle(angle) {}

Line2D::Line2D(const Line2D& other) = default;

Line2D::~Line2D() = default;

Line2D& Line2D::operator=(const Line2D& other) {
  Object2D::operator=(other);
  m_Point = other.m_Point;
  m_Angle = other.m_Angle;
  return *this;
}

Vec2D Line2D::ScaledNormal(Vec2D v, double k) { return Vec2D(k * v.Y(), -k * v.X()); }
