// Pocket profiles in memory: a contour is a list of vertices, each closing the straight or
// circular span that ends at it; a profile set is a list of contours, the outer boundary first.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/pocket/PocketPoint.h"

struct PocketVertex {
  int32_t kind = 0;  // 0 straight, +1 counter-clockwise arc, -1 clockwise arc
  PocketPoint end;
  PocketPoint centre;
  int32_t tag = 0;

  PocketVertex() = default;
  PocketVertex(const PocketPoint& e, int32_t t) : end(e), tag(t) {}
  PocketVertex(int32_t k, const PocketPoint& e, const PocketPoint& c, int32_t t)
      : kind(k), end(e), centre(c), tag(t) {}
};

using PocketContour = std::vector<PocketVertex>;
using PocketProfileSet = std::vector<PocketContour>;

// Points closer than this in both coordinates are one point of a contour.
constexpr double PocketTolerance = 0.001;

// Per coordinate, strictly closer than the tolerance. Coordinates a decimal 0.001 apart differ by a
// hair less in binary (10.001 - 10 < 0.001): the test leaves that hair out, so such points are
// two points wherever they lie.
inline bool PocketPointsEqual(const PocketPoint& a, const PocketPoint& b) {
  constexpr double limit = PocketTolerance - 1e-9;
  return std::fabs(a.x - b.x) < limit && std::fabs(a.y - b.y) < limit;
}
