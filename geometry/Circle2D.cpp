/*
 * Builds a circle from radius and centre, both zero by default.
 */
#include "geometry/Circle2D.h"

Circle2D::Circle2D() : Circle2D(0.0, Vec2D(0.0, 0.0)) {}

Circle2D::Circle2D(double radius, Vec2D centre)
    : Object2D("Circle2D", 5), m_Radius(radius), m_Centre(centre) {}
