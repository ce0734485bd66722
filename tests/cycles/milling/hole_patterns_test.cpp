// The hole patterns G169 to G172: checks, hole positions and order, the drilling block, call
// mode in a part program and the incremental start.
#include <cmath>
#include <string>
#include <vector>

#include "app/MachiningCycles.h"
#include "iso/CycleTable.h"
#include "tests/cycles/CycleCases.h"
#include "tests/iso/RunFixture.h"
#include "tests/iso/PositioningFixture.h"
#include "tests/TestPaths.h"

namespace {

struct Hole {
  double x, y;
};

// What the drilling cycle was handed at each hole.
struct DrillCall {
  double g;
  int count;
  std::vector<BlockWord> words;
  double progress;
};

std::vector<DrillCall> g_Calls;
int g_DrillResult = 0;

// A drilling cycle that records its block and, like the real ones, reads X and Y relative to
// the position in G91 and goes there.
int32_t RecordingDrill(IsoChannel& c) {
  BlockWord* w = c.GetBlockWords();
  DrillCall call{w[0].value, GetWordCount(w), {}, c.GetCycleScratchValue()};
  for (int k = 0; k < GetWordCount(w); ++k) call.words.push_back(w[k]);
  double x = w[1].value, y = w[2].value;
  if (c.IsIncrementalMode()) {
    x += c.GetAxisPosition(c.GetPlaneAxis1());
    y += c.GetAxisPosition(c.GetPlaneAxis2());
  }
  call.words[1].value = x;
  call.words[2].value = y;
  g_Calls.push_back(call);
  if (g_DrillResult) return g_DrillResult;
  c.MoveAxes2(c.GetPlaneAxis1(), c.GetPlaneAxis2(), c.GetRapidFeed(), c.GetRapidRamp(), x,
              y);
  c.WaitAxisMotionEnd(c.GetPlaneAxis1(), 1);
  c.WaitAxisMotionEnd(c.GetPlaneAxis2(), 1);
  return 0;
}

class HolePatterns : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    InstallMachiningCycles(g_CNC);
    for (int n : {181, 183, 184}) SetCycleRun(n, RecordingDrill);
    g_Calls.clear();
    g_DrillResult = 0;
  }
  void TearDown() override {
    InstallMachiningCycles(g_CNC);
    PositioningFixture::TearDown();
  }
  std::vector<Hole> Holes() const {
    std::vector<Hole> out;
    for (const DrillCall& c : g_Calls) out.push_back({c.words[1].value, c.words[2].value});
    return out;
  }
  static void ExpectHoles(const std::vector<Hole>& got, const std::vector<Hole>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_NEAR(got[k].x, want[k].x, 1e-5) << "hole " << k;
      EXPECT_NEAR(got[k].y, want[k].y, 1e-5) << "hole " << k;
    }
  }
  // The shared drilling words: Zs Zi Zf dZ Zu Sm t P t-M4 Z-M5.
  static std::string Drill(const std::string& tool = "N0 T1 D1 F100 S1000") {
    return tool + " Z10 Z0 Z-5 Z1 Z2 Z3 K0.5 Z4 K0.7 Z5";
  }
  std::string BeeNest(const std::string& digits, const std::string& geometry,
                       const std::string& tool = "N0 T1 D1 F100 S1000") {
    return "G169." + digits + " " + geometry + " " + Drill(tool);
  }
  int RunLines(const std::vector<std::string>& lines) { return RunProgramOnDrives(lines); }
};

TEST_F(HolePatterns, BeeNestRowsAlternateFullAndStaggered) {
  ASSERT_EQ(Exec(BeeNest("11112", "X0 Y0 X40 Y20 X10 Y10 A0")), 0);
  std::vector<Hole> want;
  const int perRow[] = {5, 4, 5, 4, 5};
  for (int row = 0; row < 5; ++row)
    for (int j = 0; j < perRow[row]; ++j)
      want.push_back({perRow[row] == 5 ? 10.0 * j : 5.0 + 10.0 * j, 5.0 * row});
  ExpectHoles(Holes(), want);
  EXPECT_EQ(ch->GetCycleScratchValue(), 0.0);
  // The first row staggered: 4, 5, 4, 5, 4.
  g_Calls.clear();
  ASSERT_EQ(Exec(BeeNest("11122", "X0 Y0 X40 Y20 X10 Y10 A0")), 0);
  ASSERT_EQ(Holes().size(), 22u);
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(Holes()[j].x, 5.0 + 10.0 * j, 1e-5);
  // Two holes per full row: the staggered rows hold one, half a pitch in.
  g_Calls.clear();
  ASSERT_EQ(Exec(BeeNest("11112", "X0 Y0 X10 Y10 X10 Y20 A0")), 0);
  ExpectHoles(Holes(), {{0, 0}, {10, 0}, {5, 10}});
}

// The refused blocks of tests/cycles/milling/cases: none reaches the drilling.
TEST_F(HolePatterns, ChecksComeInTheirOrder) {
  cycle_cases::Runner r;
  r.channel = [this](const std::string& name) { return name.empty() ? ch : nullptr; };
  r.clear = [] {};
  r.runBlock = [this](IsoChannel&, const std::string& line) { return Exec(line); };
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/hole_pattern_checks.cases", r);
  EXPECT_TRUE(g_Calls.empty());
}

TEST_F(HolePatterns, LineLayouts) {
  ASSERT_EQ(Exec("G170.1112 X0 Y0 X30 Y40 X10 " + Drill() + " Z6"), 0);
  std::vector<Hole> want;
  for (int k = 0; k < 6; ++k) want.push_back({6.0 * k, 8.0 * k});
  ExpectHoles(Holes(), want);
  g_Calls.clear();
  ASSERT_EQ(Exec("G170.3112 X1 Y2 A0 X-20 X5 " + Drill() + " Z6"), 0);
  ExpectHoles(Holes(), {{1, 2}, {-4, 2}, {-9, 2}, {-14, 2}, {-19, 2}});
  g_Calls.clear();
  ASSERT_EQ(Exec("G170.4112 X0 Y0 A90 X20 V3 " + Drill() + " Z6"), 0);
  ExpectHoles(Holes(), {{0, 0}, {0, 10}, {0, 20}});
}

TEST_F(HolePatterns, GridRowsOneAfterTheOther) {
  ASSERT_EQ(Exec("G171.1112 X0 Y0 X25 Y10 X10 Y10 A0 " + Drill() + " Z6"), 0);
  ExpectHoles(Holes(), {{0, 0}, {12.5, 0}, {25, 0}, {0, 10}, {12.5, 10}, {25, 10}});
  g_Calls.clear();
  ASSERT_EQ(Exec("G171.2112 X0 Y0 X-20 Y10 V3 V2 A0 " + Drill() + " Z6"), 0);
  ExpectHoles(Holes(), {{0, 0}, {-10, 0}, {-20, 0}, {0, 10}, {-10, 10}, {-20, 10}});
}

TEST_F(HolePatterns, CircleHolesInTheirOrder) {
  ASSERT_EQ(Exec("G172.1112 X0 Y0 A0 A90 R10 V4 " + Drill() + " Z6"), 0);
  ExpectHoles(Holes(), {{10, 0}, {0, 10}, {-10, 0}, {0, -10}});
  g_Calls.clear();
  ASSERT_EQ(Exec("G172.2112 X0 Y0 A300 A60 R10 V3 " + Drill() + " Z6"), 0);
  ExpectHoles(Holes(), {{10 * std::cos(M_PI * 300 / 180), 10 * std::sin(M_PI * 300 / 180)},
                        {10, 0},
                        {10 * std::cos(M_PI / 3), 10 * std::sin(M_PI / 3)}});
}

// The drilling block: the drilling cycle's words taken from the pattern's, the sub-codes of
// spindle and coolant carried.
TEST_F(HolePatterns, DrillingBlocksOfTheThreeCycles) {
  ASSERT_EQ(Exec("G170.4233 X0 Y0 A0 X10 V2 " + Drill() + " Z6 S700"), 0);
  ASSERT_EQ(g_Calls.size(), 2u);
  const DrillCall& deep = g_Calls[0];
  EXPECT_EQ(IsoModule::GetFractionDigit(deep.g, 1), 1);
  EXPECT_EQ(IsoModule::GetFractionDigit(deep.g, 2), 2);
  EXPECT_EQ(IsoModule::GetFractionDigit(deep.g, 3), 3);
  EXPECT_EQ(static_cast<int>(deep.g), 183);
  ASSERT_EQ(deep.count, 17);
  const char letters[] = "GXYZZZZZZKZZTDFSZ";
  const double values[] = {0, 0, 0, 10, 0, -5, 1, 2, 3, 0.5, 1.0, 0.0, 1, 1, 100, 1000, 6};
  for (int k = 0; k < 17; ++k) {
    EXPECT_EQ(deep.words[k].letter, letters[k]) << k;
    if (k > 0) {
      EXPECT_EQ(deep.words[k].value, values[k]) << k;
    }
  }
  g_Calls.clear();
  ASSERT_EQ(Exec("G170.4214 X0 Y0 A0 X10 V2 " + Drill() + " Z6 S700"), 0);
  const DrillCall& tap = g_Calls[0];
  EXPECT_EQ(static_cast<int>(tap.g), 184);
  ASSERT_EQ(tap.count, 14);
  const char tapLetters[] = "GXYZZZZKZKTDSS";
  const double tapValues[] = {0, 0, 0, 10, 0, -5, 4, 0.5, 5, 0.7, 1, 1, 1000, 700};
  for (int k = 0; k < 14; ++k) {
    EXPECT_EQ(tap.words[k].letter, tapLetters[k]) << k;
    if (k > 0) {
      EXPECT_EQ(tap.words[k].value, tapValues[k]) << k;
    }
  }
  g_Calls.clear();
  ASSERT_EQ(Exec(BeeNest("11112", "X0 Y0 X10 Y10 X10 Y20 A0")), 0);
  EXPECT_EQ(g_Calls[0].count, 11);
  EXPECT_EQ(static_cast<int>(g_Calls[0].g), 181);
  // No drilling cycle in drilling mode: nothing happens.
  g_Calls.clear();
  ASSERT_EQ(Exec(BeeNest("11111", "X0 Y0 X10 Y10 X10 Y20 A0")), 0);
  EXPECT_TRUE(g_Calls.empty());
}

// A drilling cycle's fault ends the pattern with its result; the progress value still shows
// the holes after the failed one.
TEST_F(HolePatterns, DrillingCycleFaultEndsThePattern) {
  g_DrillResult = 4;
  EXPECT_EQ(Exec("G172.1112 X0 Y0 A0 A90 R10 V4 " + Drill() + " Z6"), 4);
  EXPECT_EQ(g_Calls.size(), 1u);
  EXPECT_EQ(ch->GetCycleScratchValue(), 3.0);
}

// In G91 the centre moves by the position once: the holes are those of G90 from the same start.
TEST_F(HolePatterns, IncrementalCircleDrillsTheSameHoles) {
  ASSERT_EQ(Exec("G0 X5 Y5"), 0);
  ASSERT_EQ(Exec("G172.1112 X5 Y5 A0 A90 R10 V4 " + Drill() + " Z6"), 0);
  const std::vector<Hole> absolute = Holes();
  ASSERT_EQ(absolute.size(), 4u);
  ASSERT_EQ(Exec("G0 X5 Y5"), 0);
  g_Calls.clear();
  ASSERT_EQ(Exec("G91"), 0);
  ASSERT_EQ(Exec("G172.1112 X0 Y0 A0 A90 R10 V4 " + Drill() + " Z6"), 0);
  ExpectHoles(Holes(), absolute);
}

// Call mode: the block runs once per hole and once more to end; the labelled line runs at each
// hole after the move there.
TEST_F(HolePatterns, CallModeRunsTheLabelledLineAtEachHole) {
  ch->SetToolAndCorrectors(1);
  ASSERT_EQ(RunLines({"[P1]=0", "G170.4332 X0 Y0 A0 X20 V3 N100 T1 D1 F100 S1000 Z10 Z0 Z-5 Z1 "
                               "Z2 Z3 K0.5 Z4 K0.7 Z5 Z6",
                      "GOTO 200", "N100", "[P1]=[P1]+1", "RETURN", "N200", "[P2]=1"}),
            0);
  EXPECT_EQ(ch->GetVariable(1), 3);
  EXPECT_EQ(ch->GetVariable(2), 1);
  EXPECT_EQ(ch->GetPatternCallFlag(1), 0);
  std::vector<double> xs;
  for (const AxesMoveRequest& m : moves)
    if (m.n == 2) xs.push_back(m.targets[0]);
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_EQ(xs[0], 0.0);
  EXPECT_EQ(xs[1], 10.0);
  EXPECT_EQ(xs[2], 20.0);
  EXPECT_TRUE(g_Calls.empty());
  // A label that no line carries: 3 after the move to the first hole.
  moves.clear();
  EXPECT_EQ(RunLines({"G170.4332 X7 Y0 A0 X20 V3 N100 T1 D1 F100 S1000 Z10 Z0 Z-5 Z1 Z2 Z3 "
                      "K0.5 Z4 K0.7 Z5 Z6"}),
            4);
  EXPECT_EQ(ch->GetCycleErrorParameter(), 0);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().targets[0], 7.0);
}

// A run restarted inside a pattern starts at the hole and row asked for, limited to the row.
TEST_F(HolePatterns, ResumeAtAHoleAndRow) {
  ch->SetResumeRequest(ResumeRequest{1, 0.0, 5, 2});
  ASSERT_EQ(Exec(BeeNest("11112", "X0 Y0 X40 Y20 X10 Y10 A0")), 0);
  ASSERT_FALSE(g_Calls.empty());
  EXPECT_NEAR(Holes()[0].x, 35.0, 1e-5);  // the fourth and last hole of the staggered row
  EXPECT_NEAR(Holes()[0].y, 5.0, 1e-5);
  EXPECT_EQ(g_Calls[0].progress, 14.0);
  EXPECT_EQ(ch->GetResumeRequest().flag, 0);
  g_Calls.clear();
  ch->SetResumeRequest(ResumeRequest{1, 0.0, 2, 3});
  ASSERT_EQ(Exec("G171.2112 X0 Y0 X30 Y20 V4 V3 A0 " + Drill() + " Z6"), 0);
  ExpectHoles(Holes(), {{10, 20}, {20, 20}, {30, 20}});
  EXPECT_EQ(g_Calls[0].progress, 2.0);
  // A hole number of 0 starts at the first hole.
  g_Calls.clear();
  ch->SetResumeRequest(ResumeRequest{1, 0.0, 0, 1});
  ASSERT_EQ(Exec("G170.4112 X0 Y0 A0 X20 V3 " + Drill() + " Z6"), 0);
  EXPECT_EQ(Holes().size(), 3u);
}

}  // namespace
