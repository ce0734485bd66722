// The thread milling law: two plane axes circle a centre while the axial axis travels, the
// radius growing with the axial travel. One law serves the channel's tick and the direct
// controller's cycle.
#pragma once

#include <cmath>

#include "core/math/MathPi.h"

struct ThreadMillingLaw {
  double Pitch = 0.0;
  double AxialStart = 0.0;
  double StartAngle = 0.0;  // radians
  double Centre1 = 0.0, Centre2 = 0.0;
  double StartRadius = 0.0, RadiusNum = 0.0, RadiusDen = 1.0;

  // The axes' positions at the start: the axial one, and the two plane ones, whose angle about
  // the centre (c1, c2) the circling starts from.
  void Arm(double axial, double first, double second, double c1, double c2, double startRadius,
           double radiusNum, double radiusDen, double pitch) {
    Pitch = pitch;
    AxialStart = axial;
    StartAngle = std::atan2(second - c2, first - c1);
    Centre1 = c1;
    Centre2 = c2;
    StartRadius = startRadius;
    RadiusNum = radiusNum;
    RadiusDen = std::fabs(radiusDen);
  }

  // The plane axes' coordinates after an axial travel d, of which withinTurn is the part within
  // the current turn (each engine takes it its own way).
  void PointAt(double d, double withinTurn, double& x1, double& x2) const {
    const double angle = withinTurn * MATH_2PI / Pitch + StartAngle;
    const double radius = d * RadiusNum / RadiusDen + StartRadius;
    x1 = Centre1 + radius * std::cos(angle);
    x2 = Centre2 + radius * std::sin(angle);
  }
};
