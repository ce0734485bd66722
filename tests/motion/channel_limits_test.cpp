// Software limits of a channel axis: the limit zones and when the limit bits hold.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "motion/AxisSettings.h"
#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

class ChannelLimitTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    Start();
  }
};

TEST_F(ChannelLimitTest, ZonesNarrowTheLimitWhileTheirAxisIsInRange) {
  struct Case {
    const char* what;
    int32_t reference;
    double low, high, x1;
    int32_t plcOff;
    double limit;
  };
  const Case cases[] = {
      {"in range A", 2, 10.0, 20.0, 15.0, 0, 30.0},
      {"on the range's edge", 2, 10.0, 20.0, 20.0, 0, 30.0},
      {"outside the range", 2, 10.0, 20.0, 25.0, 0, 100.0},
      {"empty range", 2, 10.0, 10.0, 10.0, 0, 100.0},
      {"reference axis 0", 0, 10.0, 20.0, 15.0, 0, 100.0},
      {"reference axis 9", 9, 10.0, 20.0, 15.0, 0, 100.0},
      {"zones off by PLC flag 42", 2, 10.0, 20.0, 15.0, 1, 100.0},
  };
  MotionChannel& c = channel();
  c.SetParam(0, 54, 100.0);
  c.SetParam(0, 61, 30.0);
  for (const Case& k : cases) {
    c.SetParam(0, 56, k.reference);
    c.SetParam(0, 57, k.low);
    c.SetParam(0, 58, k.high);
    g_CNC.Plc().SetFlagBit(42, 0, k.plcOff);
    PositionVector p;
    p[1] = k.x1;
    EXPECT_EQ(c.GetPositiveLimit(p, 0), k.limit) << k.what;
  }
}

// The limit bit latches only while the PLC program is in charge (flag 1.7) outside manual mode
// (flag 1.6); otherwise it drops as soon as the set-point is back inside.
TEST_F(ChannelLimitTest, SoftLimitBitLatchesOnlyUnderThePlcOutsideManualMode) {
  struct Case {
    int32_t flag17, flag16;
    bool latched;
  };
  axes().SetAxisParam(0, axs::SW_LIMIT_PLUS_ON, 1.0);
  axes().EnableSoftLimits(1);
  for (const Case& k : {Case{1, 0, true}, Case{0, 0, false}, Case{1, 1, false}}) {
    g_CNC.Plc().SetFlagBit(1, 7, k.flag17);
    g_CNC.Plc().SetFlagBit(1, 6, k.flag16);
    axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, 100.0);
    ASSERT_EQ(channel().MoveAxis(0, 3000.0, 0.0, 0.0, 10.0, -1, 0), 1);
    RunToStandstill(0);
    axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, 5.0);  // the axis now stands beyond its limit
    Tick();
    ASSERT_TRUE(channel().Axis(0).Status.load() & AXIS_SOFT_LIMIT_POS);
    Tick();  // the limit's stop of the (empty) queue has been played
    ASSERT_EQ(channel().MoveAxis(0, 3000.0, 0.0, 0.0, 0.0, -1, 0), 1);
    RunToStandstill(0);
    EXPECT_EQ((channel().Axis(0).Status.load() & AXIS_SOFT_LIMIT_POS) != 0, k.latched)
        << "flag 1.7=" << k.flag17 << " 1.6=" << k.flag16;
    channel().ResumePlanner();  // not suspended: nothing
    channel().Axis(0).Status.fetch_and(static_cast<uint16_t>(~AXIS_LIMIT_BITS));
  }
}

// The channel thread asks whether an axis stands on its limit before it starts a move, while
// the real-time cycle moves the axis on another thread: the answer comes from one cycle's
// set-points (ThreadSanitizer reports a read between two of the cycle's writes).
TEST_F(ChannelLimitTest, LimitQueryFromAnotherThreadWhileTheCycleMovesTheAxis) {
  axes().SetAxisParam(0, axs::SW_LIMIT_PLUS_ON, 1.0);
  axes().EnableSoftLimits(1);
  axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, 20.0);
  ASSERT_EQ(channel().MoveAxis(0, 3000.0, 0.0, 0.0, 20.0, -1, 0), 1);
  std::atomic<bool> stop{false};
  std::atomic<int32_t> queries{0};
  // Each tick waits for a query after the one before, so that queries fall among the cycles
  // however fast the ticks run (a Release build's move ended before the first query).
  std::thread tick([&] {
    while (!stop) {
      const int32_t before = queries.load();
      while (!stop && queries.load() == before) std::this_thread::yield();
      krn::AdvanceTicks(1);
    }
  });
  // The wall clock only ends a run that never gets there, so that a failing test does not hang.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (axes().GetAxisSetPosition(0) < 20.0 - 1e-6 && std::chrono::steady_clock::now() < limit) {
    channel().IsAxisAtPositiveLimit(0);
    ++queries;
  }
  stop = true;
  tick.join();
  EXPECT_GT(queries, 0);
  EXPECT_NEAR(axes().GetAxisSetPosition(0), 20.0, 1e-6);
  EXPECT_EQ(channel().IsAxisAtPositiveLimit(0), 1);
}

// Regression: a single-axis move that ended exactly on its software limit was taken for a limit
// reached and stopped the queue, so the next queued move (another axis) never ran. Going beyond
// the limit (a zone narrowing it under the set-point) still stops the queue.
TEST_F(ChannelLimitTest, AMoveEndingOnItsLimitLetsTheNextQueuedMoveRun) {
  axes().SetAxisParam(0, axs::SW_LIMIT_PLUS_ON, 1.0);
  axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, 20.0);
  axes().EnableSoftLimits(1);
  ASSERT_EQ(channel().MoveAxis(0, 3000.0, 0.0, 0.0, 20.0, -1, 0), 1);
  ASSERT_EQ(channel().MoveAxis(1, 3000.0, 0.0, 0.0, 15.0, -1, 0), 1);
  RunToStandstill(0);
  RunToStandstill(1);
  EXPECT_NEAR(axes().GetAxisSetPosition(0), 20.0, 1e-6);
  EXPECT_NEAR(axes().GetAxisSetPosition(1), 15.0, 1e-6);
  EXPECT_EQ(channel().IsAxisAtPositiveLimit(0), 1);

  // Y's next move runs while a zone pulls X's limit under it: that one stops.
  channel().SetParam(0, 56, 2);  // zone A on Y in [20, 40]: X limit 10
  channel().SetParam(0, 57, 20.0);
  channel().SetParam(0, 58, 40.0);
  channel().SetParam(0, 61, 10.0);
  ASSERT_EQ(channel().MoveAxis(1, 3000.0, 0.0, 0.0, 60.0, -1, 0), 1);
  RunToStandstill(1);
  EXPECT_LT(axes().GetAxisSetPosition(1), 30.0);
}

}  // namespace
}  // namespace axes_test
