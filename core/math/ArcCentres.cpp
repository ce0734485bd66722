// Centre and direction of an arc given by its end points and radius (G4/G5 blocks, the contour
// processing, the turning cycles).
#include <cmath>

#include "core/MATH_Module.h"
#include "core/math/MathPi.h"

namespace {

// Start and end angle of an arc about c, the end unwound in the arc's direction.
struct ArcAngles {
  double start;
  double end;
};

ArcAngles AnglesAbout(double x1, double y1, double x2, double y2, double cx, double cy,
                      double direction) {
  ArcAngles a{std::atan2(y1 - cy, x1 - cx), std::atan2(y2 - cy, x2 - cx)};
  if (direction == -1.0 && a.end < a.start) a.end += MATH_2PI;
  if (direction == 1.0 && a.end > a.start) a.end -= MATH_2PI;
  return a;
}

double Sweep(double x1, double y1, double x2, double y2, double cx, double cy, double direction) {
  ArcAngles a = AnglesAbout(x1, y1, x2, y2, cx, cy, direction);
  return std::fabs(a.end - a.start);
}

// 0 ... 2pi.
double Unwound(double angle) { return angle < 0.0 ? angle + MATH_2PI : angle; }

}  // namespace

double MATH_Module::CentreFromChord(double x1, double y1, double x2, double y2, double radius,
                                    double& centreX, double& centreY) {
  const double sign = radius < 0.0 ? -1.0 : 1.0;
  const double r = std::fabs(radius);
  const double mx = (x2 - x1) / 2.0 + x1;
  const double my = (y2 - y1) / 2.0 + y1;
  const double half = std::hypot(mx - x1, my - y1);
  double h2 = r * r - half * half;
  double used = radius;
  // Shorter than half the chord: the midpoint, with the radius that reaches the ends.
  if (h2 < 0.0) {
    h2 = 0.0;
    used = sign * half;
  }
  const double h = sign * std::sqrt(h2);
  if (y2 == y1) {
    centreX = mx;
    centreY = my + h;
  } else if (x2 == x1) {
    centreX = mx + h;
    centreY = my;
  } else {
    const double phi = std::atan(-(x2 - x1) / (y2 - y1));
    centreX = mx + h * std::cos(phi);
    centreY = my + h * std::sin(phi);
  }
  return used;
}

double MATH_Module::ArcCenterFromRadius(double x1, double y1, double x2, double y2,
                                        double radius, double direction, double& centreX,
                                        double& centreY) {
  double c1x, c1y, c2x, c2y;
  const double r1 = CentreFromChord(x1, y1, x2, y2, radius, c1x, c1y);
  const double r2 = CentreFromChord(x1, y1, x2, y2, -radius, c2x, c2y);
  const double sweep1 = Sweep(x1, y1, x2, y2, c1x, c1y, direction);
  const double sweep2 = Sweep(x1, y1, x2, y2, c2x, c2y, direction);
  // R > 0 asks for the shorter arc, R < 0 for the longer; ties keep the second centre.
  const bool takeFirst = (radius > 0.0 && sweep2 > sweep1) || (radius < 0.0 && sweep2 < sweep1);
  centreX = takeFirst ? c1x : c2x;
  centreY = takeFirst ? c1y : c2y;
  return takeFirst ? r1 : r2;
}

int32_t MATH_Module::ArcDirection(double x1, double y1, double x2, double y2, double cx,
                                  double cy) {
  const double start = Unwound(std::atan2(y1 - cy, x1 - cx));
  const double end = Unwound(std::atan2(y2 - cy, x2 - cx));
  const double d = end - start;
  return ((d > 0.0 && d <= MATH_PI) || d < -MATH_PI) ? -1 : 1;
}
