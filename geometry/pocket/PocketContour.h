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

inline bool PocketPointsEqual(const PocketPoint& a, const PocketPoint& b) {
  return std::fabs(a.x - b.x) < PocketTolerance && std::fabs(a.y - b.y) < PocketTolerance;
}
