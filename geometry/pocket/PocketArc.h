// One arc fitted to a run of chords: start, end, centre and sense, and the tag of the vertex that
// will be made of it.
#pragma once

#include <cstdint>

#include "geometry/pocket/PocketPoint.h"

class PocketArc {
 public:
  PocketPoint start;
  PocketPoint end;
  PocketPoint centre;
  bool ccw = true;
  int32_t tag = 0;

  // Sense from a point p that lies on the arc between start and end.
  void SetDirectionThrough(const PocketPoint& p);
  // Angle covered, 0 or more.
  double Sweep() const;
  // The point at fraction t of the way from start to end.
  PocketPoint PointAt(double t) const;
  // So little bent (sagitta at most 0.001, or radius above 1000) that a line replaces it.
  bool IsFlat() const;
};
