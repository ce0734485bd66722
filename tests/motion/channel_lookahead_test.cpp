// The queue-mode speed law and look-ahead played on the headless machine: corner speeds,
// collinear joints and arcs. Axes without a jerk limit, acceleration 1000, tolerance 0.02.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "motion/AxisSettings.h"
#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

class LookAheadTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    for (int32_t a = 0; a < 8; ++a) SetAxisParameter(a, 96, 0.0);
    g_CNC.SetParam(PAR_GENERAL, 0, 34, 50.0);  // look-ahead over 50 segments
    Start();
  }

  // Lowest path speed (mm/s) of the ticks before the current block number becomes `block`.
  double LowestSpeedBeforeBlock(uint32_t block) {
    double lowest = 1e9;
    for (int32_t i = 0; i < 5000 && axes().IsAxisMoving(0); ++i) {
      Tick();
      if (static_cast<uint32_t>(axes().GetCurrentBlockNumber(0)) == block) return lowest;
      if (i > 10) lowest = std::min(lowest, axes().GetPathSpeed(0) / 60.0);
    }
    return -1.0;
  }

  const Segment& Queued(int32_t i) { return *SegmentQueue_At(&channel().Queue(), i, 0.004); }
};

TEST_F(LookAheadTest, RightAngleCornerIsPassedAtTheJunctionSpeed) {
  ASSERT_EQ(axes().MoveAxis(0, 6000.0, 0.0, 0.0, 40.0, 1, 0), 1);
  ASSERT_EQ(axes().MoveAxis(1, 6000.0, 0.0, 0.0, 40.0, 2, 0), 1);
  // 2 x sqrt(1000 x 0.02 / sin 45)
  EXPECT_NEAR(channel().JunctionSpeed(Queued(0), Queued(1)), 10.637, 0.01);
  Tick();
  EXPECT_NEAR(Queued(0).EndSpeed, 10.637, 0.01);
  // The corner is passed near that speed: within one tick's speed step (1000 x 0.004), never
  // stopping.
  const double v = LowestSpeedBeforeBlock(2);
  EXPECT_GE(v, 10.637 - 4.0);
  EXPECT_LE(v, 10.637);
  RunToStandstill(1);
  EXPECT_NEAR(axes().GetAxisPosition(0), 40.0, 1e-6);
  EXPECT_NEAR(axes().GetAxisPosition(1), 40.0, 1e-6);
}

TEST_F(LookAheadTest, CollinearSegmentsDoNotSlowAtTheJoint) {
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 30.0, 1, 0), 1);
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 60.0, 2, 0), 1);
  EXPECT_EQ(channel().JunctionSpeed(Queued(0), Queued(1)), 0.0);  // no limit
  double lowest = 1e9;
  bool second = false;
  for (int32_t i = 0; i < 5000 && axes().IsAxisMoving(0); ++i) {
    Tick();
    const double x = channel().Queue().Current[0];
    if (x > 20.0 && x < 40.0) lowest = std::min(lowest, axes().GetPathSpeed(0) / 60.0);
    second |= axes().GetCurrentBlockNumber(0) == 2;
  }
  EXPECT_TRUE(second);
  EXPECT_NEAR(lowest, 50.0, 1e-6);
  RunToStandstill(0);
  EXPECT_NEAR(axes().GetAxisPosition(0), 60.0, 1e-6);
}

TEST_F(LookAheadTest, ArcOfRadiusTwoRunsAtMostAtItsCentripetalSpeed) {
  // Half circle from (0, 0) to (4, 0) about (2, 0).
  ASSERT_EQ(axes().MoveAxesN(0, 1, 6000.0, 0.0, 4.0, 0.0, 2.0, 0.0, 0, -1, 0.0, 1, 0), 1);
  double top = 0.0, farthest = 0.0;
  for (int32_t i = 0; i < 5000 && axes().IsAxisMoving(0); ++i) {
    Tick();
    top = std::max(top, axes().GetPathSpeed(0) / 60.0);
    const double dx = channel().Queue().Current[0] - 2.0, dy = channel().Queue().Current[1];
    farthest = std::max(farthest, std::fabs(std::sqrt(dx * dx + dy * dy) - 2.0));
  }
  EXPECT_LE(top, std::sqrt(1000.0 * 2.0 * 0.5) + 1e-6);
  EXPECT_GT(top, 30.0);
  EXPECT_LT(farthest, 1e-9);  // on the circle all the way
  RunToStandstill(0);
  EXPECT_NEAR(axes().GetAxisPosition(0), 4.0, 1e-6);
  EXPECT_NEAR(axes().GetAxisPosition(1), 0.0, 1e-6);
}

// Each axis's share of the path speed stays within its own maximum.
TEST_F(LookAheadTest, DiagonalMoveIsLimitedByEachAxisShare) {
  axes().SetAxisParam(0, axs::MAX_SPEED, 600.0);
  axes().SetAxisParam(1, axs::MAX_SPEED, 600.0);
  ASSERT_EQ(axes().MoveAxes2(0, 1, 1200.0, 0.0, 10.0, 10.0, 1, 0), 1);
  EXPECT_NEAR(Queued(0).Speed, 10.0 / std::sqrt(0.5), 1e-9);
}

TEST_F(LookAheadTest, LeadingGroupGivesTheSegmentLength) {
  ASSERT_EQ(channel().MoveAxis(3, 600.0, 0.0, 0.0, 4.0, 1, 0), 1);
  EXPECT_NEAR(Queued(0).Length, 4.0, 1e-12);
  ASSERT_EQ(channel().MoveLine(LineMove::Of({3, 6}, {7.0, 5.0}, 600.0, 0.0, 2, 0)), 1);
  EXPECT_NEAR(Queued(1).Length, 5.0, 1e-12);  // group 2 leads group 1
}

// A hold brakes the running segment to a stop and keeps it there.
TEST_F(LookAheadTest, HoldBrakesToAStandstill) {
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 100.0, 1, 0), 1);
  Ticks(50);
  SegmentQueue_SetHold(&channel().Queue());
  Ticks(100);
  const double x = channel().Queue().Current[0];
  EXPECT_EQ(axes().GetPathSpeed(0), 0.0);
  Ticks(20);
  EXPECT_EQ(channel().Queue().Current[0], x);
  EXPECT_LT(x, 100.0);
}

}  // namespace
}  // namespace axes_test
