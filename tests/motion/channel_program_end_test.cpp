// The program end's reset of the planner settings (tolerance, corner, ramps, smoothing time on
// every axis of the channel) made from another thread while the real-time tick runs.
//
// Regression: the smoothing reset rewrote every axis's smoother while a tick was past its
// mode-change check; the tick then read a smoother just reset (0) and the drive of an axis
// standing far from 0 took a wrapped step, ending X at +-65.536 mm. Every change from another
// thread now lands between two ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "motion/AxisSettings.h"
#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

class ProgramEndTest : public AxesDriver {
 protected:
  // After the axes' cycle of each tick: the largest set-point step seen on the standing axes.
  static int WatchTick(void* record, void* context) {
    auto* self = static_cast<ProgramEndTest*>(context);
    OnTick(record, context);
    for (int32_t a = 0; a < 3; ++a) {
      const double p = self->axes().GetAxisSetPosition(a);
      const double step = std::fabs(p - self->last[a]);
      self->last[a] = p;
      double seen = self->largestStep.load();
      while (step > seen && !self->largestStep.compare_exchange_weak(seen, step)) {
      }
    }
    self->ticks.fetch_add(1);
    return 1;
  }

  // The settings the program end restores, as the channel's reset sets them.
  void ResetPlannerSettings(int32_t round) {
    for (int32_t a = 0; a < 3; ++a) {
      axes().SetAxisParam(a, axs::TOLERANCE, 0.01);
      axes().SetAxisParam(a, axs::CORNER_VALUE, 5.0);
      axes().SetAxisParam(a, axs::ACCEL_SCALE, 1.0);
      axes().SetAxisParam(a, axs::CONTROL_FACTOR, 1.0);
      axes().SetAxisParam(a, axs::SMOOTHING_MS, round % 2 ? 8.0 : 16.0);  // smoothing time, ms
    }
  }

  double last[3] = {};
  std::atomic<double> largestStep{0.0};
  std::atomic<uint64_t> ticks{0};
};

TEST_F(ProgramEndTest, PlannerResetAgainstARunningTickNeverMovesTheSetPoint) {
  Start(1.0);
  // X, Y and Z stand far from 0: a smoother read as 0 would be a step of tens of millimetres.
  ASSERT_EQ(axes().MoveAxes3(0, 1, 2, 4800.0, 0.0, 70.0, -60.0, 40.0, -1, 0), 1);
  RunToStandstill(0);
  ASSERT_NEAR(axes().GetAxisSetPosition(0), 70.0, 1e-9);
  for (int32_t a = 0; a < 3; ++a) last[a] = axes().GetAxisSetPosition(a);
  krn::SetEventHook(krn::EVENT_TIMER_TICK, &AxesDriver::OnTick, this, 0);
  krn::SetEventHook(krn::EVENT_TIMER_TICK, &ProgramEndTest::WatchTick, this, 1);

  std::atomic<bool> stop{false};
  std::thread tick([&] {
    while (!stop) krn::AdvanceTicks(1);
  });
  constexpr int32_t kRounds = 3000;
  for (int32_t round = 0; round < kRounds; ++round) ResetPlannerSettings(round);
  // The last reset is followed by ticks too.
  const uint64_t after = ticks.load() + 10;
  while (ticks.load() < after) std::this_thread::yield();
  stop = true;
  tick.join();
  krn::SetEventHook(krn::EVENT_TIMER_TICK, &ProgramEndTest::WatchTick, this, 0);
  krn::SetEventHook(krn::EVENT_TIMER_TICK, &AxesDriver::OnTick, this, 1);

  // How many ticks fall among the resets depends on the host's load; the last reset is
  // followed by ten at least.
  EXPECT_GE(ticks.load(), 10u);
  EXPECT_LT(largestStep.load(), 1e-9);
  for (int32_t a = 0; a < 3; ++a) {
    EXPECT_EQ(axes().IsAxisFault(a), 0) << "axis " << a;
    EXPECT_EQ(axes().IsAxisStepFault(a), 0) << "axis " << a;
  }
  EXPECT_EQ(axes().IsEmergency(), 0);
  EXPECT_NEAR(axes().GetAxisSetPosition(0), 70.0, 1e-9);
}

}  // namespace
}  // namespace axes_test
