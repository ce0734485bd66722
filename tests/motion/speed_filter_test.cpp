// The pipeline's path-speed filter: its bell kernel and the weighted sum over its history.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include "motion/planner/SpeedFilter.h"

namespace {

TEST(SpeedFilter, KernelIsASymmetricBellSummingToOne) {
  for (int32_t length : {4, 8, 100, 200}) {
    SpeedFilter f;
    f.Build(length);
    const int32_t n = length + 1;
    double sum = 0.0;
    int64_t fixedSum = 0;
    for (int32_t j = 0; j < n; ++j) {
      EXPECT_EQ(f.Weight(j), f.Weight(n - 1 - j)) << length << " " << j;
      if (j > 0 && j <= n / 2) {
        EXPECT_GT(f.Weight(j), f.Weight(j - 1)) << length << " " << j;
      }
      sum += f.Weight(j);
      fixedSum += f.FixedWeight(j);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12) << length;
    EXPECT_EQ(fixedSum, int64_t{1} << 31) << length;
  }
}

// The sum over the window, oldest value first, as the filter defines it; the filter may add in
// another order, so its outputs agree within the rounding of a sum of n terms.
double WindowSum(const SpeedFilter& f, const std::deque<double>& window) {
  double sum = 0.0;
  for (size_t j = 0; j < window.size(); ++j) sum += f.Weight(static_cast<int32_t>(j)) * window[j];
  return sum;
}

void ExpectWindowSum(SpeedFilter& f, std::deque<double>& window, double x, const char* what, int i) {
  window.pop_front();
  window.push_back(x);
  double out = f.Apply(x);
  double largest = 0.0;
  for (double w : window) largest = std::max(largest, std::fabs(w));
  ASSERT_NEAR(out, WindowSum(f, window), 2e-15 * largest) << what << " " << i;
}

// Runs of one value longer than the window, short changes, a return to an earlier value, a
// ramp that gives every position its own value (more runs than the run sum takes), and a refill.
TEST(SpeedFilter, EveryOutputIsTheWeightedSumOfTheWindow) {
  SpeedFilter f;
  f.Build(100);
  const int32_t n = 101;
  std::deque<double> window(n, 0.0);
  std::vector<double> input;
  for (int i = 0; i < 150; ++i) input.push_back(0.1);
  input.push_back(0.1 + 1e-9);
  for (int i = 0; i < 30; ++i) input.push_back(0.1);
  for (int i = 0; i < 10; ++i) input.push_back(0.05 * i);
  for (int i = 0; i < 250; ++i) input.push_back(0.3 - 0.001 * i);
  for (int i = 0; i < 120; ++i) input.push_back(0.3);
  input.push_back(-0.0);
  for (int i = 0; i < 140; ++i) input.push_back(0.0);
  for (size_t i = 0; i < input.size(); ++i) {
    ExpectWindowSum(f, window, input[i], "input", static_cast<int>(i));
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(f.Apply(0.0), 0.0);  // a window of zeros gives zero, not a rounding rest
  window.pop_front();
  window.push_back(0.0);
  f.Fill(0.2);
  window.assign(n, 0.2);
  for (int i = 0; i < 3 * n; ++i) {
    ExpectWindowSum(f, window, i < n + 5 ? 0.2 : 0.25, "after the fill, input", i);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
