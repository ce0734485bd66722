// G267's spacing of the starts of a multi-start thread, apart so that it can be checked alone.
#pragma once

#include <cstdint>

// Spindle position at which start i (from 0) of np begins: the first start at sa, the others
// spread evenly over one turn of u position units.
inline double ThreadStartAngle(double sa, int32_t i, double u, int32_t np) {
  return sa + static_cast<double>(i) * u / static_cast<double>(np);
}
