// The pocket path engine's state for one run of PocketPathGenerator: the rings built so far
// (machined in list order), the parameter block and the set the ring building works on.
#pragma once

#include <list>

#include "geometry/pocket/PocketContour.h"
#include "geometry/pocket/PocketParams.h"

struct PocketRunContext {
  std::list<PocketProfileSet> rings;
  PocketParams* params = nullptr;
  PocketProfileSet current;
  // Where the tool stands at the current level (the block's current position points here).
  PocketPoint position;
};

// The pi of the engine's angles, as the rest of the cycles take it.
constexpr double kPocketPi = 3.1415927410125732;

inline PocketPoint PocketUnit(double degrees) {
  double a = degrees * kPocketPi / 180.0;
  return {std::cos(a), std::sin(a)};
}

inline double PocketDirection(const PocketPoint& from, const PocketPoint& to) {
  return std::atan2(to.y - from.y, to.x - from.x) * 180.0 / kPocketPi;
}
