// Corner speeds against the axes' set-point smoothing: a step of an axis's speed at a corner,
// spread over the axis's smoothing time, stays within the axis's acceleration. The paths run
// through the block preparation and pipeline and then through one set-point smoother per axis,
// set up as a channel sets it up, and the smoothed set-points are what the drives receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "motion/planner/MotionMath.h"
#include "motion/planner/MotionPlanner.h"
#include "tests/motion/AxisSmoother.h"
#include "tests/motion/MotionHarness.h"

using namespace motion_test;
using MotionMath::TruncBits;

namespace {

constexpr double kDeg = M_PI / 180.0;
// The smoothed acceleration may exceed the axis's limit by this much: the positions lie on a
// 2^-14 mm grid, and the path-speed filter passes a corner a little above its junction speed.
constexpr double kMargin = 1.05;

struct Machine {
  const char* name;
  double tickRate;      // ticks per second
  double acceleration;  // mm/s^2, every axis
  int32_t steps;        // smoothing steps of one tick each
};

MotionConfig MachineConfig(const Machine& m, bool smoothingKnown = true) {
  MotionConfig c = DefaultConfig();
  c.TickRate = m.tickRate;
  for (AxisDynamics& a : c.Axes) {
    a.WorkAcceleration = a.RapidAcceleration = m.acceleration;
    a.SmoothingTime = smoothingKnown ? m.steps / m.tickRate : 0.0;
  }
  return c;
}

// The largest acceleration of an axis after smoothing, as a share of the axis's limit.
double SmoothedAccelerationToLimit(const Machine& m, const std::vector<MoveEntry>& moves,
                                   bool smoothingKnown = true) {
  MotionHarness h(MachineConfig(m, smoothingKnown));
  for (const MoveEntry& e : moves) h.Add(e);
  const double tick = 1.0 / m.tickRate;
  std::vector<AxisSmoother> axes(2, AxisSmoother(m.steps, tick));
  auto push = [&] {
    for (int a = 0; a < 2; ++a) axes[a].Push(h.out.OutPosition[a]);
  };
  EXPECT_TRUE(h.Run(2'000'000, push)) << m.name;
  EXPECT_EQ(h.out.OutPosition[0], moves.back().Target[0]) << m.name;
  for (int i = 0; i < 8 * m.steps; ++i) push();
  return std::max(axes[0].Peak(), axes[1].Peak()) / m.acceleration;
}

// Chords of the given length turning by the given angle, eight one way, then eight the other.
std::vector<MoveEntry> Polyline(int moves, double chord, double degrees, double feed) {
  std::vector<MoveEntry> v;
  double x = 0.0, y = 0.0, heading = 0.0;
  for (int i = 1; i <= moves; ++i) {
    heading += ((i / 8) % 2 == 0 ? 1.0 : -1.0) * degrees * kDeg;
    x += chord * std::cos(heading);
    y += chord * std::sin(heading);
    v.push_back(Line(x, y, 0.0, feed, static_cast<uint32_t>(i)));
  }
  return v;
}

// Arcs of the given radius and sweep meeting at kinks; six turn one way, then six the other.
std::vector<MoveEntry> ArcChain(int moves, double radius, double sweepDegrees, double kinkDegrees,
                                double feed) {
  std::vector<MoveEntry> v;
  double x = 0.0, y = 0.0, heading = 0.0;
  for (int i = 1; i <= moves; ++i) {
    bool ccw = (i / 6) % 2 == 0;
    double turn = ccw ? 1.0 : -1.0;
    heading += (i % 2 == 0 ? 1.0 : -1.0) * turn * kinkDegrees * kDeg;
    double cx = x - turn * radius * std::sin(heading), cy = y + turn * radius * std::cos(heading);
    heading += turn * sweepDegrees * kDeg;
    x = cx + turn * radius * std::sin(heading);
    y = cy - turn * radius * std::cos(heading);
    v.push_back(Arc(x, y, cx, cy, ccw, feed, static_cast<uint32_t>(i)));
  }
  return v;
}

const Machine kFastTickNoSmoothing{"1 ms tick, 2500 mm/s^2, smoothing of one tick", 1000.0,
                                   2500.0, 1};
const Machine kFastTick{"1 ms tick, 2500 mm/s^2, smoothing of 5 ticks", 1000.0, 2500.0, 5};
const Machine kMill{"4 ms tick, 1000 mm/s^2, smoothing of 3 ticks", 250.0, 1000.0, 3};

// With the junction rules alone (the smoothing time not known) every case but the dense
// polyline on the mill exceeds its axes' acceleration, up to 3.7 times.
TEST(CornerSpeeds, SmoothedAxisAccelerationsStayWithinTheLimits) {
  struct Case {
    std::string path;
    Machine machine;
    std::vector<MoveEntry> moves;
  };
  const std::vector<Case> cases = {
      {"dense polyline, 1 mm chords, 10 degree bends", kFastTickNoSmoothing,
       Polyline(150, 1.0, 10.0, 9000.0)},
      {"dense polyline, 1 mm chords, 10 degree bends", kMill, Polyline(150, 1.0, 10.0, 9000.0)},
      {"polyline, 5 mm chords, 12 degree bends", kFastTickNoSmoothing,
       Polyline(60, 5.0, 12.0, 9000.0)},
      {"arcs of 1 mm turning 60 degrees, 10 degree kinks", kFastTick,
       ArcChain(120, 1.0, 60.0, 10.0, 9000.0)},
      {"arcs of 5 mm turning 20 degrees, 12 degree kinks", kMill,
       ArcChain(120, 5.0, 20.0, 12.0, 9000.0)},
  };
  for (const Case& c : cases) {
    double ratio = SmoothedAccelerationToLimit(c.machine, c.moves);
    EXPECT_LE(ratio, kMargin) << c.path << ", " << c.machine.name;
  }
}

// The rule itself: across an isolated corner of two long lines, the axis that changes its
// direction most changes its speed by at most its acceleration times the smoothing time.
TEST(CornerSpeeds, CornerSpeedSpreadsTheStepOverTheSmoothingTime) {
  struct Case {
    double degrees;
    int32_t steps;
  };
  const Case cases[] = {{6.0, 1}, {10.0, 3}, {14.0, 5}};
  for (const Case& c : cases) {
    MotionConfig config = MachineConfig({"", 1000.0, 2500.0, c.steps});
    MotionHarness h(config);
    h.Add(Line(20, 0, 0, 9000, 1));
    h.Add(Line(20 + 20 * std::cos(c.degrees * kDeg), 20 * std::sin(c.degrees * kDeg), 0, 9000, 2));
    ASSERT_EQ(h.FeedAll(), 2);
    const PreparedBlock b = h.Blocks(1)[0];
    const PreparedBlock next = h.Blocks(2)[1];
    double du = 0.0;
    for (int a = 0; a < 2; ++a) du = std::max(du, std::fabs(next.Direction[a] - b.Direction[a]));
    const double accelPerTick = 2500.0 / 1e6;
    EXPECT_EQ(b.LimitReason, 6) << c.degrees;
    EXPECT_LE(b.EndSpeed * du, accelPerTick * c.steps) << c.degrees;
    EXPECT_GE(b.EndSpeed * du, accelPerTick * c.steps * 0.999) << c.degrees;
  }
  // Without a known smoothing time the corner keeps the speed of the junction rules.
  MotionHarness h(MachineConfig({"", 1000.0, 2500.0, 1}, false));
  h.Add(Line(20, 0, 0, 9000, 1));
  h.Add(Line(20 + 20 * std::cos(10 * kDeg), 20 * std::sin(10 * kDeg), 0, 9000, 2));
  ASSERT_EQ(h.FeedAll(), 2);
  EXPECT_NE(h.Blocks(1)[0].LimitReason, 6);
}

// Next to an arc the window around the corner also holds the arc's turning: half the window on
// the arc's side turns the axis's speed by v^2 / r * Ts / 2 on top of the step at the kink.
TEST(CornerSpeeds, ArcBesideTheCornerCountsItsTurningInTheWindow) {
  const double r = 2.0, kink = 10.0 * kDeg, ts = 5.0, accel = 2500.0 / 1e6;
  MotionConfig config = MachineConfig({"", 1000.0, 2500.0, 5});
  config.Axes[0].MaxSpeed = config.Axes[1].MaxSpeed = 1e6;
  MotionHarness h(config);
  // A quarter circle about (0, r) from (0, 0) to (r, r), leaving upwards; then a line turned
  // by the kink towards -X.
  h.Add(Arc(r, r, 0, r, true, 60000, 1));
  h.Add(Line(r - 100 * std::sin(kink), r + 100 * std::cos(kink), 0, 60000, 2));
  ASSERT_EQ(h.FeedAll(), 2);
  const PreparedBlock arc = h.Blocks(1)[0];
  // X changes its speed most: v * sin(kink) + v^2 * ts / (2 r) = accel * ts.
  const double d = std::sin(kink), kappa = 1.0 / (2.0 * r);
  const double expected = 2.0 * accel * ts / (d + std::sqrt(d * d + 4.0 * kappa * accel * ts * ts));
  EXPECT_EQ(arc.LimitReason, 6);
  EXPECT_NEAR(arc.EndSpeed, expected, 1e-5 * expected);
  // The same kink between two lines allows the step alone.
  MotionHarness lines(config);
  lines.Add(Line(0, r, 0, 60000, 1));
  lines.Add(Line(-100 * std::sin(kink), r + 100 * std::cos(kink), 0, 60000, 2));
  ASSERT_EQ(lines.FeedAll(), 2);
  EXPECT_NEAR(lines.Blocks(1)[0].EndSpeed, accel * ts / d, 1e-5 * accel * ts / d);
}

TEST(CornerSpeeds, PlannerHandsTheSmoothingTimeToThePreparation) {
  MotionPlanner planner;
  PlannerTickInput input;
  planner.SetAxisSmoothingTime(0, 0.012);
  planner.SetAxisSmoothingTime(1, -1.0);  // not known
  ASSERT_EQ(planner.Start(0.004, &input, 3, 0.0, 0.0, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(planner.Preparation().Config.Axes[0].SmoothingTime, 0.012);
  EXPECT_EQ(planner.Preparation().Config.Axes[1].SmoothingTime, 0.0);
  EXPECT_EQ(planner.Preparation().Config.Axes[2].SmoothingTime, 0.0);
}

}  // namespace
