// The long loops of the commissioning workers (a drawing pass over a recording, the analysis of a
// tuning move, an export) give the other threads a turn every so many steps, not after each
// one: on a loaded host a yield can cost the worker a whole time slice, and a pass of 10000
// records that yielded after every record lasted half a minute. Any thread; one per loop.
#pragma once

#include <cstdint>

#include "platform/kernel/kernel.h"

class LoopYield {
 public:
  static constexpr uint32_t kSteps = 256;  // steps between two yields

  void Step() {
    if (++m_Steps % kSteps == 0) Sleep(0);
  }

 private:
  uint32_t m_Steps = 0;
};
