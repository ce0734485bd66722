// The engine that the hole patterns G169 to G172 share: word checks, the drilling block, the
// drilling and call modes, resume at a given hole and the end steps. Each pattern gives its
// word layout, its geometry checks and where its holes lie.
#pragma once

#include <cstdint>

#include "iso/channel/ChannelCycleRecords.h"

namespace cyc {
class CycleChannel;
}
namespace cyc {
class CycleSteps;
}

namespace holes {

// The pattern kinds, in the order of the channel's call-in-progress flags.
enum Kind : int32_t { BEE_NEST = 0, LINE = 1, GRID = 2, CIRCLE = 3 };

// Where the words that every pattern has sit in its block (0: the block has none).
struct WordMap {
  int32_t gosub, tool, corrector, feed, speed;
  int32_t safety, start, bottom, step, discharge, allowance, dwell, pitch, dwellM4, stopLevel;
  int32_t returnLevel, secondSpeed, linkFeed;
};

// One pattern's execution: what its own checks found.
struct Pattern {
  Kind kind;
  WordMap words;
  int32_t spindleDigit, coolantDigit, drillDigit;
  HolePatternRecord geometry;  // start, angle, sizes and counts, before incremental and resume
};

// Holes in row `row` of the record, and the position of hole `hole` of it.
int32_t HolesInRow(Kind kind, const HolePatternRecord& r, int32_t row);
void HolePosition(Kind kind, const HolePatternRecord& r, int32_t row, int32_t hole, double* x,
                  double* y);
int32_t TotalHoles(Kind kind, const HolePatternRecord& r);

// Angle degrees to radians with the single-precision pi the cycles use.
double Radians(double degrees);

// Checks of the letters of the shared words, in word order from `first` to the block's count:
// 0 or the number of the first wrong word. Geometry words (below `first`) are the pattern's.
int32_t CheckSharedLetters(cyc::CycleChannel& ch, const WordMap& m, int32_t first, int32_t count);

// The sub-code digit k of the block's G number.
int32_t Digit(cyc::CycleChannel& ch, int32_t k);

// After the pattern's own checks: GOSUB, T, D, the tool life check, set-up, resume and the
// hole loop. The cycle's result.
int32_t Run(cyc::CycleSteps& st, Pattern& p);

}  // namespace holes
