// One arc as the channel hands it to the planner or to its own queue: the plane's two axes
// (channel slots) with their end points and centre, the turn, an optional helical third axis,
// the feed, the ramp, and the block's tag and interpolation word. Like LineMove it travels as
// one record from the axes object to the planner entry.
#pragma once

#include <cstdint>

struct ArcMove {
  int32_t axis1 = -1, axis2 = -1;
  double end1 = 0.0, end2 = 0.0;
  double centre1 = 0.0, centre2 = 0.0;
  int32_t direction = 0;   // 1 clockwise (G2), -1 counter-clockwise; the planner takes no other
  int32_t thirdAxis = -1;  // -1: a plane arc
  double thirdTarget = 0.0;
  double feed = 0.0;
  double accel = 0.0;
  int32_t block = 0;
  int32_t interp = 0;
};
