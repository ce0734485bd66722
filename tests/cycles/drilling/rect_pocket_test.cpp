// G187, the spiral rectangular pocket: checks, ring offsets and ring paths, levels, resume,
// the tool change between the passes, motion mode around the rings, the graphic outline.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/params/AxisParams.h"
#include "tests/cycles/CycleHarness.h"
#include "tests/TestPaths.h"

namespace {

class RectPocket : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    SetUpSpiralPocket(4.0);
  }
  // G187.1<kind>33<sense><entry>: centre (100, 50), 60 x 40, Zs 50, Zi 0, Zf -10, dZ 4.
  static std::string Block(const std::string& digits, const std::string& rough,
                           const std::string& finish, const std::string& tail,
                           const std::string& r = "R5") {
    return "G187." + digits + " X100 Y50 X60 Y40 " + r + " Z50 Z0 Z-10 Z4 F100 " + rough +
           " X0 " + finish + " " + tail;
  }
  // Plane positions of the records (x, y), in order.
  std::vector<std::pair<double, double>> Points() const {
    std::vector<std::pair<double, double>> out;
    for (const PathRecord& p : records) out.push_back({p.end[X], p.end[Y]});
    return out;
  }
  // True when `want` appears in order (not necessarily adjacent) within `got`.
  static bool InOrder(const std::vector<std::pair<double, double>>& got,
                      const std::vector<std::pair<double, double>>& want) {
    size_t k = 0;
    for (const auto& g : got)
      if (k < want.size() && std::fabs(g.first - want[k].first) < 1e-9 &&
          std::fabs(g.second - want[k].second) < 1e-9)
        ++k;
    return k == want.size();
  }
};

// The refused blocks of tests/cycles/drilling/cases, each leaving the axes still; the progress
// value stays clear.
TEST_F(RectPocket, ChecksBeforeAnythingMoves) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g187_checks.cases", CaseRunner());
  EXPECT_EQ(ch->GetCycleScratchValue(), 0.0);
}

// Ring offsets 4, 12 and 14.5 with sharp corners; the lead-out at the wall.
TEST_F(RectPocket, RingsOfOneLevel) {
  ASSERT_EQ(RunGraphic(Block("113321", "T1 D1 F200 S100", "T0 D0 F0 S0", "X0.5 Z0")), 0);
  auto pts = Points();
  EXPECT_TRUE(InOrder(pts, {{114, 50}, {114, 46}, {86, 46}, {86, 54}, {114, 54}, {122, 54},
                            {122, 38}, {78, 38}, {78, 62}, {122, 62}, {124.5, 62},
                            {124.5, 35.5}, {75.5, 35.5}, {75.5, 64.5}, {124.5, 64.5},
                            {124.5, 50}, {116.5, 50}}));
  bool leadOut = false;
  for (const PathRecord& p : records)
    if (p.motionKind == 2 && p.end[X] == 116.5 && p.centre[X] == 120.5 && p.centre[Y] == 50.0)
      leadOut = true;
  EXPECT_TRUE(leadOut);
}

// Roughing levels -4, -8, -9.7 and the finishing level -10; the finishing tool is changed above
// the work.
TEST_F(RectPocket, LevelsAndTheToolChangeBetweenThePasses) {
  ASSERT_EQ(RunGraphic(Block("113321", "T1 D1 F200 S100", "T2 D2 F300 S0", "X0.5 Z0.3")), 0);
  std::vector<double> plunges;
  for (const PathRecord& p : records)
    if (p.motionKind == 1 && p.moveValue == 100.0) plunges.push_back(p.end[Z]);
  std::vector<double> want = {0.0, -4.0, -8.0, -9.7, -9.7, -10.0};
  ASSERT_EQ(plunges.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(plunges[i], want[i], 1e-9) << i;
  for (size_t i = 1; i < records.size(); ++i) {
    if (records[i].tool == 2 && records[i - 1].tool == 1) {
      EXPECT_GE(records[i - 1].end[Z], 50.0) << "tool changed inside the pocket";
    }
  }
  EXPECT_EQ(gr->GetActiveTool(), 2);
}

// A restart height: within roughing, past roughing's end, past the bottom.
TEST_F(RectPocket, ResumeHeights) {
  const struct {
    double height;
    std::vector<double> plunges;
  } cases[] = {{-3.0, {-3.0, -7.0, -9.7, -9.7, -10.0}},
               {-9.8, {-9.8, -10.0}},
               {-20.0, {-10.0, -10.0}}};
  for (const auto& c : cases) {
    gr->SetResumeRequest({1, c.height, 1, 1});
    gr->SetToolNumber(1);
    ASSERT_EQ(RunGraphic(Block("113321", "T1 D1 F200 S100", "T2 D2 F300 S0", "X0.5 Z0.3")), 0);
    std::vector<double> plunges;
    for (const PathRecord& p : records)
      if (p.motionKind == 1 && p.moveValue == 100.0) plunges.push_back(p.end[Z]);
    ASSERT_EQ(plunges.size(), c.plunges.size()) << c.height;
    for (size_t i = 0; i < plunges.size(); ++i)
      EXPECT_NEAR(plunges[i], c.plunges[i], 1e-9) << c.height << " " << i;
    EXPECT_EQ(gr->GetResumeRequest().flag, 0);
  }
}

// Rounded corners: the outline is ten records; the corner arcs grow with the rings.
TEST_F(RectPocket, GraphicOutlineWithRoundedCorners) {
  ASSERT_EQ(RunGraphic(Block("123321", "T1 D1 F200 S100", "T0 D0 F0 S0", "X0.5 Z0", "R10")), 0);
  ASSERT_GE(records.size(), 10u);
  EXPECT_EQ(records[0].flags2 & 1, 1);
  EXPECT_EQ(records[0].end[X], 120.0);
  EXPECT_EQ(records[0].end[Y], 30.0);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(records[i].motionKind, i % 2 == 1 ? 1 : 2) << i;
    EXPECT_EQ(records[i].end[Z], 0.0) << i;
  }
  EXPECT_EQ(records[2].centre[X], 80.0);
  EXPECT_EQ(records[2].centre[Y], 40.0);
  EXPECT_EQ(records[9].flags2 & 1, 1);
  // The first ring's upper side ends at the seam (100, 54).
  EXPECT_TRUE(InOrder(Points(), {{114, 50}, {100, 54}}));
}

// A finishing tool too wide for the pocket is refused after the roughing: the cycle ends through
// its end steps (it used to return without them, the motion mode possibly still 3), with the
// tool changed above the work.
TEST_F(RectPocket, RefusedFinishingToolEndsTheCycle) {
  SetCorrectorRadius(*gr, 3, 25.0);  // D3
  gr->SetMotionMode(1);
  ASSERT_EQ(RunGraphic(Block("113321", "T1 D1 F200 S100", "T2 D3 F300 S0", "X0.5 Z0.3")), 4);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 3);
  EXPECT_EQ(records.back().end[Z], 50.0);
  EXPECT_EQ(gr->GetMotionMode(), 1);
  EXPECT_EQ(gr->GetCycleScratchValue(), 0.0);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
}

// On the machine: motion mode 3 during each ring, given back after it.
TEST_F(RectPocket, MotionModeAroundTheRings) {
  ch->SetMotionMode(0);
  ASSERT_EQ(Run1("G187.113321 X100 Y50 X60 Y40 R5 Z50 Z0 Z-4 Z4 F3000 T1 D1 F3000 S100 X0 T0 "
                 "D0 F0 S0 X0.5 Z0"),
            0);
  ASSERT_GT(moves.size(), 10u);
  int inRing = 0;
  for (size_t i = 0; i < moves.size(); ++i) {
    bool ringMove = moves[i].feed == 3000.0 && !(moves[i].n == 1 && moves[i].axes[0] == Z);
    if (ringMove) {
      ++inRing;
      EXPECT_EQ(moveStates[i].motionMode, 3) << i;
    }
    if (moves[i].feed == 6000.0) {
      EXPECT_EQ(moveStates[i].motionMode, 0) << i;
    }
  }
  EXPECT_GT(inRing, 10);
  EXPECT_EQ(ch->GetMotionMode(), 0);
  EXPECT_EQ(ch->IsAbortRequested(), 0);
  EXPECT_EQ(TargetsOf(Z).back(), 50.0);
}

}  // namespace
