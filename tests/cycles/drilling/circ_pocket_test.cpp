// G188, the spiral circular pocket: checks, the spiral's turns, lead arcs, levels, the wall
// circle run twice, the tool change between the passes, the graphic outline.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/params/AxisParams.h"
#include "tests/cycles/CycleHarness.h"
#include "tests/TestPaths.h"

namespace {

class CircPocket : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    SetUpSpiralPocket(2.0);
  }
  // G188.<digits> centre (100, 50), radius R, Zs 50, Zi 0, Zf and dZ as given.
  static std::string Block(const std::string& digits, const std::string& heights,
                           const std::string& rough, const std::string& dx,
                           const std::string& finish, const std::string& tail) {
    return "G188." + digits + " X100 Y50 R20 Z50 Z0 " + heights + " F100 " + rough + " " + dx +
           " " + finish + " " + tail;
  }
  struct Arc {
    double end, centre;
    int kind;
  };
  std::vector<Arc> Arcs() const {
    std::vector<Arc> out;
    for (const PathRecord& p : records)
      if (p.motionKind >= 2) out.push_back({p.end[X], p.centre[X], p.motionKind});
    return out;
  }
};

// The refused blocks of tests/cycles/drilling/cases, each leaving the axes still; the progress
// value stays clear.
TEST_F(CircPocket, ChecksBeforeAnythingMoves) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g188_checks.cases", CaseRunner());
  EXPECT_EQ(ch->GetCycleScratchValue(), 0.0);
}

// The turns of one level, the last one to the wall and the lead-out to the centre (big tool).
TEST_F(CircPocket, SpiralTurnsOfOneLevel) {
  ASSERT_EQ(RunGraphic(Block("133111", "Z-4 Z4", "T1 D1 F200 S100", "X0", "T0 D0 F0 S0",
                             "X0.5 Z0")),
            0);
  std::vector<Arc> arcs = Arcs();
  // The outline's two half circles first.
  ASSERT_EQ(arcs.size(), 2u + 10u);
  const double ends[] = {96, 104, 92, 108, 88, 112, 85.5, 114.5, 85.5, 100};
  const double centres[] = {98, 100, 98, 100, 98, 100, 98.75, 100, 100, 92.75};
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(arcs[i + 2].end, ends[i], 1e-9) << i;
    EXPECT_NEAR(arcs[i + 2].centre, centres[i], 1e-9) << i;
    EXPECT_EQ(arcs[i + 2].kind, 3) << i;  // counter-clockwise (digit d = 1)
  }
}

// A smaller tool: the lead-out is a half circle of diameter (R - r - Xe) / 4.
TEST_F(CircPocket, LeadOutOfASmallTool) {
  ASSERT_EQ(RunGraphic(Block("133111", "Z-4 Z4", "T1 D2 F200 S100", "X3", "T0 D0 F0 S0",
                             "X0.5 Z0")),
            0);
  std::vector<Arc> arcs = Arcs();
  ASSERT_GE(arcs.size(), 2u);
  EXPECT_NEAR(arcs[arcs.size() - 2].end, 82.5, 1e-9);
  EXPECT_NEAR(arcs.back().end, 86.875, 1e-9);
  EXPECT_NEAR(arcs.back().centre, 84.6875, 1e-9);
}

// Ri = R: one wall circle per level, from the centre back to the centre, no lift or retract.
TEST_F(CircPocket, WholeBoreCutsOneWallCirclePerLevel) {
  ASSERT_EQ(RunGraphic(Block("133111", "Z-8 Z4", "T1 D1 F200 S100", "X0", "T0 D0 F0 S0",
                             "X0.5 Z0 R20")),
            0);
  std::vector<Arc> arcs = Arcs();
  EXPECT_EQ(arcs.size(), 2u + 2u * 4u);
  int lifts = 0;
  for (size_t i = 1; i < records.size(); ++i)
    if (records[i].motionKind == 0 && records[i].end[Z] > records[i - 1].end[Z] &&
        records[i].end[Z] < 50.0)
      ++lifts;
  EXPECT_EQ(lifts, 0);
}

// The reversed wall circle with a floor allowance deeper than a level: it runs once, on the
// last finishing level (the level loop used to have no end); the finishing tool is changed at
// the safety height.
TEST_F(CircPocket, SecondWallCircleRunsOnceOnTheLastLevel) {
  ASSERT_EQ(RunGraphic(Block("133112", "Z-10 Z1", "T1 D1 F200 S100", "X0", "T2 D2 F300 S0",
                             "X0.5 Z3")),
            0);
  int reversed = 0;
  for (const PathRecord& p : records)
    if (p.motionKind == 2 && p.moveValue == 300.0) ++reversed;
  EXPECT_EQ(reversed, 4);  // lead-in, two half circles, lead-out
  for (size_t i = 1; i < records.size(); ++i) {
    if (records[i].tool == 2 && records[i - 1].tool == 1) {
      EXPECT_GE(records[i - 1].end[Z], 50.0) << "tool changed inside the pocket";
    }
  }
  EXPECT_EQ(records.back().end[Z], 50.0);
}

TEST_F(CircPocket, GraphicOutlineIsFourRecords) {
  ASSERT_EQ(RunGraphic(Block("133111", "Z-4 Z4", "T1 D1 F200 S100", "X0", "T0 D0 F0 S0",
                             "X0.5 Z0")),
            0);
  ASSERT_GE(records.size(), 4u);
  EXPECT_EQ(records[0].end[X], 120.0);
  EXPECT_EQ(records[0].flags2 & 1, 1);
  EXPECT_EQ(records[1].end[X], 80.0);
  EXPECT_EQ(records[1].motionKind, 2);
  EXPECT_EQ(records[2].end[X], 120.0);
  EXPECT_EQ(records[2].centre[X], 100.0);
  EXPECT_EQ(records[3].flags2 & 1, 1);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
}

// On the machine: roughing at -4, then up and back to the safety height.
TEST_F(CircPocket, RunsOnTheMachine) {
  ASSERT_EQ(Run1(Block("133111", "Z-4 Z4", "T1 D1 F3000 S100", "X0", "T0 D0 F0 S0",
                       "X0.5 Z0")),
            0);
  EXPECT_EQ(ch->IsAbortRequested(), 0);
  // The arcs' ends in order (the motion layer may hand a half circle over in pieces).
  const double ends[] = {96, 104, 92, 108, 88, 112, 85.5, 114.5, 85.5, 100};
  size_t k = 0;
  for (const AxesMoveRequest& m : moves)
    if (m.kind == 2 && k < 10 && std::fabs(m.targets[0] - ends[k]) < 1e-9) ++k;
  EXPECT_EQ(k, 10u);
  EXPECT_EQ(TargetsOf(Z).back(), 50.0);
}

}  // namespace
