/*
 * Settles which way round a fitted arc runs and measures it. SetDirectionThrough needs the ends
 * and centre in place, and the other methods rely on the ccw it sets.
 */
#include "geometry/pocket/PocketArc.h"

#include <cmath>

#include "geometry/pocket/PocketLine.h"

namespace {

constexpr double kTwoPi = 2.0 * M_PI;

double AngleOf(const PocketPoint& p, const PocketPoint& centre) {
  return std::atan2(p.y - centre.y, p.x - centre.x);
}

}  // namespace

void PocketArc::SetDirectionThrough(const PocketPoint& p) {
  double aS = AngleOf(start, centre);
  double aE = AngleOf(end, centre);
  double a = AngleOf(p, centre);
  if (aE < aS) aE += kTwoPi;
  // The slack keeps a p at the start from being lifted a whole turn. With start 0, end 90 degrees,
  // p at 45 gives counter-clockwise, p at 180 clockwise.
  if (a < aS - 1e-13) a += kTwoPi;
  ccw = a <= aE + 1e-13;
}

double PocketArc::Sweep() const {
  double aS = AngleOf(start, centre);
  double aE = AngleOf(end, centre);
  if (ccw && aE < aS) aE += kTwoPi;
  if (!ccw && aS < aE) aS += kTwoPi;
  return std::fabs(aE - aS);
}

PocketPoint PocketArc::PointAt(double t) const {
  if (std::fabs(t) < 1e-14) return start;
  if (std::fabs(t - 1.0) < 1e-14) return end;
  double angle = t * Sweep() * (ccw ? 1.0 : -1.0);
  return centre + (start - centre).Rotated(angle);
}

bool PocketArc::IsFlat() const {
  PocketLine chord{start, end - start};
  if (chord.Distance(PointAt(0.5)) <= 0.001) return true;
  return start.Distance(centre) > 1000.0;
}
