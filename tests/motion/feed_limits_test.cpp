// Junction speeds, short segments, arc checks and software limits of prepared blocks.
#include <gtest/gtest.h>

#include <cmath>

#include "motion/planner/MotionMath.h"
#include "tests/motion/MotionHarness.h"

using namespace motion_test;
using MotionMath::TruncBits;

namespace {

constexpr double kRadPerDeg = M_PI / 180.0;

// Two 10 mm lines meeting at the given change of direction, in the XY plane.
PreparedBlock CornerBlock(MotionHarness& h, double degrees, double l1 = 10.0, double l2 = 10.0) {
  h.Add(Line(l1, 0, 0, 6000, 1));
  h.Add(Line(l1 + l2 * std::cos(degrees * kRadPerDeg), l2 * std::sin(degrees * kRadPerDeg), 0, 6000, 2));
  EXPECT_EQ(h.FeedAll(), 2);
  return h.Blocks(1)[0];
}

TEST(FeedLimits, CornerRulesByAngle) {
  MotionHarness ref(DefaultConfig());
  const FeedLimits& d = ref.prep.Dynamics();
  struct Case {
    double degrees;
    int32_t reason;
    double endSpeed;  // mm per tick; 0: only the reason is checked
  };
  const Case cases[] = {
      {0.0, 3, TruncBits(0.1, 24)},                  // collinear: the next block's feed
      {14.0, 4, 0.0},                                // below 15 degrees: no angle rule
      {16.0, 5, d.K3 / std::sin(8.0 * kRadPerDeg)},        // 15..20 degrees: K3
      {25.0, 5, d.K4 / std::sin(12.5 * kRadPerDeg)},       // beyond 20 degrees: K4
      {90.0, 5, d.K4 / std::sin(45.0 * kRadPerDeg)},
  };
  for (const Case& c : cases) {
    MotionHarness h(DefaultConfig());
    PreparedBlock b = CornerBlock(h, c.degrees);
    EXPECT_EQ(b.LimitReason, c.reason) << c.degrees << "\n" << h.Dump(4);
    if (c.endSpeed) {
      EXPECT_NEAR(b.EndSpeed, c.endSpeed, 1e-6) << c.degrees;
    }
  }
}

TEST(FeedLimits, ShortSegmentRuleOnlyForShortBlocksWithASmallBend) {
  MotionHarness shortBlocks(DefaultConfig());
  EXPECT_EQ(CornerBlock(shortBlocks, 5.0, 3.0, 2.0).LimitReason, 2);
  MotionHarness longBlocks(DefaultConfig());
  int32_t reason = CornerBlock(longBlocks, 5.0, 5.0, 5.0).LimitReason;
  EXPECT_TRUE(reason == 3 || reason == 4) << reason;
}

TEST(FeedLimits, FeedIsLimitedToTheAxisSpeedsAlongTheDirection) {
  MotionConfig c = DefaultConfig();
  c.Axes[1].MaxSpeed = 3000.0;
  MotionHarness h(c);
  h.Add(Line(10, 10, 0, 20000, 1));
  h.Add(Line(20, 10, 0, 20000, 2));
  ASSERT_EQ(h.FeedAll(), 2);
  PreparedBlock b = h.Blocks(1)[0];
  // Y may run at 50 mm/s, so the diagonal path at 50 * sqrt(2).
  EXPECT_NEAR(b.Feed * 60000.0, 3000.0 * std::sqrt(2.0), 0.01);
  EXPECT_NEAR(b.SpeedCap, b.Feed, 1e-6);
}

PreparationStart Limited(int axis, bool positive, double value) {
  PreparationStart s;
  if (positive) s.PosEnabled[axis] = 1, s.Pos[axis] = value;
  else s.NegEnabled[axis] = 1, s.Neg[axis] = value;
  return s;
}

// A move onto an enabled limit stays inside the travel; one past it is an error.
TEST(FeedLimits, EndPointPastAnEnabledLimitIsAnError) {
  struct Case {
    int axis;
    bool positive;
    double limit;
    int32_t kind;
  };
  const Case cases[] = {
      {0, true, 9.999, 1}, {0, true, 10.0, 0}, {1, false, -4.999, 1}, {1, false, -5.0, 0},
  };
  for (const Case& c : cases) {
    PreparationStart s = Limited(c.axis, c.positive, c.limit);
    MotionHarness h(DefaultConfig(), nullptr, &s);
    h.Add(Line(10, -5, 0, 3000, 1));
    h.FeedAll();
    const PreparationStatus& st = h.prep.Status();
    EXPECT_EQ(st.ErrorKind, c.kind) << c.axis << " " << c.limit;
    if (c.kind) {
      EXPECT_EQ(st.State, 4);
      EXPECT_EQ(st.ErrorDirection, c.positive ? 1 : -1);
      EXPECT_EQ(st.ErrorAxis, c.axis);
    }
  }
}

TEST(FeedLimits, ArcRadiiMayDifferByATenthButNotMore) {
  const struct {
    double endRadius;
    int32_t kind;
  } cases[] = {{5.1, 0}, {5.11, 2}};
  for (const auto& c : cases) {
    double start[kMotionAxes] = {5.0, 0.0};
    MotionHarness h(DefaultConfig(), start);
    h.Add(Arc(0.0, c.endRadius, 0.0, 0.0, true, 3000, 1));
    h.FeedAll();
    EXPECT_EQ(h.prep.Status().ErrorKind, c.kind) << c.endRadius;
    EXPECT_EQ(h.prep.Status().State, c.kind ? 4 : 2);
  }
}

// An arc of radius 10 about the origin from 350 to 10 degrees, either way round.
TEST(FeedLimits, ArcExtremePointsInsideTheSweepMeetTheLimits) {
  struct Case {
    bool ccw;
    int axis;
    bool positive;
    int32_t kind;
  };
  const Case cases[] = {
      {true, 0, true, 1},    // counterclockwise passes 0 degrees: X reaches +10
      {true, 1, true, 0},    // ... and none of the others
      {true, 0, false, 0},
      {false, 0, true, 0},   // clockwise sweeps the long way: 90, 180 and 270 degrees
      {false, 1, true, 1},
      {false, 0, false, 1},
      {false, 1, false, 1},
  };
  double a0 = 350.0 * kRadPerDeg, a1 = 10.0 * kRadPerDeg;
  for (const Case& c : cases) {
    PreparationStart s = Limited(c.axis, c.positive, c.positive ? 9.99 : -9.99);
    for (int k = 0; k < 2; ++k) s.Start[k] = 10.0 * (k == 0 ? std::cos(a0) : std::sin(a0));
    MotionHarness h(DefaultConfig(), nullptr, &s);
    h.Add(Arc(10.0 * std::cos(a1), 10.0 * std::sin(a1), 0, 0, c.ccw, 3000, 1));
    h.FeedAll();
    const PreparationStatus& st = h.prep.Status();
    EXPECT_EQ(st.ErrorKind, c.kind) << c.ccw << " axis " << c.axis << " pos " << c.positive;
    if (c.kind) {
      EXPECT_EQ(st.ErrorAxis, c.axis);
      EXPECT_EQ(st.ErrorDirection, c.positive ? 1 : -1);
    }
  }
}

TEST(FeedLimits, ArcSpeedIsCappedByTheCentripetalLimit) {
  double start[kMotionAxes] = {2.0, 0.0};
  MotionHarness h(DefaultConfig(), start);
  h.Add(Arc(-2.0, 0.0, 0.0, 0.0, true, 9000, 1));
  h.Add(Line(-2.0, -5.0, 0, 9000, 2));
  ASSERT_EQ(h.FeedAll(), 2);
  PreparedBlock arc = h.Blocks(1)[0];
  // sqrt(0.75 * a * r) with a = 2500 mm/s^2 per tick^2 and r = 2 mm.
  double v = std::sqrt(0.75 * 0.0025 * 2.0);
  EXPECT_NEAR(arc.Feed, v, 1e-6);
  EXPECT_NEAR(arc.SpeedCap, v, 1e-6);
  EXPECT_NEAR(arc.Length, 2.0 * M_PI, 1e-3);
}

}  // namespace
