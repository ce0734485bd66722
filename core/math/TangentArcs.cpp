// Tangent-arc constructions of the CAD editor: a point beside a line, and an arc that leaves a
// point tangent to a line or square to a radial.
#include <cmath>

#include "core/MATH_Module.h"
#include "core/math/MathPi.h"
#include "core/math/PlanePoints.h"

namespace {

// Side of the travel: +1 right for direction +1.0, -1 left for -1.0, 0 for any other value.
double SideOf(double direction) {
  if (direction == 1.0) return 1.0;
  if (direction == -1.0) return -1.0;
  return 0.0;
}

// Lines that are horizontal or vertical to 4 decimals put the point straight beside P2.
bool BesideAxisLine(MathPoint2D p1, MathPoint2D p2, double side, double distance,
                    MathPoint2D* out) {
  if (MATH_Module::RoundDecimals(p1.y, 4) == MATH_Module::RoundDecimals(p2.y, 4)) {
    const double travel = p2.x >= p1.x ? 1.0 : -1.0;  // right of +X travel is -Y
    *out = {p2.x, p2.y - side * travel * distance};
    return true;
  }
  if (MATH_Module::RoundDecimals(p1.x, 4) == MATH_Module::RoundDecimals(p2.x, 4)) {
    const double travel = p2.y >= p1.y ? 1.0 : -1.0;  // right of +Y travel is +X
    *out = {p2.x + side * travel * distance, p2.y};
    return true;
  }
  return false;
}

}  // namespace

void MATH_Module::PerpendicularPoint(double x1, double y1, double direction, double x2,
                                     double y2, double distance, double& X, double& Y) {
  const double side = SideOf(direction);
  MathPoint2D p;
  if (BesideAxisLine({x1, y1}, {x2, y2}, side, distance, &p)) {
    X = p.x;
    Y = p.y;
    return;
  }
  const double m = -(x2 - x1) / (y2 - y1);
  const double off = std::sqrt(distance * distance / (m * m + 1.0));
  // Right of the travel lies toward +X when the travel heads +Y.
  X = x2 + side * (y2 > y1 ? 1.0 : -1.0) * off;
  Y = m * X + y2 - m * x2;
}

void MATH_Module::TangentArc(double xq, double yq, double xa, double ya, double direction,
                             double radius, double sweep, double& centreX, double& centreY,
                             double& endX, double& endY) {
  const MathPoint2D q{xq, yq}, a{xa, ya};
  const double theta = Heading(q, a);
  const double side = SideOf(direction);
  MathPoint2D centre;
  if (!BesideAxisLine(q, a, side, radius, &centre)) {
    // In the frame of the travel the centre is straight beside A: right is -Y.
    const MathPoint2D ra = Rotated(a, -theta);
    centre = Rotated({ra.x, ra.y - side * radius}, theta);
  }
  const double phi = theta + direction * (MATH_PI_2 - sweep);
  centreX = centre.x;
  centreY = centre.y;
  endX = centre.x + radius * std::cos(phi);
  endY = centre.y + radius * std::sin(phi);
}

void MATH_Module::TangentArcFromRadial(double x1, double y1, double direction, double xa,
                                       double ya, double direction2, double radius, double sweep,
                                       double& centreX, double& centreY, double& endX,
                                       double& endY) {
  double dx, dy;
  PerpendicularPoint(x1, y1, direction, xa, ya, 100.0, dx, dy);
  // The tangent line runs from the point 100 units on the other side of A.
  const double xq = xa - (dx - xa);
  const double yq = ya - (dy - ya);
  TangentArc(xq, yq, xa, ya, direction2, radius, sweep, centreX, centreY, endX, endY);
}
