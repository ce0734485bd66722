#include "geometry/Circle2D.h"

Circle2D::Circle2D() : Circle2D(0.0, Vec2D(0.0, 0.0)) {}

Circle2D::Circle2D(double radius, Vec2D centre)
    : Object2D("Circle2D", 5), m_Radius(radius), m_Centre(centre) {}

Circle2D::Circle2D(const Circle2D& other) = default;

Circle2D::~Circle2D() = default;

Circle2D& Circle2D::operator=(const Circle2D& other) {
  Object2D::operator=(other);
  m_Radius = other.m_Radius;
  m_Centre = other.m_Centre;
  return *this;
}
