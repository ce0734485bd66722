// Run-time estimation of the graphic channel: one report per block, agreeing with the pipeline.
#include <gtest/gtest.h>

#include "tests/motion/MotionHarness.h"

using namespace motion_test;

namespace {

std::vector<MoveEntry> Program() {
  std::vector<MoveEntry> moves;
  for (int i = 0; i < 40; ++i) moves.push_back(Line(2.0 * i + 1, (i % 2) * 1.5, 0, 3000 + 100 * i, i + 1));
  moves.push_back(Arc(89, 1.5, 84, 1.5, true, 2000, 50));
  for (int i = 1; i <= 30; ++i) moves.push_back(Line(89 - 0.5 * i, 1.5 + 0.01 * i * i, 0, 5000, 60 + i));
  moves.push_back(Rapid(0, 0, 5, 9000, 99));
  return moves;
}

TEST(Estimation, OneReportPerSourceLineWithATotalClosetoThePipelinesTicks) {
  std::vector<MoveEntry> moves = Program();
  EstimationHarness e(DefaultConfig());
  e.RunProgram(moves);
  EXPECT_TRUE(e.pipe.GetRing().TestFlag(kRingFinished));
  e.prep.HandOverCount = 0;
  EXPECT_EQ(e.prep.Process().State, 3);
  // Every move's block, then the two closing blocks.
  ASSERT_EQ(e.reports.size(), moves.size() + 2);
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(e.reports[i].SourceRef, moves[i].SourceRef);
    if (i) {
      EXPECT_GT(e.reports[i].Time, e.reports[i - 1].Time);
    }
  }
  MotionHarness h(DefaultConfig());
  for (const MoveEntry& m : moves) h.Add(m);
  ASSERT_TRUE(h.Run(1000000));
  // The estimate plays the path without the speed filter: within 3 % of the pipeline's ticks.
  double estimated = e.reports.back().Time * 1000.0;
  EXPECT_NEAR(estimated, h.pipe.GetTickCount(), 0.03 * h.pipe.GetTickCount());
}

TEST(Estimation, ReportsOfAProgramLongerThanTheRingAreAllWritten) {
  std::vector<MoveEntry> moves;
  for (int i = 1; i <= 4500; ++i) moves.push_back(Line(0.2 * i, 0, 0, 6000, i));
  EstimationHarness e(DefaultConfig());
  e.RunProgram(moves);
  EXPECT_TRUE(e.pipe.GetRing().TestFlag(kRingFinished));
  ASSERT_EQ(e.reports.size(), moves.size() + 2);
  EXPECT_EQ(e.reports[4499].SourceRef, 4500u);
  // 900 mm at 100 mm/s, plus the ramps.
  EXPECT_NEAR(e.reports.back().Time, 9.0, 0.2);
}

}  // namespace
