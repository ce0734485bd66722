// Software limits of a channel axis: the limit zones and when the limit bits hold.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "motion/AxisSettings.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

class ChannelLimitTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    Start();
  }
  // Range A of slot 0's zone 0: its limit in place of the positive one while the zone's axis
  // (a slot, 1..8) stands in [low, high].
  static void ZoneA(MotionChannel& c, int32_t axis, double low, double high, double limit) {
    c.SetParam(0, axs::ZONE0_AXIS, axis);
    c.SetParam(0, axs::ZONE0_FIRST, low);
    c.SetParam(0, axs::ZONE0_FIRST + 1, high);
    c.SetParam(0, axs::ZONE0_FIRST + 4, limit);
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
  c.SetParam(0, axs::SW_LIMIT_PLUS, 100.0);
  for (const Case& k : cases) {
    ZoneA(c, k.reference, k.low, k.high, 30.0);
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

// The tick leaves the limit words alone while the inputs stand still: a switch that changes
// after a long rest still shows on the axis and the channel at the very next tick, both ways.
TEST_F(ChannelLimitTest, ALimitSwitchChangingAfterALongRestShowsAtTheNextTick) {
  axes().SetAxisParam(0, axs::HW_LIMIT_PLUS_ON, 1.0);
  axes().SetAxisParam(0, axs::HW_LIMIT_MINUS_ON, 1.0);
  for (const bool positive : {true, false}) {
    SCOPED_TRACE(positive ? "positive switch" : "negative switch");
    int32_t* in = positive ? input.positiveLimitInput : input.negativeLimitInput;
    const uint16_t bit = positive ? AXIS_HARD_LIMIT_POS : AXIS_HARD_LIMIT_NEG;
    for (const int32_t on : {1, 0}) {
      Ticks(500);
      in[0] = on;
      Tick();
      EXPECT_EQ((channel().Axis(0).Status.load() & bit) != 0, on == 1) << "switch " << on;
      EXPECT_EQ(axes().IsAnyAxisOnLimit(), on) << "switch " << on;
      EXPECT_EQ(positive ? axes().IsAxisAtPositiveLimit(0) : axes().IsAxisAtNegativeLimit(0), on);
    }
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
  ZoneA(channel(), 2, 20.0, 40.0, 10.0);  // Y in [20, 40]: X limit 10
  ASSERT_EQ(channel().MoveAxis(1, 3000.0, 0.0, 0.0, 60.0, -1, 0), 1);
  RunToStandstill(1);
  EXPECT_LT(axes().GetAxisSetPosition(1), 30.0);
}

// When a move sees the PLC's zone switch (flag 42.n): its start checks its target against the
// switch as it stands at the call; the tick checks the set-point against the switch its input
// record took at the start of that step, so a switch changed between two steps counts from the
// next step. X's limit is 100, 30 while Y stands in [10, 20]; Y stands at 15.
class ZoneSwitchTest : public ChannelLimitTest {
 protected:
  void SetUp() override {
    ChannelLimitTest::SetUp();
    axes().SetAxisParam(0, axs::SW_LIMIT_PLUS_ON, 1.0);
    axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, 100.0);
    ZoneA(channel(), 2, 10.0, 20.0, 30.0);  // Y in [10, 20]: X limit 30
    ASSERT_EQ(channel().MoveAxis(1, 3000.0, 0.0, 0.0, 15.0, -1, 0), 1);
    RunToStandstill(1);
    axes().EnableSoftLimits(1);
    Free();
  }
  void ZonesOff(int32_t off) { g_CNC.Plc().SetFlagBit(42, 0, off); }
  PlcAxisRecord& Record() { return PlcProbe::AxisRecord()[0]; }
  // The PLC runtime has taken the last request: the record is free again.
  void Free() {
    Record().stopRequest = 0;
    Record().status = static_cast<uint8_t>(Record().status | PLC_AXIS_FREE);
  }
  bool LimitBit() const { return (channel().Axis(0).Status.load() & AXIS_SOFT_LIMIT_POS) != 0; }
  MotionChannel& channel() const { return g_CNC.Axes().Channel(1); }
};

TEST_F(ZoneSwitchTest, TheStartTakesTheSwitchAtTheCallTheTickAtItsNextStep) {
  struct Case {
    const char* what;
    int32_t offAtStart;
    int32_t offLater;   // the switch from the tick on which X first stands beyond `laterPast`
    double laterPast;
    double lowest, highest;  // where X comes to rest
    bool limitBit, plcStop;
  };
  const Case cases[] = {
      {"zones on at the start: the target is clamped to the zone's limit", 0, 0, 0.0, 30.0, 30.0,
       true, false},
      {"zones off at the start: the target stays", 1, 1, 0.0, 50.0, 50.0, false, false},
      {"zones on during the move: the next step stops X beyond the zone's limit", 1, 0, 35.0,
       35.0, 49.0, true, true},
      {"zones off during a clamped move: the target the start clamped stands", 0, 1, 10.0, 30.0,
       30.0, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ZonesOff(1);
    ASSERT_EQ(channel().MoveAxis(0, 3000.0, 0.0, 0.0, 0.0, -1, 0), 1);
    RunToStandstill(0);
    channel().Axis(0).Status.fetch_and(static_cast<uint16_t>(~AXIS_LIMIT_BITS));
    Free();
    ZonesOff(k.offAtStart);
    ASSERT_EQ(channel().MoveAxis(0, 3000.0, 0.0, 0.0, 50.0, -1, 0), 1);
    for (int32_t t = 0; t < 20000 && axes().GetAxisPosition(0) <= k.laterPast; ++t) Tick();
    ZonesOff(k.offLater);
    RunToStandstill(0);
    EXPECT_GE(axes().GetAxisPosition(0), k.lowest - 1e-6);
    EXPECT_LE(axes().GetAxisPosition(0), k.highest + 1e-6);
    EXPECT_EQ(LimitBit(), k.limitBit);
    EXPECT_EQ((Record().stopRequest & 1) != 0, k.plcStop);
  }
}

// Between two steps the channel thread's question sees a change of the switch at once, the
// tick's limit bit and its stop request only after the next step.
TEST_F(ZoneSwitchTest, TheChannelsQuestionSeesTheSwitchBeforeTheTickDoes) {
  ZonesOff(1);
  ASSERT_EQ(channel().MoveAxis(0, 3000.0, 0.0, 0.0, 40.0, -1, 0), 1);
  RunToStandstill(0);
  ASSERT_EQ(channel().IsAxisAtPositiveLimit(0), 0);
  ZonesOff(0);
  EXPECT_EQ(channel().IsAxisAtPositiveLimit(0), 1);
  EXPECT_FALSE(LimitBit());
  EXPECT_EQ(Record().stopRequest, 0);
  Tick();
  EXPECT_TRUE(LimitBit());
  EXPECT_EQ(Record().stopRequest & 1, 1);
  ZonesOff(1);
  EXPECT_EQ(channel().GetPositiveLimit(channel().Queue().Current, 0), 100.0);
}

}  // namespace
}  // namespace axes_test
