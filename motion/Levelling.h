// The levelling law: the levelled axis follows a rotary axis so that a lever on the rotary axis
// keeps its end on one line. One law serves the channel's tick and the direct controller's cycle.
#pragma once

#include <cmath>

#include "core/math/MathPi.h"

struct LevellingLaw {
  double Distance = 0.0;
  double StartPosition = 0.0;
  double ReferenceAngle = 0.0;  // degrees
  double LeverLength = 0.0;

  // first: the levelled axis's coordinate at the reference angle; start: its start position.
  void Arm(double first, double angle, double start, double lever) {
    Distance = first - start;
    StartPosition = start;
    ReferenceAngle = angle;
    LeverLength = lever;
  }

  // start + |lever * tan(theta)| + distance / cos(theta), theta the rotary axis's angle from the
  // reference; not a number at cos(theta) = 0, where the axis holds.
  double PositionAt(double rotaryDegrees) const {
    const double t = (rotaryDegrees - ReferenceAngle) * MATH_PI / 180.0;
    const double s = std::sin(t), c = std::cos(t);
    if (c == 0.0) return NAN;
    return StartPosition + std::fabs(LeverLength * s / c) + Distance * c + Distance * s * s / c;
  }
};
