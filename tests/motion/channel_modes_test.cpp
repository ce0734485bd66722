// Queue mode and planner mode of a channel: entering and leaving program mode with the settle
// sleeps on the manual clock, and what an emergency does to the mode.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

class ChannelModeTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    Start();
  }

  // Runs `call` on another thread; the clock moves on whenever it sleeps.
  int32_t WithClock(const std::function<int32_t()>& call) {
    std::atomic<bool> done{false};
    int32_t result = -1;
    std::thread t([&] {
      result = call();
      done = true;
    });
    for (int32_t i = 0; i < 100 && !done; ++i) {
      if (krn::WaitForClockWaiters(1, 200)) Ticks(40);
    }
    t.join();
    return result;
  }
};

TEST_F(ChannelModeTest, EnterTwiceThenLeave) {
  EXPECT_EQ(WithClock([&] { return axes().EnterProgramMode(0, 3, 1000.0, 1000.0, 0); }), 1);
  EXPECT_EQ(axes().IsProgramMode(0), 1);
  EXPECT_EQ(WithClock([&] { return axes().EnterProgramMode(0, 3, 1000.0, 1000.0, 0); }), 1);
  EXPECT_EQ(axes().IsProgramMode(0), 1);
  EXPECT_EQ(axes().GetAxisMoveDirection(0), 0);
  EXPECT_EQ(WithClock([&] { return axes().LeaveProgramMode(0); }), 1);
  EXPECT_EQ(axes().IsProgramMode(0), 0);
  EXPECT_EQ(axes().IsProgramModeSuspended(0), 0);
}

TEST_F(ChannelModeTest, SuspendResumeAndEmergency) {
  ASSERT_EQ(WithClock([&] { return axes().EnterProgramMode(0, 3, 1000.0, 1000.0, 0); }), 1);
  WithClock([&] { axes().SuspendProgramMode(0); return 0; });
  EXPECT_EQ(axes().IsProgramMode(0), 0);
  EXPECT_EQ(axes().IsProgramModeSuspended(0), 1);
  // Queue moves run while the program is suspended.
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 2.0, -1, 0), 1);
  RunToStandstill(0);
  EXPECT_NEAR(axes().GetAxisPosition(0), 2.0, 1e-6);
  axes().ResumeProgramMode(0);
  EXPECT_EQ(axes().IsProgramMode(0), 1);
  axes().SetEmergency(1);
  EXPECT_EQ(axes().IsProgramMode(0), 0);
  EXPECT_EQ(axes().IsProgramModeSuspended(0), 0);
  EXPECT_EQ(axes().PollPlanner(0), 1);  // queue mode
  axes().SetEmergency(0);
  EXPECT_EQ(axes().IsEmergency(), 0);
}

}  // namespace
}  // namespace axes_test
