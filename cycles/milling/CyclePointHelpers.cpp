/*
 * Turns angles in degrees and lengths into plane points, and hands mirror, rotation and axis
 * scaling straight to the channel. The angle-based functions convert through Cycle_DegToRad, so
 * they share one rounding of pi. Angles start at the second axis, which is why sines feed x and
 * cosines feed z throughout. Results go out through the caller's pointers, and a refused mode or a
 * zero height leaves the targets as they were.
 */
#include "cycles/milling/CyclePointHelpers.h"

#include <cmath>

#include "cycles/common/CycleChannel.h"

namespace {
// Pi as the cycles have always used it: the single-precision value widened.
constexpr double kCyclePi = 3.1415927410125732;

// A negative length walks backwards: from (0, 0), length -3 at 90 degrees ends at x = -3.
CyclePoint Along(CyclePoint c, double length, double degrees) {
  const double a = Cycle_DegToRad(degrees);
  return {c.x + length * std::sin(a), c.z + length * std::cos(a)};
}
}  // namespace

double Cycle_DegToRad(double degrees) { return degrees * kCyclePi / 180.0; }

double Cycle_InclinedPoint(double depth, double angle, double x0, double z0, double side,
                           double* x, double* z, int32_t mode) {
  const double a = Cycle_DegToRad(angle);
  const double c = std::cos(a);
  // Dividing by the cosine keeps the reach along the depth axis equal to depth: depth 10 at 60
  // degrees gives length 20 and a sideways shift s of about 17.32.
  const double length = c == 0.0 ? depth : depth / c;
  const double s = std::sin(a) * length;
  if (mode == 1) {
    *x = side >= 0.0 ? x0 - s : x0 + s;
    *z = side >= 0.0 ? z0 - depth : z0 + depth;
  } else if (mode == 2) {
    *x = side >= 0.0 ? x0 - depth : x0 + depth;
    *z = side >= 0.0 ? z0 + s : z0 - s;
  } else {
    return depth;
  }
  return length;
}

void Cycle_PolarPoint(double angle, double length, double x0, double z0, double* x, double* z,
                      int32_t mode) {
  if (mode != 1 && mode != 2) return;
  const double r = std::fabs(length);
  if (length >= 0.0) {
    const double a = Cycle_DegToRad(angle);
    *x = x0 + r * std::sin(a);
    *z = z0 + r * std::cos(-a);
  } else {
    // The sign of the length becomes half a turn: angle 0 and length -5 give b = 180 and z = z0 -
    // 5.
    const double b = Cycle_DegToRad(180.0 + angle);
    *x = x0 + r * std::sin(b);
    *z = z0 + r * std::cos(b);
  }
}

void Cycle_RectangleCorners(double halfWidth, double angle, double height, double cx, double cz,
                            CyclePoint* p1, CyclePoint* p2, CyclePoint* p3, CyclePoint* p4) {
  if (height == 0.0) return;
  const double d = std::sqrt(halfWidth * halfWidth + height * height);
  // Half the angle the two far corners span at the base point: halfWidth 3 and height 4 give d = 5
  // and phi = 36.87. A negative height makes phi exceed 90, which the second branch undoes with
  // 180 - phi and negative lengths.
  const double phi = std::acos(height / d) * 180.0 / kCyclePi;
  const CyclePoint c{cx, cz};
  if (height > 0.0) {
    *p1 = Along(c, halfWidth, 90.0 + angle);
    *p2 = Along(c, d, phi + angle);
    *p3 = Along(c, d, angle - phi);
    *p4 = Along(c, halfWidth, 270.0 + angle);
  } else {
    *p1 = Along(c, -halfWidth, 90.0 + angle);
    *p2 = Along(c, -d, 180.0 - phi + angle);
    *p3 = Along(c, -d, 180.0 + phi + angle);
    *p4 = Along(c, -halfWidth, 270.0 + angle);
  }
}

double Cycle_PointDistance(double x1, double y1, double x2, double y2) {
  return std::fabs(std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)));
}

void Cycle_ApplyMirror(cyc::CycleChannel& ch, int32_t a1, double* v1, int32_t a2, double* v2,
                       int32_t a3, double* v3, int32_t a4, double* v4, int32_t a5, double* v5,
                       int32_t* sense) {
  ch.ApplyMirror(a1, v1, a2, v2, a3, v3, a4, v4, a5, v5, sense);
}

void Cycle_ApplyRotation(cyc::CycleChannel& ch, int32_t a1, double* v1, int32_t a2, double* v2,
                         int32_t a3, double* v3, int32_t a4, double* v4, int32_t a5, double* v5) {
  ch.ApplyRotation(a1, v1, a2, v2, a3, v3, a4, v4, a5, v5);
}

void Cycle_ApplyAxisScale(cyc::CycleChannel& ch, int32_t axis, double* v) {
  ch.ApplyAxisScale(axis, v);
}
