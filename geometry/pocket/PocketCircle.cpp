/*
 * Builds a circle from three points and tests whether points and chords keep close to it.
 */
#include "geometry/pocket/PocketCircle.h"

#include <cmath>
#include <limits>

bool PocketCircle::IsNear(const PocketPoint& p, double tol) const {
  return std::fabs(radius - centre.Distance(p)) < tol;
}

bool PocketCircle::ChordFits(const PocketPoint& p, const PocketPoint& q, double tol) const {
  return IsNear(p, tol) && IsNear(q, tol) && IsNear((p + q) * 0.5, tol);
}

// Centre from the two perpendicular bisectors by Cramer's rule.
PocketCircle PocketCircleThrough3(const PocketPoint& p1, const PocketPoint& p2,
                                  const PocketPoint& p3) {
  // Subtracting the circle equations of p1 and p2 cancels the squares and leaves the line a1 x +
  // b1 y = c1, their bisector.
  double a1 = 2.0 * (p1.x - p2.x);
  double b1 = 2.0 * (p1.y - p2.y);
  double c1 = (p1.x * p1.x + p1.y * p1.y) - (p2.x * p2.x + p2.y * p2.y);
  double a2 = 2.0 * (p1.x - p3.x);
  double b2 = 2.0 * (p1.y - p3.y);
  double c2 = (p1.x * p1.x + p1.y * p1.y) - (p3.x * p3.x + p3.y * p3.y);
  double det = a1 * b2 - a2 * b1;
  PocketCircle circle;
  if (det == 0.0) {
    // Comparisons with NaN are false, so IsNear, and with it ChordFits, rejects every point
    // without a separate validity flag.
    double nan = std::numeric_limits<double>::quiet_NaN();
    circle.centre = {nan, nan};
    circle.radius = nan;
    return circle;
  }
  circle.centre = {(c1 * b2 - c2 * b1) / det, (a1 * c2 - a2 * c1) / det};
  circle.radius = circle.centre.Distance(p1);
  return circle;
}
