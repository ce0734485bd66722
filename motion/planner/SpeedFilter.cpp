#include "motion/planner/SpeedFilter.h"

#include <bit>
#include <cmath>

#include "motion/planner/MotionMath.h"

void SpeedFilter::Build(int32_t length) {
  m_Length = length < 0 ? 0 : length;
  int32_t half = m_Length / 2;
  double t = (m_Length + 2) / 4.0;
  int32_t c1 = static_cast<int32_t>(t + 0.5);
  int32_t c2 = static_cast<int32_t>((m_Length + 2) / 2.0 + 0.5);
  std::vector<float> stored(half + 1);
  double sum = 0.0;
  for (int32_t i = half, x = c2; i >= 0; --i, --x) {
    double w = x * static_cast<double>(x) / 2.0;
    if (x >= c1) w -= (x - t) * (x - t);
    stored[i] = static_cast<float>(w);
    sum += w;
  }
  double total = 2.0 * sum - stored[half];
  std::vector<double> weights(half + 1);
  std::vector<int64_t> fixed(half + 1);
  double rest = 1.0;
  int64_t fixedRest = int64_t{1} << 31;
  for (int32_t i = 0; i < half; ++i) {
    weights[i] = stored[i] / total;
    fixed[i] = MotionMath::ToFixed(weights[i], 2147483648.0, true);
    rest -= 2.0 * weights[i];
    fixedRest -= 2 * fixed[i];
  }
  weights[half] = rest;
  fixed[half] = fixedRest;
  int32_t n = 2 * half + 1;
  m_Kernel.assign(n, 0.0);
  m_FixedKernel.assign(n, 0);
  for (int32_t j = 0; j < n; ++j) {
    int32_t k = j <= half ? j : 2 * half - j;
    m_Kernel[j] = weights[k];
    m_FixedKernel[j] = fixed[k];
  }
  m_History.assign(2 * n, 0.0);
  m_Pos = 0;
  Fill(0.0);
}

void SpeedFilter::Fill(double value) {
  for (double& h : m_History) h = value;
  m_LastBits = std::bit_cast<uint64_t>(value);
  m_Run = static_cast<int32_t>(m_Kernel.size());
  m_HaveSum = false;
}

// The history is kept twice in a row, so that the window of the last n values is contiguous.
double SpeedFilter::Apply(double x) {
  const int32_t n = static_cast<int32_t>(m_Kernel.size());
  if (n == 0) return x;
  uint64_t bits = std::bit_cast<uint64_t>(x);
  if (bits == m_LastBits) {
    if (m_Run <= n) ++m_Run;
  } else {
    m_LastBits = bits;
    m_Run = 1;
  }
  m_History[m_Pos] = m_History[m_Pos + n] = x;
  m_Pos = m_Pos + 1 < n ? m_Pos + 1 : 0;
  // The last n + 1 inputs are equal: this window is the one of the last call.
  if (m_Run > n && m_HaveSum) return m_Sum;
  const double* window = m_History.data() + m_Pos;
  const double* kernel = m_Kernel.data();
  double sum = 0.0;
  for (int32_t j = 0; j < n; ++j) sum += kernel[j] * window[j];
  m_Sum = sum;
  m_HaveSum = true;
  return sum;
}
