// The G188 circular pocket: its values for one pass, and the tool path of one level (helix,
// spiral of half circles out to the wall, wall circle, lead arcs, retract). Every point of the
// path lies on the line through the centre along plane axis 1, at Xc + q * sx.
#pragma once

#include <cstdint>

#include "cycles/common/CycleSteps.h"

struct CircPocket {
  // From the block.
  double xc = 0, yc = 0, radius = 0, zs = 0, zi = 0, zf = 0, dz = 0, fz = 0, dx = 0;
  double xe = 0, ze = 0, ri = 0;
  int32_t entry = 1, wallTwice = 1;
  // The call.
  double dir = -1, sx = 1, k = 1, approach = 0;
  bool big = false, whole = false, reversed = false;
  double riTool = 0;  // start radius of the spiral
  double step = 0;    // kept for the rest of the call once a first turn reaches the wall
  // The pass.
  bool finishing = false;
  double zstart = 0, zend = 0, r = 0, rc = 0, lead = 0, feed = 0;

  bool WallsOnly() const { return finishing && ze == 0.0; }
  int32_t Sense() const { return sx * k > 0.0 ? 1 : -1; }
};

class CircPocketPath {
 public:
  CircPocketPath(cyc::CycleSteps& steps, CircPocket& p) : m_S(steps), m_P(p) {}
  // One level; `leadThird` the tool axis when the level is entered by a helix, else -1.
  // `lastLevel` allows the second finishing wall circle.
  int32_t RunLevel(double level, double previous, int32_t leadThird, bool lastLevel);
  // The level ended over the centre with nothing to lift (no retract made).
  bool StayedDown() const { return m_StayedDown; }

 private:
  double At(double q) const { return m_P.xc + q * m_P.sx; }
  int32_t HalfCircle(double q, double cq, double feed, int32_t direction, int32_t third,
                     double thirdEnd);
  int32_t LeadIn(double rho, double level, int32_t leadThird);
  int32_t CloseAndLeave(double rho, double level, int32_t leadThird);

  cyc::CycleSteps& m_S;
  CircPocket& m_P;
  bool m_StayedDown = false;
};
