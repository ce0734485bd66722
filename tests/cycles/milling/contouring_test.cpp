// The contouring cycles G161, G168, G176 and G173 on the graphic channel (their path records)
// and on ISO 1: levels, radii, rings and passes, and their checks.
#include <cmath>
#include <vector>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "tests/cycles/CycleHarness.h"
#include "tests/TestPaths.h"

namespace {

using V = std::vector<double>;

class Contouring : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    g_CNC.SetParam(PAR_GENERAL, 0, gen::RETURN_APPROACH, 1.0);
    for (int a = 0; a < 8; ++a) SetAxis(a, axp::DIRECTION, 1);
  }
  // The tool radius of corrector d on both channels and in the tool table.
  void Radius(int d, double r) {
    SetCorrectorRadius(*gr, d, r);
    SetCorrectorRadius(*ch, d, r);
  }
  // The arcs about (xc, yc) among the records: their radius and tool-axis end, rounded.
  std::vector<std::pair<double, double>> Circles(double xc = 0.0, double yc = 0.0) const {
    std::vector<std::pair<double, double>> out;
    for (const PathRecord& r : records) {
      if (r.motionKind != 2 && r.motionKind != 3) continue;
      if (std::fabs(r.centre[X] - xc) > 1e-6 || std::fabs(r.centre[Y] - yc) > 1e-6) continue;
      out.push_back({Round(std::hypot(r.end[X] - xc, r.end[Y] - yc)), Round(r.end[Z])});
    }
    return out;
  }
  static double Round(double v) { return std::round(v * 1000.0) / 1000.0; }
};

// G161: Zi 0, Zf -7, dZ 3, Di 60, Df 40, tool radius 5, dX 0 (a step of 8 = 1.6 r): each level
// cuts the tool-centre circles 27 and 25, two arcs each.
TEST_F(Contouring, CircumferenceLevelsAndFinishing) {
  Radius(1, 5.0);
  Radius(2, 5.0);
  const char* block = "G161.11111 X0 Y0 X40 X60 Z10 Z0 Z-7 Z3 F100 T1 D1 F200 S1000 X0 T2 D2 "
                      "F150 S900 X0 Z%s";
  char line[200];
  std::snprintf(line, sizeof line, block, "0");
  ASSERT_EQ(RunGraphic(line), 0);
  std::vector<std::pair<double, double>> want;
  for (double z : {-3.0, -6.0, -7.0})
    for (double r : {27.0, 25.0}) want.insert(want.end(), 2, {r, z});
  want.insert(want.end(), 2, {25.0, -7.0});  // the finishing: one cut on the final diameter
  // The outline of the final diameter comes first: two arcs of 20 at Zi.
  std::vector<std::pair<double, double>> got = Circles();
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0], std::make_pair(20.0, 0.0));
  got.erase(got.begin(), got.begin() + 2);
  EXPECT_EQ(got, want);
  // The finishing's rapid to one step above Zf before its cut.
  bool rapidTo4 = false;
  for (const PathRecord& r : records)
    if (r.motionKind == 0 && r.end[Z] == -4.0) rapidTo4 = true;
  EXPECT_TRUE(rapidTo4);
  EXPECT_EQ(gr->GetActiveTool(), 2);
  // With a depth allowance of 1 the finishing cuts the last level from the initial diameter.
  std::snprintf(line, sizeof line, block, "1");
  ASSERT_EQ(RunGraphic(line), 0);
  got = Circles();
  got.erase(got.begin(), got.begin() + 2);
  want.clear();
  for (double z : {-3.0, -6.0, -7.0})
    for (double r : {27.0, 25.0}) want.insert(want.end(), 2, {r, z});
  EXPECT_EQ(got, want);
  // The records end the cycle.
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
}

// The refused blocks: tests/cycles/milling/cases.
TEST_F(Contouring, CircumferenceChecks) {
  Radius(1, 5.0);
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/circumference_checks.cases", CaseRunner());
}

// G168: R 10, Ri 0, Xe 0.5, tool radius 3, dX 0: roughing on 3, 5.4 and 6.5, finishing on 7;
// Zi 0, Zf -5, dZ 2: turns to -2 and -4, half a turn to -5, then the bottom circle.
TEST_F(Contouring, HelicalMarkPassesAndTurns) {
  Radius(1, 3.0);
  Radius(2, 3.0);
  ASSERT_EQ(RunGraphic("G168.11111 X0 Y0 R10 R0 R0 Z10 Z0 Z-5 Z2 T1 D1 F200 S1000 X0 T2 D2 "
                       "F150 S900 X0.5"),
            0);
  std::vector<std::pair<double, double>> got = Circles();
  got.erase(got.begin(), got.begin() + 2);  // the outline
  std::vector<double> radii;
  for (const auto& c : got)
    if (radii.empty() || radii.back() != c.first) radii.push_back(c.first);
  EXPECT_EQ(radii, (V{3.0, 5.4, 6.5, 7.0}));
  // The first pass: half turns down to -1, -2, -3, -4, the partial turn to -5, the bottom.
  V levels;
  for (size_t k = 0; k < 7; ++k) levels.push_back(got[k].second);
  EXPECT_EQ(levels, (V{-1, -2, -3, -4, -5, -5, -5}));
  // The partial turn is half a turn: it ends opposite the start.
  int partial = 0;
  for (const PathRecord& r : records) {
    if (r.motionKind != 2 && r.motionKind != 3) continue;
    if (++partial == 7) {  // after the outline's two arcs and the four half turns
      EXPECT_NEAR(r.end[X], -3.0, 1e-6);
      EXPECT_NEAR(r.end[Y], 0.0, 1e-6);
    }
  }
  // The refused blocks: tests/cycles/milling/cases.
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g168_checks.cases", CaseRunner());
}

// G176: the inscribed radius 30 of a hexagon is a corner radius of 34.64; the outline is drawn
// with corners 360/N apart.
TEST_F(Contouring, PolygonCornerRadiusAndRings) {
  Radius(1, 5.0);
  ASSERT_EQ(RunGraphic("G176.1111112 X0 Y0 R30 R50 A0 V6 Z10 Z0 Z-2 Z2 F100 T1 D1 F200 S1000 "
                       "X4 T0 D0 F0 S0 X0 Z0"),
            0);
  ASSERT_GE(records.size(), 7u);
  EXPECT_NEAR(records[0].end[X], 34.641, 1e-3);
  EXPECT_NEAR(records[1].end[X], 34.641 * std::cos(M_PI / 3), 1e-3);
  // The boss from Ri 50 to R 40 with a square, r 5, dX 4: rings 53.07, 49.07, 47.07.
  ASSERT_EQ(RunGraphic("G176.1111111 X0 Y0 R40 R50 A0 V4 Z10 Z0 Z-2 Z2 F100 T1 D1 F200 S1000 "
                       "X4 T0 D0 F0 S0 X0 Z0"),
            0);
  V rings;
  const PathRecord* prev = nullptr;
  for (const PathRecord& r : records) {
    const bool planeCut = prev != nullptr && prev->end[Z] == r.end[Z] && !(r.flags & 0x20);
    prev = &r;
    if (!planeCut || r.motionKind != 1 || std::fabs(r.end[Y]) > 1e-6 || r.end[X] <= 0.0)
      continue;
    if (r.end[Z] != -2.0) continue;
    const double rho = Round(r.end[X]);
    if (rings.empty() || rings.back() != rho) rings.push_back(rho);
  }
  EXPECT_EQ(rings, (V{53.071, 49.071, 47.071}));
  // Seven sides: the outline's corners lie 360/7 apart like the cut's.
  ASSERT_EQ(RunGraphic("G176.1111111 X0 Y0 R40 R50 A0 V7 Z10 Z0 Z-2 Z2 F100 T1 D1 F200 S1000 "
                       "X4 T0 D0 F0 S0 X0 Z0"),
            0);
  EXPECT_NEAR(records[1].end[X], 40.0 * std::cos(2 * M_PI / 7), 1e-4);
  EXPECT_NEAR(records[7].end[X], 40.0, 1e-4);  // closed on the first corner
  // The refused blocks: tests/cycles/milling/cases.
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g176_checks.cases", CaseRunner());
}

// G173: a 100 × 50 rectangle, tool radius 10, dX 15, E 5: start (-5, 5), lines 5, 20, 35 and 40
// cut towards 105 and -5 in turn (one way: all towards 105).
TEST_F(Contouring, GreekKeyPasses) {
  Radius(1, 10.0);
  const char* block = "G173.1%d33 X0 Y0 X100 Y50 X5 Z10 Z0 Z-1 Z1 F100 T1 D1 F200 S1000 X15 T0 "
                      "D0 F0 S0 Z0";
  for (int pattern : {1, 3}) {
    char line[200];
    std::snprintf(line, sizeof line, block, pattern);
    ASSERT_EQ(RunGraphic(line), 0) << line;
    std::vector<std::pair<double, double>> cuts;  // where each cut along X ends, on which line
    bool start = false;
    const PathRecord* prev = nullptr;
    for (const PathRecord& r : records) {
      const bool planeCut = prev != nullptr && prev->end[Z] == r.end[Z];
      prev = &r;
      if (r.motionKind == 0 && r.end[X] == -5.0 && r.end[Y] == 5.0) start = true;
      if (planeCut && r.motionKind == 1 && r.end[Z] == -1.0 && (r.end[X] == 105.0 || r.end[X] == -5.0) &&
          (cuts.empty() || cuts.back() != std::make_pair(r.end[X], r.end[Y])))
        cuts.push_back({r.end[X], r.end[Y]});
    }
    EXPECT_TRUE(start) << line;
    if (pattern == 1) {
      // The step-overs at the sides are moves too: keep the cuts along X.
      std::vector<std::pair<double, double>> only;
      for (size_t k = 0; k < cuts.size(); ++k)
        if (k == 0 || cuts[k].second == cuts[k - 1].second) only.push_back(cuts[k]);
      EXPECT_EQ(only, (std::vector<std::pair<double, double>>{{105, 5}, {-5, 20}, {105, 35},
                                                              {-5, 40}}))
          << line;
    } else {
      V lines;
      for (const auto& c : cuts)
        if (c.first == 105.0) lines.push_back(c.second);
      EXPECT_EQ(lines, (V{5, 20, 35, 40})) << line;
    }
  }
}

TEST_F(Contouring, GreekKeyLevels) {
  Radius(1, 10.0);
  Radius(2, 10.0);
  ASSERT_EQ(RunGraphic("G173.1133 X0 Y0 X100 Y50 X5 Z10 Z0 Z-7 Z3 F100 T1 D1 F200 S1000 X15 T2 "
                       "D2 F0 S0 Z0.5"),
            0);
  V levels;
  for (const PathRecord& r : records) {
    if (r.motionKind != 1 || r.end[X] != 105.0) continue;
    if (levels.empty() || levels.back() != r.end[Z]) levels.push_back(r.end[Z]);
  }
  EXPECT_EQ(levels, (V{-3, -6, -6.5, -7}));
  // The refused blocks: tests/cycles/milling/cases.
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g173_checks.cases", CaseRunner());
  // A tool of radius 5 with dX 12: found after the tool change, the end steps run.
  Radius(1, 5.0);
  EXPECT_EQ(RunGraphic("G173.1133 X0 Y0 X100 Y50 X5 Z10 Z0 Z-7 Z3 F100 T1 D1 F200 S1000 X12 T0 "
                       "D0 F0 S0 Z0.5"),
            4);
  EXPECT_EQ(gr->GetCycleErrorParameter(), 15);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);  // ended through the end steps
}

// On ISO 1: a stop during a move ends the cycle with 0, the abort flag set, the progress value
// 0.0 and the path flags of the end; the motion mode is given back after the contours.
// The feeds are rapid: at F100-F200 these paths take minutes of machine time, which the rig's
// guard cuts off after 60 s of real time (in motion mode 3 the moves are queued in batches, so
// the move count stands still meanwhile, as if a wait had hung).
TEST_F(Contouring, StopDuringAMoveOnTheMachine) {
  Radius(1, 3.0);
  ch->SetToolAndCorrectors(1);
  g_CNC.SetParam(PAR_GENERAL, 0, gen::AXIS_CLAMP_TYPE, 0.0);
  const char* lines[] = {
      "G168.13311 X0 Y0 R10 R0 R0 Z10 Z0 Z-5 Z2 T1 D1 F6000 S1000 X0 T0 D0 F150 S900 X0.5",
      "G176.1133111 X0 Y0 R40 R50 A0 V4 Z10 Z0 Z-2 Z2 F6000 T1 D1 F6000 S1000 X4 T0 D0 F0 S0 "
      "X0 Z0",
      // Straight entries, then single-axis moves in the plane back to the start between levels.
      "G161.13311 X0 Y0 X40 X60 Z10 Z0 Z-7 Z3 F6000 T1 D1 F6000 S1000 X0 T0 D0 F150 S900 X0 Z0",
      "G173.1133 X0 Y0 X100 Y50 X5 Z10 Z0 Z-4 Z2 F6000 T1 D1 F6000 S1000 X5 T0 D0 F0 S0 Z0",
  };
  for (const char* line : lines) {
    // The whole cycle first: the motion mode it found is the one it leaves.
    ch->ResetState(-1, 0, 1, 0);
    const int32_t mode = ch->GetMotionMode();
    tick = nullptr;
    moves.clear();
    ASSERT_EQ(Run1(line), 0) << line;
    EXPECT_FALSE(Aborted(*ch)) << line;
    EXPECT_EQ(ch->GetMotionMode(), mode) << line;
    const size_t all = moves.size();
    ASSERT_GT(all, 8u) << line;
    // Then stopped halfway.
    ch->ResetState(-1, 0, 1, 0);
    moves.clear();
    tick = [this, all] {
      if (moveCount >= all / 2 && !Aborted(*ch)) ch->Abort();
    };
    EXPECT_EQ(Run1(line), 0) << line;
    EXPECT_TRUE(Aborted(*ch)) << line;
    EXPECT_LT(moves.size(), all) << line;
    EXPECT_EQ(ch->GetCycleScratchValue(), 0.0) << line;
    EXPECT_EQ(ch->GetPathRecord()->flags & 0x76, 0x02) << line;
  }
}

// On ISO 1: each cycle's first move finds the coolant and the spindle of its own digits on.
TEST_F(Contouring, CoolantAndSpindleFromEachCyclesDigits) {
  Radius(1, 3.0);
  ch->SetToolAndCorrectors(1);
  g_CNC.SetParam(PAR_GENERAL, 0, gen::AXIS_CLAMP_TYPE, 0.0);
  struct Case {
    const char* line;
    bool m8, m7, cw, ccw;
  };
  const Case cases[] = {
      {"G168.12211 X0 Y0 R10 R0 R0 Z10 Z0 Z-5 Z2 T1 D1 F6000 S1000 X0 T0 D0 F150 S900 X0.5", false,
       true, false, true},
      {"G176.1121111 X0 Y0 R40 R50 A0 V4 Z10 Z0 Z-2 Z2 F6000 T1 D1 F6000 S1000 X4 T0 D0 F0 S0 "
       "X0 Z0",
       true, false, false, true},
      {"G161.11211 X0 Y0 X40 X60 Z10 Z0 Z-7 Z3 F6000 T1 D1 F6000 S1000 X0 T0 D0 F150 S900 X0 Z0",
       false, true, true, false},
      {"G173.1112 X0 Y0 X100 Y50 X5 Z10 Z0 Z-4 Z2 F6000 T1 D1 F6000 S1000 X5 T0 D0 F0 S0 Z0", false,
       true, true, false},
  };
  for (const Case& c : cases) {
    ch->ResetState(-1, 0, 1, 0);
    ASSERT_EQ(Run1("M5"), 0);
    ASSERT_EQ(Run1("M9"), 0);
    moveStates.clear();
    ASSERT_EQ(Run1(c.line), 0) << c.line;
    ASSERT_FALSE(moveStates.empty()) << c.line;
    const MoveState& first = moveStates[0];
    EXPECT_EQ(first.m8, c.m8) << c.line;
    EXPECT_EQ(first.m7, c.m7) << c.line;
    EXPECT_EQ(first.cw, c.cw) << c.line;
    EXPECT_EQ(first.ccw, c.ccw) << c.line;
  }
}

}  // namespace
