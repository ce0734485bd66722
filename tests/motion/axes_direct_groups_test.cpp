// Group moves of the direct controller: positioning, linear and circular interpolation, the
// path feed ramp and its blends, stops, and requests from several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "tests/motion/axes_direct_rig.h"
#include "tests/core/CncProbe.h"

namespace axes_test {
namespace {

constexpr double kPi = 3.1415927410125732;

class DirectGroupTest : public DirectRig {
 protected:
  // Cycles until group 0 is idle; the number run.
  int32_t RunToIdle(int32_t limit = 100000) {
    int32_t n = 0;
    do {
      Cycle();
      ++n;
    } while ((ctl.GetGroupMode(0) != 0 || ctl.HasPendingMove(0)) && n < limit);
    return n;
  }
};

// 30 and 40 at feed 10: path 50 in 5 s; the second axis leads at 8, the first follows at 6.
TEST_F(DirectGroupTest, TwoAxisMoveLeadsWithTheLongerAxis) {
  ctl.MoveAxes2(0, 1, 10.0, 0, 30.0, 40.0);
  const InterpolationGroup& p = ctl.PendingLinear(0);
  EXPECT_EQ(p.Lead, 1);
  EXPECT_DOUBLE_EQ(p.LeadSpeed, 8.0);
  EXPECT_EQ(p.Count, 1);
  EXPECT_EQ(p.Items[0].Axis, 0);
  EXPECT_DOUBLE_EQ(p.Items[0].Speed, 6.0);
  EXPECT_DOUBLE_EQ(p.Items[0].Ratio, 40.0 / 30.0);
  EXPECT_EQ(ctl.IsGroupBusy(0), 1);
  EXPECT_EQ(ctl.IsAxisMoving(0) + ctl.IsAxisMoving(1), 2);
  Cycle(100);
  EXPECT_NEAR(ctl.GetAxisRecordDouble4(1), 8.0, 1e-9);
  EXPECT_NEAR(ctl.GetAxisRecordDouble4(0), 6.0, 1e-9);
  const int32_t n = 100 + RunToIdle();
  EXPECT_NEAR(n * 0.004, 5.0, 0.01);
  EXPECT_EQ(ctl.GetCommandPosition(0), 30.0);
  EXPECT_EQ(ctl.GetCommandPosition(1), 40.0);
  EXPECT_EQ(ctl.IsGroupBusy(0), 0);
}

TEST_F(DirectGroupTest, LeadAxisChoice) {
  ctl.MoveAxes2(0, 1, 10.0, 0, 5.0, 5.0);
  EXPECT_EQ(ctl.PendingLinear(0).Lead, 1);  // equal distances: the second axis
  RunToIdle();
  ctl.MoveAxes3(0, 1, 2, 10.0, 0, 10.0, 10.0, 3.0);
  EXPECT_EQ(ctl.PendingLinear(0).Lead, 0);  // equal largest: the first of them
  RunToIdle();
  ctl.MoveAxes2(0, 1, 10.0, 0, 10.0, 10.0);  // no distance: no definition
  EXPECT_EQ(ctl.HasPendingMove(0), 0);
}

// Lead speed 10 over 3 with ramp 400: 400 * 10 / 1000 > 3, halved once to speed 5, ramp 200.
TEST_F(DirectGroupTest, ShortMovesHalveSpeedAndRamp) {
  ctl.MoveAxes2(0, 1, 10.0, 400, 3.0, 0.0);
  EXPECT_DOUBLE_EQ(ctl.PendingLinear(0).LeadSpeed, 5.0);
  EXPECT_EQ(ctl.PendingRamp().RampTime, 200);
}

// A feed of 0.01 or less has no ramps: the path runs at full speed from its first cycle.
TEST_F(DirectGroupTest, TinyFeedHasNoRamps) {
  ctl.MoveAxes2(0, 1, 0.01, 400, 0.0, 1.0);
  EXPECT_EQ(ctl.PendingRamp().RampTime, 0);
  EXPECT_EQ(ctl.PendingRamp().RampUpEnabled, 0);
  EXPECT_EQ(ctl.PendingRamp().RampDownEnabled, 0);
  Cycle();
  EXPECT_EQ(ctl.Ramp().Factor, 1.0);
  EXPECT_NEAR(ctl.GetCommandPosition(1), 0.01 * 0.004, 1e-15);
}

// Two moves along one line at one feed join without a ramp: the lead axis keeps its speed over
// the joint. A turn of the path changes the speeds by more than the step and ramps.
TEST_F(DirectGroupTest, CollinearMovesBlend) {
  struct Case {
    double x2, y2;
    bool blends;
  };
  for (const Case& k : {Case{60.0, 80.0, true}, Case{-10.0, 80.0, false}}) {
    ctl.SetPosition(0, 0.0);
    ctl.SetPosition(1, 0.0);
    Cycle();
    ctl.MoveAxes2(0, 1, 10.0, 200, 30.0, 40.0);
    Cycle();
    ctl.MoveAxes2(0, 1, 10.0, 200, k.x2, k.y2);
    EXPECT_EQ(ctl.Ramp().RampDownEnabled == 0, k.blends);
    EXPECT_EQ(ctl.PendingRamp().RampUpEnabled == 0, k.blends);
    double slowest = 1e9;
    for (int32_t i = 0; i < 5000 && (ctl.GetGroupMode(0) || ctl.HasPendingMove(0)); ++i) {
      Cycle();
      const double y = ctl.GetCommandPosition(1);
      if (y > 20.0 && y < 60.0) slowest = std::min(slowest, ctl.GetAxisRecordDouble4(1));
    }
    if (k.blends)
      EXPECT_NEAR(slowest, 8.0, 1e-6);
    else
      EXPECT_LT(slowest, 1.0);
    EXPECT_NEAR(ctl.GetCommandPosition(0), k.x2, 1e-9);
    EXPECT_NEAR(ctl.GetCommandPosition(1), k.y2, 1e-9);
  }
}

// Over 10 with acceleration time 1000 ms at feed 50 the ramp alone would cover 50: feed 10.
TEST_F(DirectGroupTest, PositioningShortensTheFeedOfShortMoves) {
  ctl.MoveAxis(0, 50.0, 1000, 1000, 10.0);
  EXPECT_DOUBLE_EQ(ctl.PendingPositioning(0).Items[0].Feed, 10.0);
  EXPECT_EQ(ctl.GetMoveDirection(0), 1);
  double top = 0.0;
  while (ctl.GetGroupMode(0) != 0 || ctl.HasPendingMove(0)) {
    Cycle();
    top = std::max(top, ctl.GetAxisRecordDouble4(0));
  }
  EXPECT_EQ(ctl.GetCommandPosition(0), 10.0);
  EXPECT_LE(top, 10.0 + 1e-9);
  EXPECT_GT(top, 5.0);
  ctl.MoveAxis(0, 50.0, 1000, 1000, 10.0);  // to its last target: nothing
  EXPECT_EQ(ctl.HasPendingMove(0), 0);
  EXPECT_EQ(ctl.IsGroupBusy(0), 0);
}

TEST_F(DirectGroupTest, StopDropsAPendingDefinition) {
  ctl.MoveAxis(0, 50.0, 0, 0, 10.0);
  ASSERT_EQ(ctl.HasPendingMove(0), 1);
  ctl.RequestGroupStop(0);
  EXPECT_EQ(ctl.HasPendingMove(0), 0);
  EXPECT_EQ(ctl.IsGroupBusy(0), 0);
  Cycle(5);
  EXPECT_EQ(ctl.GetCommandPosition(0), 0.0);
}

TEST_F(DirectGroupTest, StopOfARunningMoveDecelerates) {
  ctl.MoveAxis(0, 50.0, 200, 200, 100.0);
  Cycle(100);
  ctl.RequestGroupStop(0);
  RunToIdle();
  const double x = ctl.GetCommandPosition(0);
  EXPECT_GT(x, 15.0);
  EXPECT_LT(x, 30.0);
  ctl.StopAxis(0);
  EXPECT_EQ(ctl.GetLastTarget(0), x);
}

// From (10, 0) to (0, 10) about the origin.
TEST_F(DirectGroupTest, ArcAnglesAndPath) {
  ctl.SetPosition(0, 10.0);
  ctl.MoveArc(0, 1, 5.0, 0, 0.0, 10.0, 0.0, 0.0, -1, -1, 0.0);
  const ArcGroup& a = ctl.PendingArc(0);
  EXPECT_DOUBLE_EQ(a.Angle0, 0.0);
  EXPECT_DOUBLE_EQ(a.Angle1, std::atan2(10.0, 0.0));
  EXPECT_DOUBLE_EQ(a.Omega, 0.5);
  for (int32_t i = 0; i < 10000 && (ctl.GetGroupMode(0) || ctl.HasPendingMove(0)); ++i) {
    Cycle();
    ASSERT_NEAR(std::hypot(ctl.GetCommandPosition(0), ctl.GetCommandPosition(1)), 10.0, 1e-9);
  }
  EXPECT_EQ(ctl.GetCommandPosition(0), 0.0);
  EXPECT_EQ(ctl.GetCommandPosition(1), 10.0);
  ctl.SetPosition(0, 10.0);
  ctl.SetPosition(1, 0.0);
  ctl.MoveArc(0, 1, 5.0, 0, 0.0, 10.0, 0.0, 0.0, 1, -1, 0.0);
  EXPECT_DOUBLE_EQ(ctl.PendingArc(0).Angle1, std::atan2(10.0, 0.0) - 2.0 * kPi);
  EXPECT_LT(ctl.PendingArc(0).Omega, 0.0);
}

// Two threads request moves of one group while the cycle runs: every request is taken over in
// turn and no definition mixes two requests.
TEST_F(DirectGroupTest, RequestsOfTwoThreadsAreSerialised) {
  g_CNC.StartMachineCycle();
  std::atomic<bool> done{false};
  std::thread cycle([&] {
    while (!done.load()) Cycle();
  });
  auto requester = [&](double sign) {
    for (int32_t k = 1; k <= 50; ++k) ctl.MoveAxes2(0, 1, 1000.0, 0, sign * k, sign * 2.0 * k);
  };
  std::thread a(requester, 1.0), b(requester, -1.0);
  a.join();
  b.join();
  // The take-over of a pending move and the start of its group mode are two steps of the
  // cycle: wait for the group to stand at the last target as well.
  while (ctl.GetGroupMode(0) != 0 || ctl.HasPendingMove(0) ||
         std::fabs(ctl.GetCommandPosition(0) - ctl.GetLastTarget(0)) > 1e-9 ||
         std::fabs(ctl.GetCommandPosition(1) - ctl.GetLastTarget(1)) > 1e-9)
    std::this_thread::yield();
  done = true;
  cycle.join();
  g_CNC.StopMachineCycle();
  EXPECT_EQ(ctl.GetLastTarget(1), 2.0 * ctl.GetLastTarget(0));
  EXPECT_NEAR(ctl.GetCommandPosition(0), ctl.GetLastTarget(0), 1e-9);
  EXPECT_NEAR(ctl.GetCommandPosition(1), ctl.GetLastTarget(1), 1e-9);
  EXPECT_EQ(std::fabs(ctl.GetLastTarget(0)), 50.0);
}

}  // namespace
}  // namespace axes_test
