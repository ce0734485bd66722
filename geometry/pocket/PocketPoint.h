// A point or vector of the pocketing: two doubles, copied freely.
#pragma once

#include <cmath>

struct PocketPoint {
  double x = 0.0;
  double y = 0.0;

  PocketPoint() = default;
  PocketPoint(double px, double py) : x(px), y(py) {}

  PocketPoint operator+(const PocketPoint& o) const { return {x + o.x, y + o.y}; }
  PocketPoint operator-(const PocketPoint& o) const { return {x - o.x, y - o.y}; }
  PocketPoint operator*(double f) const { return {x * f, y * f}; }
  PocketPoint operator/(double f) const { return {x / f, y / f}; }
  double Dot(const PocketPoint& o) const { return x * o.x + y * o.y; }
  double Length() const { return std::sqrt(x * x + y * y); }
  double Distance(const PocketPoint& o) const { return (*this - o).Length(); }

  // Scales to length 1 when longer than 1e-15 (a shorter vector stays); returns the old length.
  double Normalize() {
    double length = Length();
    if (length > 1e-15) {
      x /= length;
      y /= length;
    }
    return length;
  }

  // Turned counter-clockwise by the angle (radians); angles below 1e-9 leave it as it is.
  PocketPoint Rotated(double a) const {
    if (std::fabs(a) < 1e-9) return *this;
    double c = std::cos(a);
    double s = std::sin(a);
    return {x * c - y * s, x * s + y * c};
  }
};
