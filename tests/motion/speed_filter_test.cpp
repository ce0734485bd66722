// The pipeline's path-speed filter: its bell kernel and the weighted sum over its history.
#include <gtest/gtest.h>

#include <bit>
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
      if (j > 0 && j <= n / 2) EXPECT_GT(f.Weight(j), f.Weight(j - 1)) << length << " " << j;
      sum += f.Weight(j);
      fixedSum += f.FixedWeight(j);
    }
    EXPECT_NEAR(sum, 1.0, 1e-12) << length;
    EXPECT_EQ(fixedSum, int64_t{1} << 31) << length;
  }
}

// The sum over the window, oldest value first, as the filter defines it.
double WindowSum(const SpeedFilter& f, const std::deque<double>& window) {
  double sum = 0.0;
  for (size_t j = 0; j < window.size(); ++j) sum += f.Weight(static_cast<int32_t>(j)) * window[j];
  return sum;
}

// Runs of one value longer than the window, short changes, a return to an earlier value and a
// refill: every output is the window's weighted sum, bit for bit.
TEST(SpeedFilter, EveryOutputIsTheWeightedSumOfTheWindow) {
  SpeedFilter f;
  f.Build(20);
  const int32_t n = 21;
  std::deque<double> window(n, 0.0);
  std::vector<double> input;
  for (int i = 0; i < 50; ++i) input.push_back(0.1);
  input.push_back(0.1 + 1e-9);
  for (int i = 0; i < 30; ++i) input.push_back(0.1);
  for (int i = 0; i < 10; ++i) input.push_back(0.05 * i);
  for (int i = 0; i < 25; ++i) input.push_back(0.3);
  input.push_back(-0.0);
  for (int i = 0; i < 40; ++i) input.push_back(0.0);
  size_t k = 0;
  for (double x : input) {
    window.pop_front();
    window.push_back(x);
    double out = f.Apply(x);
    ASSERT_EQ(std::bit_cast<uint64_t>(out), std::bit_cast<uint64_t>(WindowSum(f, window)))
        << "input " << k;
    ++k;
  }
  f.Fill(0.2);
  window.assign(n, 0.2);
  for (int i = 0; i < 3 * n; ++i) {
    double x = i < n + 5 ? 0.2 : 0.25;
    window.pop_front();
    window.push_back(x);
    ASSERT_EQ(std::bit_cast<uint64_t>(f.Apply(x)), std::bit_cast<uint64_t>(WindowSum(f, window)))
        << "after the fill, input " << i;
  }
}

}  // namespace
