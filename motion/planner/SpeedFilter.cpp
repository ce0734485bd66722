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
  m_Prefix.assign(n + 1, 0.0);
  for (int32_t j = 0; j < n; ++j) m_Prefix[j + 1] = m_Prefix[j] + m_Kernel[j];
  m_History.assign(2 * n, 0.0);
  m_Pos = 0;
  m_Runs.assign(n, Run{});
  Fill(0.0);
}

void SpeedFilter::Fill(double value) {
  for (double& h : m_History) h = value;
  m_FirstRun = 0;
  m_RunCount = 1;
  m_Runs[0] = {value, static_cast<int32_t>(m_Kernel.size())};
}

// The history is kept twice in a row, so that the window of the last n values is contiguous.
double SpeedFilter::Apply(double x) {
  const int32_t n = static_cast<int32_t>(m_Kernel.size());
  if (n == 0) return x;
  m_History[m_Pos] = m_History[m_Pos + n] = x;
  m_Pos = m_Pos + 1 < n ? m_Pos + 1 : 0;
  AddToRuns(x);
  return m_RunCount <= kRunSumLimit ? RunSum() : FoldedSum(m_History.data() + m_Pos);
}

// The oldest value leaves the first run; x lengthens the last run or opens one.
void SpeedFilter::AddToRuns(double x) {
  const int32_t n = static_cast<int32_t>(m_Runs.size());
  if (--m_Runs[m_FirstRun].Count == 0) {
    m_FirstRun = m_FirstRun + 1 < n ? m_FirstRun + 1 : 0;
    --m_RunCount;
  }
  if (m_RunCount > 0) {
    int32_t last = m_FirstRun + m_RunCount - 1;
    Run& r = m_Runs[last < n ? last : last - n];
    if (std::bit_cast<uint64_t>(r.Value) == std::bit_cast<uint64_t>(x)) {
      ++r.Count;
      return;
    }
  }
  int32_t next = m_FirstRun + m_RunCount;
  m_Runs[next < n ? next : next - n] = {x, 1};
  ++m_RunCount;
}

// Each run takes the weights of its positions at once, from the sums of the kernel.
double SpeedFilter::RunSum() const {
  const int32_t n = static_cast<int32_t>(m_Runs.size());
  const double* prefix = m_Prefix.data();
  double sum = 0.0;
  int32_t pos = 0;
  for (int32_t i = 0, r = m_FirstRun; i < m_RunCount; ++i, r = r + 1 < n ? r + 1 : 0) {
    const Run& run = m_Runs[r];
    sum += run.Value * (prefix[pos + run.Count] - prefix[pos]);
    pos += run.Count;
  }
  return sum;
}

// The kernel is symmetric (odd length): mirrored values of the window are added first and take
// their one weight, and the products are summed in four partial sums that do not wait on each
// other.
double SpeedFilter::FoldedSum(const double* w) const {
  const int32_t n = static_cast<int32_t>(m_Kernel.size()), half = n / 2;
  const double* k = m_Kernel.data();
  const double* newest = w + n - 1;
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int32_t j = 0;
  for (; j + 4 <= half; j += 4) {
    s0 += k[j] * (w[j] + newest[-j]);
    s1 += k[j + 1] * (w[j + 1] + newest[-j - 1]);
    s2 += k[j + 2] * (w[j + 2] + newest[-j - 2]);
    s3 += k[j + 3] * (w[j + 3] + newest[-j - 3]);
  }
  for (; j < half; ++j) s0 += k[j] * (w[j] + newest[-j]);
  return ((s0 + s1) + (s2 + s3)) + k[half] * w[half];
}
