// Queue-mode moves through the axes object on the headless machine: where they end, how the
// speed rises and falls, and which moves are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

class AxesMoveTest : public AxesDriver {
 protected:
  // Half a circle of radius 2 from the origin in the plane of slots a1 and a2, at 600 mm/min.
  static ArcMove HalfCircle(int32_t a1, int32_t a2) {
    return {.axis1 = a1, .axis2 = a2, .end1 = 4.0, .centre1 = 2.0, .direction = -1,
            .feed = 600.0, .block = -1};
  }
};

TEST_F(AxesMoveTest, MoveEndsOnTargetWithSineSquaredRampBelowMaximumSpeed) {
  Start();
  ASSERT_EQ(axes().MoveAxis(0, 6000.0, 0.0, 0.0, 100.0, -1, 0), 1);
  std::vector<double> speed;  // path speed of the queue, mm/s
  for (int32_t i = 0; i < 5000 && (axes().IsAxisMoving(0) || speed.empty()); ++i) {
    Tick();
    speed.push_back(axes().GetPathSpeed(0) / 60.0);
  }
  Ticks(40);
  EXPECT_NEAR(axes().GetAxisPosition(0), 100.0, 0.0005);
  EXPECT_NEAR(axes().GetAxisActualPosition(0), 100.0, 0.0005);

  double top = 0.0;
  for (double v : speed) top = std::max(top, v);
  EXPECT_LE(top, 4800.0 / 60.0 + 1e-9);  // setting 31 of the axis
  EXPECT_GT(top, 79.0);

  // The start of the ramp follows v = V sin^2(pi t / 2T): slow at first, steepest midway.
  int32_t reach = 0;
  while (reach < static_cast<int32_t>(speed.size()) && speed[reach] < top - 1e-6) ++reach;
  ASSERT_GT(reach, 10);
  const double T = (reach + 1) * 0.004;
  for (int32_t i = 0; i < reach; ++i) {
    const double t = (i + 1) * 0.004;
    const double s = std::sin(1.5707963705062866 * t / T);
    EXPECT_NEAR(speed[i], top * s * s, 0.06 * top) << "tick " << i;
  }
  EXPECT_LT(speed[0], 0.05 * top);
  // Ramp time from the axis's acceleration 1000 and jerk 30000: max(pi 80 / 2000,
  // pi sqrt(80 / 60000)) = 0.1257 s. A time step other than the cycle time stretches it.
  EXPECT_NEAR(T, 0.1257, 0.012);
}

// The segment's feed, which the screens show as the running F, is the one the axis runs at:
// a feed above the axis's maximum (setting 31, 4800) shows that maximum.
TEST_F(AxesMoveTest, TheSegmentFeedIsTheFeedWithinTheAxisLimit) {
  Start();
  for (auto [feed, shown] : {std::pair{6000.0, 4800.0}, std::pair{3000.0, 3000.0}}) {
    SCOPED_TRACE(feed);
    const double target = axes().GetAxisPosition(0) + 50.0;
    ASSERT_EQ(axes().MoveAxis(0, feed, 0.0, 0.0, target, -1, 0), 1);
    Ticks(20);
    ASSERT_TRUE(axes().IsAxisMoving(0));
    EXPECT_NEAR(axes().GetSegmentFeed(0), shown, 1e-6);
    for (int32_t i = 0; i < 5000 && axes().IsAxisMoving(0); ++i) Tick();
  }
}

// A single move brakes onto its end point: never past it, and the queue stands on it exactly.
TEST_F(AxesMoveTest, LoneMoveStopsExactlyOnItsEndPoint) {
  SetAxisParameter(0, 96, 0.0);  // no jerk limit: the constant-deceleration law
  Start();
  ASSERT_EQ(axes().MoveAxis(0, 6000.0, 0.0, 0.0, 37.5, 7, 0), 1);
  double highest = 0.0;
  for (int32_t i = 0; i < 3000 && axes().IsAxisMoving(0); ++i) {
    Tick();
    highest = std::max(highest, channel().Queue().Current[0]);
  }
  EXPECT_FALSE(axes().IsAxisMoving(0));
  EXPECT_EQ(channel().Queue().Current[0], 37.5);
  EXPECT_LE(highest, 37.5);
  EXPECT_EQ(axes().GetPathSpeed(0), 0.0);
}

// An emergency drops the queued motion: the block it cut stays known (the run's end names that
// line, not the one its reader had got to) until it is cleared; an emergency at rest cuts none.
TEST_F(AxesMoveTest, AnEmergencyKeepsTheBlockWhoseMotionItCut) {
  Start();
  axes().SetEmergency(1);
  EXPECT_EQ(axes().GetCutBlockNumber(0), -1);
  axes().SetEmergency(0);
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 10.0, 5, 1), 1);
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 20.0, 6, 1), 1);
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 30.0, 7, 1), 1);
  for (int32_t i = 0; i < 5000 && axes().GetCurrentBlockNumber(0) != 6; ++i) Tick();
  ASSERT_EQ(axes().GetCurrentBlockNumber(0), 6);
  axes().SetEmergency(1);
  Ticks(5);
  EXPECT_FALSE(axes().IsAxisMoving(0));
  EXPECT_EQ(axes().GetCutBlockNumber(0), 6);
  axes().SetEmergency(1);  // the emergency held: nothing more is cut
  EXPECT_EQ(axes().GetCutBlockNumber(0), 6);
  axes().ClearCutBlockNumber(0);
  EXPECT_EQ(axes().GetCutBlockNumber(0), -1);
  axes().SetEmergency(0);
}

// At rest the smoothers skip rebuilding the segment they hold: a move after a long rest, or
// after a long emergency hold, must run the very set-points it runs after a short one, from its
// first tick on. Each move starts from 0 after a whole number of smoothing periods.
TEST_F(AxesMoveTest, AMoveAfterALongRestRunsAsAfterAShortOne) {
  Start();
  int64_t ticks = 0;
  auto tick = [&](int32_t n) {
    Ticks(n);
    ticks += n;
  };
  auto run = [&](int32_t restTicks, bool emergency) {
    tick(static_cast<int32_t>((20 - ticks % 20) % 20));
    if (emergency) axes().SetEmergency(1);
    tick(restTicks);
    if (emergency) axes().SetEmergency(0);
    EXPECT_EQ(axes().GetAxisSetPosition(0), 0.0);
    EXPECT_EQ(axes().MoveAxis(0, 6000.0, 0.0, 0.0, 3.0, -1, 0), 1);
    std::vector<double> trace;
    for (int32_t i = 0; i < 150; ++i) {
      tick(1);
      trace.push_back(setPoints[0]);
      trace.push_back(axes().GetAxisSetPosition(0));
    }
    EXPECT_EQ(axes().MoveAxis(0, 6000.0, 0.0, 0.0, 0.0, -1, 0), 1);  // back for the next run
    while (axes().IsAxisMoving(0) || axes().GetAxisSetPosition(0) != 0.0) tick(1);
    return trace;
  };
  for (const bool emergency : {false, true}) {
    SCOPED_TRACE(emergency ? "emergency hold" : "rest");
    const std::vector<double> shortRest = run(20, emergency);
    const std::vector<double> longRest = run(2000, emergency);
    ASSERT_EQ(shortRest.back(), 3.0);  // the move ran to its end
    EXPECT_EQ(shortRest, longRest);
  }
}

TEST_F(AxesMoveTest, EveryMoveIsRefusedWhileTheChannelIsHeld) {
  Start();
  channel().SetAxisFault(2);  // sets channel status 0x0008
  ASSERT_TRUE(channel().Status().Status.load() & CHANNEL_STOPPED);
  EXPECT_EQ(channel().MoveAxis(0, 600.0, 0.0, 0.0, 5.0, -1, 0), 0);
  EXPECT_EQ(channel().MoveLine(LineMove::Of({0, 1}, {5.0, 5.0}, 600.0, 0.0, -1, 0)), 0);
  EXPECT_EQ(channel().MoveLine(LineMove::Of({0, 1, 2}, {5.0, 5.0, 5.0}, 600.0, 0.0, -1, 0)), 0);
  EXPECT_EQ(channel().MoveArc(HalfCircle(0, 1)), 0);
  EXPECT_EQ(axes().MoveAxis(0, 600.0, 0.0, 0.0, 5.0, -1, 0), 0);
  EXPECT_EQ(SegmentQueue_Count(&channel().Queue()), 0);
}

class AxesSoftLimitTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    for (int32_t a = 0; a < 2; ++a) {
      SetAxisParameter(a, 8, 1.0);   // positive software limit on
      SetAxisParameter(a, 6, 50.0);  // at 50 mm
    }
    Start();
    axes().EnableSoftLimits(1);
  }
};

TEST_F(AxesSoftLimitTest, SingleAxisMoveBeyondTheLimitIsClampedOrRefusedByThePlcFlags) {
  struct Case {
    int32_t flag17, flag16, accepted;
  };
  const Case cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag 1.7=" << c.flag17 << " 1.6=" << c.flag16);
    g_CNC.Plc().SetFlagBit(1, 7, c.flag17);
    g_CNC.Plc().SetFlagBit(1, 6, c.flag16);
    EXPECT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 80.0, -1, 0), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(axes().GetAxisCommandPosition(0), 50.0);
    }
    RunToStandstill(0);
    if (c.accepted) {
      EXPECT_NEAR(axes().GetAxisPosition(0), 50.0, 1e-6);
    }
    EXPECT_LE(axes().GetAxisPosition(0), 50.0 + 1e-9);
    ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 0.0, -1, 0), 1);  // away from the limit
    RunToStandstill(0);
  }
}

TEST_F(AxesSoftLimitTest, TwoAxisMoveWithOneTargetBeyondTheLimitIsRefused) {
  EXPECT_EQ(axes().MoveAxes2(0, 1, 3000.0, 0.0, 10.0, 60.0, -1, 0), 0);
  EXPECT_EQ(SegmentQueue_Count(&channel().Queue()), 0);
  EXPECT_EQ(axes().MoveAxes2(0, 1, 3000.0, 0.0, 10.0, 40.0, -1, 0), 1);
}

// 1000 segments at most; the refusal stops the queue, and once it has drained (the overflow
// latch no longer blocks) the channel takes moves again.
TEST_F(AxesMoveTest, QueueTakesAThousandSegmentsAndMovesAgainAfterDraining) {
  Start();
  for (int32_t i = 1; i <= 1000; ++i)
    ASSERT_EQ(channel().MoveAxis(0, 6000.0, 0.0, 0.0, i * 0.01, -1, 0), 1) << i;
  EXPECT_EQ(channel().MoveAxis(0, 6000.0, 0.0, 0.0, 20.0, -1, 0), 0);
  EXPECT_EQ(channel().Status().Result, 4u);
  RunToStandstill(0);
  EXPECT_EQ(SegmentQueue_Count(&channel().Queue()), 0);
  const double here = axes().GetAxisPosition(0);
  ASSERT_EQ(axes().MoveAxis(0, 6000.0, 0.0, 0.0, here + 5.0, -1, 0), 1);
  RunToStandstill(0);
  EXPECT_NEAR(axes().GetAxisPosition(0), here + 5.0, 1e-6);
}

TEST_F(AxesMoveTest, ArcWithTheSameAxisTwiceIsRefusedAndTheChannelStaysUsable) {
  Start();
  EXPECT_EQ(axes().MoveAxesN(0, 0, 600.0, 0.0, 4.0, 0.0, 2.0, 0.0, 0, -1, 0.0, -1, 0), 0);
  EXPECT_EQ(channel().MoveArc(HalfCircle(1, 1)), 0);
  EXPECT_EQ(channel().MoveArc(HalfCircle(0, 3)), 0);
  ASSERT_EQ(axes().MoveAxis(1, 3000.0, 0.0, 0.0, 3.0, -1, 0), 1);
  RunToStandstill(1);
  EXPECT_NEAR(axes().GetAxisPosition(1), 3.0, 1e-6);
}

TEST_F(AxesMoveTest, TargetOnTheQueuedEndQueuesNothing) {
  Start();
  EXPECT_EQ(axes().MoveAxis(0, 600.0, 0.0, 0.0, 0.000005, -1, 0), 1);
  EXPECT_EQ(SegmentQueue_Count(&channel().Queue()), 0);
}

// Request ids run 1..10000 and start again at 1.
TEST_F(AxesMoveTest, RequestIdWrapsAfterTenThousand) {
  Start();
  channel().Control().RequestId = 9999;
  ASSERT_EQ(channel().MoveAxis(0, 600.0, 0.0, 0.0, 1.0, -1, 0), 1);
  EXPECT_EQ(channel().Control().RequestId, 10000u);
  ASSERT_EQ(channel().MoveAxis(0, 600.0, 0.0, 0.0, 2.0, -1, 0), 1);
  EXPECT_EQ(channel().Control().RequestId, 1u);
}

}  // namespace
}  // namespace axes_test
