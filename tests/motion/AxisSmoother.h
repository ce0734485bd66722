// The channel's set-point smoother of one axis, as the tick runs it: its smoothing time in whole
// ticks, filled with the start position; it keeps the largest acceleration of what it gives out.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/math/SplineInterp.h"

namespace motion_test {

class AxisSmoother {
 public:
  AxisSmoother(int32_t steps, double tick) : m_Tick(tick) {
    SplineInterp_Reset(&m_Spline);
    SplineInterp_SetSteps(&m_Spline, steps);
    SplineInterp_SetPeriod(&m_Spline, steps * tick);
    for (int32_t i = 0; i < 4 * steps + 1; ++i) {
      SplineInterp_PushSample(&m_Spline, 0.0);
      if (!SplineInterp_NeedsSample(&m_Spline)) SplineInterp_Evaluate(&m_Spline);
    }
  }

  // One tick's position in; the smoothed one out.
  void Push(double position) {
    SplineInterp_PushSample(&m_Spline, position);
    m_Last[0] = m_Last[1];
    m_Last[1] = m_Last[2];
    m_Last[2] = SplineInterp_Evaluate(&m_Spline);
    if (++m_Samples >= 3)
      m_Peak = std::max(m_Peak, std::fabs(m_Last[2] - 2.0 * m_Last[1] + m_Last[0]) / (m_Tick * m_Tick));
  }

  // The largest acceleration of the smoothed positions so far.
  double Peak() const { return m_Peak; }

 private:
  SplineInterp m_Spline{};
  double m_Tick;
  double m_Last[3] = {};
  long m_Samples = 0;
  double m_Peak = 0.0;
};

}  // namespace motion_test
