// What a cycle that runs over several executions of its block keeps in the channel between
// them: the hole patterns in call mode and the profile contouring's working values.
#pragma once

#include <cstdint>

#include "iso/IsoTypes.h"

// One hole pattern (G169 to G172): geometry, where it has got to and its drilling block.
struct HolePatternRecord {
  int32_t hole = 0;  // index in the current row, from 0
  int32_t row = 0;
  int32_t rows = 0;
  int32_t perRow = 0;       // holes in a full row (G169), in every row (G170 to G172)
  int32_t firstRowType = 1;  // G169: +1 full, -1 staggered
  int32_t drillCycle = 1;    // 1 none, 2 G181, 3 G183, 4 G184
  int32_t firstHole = 0;     // G172: 1 until the run's first hole is reached
  int32_t arcDirection = -1;
  double startX = 0.0, startY = 0.0;
  double angle = 0.0;   // degrees
  double length = 0.0;  // along a row (G172: the last angle)
  double width = 0.0;   // first to last row (G172: the radius)
  double pitch = 0.0;   // G169: dX
  double rowSign = 1.0;
  double linkFeed = 0.0;    // G172: feed of the linking arcs
  double safeLevel = 0.0;   // G172: tool axis level between holes and patterns
  int32_t lowApproach = 0;  // G172: digit 5 = 2
  BlockWord drillBlock[40];
};

// G163: its words and the working values of the cut in progress, kept while the profile
// program runs between two executions of the block.
struct ProfileContourRecord {
  int32_t p = 0, q = 0, z = 0;  // plane axes and tool axis
  double xi = 0.0, yi = 0.0, stock = 0.0, zs = 0.0, zi = 0.0, zf = 0.0, dz = 0.0;
  double fzWord = 0.0, dx = 0.0, xe = 0.0, ze = 0.0;
  int32_t t1 = 0, d1 = 0, t2 = 0, d2 = 0;
  double f1 = 0.0, s1 = 0.0, f2 = 0.0, s2 = 0.0;
  int32_t spindleDigit = 3, coolantDigit = 3;
  double c = 0.0, sZ = 1.0;  // approach distance, working direction of the tool axis
  int32_t phase = 1, tool = 0, corrector = 0;
  double step = 0.0, zE = 0.0, z0 = 0.0, fz = 0.0, feed = 0.0;
  double level = 0.0, r0 = 0.0, finalRadius = 0.0, radius = 0.0;
  char path[260] = {};  // the profile program's file
};
