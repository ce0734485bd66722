// A circle for the arc fitting: centre and radius.
#pragma once

#include "geometry/pocket/PocketPoint.h"

struct PocketCircle {
  PocketPoint centre;
  double radius = 0.0;

  // The point lies within tol of the circle (strictly).
  bool IsNear(const PocketPoint& p, double tol) const;
  // Both ends and the midpoint of the chord lie within tol: its sagitta is bounded by tol.
  bool ChordFits(const PocketPoint& p, const PocketPoint& q, double tol) const;
};

// The circle through three points; for three points on one line no test against it succeeds.
PocketCircle PocketCircleThrough3(const PocketPoint& p1, const PocketPoint& p2,
                                  const PocketPoint& p3);
