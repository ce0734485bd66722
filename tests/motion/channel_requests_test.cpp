// Requests that other threads leave for the real-time tick (axis reset, frame set-up and reset):
// answered within a tick while the cycle runs, refused at once while it does not.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "tests/motion/axes_driver.h"
#include "tests/core/CncProbe.h"

namespace axes_test {
namespace {

class RequestTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    Start();
  }

  // Runs `request` on another thread while this one plays the real-time tick; returns the
  // request's result and, in `ticks`, the ticks run between the request being posted and the
  // caller having its answer.
  int32_t AnsweredByTick(const std::function<int32_t()>& request, int32_t& ticks) {
    g_CNC.StartMachineCycle();
    std::atomic<bool> done{false};
    int32_t result = -1;
    std::thread caller([&] {
      result = request();
      done = true;
    });
    for (int32_t i = 0; i < 10000000 && !done && !channel().HasPendingRequest(); ++i)
      std::this_thread::yield();
    ticks = 0;
    while (!done && ticks < 1000) {
      Tick();
      ++ticks;
      // Until the caller has its answer, or has posted a further request.
      for (int32_t i = 0; i < 10000000 && !done && !channel().HasPendingRequest(); ++i)
        std::this_thread::yield();
    }
    caller.join();
    g_CNC.StopMachineCycle();
    return result;
  }
};

TEST_F(RequestTest, AxisResetIsAnsweredWithinATick) {
  slip[0] = 2000.0;  // the drive stands 2 mm further on
  Ticks(2);
  int32_t cycles = 0;
  EXPECT_EQ(AnsweredByTick([&] { return axes().ResetAxis(0); }, cycles), 1);
  EXPECT_EQ(cycles, 1);
  EXPECT_NEAR(axes().GetAxisSetPosition(0), 2.0, 1e-9);
  EXPECT_NEAR(channel().Queue().End[0], 2.0, 1e-9);
}

TEST_F(RequestTest, FrameSetUpAndResetAreAnsweredWithinATick) {
  ASSERT_EQ(axes().AddFrameTransform(0, 2, 10.0, 0.0, 0.0, 0.0, 0.0, 0.0), 1);
  int32_t cycles = 0;
  EXPECT_EQ(AnsweredByTick([&] { return axes().SetFrameOrigin(0, 0.0, 0.0, 0.0); }, cycles), 1);
  EXPECT_EQ(cycles, 1);
  EXPECT_EQ(axes().IsFrameActive(0), 1);
  // The axes stand still; in frame coordinates X is 10 behind.
  EXPECT_NEAR(channel().Queue().End[0], -10.0, 1e-9);
  Ticks(3);
  EXPECT_NEAR(axes().GetAxisSetPosition(0), 0.0, 1e-9);
  EXPECT_EQ(AnsweredByTick([&] { axes().ResetFrame(0); return 1; }, cycles), 1);
  EXPECT_EQ(cycles, 1);
  EXPECT_EQ(axes().IsFrameActive(0), 0);
  EXPECT_NEAR(channel().Queue().End[0], 0.0, 1e-9);
}

// Regression: a request used to wait for ever while the real-time cycle did not run.
TEST_F(RequestTest, RequestsFailWhileTheCycleIsDisabled) {
  g_CNC.StopMachineCycle();
  slip[0] = 2000.0;
  Ticks(2);
  EXPECT_EQ(axes().ResetAxis(0), 0);
  ASSERT_EQ(axes().AddFrameTransform(0, 2, 10.0, 0.0, 0.0, 0.0, 0.0, 0.0), 1);
  EXPECT_EQ(axes().ApplyFrame(0), 0);
  EXPECT_EQ(axes().SetFrameOrigin(0, 0.0, 0.0, 0.0), 0);
  EXPECT_EQ(axes().ActivateKinematics(0, 0), 0);
  axes().ResetFrame(0);
  axes().StopAxis(0);
  // The withdrawn requests are not carried out by a later tick.
  Ticks(3);
  EXPECT_EQ(axes().IsFrameActive(0), 0);
  EXPECT_NEAR(axes().GetAxisSetPosition(0), 0.0, 1e-9);
}

}  // namespace
}  // namespace axes_test
