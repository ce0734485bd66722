// The give-way of long loops (loading, compiling, clearing a program): a yield per line let
// lower priorities run on the controller's original kernel, on Linux it only spins. The loops
// give the processor away at most once per interval of the kernel clock.
#pragma once

#include <cstdint>

#include "platform/kernel/kernel.h"

class YieldPacer {
 public:
  static constexpr int64_t kIntervalUs = 4000;

  // True once an interval has passed since the last yield (the clock is read every 16 steps).
  bool Due() {
    if (++m_Steps < kStepsPerLook) return false;
    m_Steps = 0;
    int64_t now = krn::NowUs();
    if (now - m_Last < kIntervalUs) return false;
    m_Last = now;
    return true;
  }

  // A place where the loop may give way.
  void Step() {
    if (Due()) Sleep(0);
  }

 private:
  static constexpr uint32_t kStepsPerLook = 16;
  int64_t m_Last = krn::NowUs();
  uint32_t m_Steps = 0;
};
