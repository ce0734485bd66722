// The roughing or finishing tool of the spiral pocket cycles G187 and G188, read from its tool
// word on (tool, corrector, feed, speed), the defaults taken for feed and speed.
#pragma once

#include <cstdint>

#include "cycles/common/CycleSteps.h"

namespace pocket {

struct Tools {
  int32_t t, d, s;
  double f;
  bool Usable() const { return t > 0 && d > 0; }
};

inline Tools ToolsAt(const cyc::CycleSteps& s, int32_t k) {
  int32_t t = s.IntValue(k);
  return {t, cyc::CycleSteps::CorrectorOr(s.IntValue(k + 1), t), s.SpeedOr(s.Value(k + 3)),
          s.FeedOr(s.Value(k + 2))};
}

}  // namespace pocket
