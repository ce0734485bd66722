// The block pipeline driven through the offline harness: positions, speeds and commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "motion/planner/MotionMath.h"
#include "tests/motion/MotionHarness.h"

using namespace motion_test;

namespace {

constexpr double kTicksPerMinute = 60000.0;
// Positions lie on a 2^-14 mm grid per axis: a distance between two of them may read this much
// longer than the path travelled.
constexpr double kGrid3 = 1.7320508075688772 * 6.103515625e-5;

double Distance3(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

double Limit(const PreparedBlock& b, double override) {
  return std::min(b.Feed * override, b.SpeedCap);
}

// Runs the harness and checks on every tick that the commanded path speed stays within the
// feed times the override (or the speed cap) of the blocks planned in that tick, and that the
// output path is never faster than the fastest feed of the program (less the position grid).
void RunWithinFeed(MotionHarness& h, double override, double fastest) {
  h.cmd.FeedOverride = h.cmd.RapidOverride = override;
  double prev[kMotionAxes];
  std::copy(h.out.OutPosition, h.out.OutPosition + kMotionAxes, prev);
  for (long i = 0; i < 400000 && h.pipe.GetState() != BlockPipeline::kFinished; ++i) {
    double before = Limit(h.pipe.GetRing().PlanBlock(), override);
    h.Tick();
    double after = Limit(h.pipe.GetRing().PlanBlock(), override);
    ASSERT_LE(h.out.CommandedFeed / kTicksPerMinute, std::max(before, after) + 1e-9) << i;
    ASSERT_LE(Distance3(h.out.OutPosition, prev), fastest / kTicksPerMinute + kGrid3) << i;
    std::copy(h.out.OutPosition, h.out.OutPosition + kMotionAxes, prev);
  }
  ASSERT_EQ(h.pipe.GetState(), BlockPipeline::kFinished);
}

TEST(BlockPipeline, PolylineAndArcsEndExactlyAtTheLastBlockEndWithinTheFeed) {
  MotionHarness h(DefaultConfig());
  h.Add(Line(10, 0, 0, 3000, 1));
  h.Add(Line(10, 10, 0, 4000, 2));
  h.Add(Arc(0, 20, 0, 10, true, 3000, 3));
  h.Add(Arc(-10, 10, -10, 20, false, 2500, 4));
  h.Add(Line(-5.5, 20.25, 1.125, 6000, 5));
  h.Add(Rapid(3.3, 7.7, 0.1, 9000, 6));
  RunWithinFeed(h, 1.0, 9000.0);
  EXPECT_EQ(h.out.OutPosition[0], 3.3);
  EXPECT_EQ(h.out.OutPosition[1], 7.7);
  EXPECT_EQ(h.out.OutPosition[2], 0.1);
  EXPECT_EQ(h.out.SetPosition[0], 3.3);
}

TEST(BlockPipeline, OverrideScalesTheFeedUpToTheSpeedCap) {
  struct Case {
    double override, peak;  // mm/min
  };
  const Case cases[] = {{0.5, 3000.0}, {1.5, 9000.0}};
  for (const Case& c : cases) {
    MotionHarness h(DefaultConfig());
    h.Add(Line(100, 0, 0, 6000, 1));
    double peak = 0.0;
    h.cmd.FeedOverride = c.override;
    ASSERT_TRUE(h.Run(100000, [&] { peak = std::max(peak, h.out.CommandedFeed); }));
    EXPECT_NEAR(peak, c.peak, 1.0) << c.override;
    EXPECT_EQ(h.out.OutPosition[0], 100.0);
  }
  MotionHarness h(DefaultConfig());
  h.Add(Line(30, 0, 0, 6000, 1));
  h.Add(Line(30, 30, 0, 8000, 2));
  RunWithinFeed(h, 1.5, 9000.0);
}

TEST(BlockPipeline, DumpShowsEndSpeedsAndLimitReasonsOfTheCorners) {
  MotionHarness h(DefaultConfig());
  const double d16 = 16 * M_PI / 180, d41 = 41 * M_PI / 180;
  double x = 20 + 10 * std::cos(d16), y = 10 * std::sin(d16);
  h.Add(Line(10, 0, 0, 3000, 1));
  h.Add(Line(20, 0, 0, 3000, 2));                                   // collinear
  h.Add(Line(x, y, 0, 3000, 3));                                    // 16 degrees
  h.Add(Line(x + 10 * std::cos(d41), y + 10 * std::sin(d41), 0, 3000, 4));  // 25 more
  ASSERT_TRUE(h.Run(100000));
  const FeedLimits& d = h.prep.Dynamics();
  std::vector<PreparedBlock> b = h.Blocks(4);
  std::string dump = h.Dump(6);
  EXPECT_EQ(b[0].LimitReason, 3) << dump;
  EXPECT_EQ(b[1].LimitReason, 5) << dump;
  EXPECT_NEAR(b[1].EndSpeed, d.K3 / std::sin(8 * M_PI / 180), 1e-6) << dump;
  EXPECT_EQ(b[2].LimitReason, 5) << dump;
  EXPECT_NEAR(b[2].EndSpeed, d.K4 / std::sin(12.5 * M_PI / 180), 1e-6) << dump;
  EXPECT_EQ(b[3].EndSpeed, 0.0) << dump;
  EXPECT_NE(dump.find("3 ref 3 len 10.0000 feed 3000.0 end"), std::string::npos) << dump;
}

// Twenty 5 mm blocks along X.
void AddStraightRun(MotionHarness& h) {
  for (int i = 1; i <= 20; ++i) h.Add(Line(5.0 * i, 0, 0, 3000, i));
}

void TickUntil(MotionHarness& h, const std::function<bool()>& done, long limit = 50000) {
  for (long i = 0; i < limit && !done(); ++i) h.Tick();
  ASSERT_TRUE(done());
}

void Command(MotionHarness& h, int32_t command) {
  h.cmd.Command = command;
  h.Tick();
  h.cmd.Command = 0;
}

bool Standing(const MotionHarness& h) {
  for (int a = 0; a < 3; ++a)
    if (h.pipe.IsAxisMoving(a)) return false;
  return true;
}

TEST(BlockPipeline, HoldStopsExactlyAtABlockEndAndReleaseNeedsTheAcknowledge) {
  MotionHarness h(DefaultConfig());
  AddStraightRun(h);
  TickUntil(h, [&] { return h.out.OutPosition[0] > 12.0; });
  Command(h, 1);
  bool acked = false;
  TickUntil(h, [&] {
    acked = acked || h.out.HoldAck;
    return acked && Standing(h);
  });
  double held = h.out.OutPosition[0];
  EXPECT_GT(held, 12.0);
  EXPECT_EQ(std::fmod(held, 5.0), 0.0) << held;
  EXPECT_EQ(h.out.NotHeld, 0);
  Command(h, 2);
  for (int i = 0; i < 500; ++i) h.Tick();
  EXPECT_EQ(h.out.OutPosition[0], held);
  EXPECT_EQ(h.out.NotHeld, 1);
  Command(h, 3);
  ASSERT_TRUE(h.Run(100000));
  EXPECT_EQ(h.out.OutPosition[0], 100.0);
}

TEST(BlockPipeline, StopEndsTheRunWhereThePathHasBraked) {
  MotionHarness h(DefaultConfig());
  AddStraightRun(h);
  TickUntil(h, [&] { return h.out.OutPosition[0] > 12.0; });
  h.cmd.Command = 4;
  ASSERT_TRUE(h.Run(20000));
  EXPECT_TRUE(Standing(h));
  EXPECT_LT(h.out.OutPosition[0], 20.0);
  EXPECT_FALSE(h.pipe.IsRunActive());
  h.prep.HandOverCount = 0;
  EXPECT_EQ(h.prep.Process().State, 3);
}

TEST(BlockPipeline, LimitSwitchEndsTheRunWithTheLimitError) {
  MotionHarness h(DefaultConfig());
  AddStraightRun(h);
  TickUntil(h, [&] { return h.out.OutPosition[0] > 7.0; });
  h.cmd.NegativeLimitSwitch[1] = 1;
  int errors = 0;
  ASSERT_TRUE(h.Run(20000, [&] { errors += h.out.LimitError; }));
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(h.out.LimitDirection, -1);
  EXPECT_EQ(h.out.LimitAxis, 1);
  EXPECT_LT(h.out.OutPosition[0], 15.0);
}

// Override 0 brings the path to a standstill inside the run; raising it again goes on.
TEST(BlockPipeline, OverrideZeroHoldsThePathWithoutEndingTheRun) {
  MotionHarness h(DefaultConfig());
  AddStraightRun(h);
  TickUntil(h, [&] { return h.out.OutPosition[0] > 12.0; });
  h.cmd.FeedOverride = 0.0;
  for (int i = 0; i < 2000; ++i) {
    h.Tick();
    ASSERT_EQ(h.pipe.GetState(), BlockPipeline::kRunning) << i;
  }
  EXPECT_TRUE(Standing(h));
  EXPECT_LT(h.out.FilteredFeed, 1e-6);  // nudged by half a unit of the 7th decimal
  double stood = h.out.OutPosition[0];
  EXPECT_LT(stood, 20.0);
  h.Tick();
  EXPECT_EQ(h.out.OutPosition[0], stood);
  h.cmd.FeedOverride = 1.0;
  ASSERT_TRUE(h.Run(100000));
  EXPECT_EQ(h.out.OutPosition[0], 100.0);
}

TEST(BlockPipeline, ProgramShorterThanTheFilterEndsExactly) {
  MotionHarness h(DefaultConfig());
  h.Add(Line(0.01, 0.002, 0, 3000, 1));
  h.Add(Line(0.011, 0.0021, -0.003, 3000, 2));
  ASSERT_TRUE(h.Run(20000));
  EXPECT_EQ(h.out.OutPosition[0], 0.011);
  EXPECT_EQ(h.out.OutPosition[1], 0.0021);
  EXPECT_EQ(h.out.OutPosition[2], -0.003);
}

// 3000 blocks release the interpolation; when no more arrive the pipeline stops at the end
// of the last one queued and goes on only once blocks are released again.
TEST(BlockPipeline, StarvedPipelineStopsAtTheLastQueuedBlockAndResumes) {
  MotionHarness h(DefaultConfig());
  for (int i = 1; i <= 3001; ++i) h.Add(Line(0.1 * i, 0, 0, 6000, i));
  while (h.next < h.moves.size()) h.Feed();
  ASSERT_TRUE(h.pipe.GetRing().TestFlag(kRingReleased));
  double prev = 0.0, fastest = 0.0;
  for (long i = 0; i < 20000 && h.pipe.GetState() != BlockPipeline::kStarved; ++i) {
    h.pipe.Step(h.cmd, h.out);
  }
  ASSERT_EQ(h.pipe.GetState(), BlockPipeline::kStarved);
  for (int i = 0; i < 1000; ++i) h.pipe.Step(h.cmd, h.out);
  EXPECT_TRUE(Standing(h));
  // At the end of the 3000th block, less what the truncated path speeds have not yet handed on.
  EXPECT_LE(h.out.OutPosition[0], 300.0);
  EXPECT_NEAR(h.out.OutPosition[0], 300.0, 1e-3);
  prev = h.out.OutPosition[0];
  for (int i = 3002; i <= 3100; ++i) h.Add(Line(0.1 * i, 0, 0, 6000, i));
  ASSERT_TRUE(h.Run(100000, [&] {
    fastest = std::max(fastest, h.out.OutPosition[0] - prev);
    prev = h.out.OutPosition[0];
  }));
  EXPECT_EQ(h.out.OutPosition[0], 310.0);
  EXPECT_LE(fastest, 0.1 + kGrid3);
}

// The preparation waits for room at 4000 blocks; the output cursor frees it in bursts of 200.
TEST(BlockPipeline, RoomIsFreedWhenTheOutputHasTakenTwoHundredBlocks) {
  MotionHarness h(DefaultConfig());
  for (int i = 1; i <= 4300; ++i) h.Add(Line(0.1 * i, 0, 0, 9000, i));
  BlockRing& r = h.pipe.GetRing();
  int32_t taken = 0, freed = 0;
  for (long i = 0; i < 100000 && h.pipe.GetState() != BlockPipeline::kFinished; ++i) {
    h.Feed();
    bool wanted = r.TestFlag(kRingRoomWanted) && !r.TestFlag(kRingRoomFreed);
    int32_t before = r.GetOutCount();
    h.pipe.Step(h.cmd, h.out);
    int32_t now = before - r.GetOutCount();
    if (!wanted) continue;
    taken += now;
    if (r.TestFlag(kRingRoomFreed)) {
      EXPECT_GE(taken, 200);
      EXPECT_LT(taken - now, 200);
      taken = 0;
      ++freed;
    }
  }
  EXPECT_GE(freed, 1);
  EXPECT_EQ(h.out.OutPosition[0], 430.0);
}

}  // namespace
