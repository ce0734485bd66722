// Small point helpers shared by the arc and corner constructions of the MATH module.
#pragma once

#include <cmath>

#include "core/MATH_Module.h"

// p turned about the origin, counter-clockwise for a positive angle in radians.
inline MathPoint2D Rotated(MathPoint2D p, double angle) {
  MathPoint2D r;
  MATH_Module::RotatePoint2D(p.x, p.y, angle, r.x, r.y);
  return r;
}

// Direction of travel from a to b, radians.
inline double Heading(MathPoint2D a, MathPoint2D b) { return std::atan2(b.y - a.y, b.x - a.x); }

inline MathPoint2D Shifted(MathPoint2D p, double dx, double dy) { return {p.x + dx, p.y + dy}; }
