// The percentage of a long read or write for a progress bar that moves in steps: a value is
// handed out only when it is a multiple of the step and not the one shown last.
#pragma once

#include <cstdint>

class PercentSteps {
 public:
  // `total` 0 (length unknown) shows nothing; the bar already stands at `shown`.
  PercentSteps(uint64_t total, int32_t step, int32_t shown = -1) : m_Total(total), m_Step(step), m_Shown(shown) {}
  // The percentage to show after `done` of the total, or -1 to leave the bar as it is.
  int32_t Next(uint64_t done) {
    if (m_Total == 0 || m_Step <= 0) return -1;
    const auto percent = static_cast<int32_t>(done * 100 / m_Total);
    if (percent % m_Step != 0 || percent == m_Shown) return -1;
    m_Shown = percent;
    return percent;
  }

 private:
  uint64_t m_Total;
  int32_t m_Step;
  int32_t m_Shown;
};
