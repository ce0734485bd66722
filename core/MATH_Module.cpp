/*
 * Rounds values, reduces them modulo a period and solves plane geometry from the arguments alone,
 * so calls need no order. The circle and line routines return 1 for degenerate points before
 * writing an output, and 0 once all are set. CalcRotation2D gives degrees but RotatePoint2D takes
 * radians, so an angle passed between them needs converting.
 */
#include "core/MATH_Module.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "core/math/MathPi.h"
#include "core/math/Numbers.h"

int32_t MATH_Module::Init_Module() { return 1; }

void MATH_Module::Stop() {}

double MATH_Module::RoundDecimals(double x, int32_t decimals) {
  if (decimals < 1) decimals = 1;
  const double f = std::pow(10.0, decimals);
  // So many decimals that the scaling overflows: x is already as exact as it can be.
  if (!std::isfinite(x * f)) return x;
  // With 1 decimal, 1.25 scales to 12.5 and gives 1.3; the mirrored branch turns -1.25 into -1.3.
  if (x > 0.0) return std::floor(x * f + 0.5) / f;
  if (x < 0.0) return std::ceil(x * f - 0.5) / f;
  return 0.0;
}

double MATH_Module::ModuloSigned(double x, double period) { return SignedRemainder(x, period); }

int32_t MATH_Module::CircleFrom3Points(double x1, double y1, double x2, double y2, double x3,
                                       double y3, double& radius, double& centreX,
                                       double& centreY) {
  // Two equal points fit any number of circles; rounding would otherwise pick a huge one.
  if ((x1 == x2 && y1 == y2) || (x1 == x3 && y1 == y3) || (x2 == x3 && y2 == y3)) return 1;
  // The slopes below divide by x2 - x1; exchanging points 1 and 3 leaves the circle unchanged, and
  // a second zero means all three share one x.
  if (x2 - x1 == 0.0) {
    std::swap(x1, x3);
    std::swap(y1, y3);
    if (x2 - x1 == 0.0) return 1;
  }
  // Zero when the points are collinear. The unknowns are those of x² + y² + d x + e y + f = 0:
  // (1,0), (0,1), (-1,0) give den -2, d = e = 0, f = -1, radius 1.
  const double den = (y3 - y1) + (y1 - y2) * (x3 - x1) / (x2 - x1);
  if (den == 0.0) return 1;
  const double s1 = x1 * x1 + y1 * y1;
  const double s2 = x2 * x2 + y2 * y2;
  const double s3 = x3 * x3 + y3 * y3;
  const double e = ((s1 - s3) - (x3 - x1) * (s1 - s2) / (x2 - x1)) / den;
  const double d = (s1 + e * y1 - s2 - e * y2) / (x2 - x1);
  const double f = -s1 - d * x1 - e * y1;
  const double cx = -d / 2.0;
  const double cy = -e / 2.0;
  const double r = std::sqrt(cx * cx + cy * cy - f);
  // Nearly collinear points overflow: no usable circle.
  if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) return 1;
  centreX = cx;
  centreY = cy;
  radius = r;
  return 0;
}

int32_t MATH_Module::CalcRotation2D(double x1, double y1, double x2, double y2, double x3,
                                    double y3, double& angle, double& footX, double& footY) {
  if ((x1 == x2 && y1 == y2) || (x3 == x1 && y3 == y1) || (x3 == x2 && y3 == y2)) return 1;
  double a;
  if (x1 == x2) {
    a = MATH_PI_2;
    footX = x1;
    footY = y3;
  } else if (y1 == y2) {
    a = 0.0;
    footX = x3;
    footY = y1;
  } else {
    // Vertical and horizontal lines were taken out above because m or -1/m would divide by zero.
    // For (0,0), (1,1) and P3 (2,0), m = 1 and b2 = 2 put the foot at (1,1), angle -45.
    const double m = (y2 - y1) / (x2 - x1);
    a = std::atan(m);
    const double b1 = y2 - m * x2;
    const double m2 = -1.0 / m;
    const double b2 = y3 - m2 * x3;
    footX = (b2 - b1) / (m - m2);
    footY = footX * m + b1;
  }
  angle = MathDegrees(a - MATH_PI_2);
  return 0;
}

// x and y are copies, so X and Y may be the caller's same variables.
void MATH_Module::RotatePoint2D(double x, double y, double angle, double& X, double& Y) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  X = x * c - y * s;
  Y = x * s + y * c;
}

void MATH_Module::TranslatePoint2D(double x, double y, double dx, double dy, double& X,
                                   double& Y) {
  X = x + dx;
  Y = y + dy;
}
