#include "geometry/pocket/PocketParams.h"

#include <cmath>

// Distances are taken as magnitudes, so a run that works upward counts like one that works
// downward; a Z step of 0 gives one pass instead of a division by zero.
int32_t PocketParams::PassCount() const {
  if (passKind == 2) return 1;
  double depth = std::fabs(firstZ - lastZ);
  double step = std::fabs(zStep);
  if (!(step > 0.0)) return 1;
  auto passes = static_cast<int32_t>(depth / step);
  if (passKind == 1 && passes * step + 0.00001 < depth) passes++;
  return passes;
}
