// The autotuning's judgement of a recorded move, on synthetic recordings: speeds laid out here
// sample by sample, integrated into the trace recorder's positions (1 ms samples) of a fake
// commissioning machine, with no controller behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "commissioning/autotune/AutotuneAnalysis.h"
#include "tests/commissioning/CommissioningMachineFake.h"

namespace {

constexpr double kV = 6000.0;               // tuning speed, units per minute
constexpr double kPerSample = kV / 60000.0;  // units per 1 ms sample at full speed

class AutotuneAnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.maxSpeed = kV;
    run.maxErrorSteady = 0.5;
  }
  // Positions from speeds (units per minute between sample i and i + 1); the measured ones
  // `lag` samples behind their own speeds plus `ahead` from sample `aheadFrom` on.
  int32_t Record(const std::vector<double>& ideal, const std::vector<double>& real, double ahead = 0.0,
                 int32_t aheadFrom = 1 << 30) {
    double p = 0.0, q = 0.0;
    const int32_t n = static_cast<int32_t>(ideal.size()) + 1;
    for (int32_t i = 0; i < n; ++i) {
      TraceSample& s = machine.trace[0][static_cast<size_t>(i)];
      s.idealPos = p;
      s.realPos = q + (i >= aheadFrom ? ahead : 0.0);
      if (i + 1 < n) {
        p += ideal[i] / 60000.0;
        q += real[i] / 60000.0;
      }
    }
    return n;
  }
  // Out at V and back: ramps of `ramp` samples, `plateau` samples at V each way.
  static std::vector<double> OutAndBack(int32_t ramp, int32_t plateau) {
    std::vector<double> v;
    for (int sign : {1, -1}) {
      for (int32_t i = 0; i < ramp; ++i) v.push_back(sign * kV * i / ramp);
      for (int32_t i = 0; i < plateau; ++i) v.push_back(sign * kV);
      for (int32_t i = ramp; i > 0; --i) v.push_back(sign * kV * i / ramp);
      for (int32_t i = 0; i < 20; ++i) v.push_back(0.0);
    }
    return v;
  }
  static std::vector<double> Delayed(const std::vector<double>& v, int32_t lag) {
    std::vector<double> out(v.size(), 0.0);
    for (size_t i = lag; i < v.size(); ++i) out[i] = v[i - lag];
    return out;
  }

  CommissioningMachineFake machine;
  AutotuneAnalysis run{machine, machine, machine};
};

TEST_F(AutotuneAnalysisTest, AlarmThresholdFromTheLargerPlateauError) {
  machine.axisParams[{2, axp::ISO_MAX_SPEED}] = 10000.0;
  run.axis = 2;
  run.maxSpeed = 2000.0;
  run.followingErrorMax = 0.5;
  run.followingErrorMin = -0.7;
  run.plateauErrorForward = 0.2;
  run.plateauErrorReturn = -0.1;  // smaller in size: the largest error of the move counts
  run.ComputeFollowingAlarm();
  EXPECT_DOUBLE_EQ(run.followingAlarm, 3.0);
  run.plateauErrorReturn = -0.3;
  run.ComputeFollowingAlarm();
  EXPECT_DOUBLE_EQ(run.followingAlarm, 10000.0 / 2000.0 * 0.7 * 1.2);
}

TEST_F(AutotuneAnalysisTest, FollowingErrorSignOnThePlateaus) {
  const std::vector<double> ideal = OutAndBack(50, 400);
  const std::vector<double> real = Delayed(ideal, 2);
  // A lagging axis passes; the errors are those of two samples at speed less the one sample
  // the comparison already allows.
  int32_t n = Record(ideal, real);
  ASSERT_TRUE(run.LoadRecording(0, n));
  bool flag = true;
  ASSERT_TRUE(run.AnalyseFollowingError(flag, 0));
  EXPECT_NEAR(run.plateauErrorForward, kPerSample, 1e-9);
  EXPECT_NEAR(run.plateauErrorReturn, -kPerSample, 1e-9);
  EXPECT_NEAR(run.followingErrorMax, kPerSample, 1e-9);
  EXPECT_NEAR(run.followingErrorMin, -kPerSample, 1e-9);
  // The measured position runs 1 unit ahead from sample 400 (the second half of the forward
  // plateau, 50 to 450): the five-sample mean sees it two samples early.
  n = Record(ideal, real, 1.0, 400);
  ASSERT_TRUE(run.LoadRecording(0, n));
  flag = true;
  EXPECT_FALSE(run.AnalyseFollowingError(flag, 0));
  EXPECT_EQ(run.errorValue, 398);
  EXPECT_FALSE(flag);
}

TEST_F(AutotuneAnalysisTest, NoPlateauPassesWithTheStartValues) {
  const std::vector<double> still(300, 0.0);
  ASSERT_TRUE(run.LoadRecording(0, Record(still, still)));
  bool flag = false;
  EXPECT_TRUE(run.AnalyseFollowingError(flag, 0));
  EXPECT_EQ(run.plateauErrorForward, -1000000.0);
  EXPECT_EQ(run.plateauErrorReturn, 1000000.0);
}

TEST_F(AutotuneAnalysisTest, RiseTimeRatioOfAFirstOrderAxis) {
  const int32_t ramp = 20;
  const double tau = 10.0;  // samples
  std::vector<double> ideal, real;
  for (int32_t i = 0; i < 300; ++i) {
    ideal.push_back(i < ramp ? kV * i / ramp : kV);
    real.push_back(kV * (1.0 - std::exp(-i / tau)));
  }
  ASSERT_TRUE(run.LoadRecording(0, Record(ideal, real)));
  // The command starts rising at sample 1 and is within 1 / 0.95 of V at the ramp's end; the
  // axis reaches 95 % at the first whole sample past tau x ln 20.
  const double start = 1.0;
  const double idealRise = ramp - start;
  const double realRise = std::ceil(tau * std::log(20.0)) - start;
  bool ok = true, reached = true;
  EXPECT_NEAR(run.RiseTimeRatio(0, 250, ok, reached), idealRise / realRise * 100.0, 1e-9);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(reached);
  // Measured speed at 95 % on the command's first rising sample: no measured rise.
  real.assign(300, kV);
  real[0] = 0.0;
  ASSERT_TRUE(run.LoadRecording(0, Record(ideal, real)));
  EXPECT_EQ(run.RiseTimeRatio(0, 250, ok, reached), 0.0);
  EXPECT_FALSE(reached);
}

TEST_F(AutotuneAnalysisTest, DriveNetworkAxisPairsThreeSamplesLater) {
  const std::vector<double> ideal = OutAndBack(50, 100);
  const int32_t n = Record(ideal, Delayed(ideal, 3));
  run.mlinkAxis = 1;
  ASSERT_TRUE(run.LoadRecording(0, n));
  ASSERT_EQ(static_cast<int32_t>(run.realPositions.size()), n - 3);
  ASSERT_EQ(static_cast<int32_t>(run.idealSpeeds.size()), n - 4);
  for (int32_t i = 0; i < n - 3; ++i) EXPECT_NEAR(run.realPositions[i], run.idealPositions[i], 1e-9) << i;
}

TEST_F(AutotuneAnalysisTest, MoveLongerThanTheRecorderIsRefused) {
  EXPECT_FALSE(run.LoadRecording(100, 100 + AutotuneAnalysis::kRecorderSamples + 1));
  EXPECT_TRUE(run.idealPositions.empty());
}

// An overshoot above 110 % of V is followed again from each of its samples: six samples over
// the limit fail at the third, from which exactly four remain.
TEST_F(AutotuneAnalysisTest, OvershootFailsWhereFourSamplesRemain) {
  std::vector<double> ideal, real;
  for (int32_t i = 0; i < 300; ++i) {
    ideal.push_back(i < 20 ? kV * i / 20 : kV);
    real.push_back(0.99 * ideal.back());
  }
  ASSERT_TRUE(run.LoadRecording(0, Record(ideal, real)));
  EXPECT_TRUE(run.CheckStability(0));
  for (int32_t i = 100; i < 106; ++i) real[i] = 1.2 * kV;
  ASSERT_TRUE(run.LoadRecording(0, Record(ideal, real)));
  EXPECT_FALSE(run.CheckStability(0));
  EXPECT_EQ(run.errorValue, 102);
}

}  // namespace
