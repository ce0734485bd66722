// Pocket contours the tests build: a closed polygon of straight edges, its first vertex again
// at its end.
#pragma once

#include <utility>
#include <vector>

#include "geometry/pocket/PocketOffset.h"

// The rectangle (x0, y0)-(x1, y1), counter-clockwise or the other way round.
inline PocketContour RectContour(double x0, double y0, double x1, double y1, bool ccw = true) {
  std::vector<PocketPoint> c = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  if (!ccw) std::swap(c[1], c[3]);
  PocketContour contour;
  for (const PocketPoint& p : c) contour.emplace_back(p, 0);
  contour.emplace_back(c[0], 0);
  return contour;
}
