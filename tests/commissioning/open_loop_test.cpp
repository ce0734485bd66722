// The open-loop drive test without a screen: the supervision on the manual clock, its hand-over
// on output 1.0 and the settings it puts back.
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "commissioning/drivetest/OpenLoopTest.h"
#include "core/CNC.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/core/CncFixture.h"
#include "io/plc/PLC_Module.h"

namespace {

// The bound 11 is repeated in Settings and in the loop of ReadSettings; raise all three together
// when adding an id, or the new setting is left out of the comparison.
constexpr axs::Id kIds[11] = {axs::PID_GAIN,           axs::PID_DERIVATIVE,  axs::PID_INTEGRAL,
                              axs::PID_INTEGRAL_LIMIT, axs::FEED_FORWARD,    axs::SPEED_FEED_FORWARD,
                              axs::ACCEL_FEED_FORWARD, axs::FOLLOWING_ALARM, axs::COUNTS_NUMERATOR,
                              axs::OUTPUT_OFFSET,      axs::BACKLASH};
using Settings = std::array<std::array<double, 11>, 8>;

Settings ReadSettings() {
  Settings s{};
  for (int a = 0; a < 8; ++a)
    for (int i = 0; i < 11; ++i) s[a][i] = g_CNC.Axes().GetAxisParam(a, kIds[i]);
  return s;
}

class OpenLoop : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
  }
  // Moves the machine's time while the supervision waits on it, until it has ended.
  void AwaitEnd() {
    // The limit runs on the host's clock because the machine's stands still unless this loop moves
    // it. After a timeout IsRunning() is still true, which the caller has to check.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (test.IsRunning() && std::chrono::steady_clock::now() < end) {
      // A tick is given only while some thread waits on the clock, so time does not run ahead of a
      // supervision that is still working.
      if (krn::ClockWaiterCount() > 0) krn::AdvanceTicks(1);
      std::this_thread::yield();
    }
  }
  OpenLoopTest test{EngineCommissioning(), EngineCommissioning(), EngineCommissioning()};
};

TEST_F(OpenLoop, OutputOneZeroHandsOverWithTheLoopsOpenAndEndPutsEverySettingBack) {
  // Distinctive values on one axis, set before the snapshot: putting back fixed values instead of
  // the saved ones would show in the last comparison.
  g_CNC.Axes().SetAxisParam(1, axs::COUNTS_NUMERATOR, 12.5);
  g_CNC.Axes().SetAxisParam(1, axs::OUTPUT_OFFSET, -3.25);
  const Settings before = ReadSettings();
  g_CNC.Plc().SetPhysicalOutputBit(1, 4, 0);
  std::atomic<int> handOvers{0};
  ASSERT_TRUE(test.Start([&] { ++handOvers; }));
  EXPECT_TRUE(test.IsRunning());
  EXPECT_DOUBLE_EQ(test.GetSaved(1, axs::COUNTS_NUMERATOR), 12.5);
  // With gain 0 nothing corrects the following error, so its alarm limit has to be far out on all
  // eight axes.
  for (int a = 0; a < 8; ++a) {
    EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisParam(a, axs::PID_GAIN), 0.0);
    EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisParam(a, axs::FOLLOWING_ALARM), 1000000.0);
    EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisParam(a, axs::FEED_FORWARD), 100.0);
  }
  g_CNC.Plc().SetOutputBit(1, 4, 1);
  g_CNC.Plc().SetOutputBit(1, 0, 1);
  AwaitEnd();
  ASSERT_FALSE(test.IsRunning());
  EXPECT_EQ(handOvers.load(), 1);
  // The hand-over leaves the loops open for the manual screen.
  EXPECT_DOUBLE_EQ(g_CNC.Axes().GetAxisParam(0, axs::FEED_FORWARD), 100.0);
  g_CNC.Plc().SetOutputBit(1, 0, 0);
  g_CNC.Plc().SetOutputBit(1, 4, 0);
  std::atomic<bool> done{false};
  // End() blocks this thread, so a second one moves the clock; any wait on ticks inside End()
  // would otherwise never finish.
  std::thread clock([&] {
    while (!done) {
      krn::AdvanceTicks(1);
      std::this_thread::yield();
    }
  });
  test.End();
  done = true;
  clock.join();
  // Exact comparison of 8 x 11 = 88 values, without a tolerance.
  EXPECT_EQ(ReadSettings(), before);
}

}  // namespace
