// G182, thread milling: passes by the linear and the square-root law, the checks that come
// after the tool change, the refused plane feed of 0, the graphic strokes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "motion/AxisSettings.h"
#include "tests/cycles/CycleHarness.h"
#include "tests/TestPaths.h"

namespace {

class Threading : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    ToolOneWithCorrectors({2.0});
  }
  // Internal thread at (100, 50): Ri 10, Rf 10, Rs 6, dR 3, Zs 50, Zi 0, Zf -10, P 1.5.
  static std::string Block(const std::string& digits, const std::string& dx,
                           const std::string& rs = "R6", const std::string& tail = "F200 S100") {
    return "G182." + digits + " X100 Y50 R10 R10 " + rs + " R3 Z50 Z0 Z-10 Z1.5 " + dx +
           " T1 D1 " + tail;
  }
  // Radial depth of each pass: the entry arcs' ends less the tool-centre radius 8.
  std::vector<double> Depths() const {
    std::vector<double> out;
    for (const PathRecord& p : records)
      if (p.motionKind >= 2 && p.end[Z] == 0.0 && p.end[Y] == 50.0) out.push_back(p.end[X] - 108.0);
    return out;
  }
};

TEST_F(Threading, PassesByTheLinearAndTheSquareRootLaw) {
  ASSERT_EQ(RunGraphic(Block("1111111", "X1")), 0);
  std::vector<double> linear = Depths();
  ASSERT_EQ(linear.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(linear[i], i + 1.0, 1e-9);
  gr->SetActiveCycle(80);  // else the next block threads where it stands
  ASSERT_EQ(RunGraphic(Block("1211111", "X1")), 0);
  std::vector<double> root = Depths();
  ASSERT_EQ(root.size(), 9u);
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(root[i], std::sqrt(i + 1.0), 1e-9);
  EXPECT_NEAR(root[8], 3.0, 1e-12);
  gr->SetActiveCycle(80);
  ASSERT_EQ(RunGraphic(Block("1111111", "X5")), 0);
  EXPECT_EQ(Depths().size(), 1u);
}

// The three strokes come first; the safety radius against the tool radius is checked after the
// tool change, and refused with the end steps run.
TEST_F(Threading, SafetyRadiusAgainstTheTool) {
  ASSERT_EQ(RunGraphic(Block("1111111", "X1", "R8")), 4);  // Rs = Ri - r
  EXPECT_EQ(gr->GetCycleErrorParameter(), 5);
  ASSERT_EQ(records.size(), 7u);
  EXPECT_EQ(records[3].toolDiameter, 20.0);
  EXPECT_EQ(records[5].toolDiameter, 26.0);
  EXPECT_EQ(records[5].flags & 0xC0, 0xC0);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
}

// A plane feed of 0 (F 0 with a programmed feed of 0) is refused before anything moves.
TEST_F(Threading, PlaneFeedOfZeroIsRefused) {
  ch->SetProgrammedFeed(0.0);
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g182_refused.cases", CaseRunner());
}

}  // namespace

namespace {

// An abort during the axial move: the coupling stops, flag 0.2 clears, the tool axis and the
// spare axis get their routing back, and the cycle answers 0.
TEST_F(Threading, AbortDuringTheAxialMove) {
  double tool0 = g_CNC.Axes().GetAxisParam(2, axs::CHANNEL),
         spare0 = g_CNC.Axes().GetAxisParam(3, axs::CHANNEL);
  bool flagWhileCutting = false;
  tick = [&] {
    if (moveCount == 6 && !Aborted(*ch)) {
      flagWhileCutting = g_CNC.Plc().GetFlagBit(0, 2) != 0;
      ch->Abort();
    }
  };
  ASSERT_EQ(Run1(Block("1113311", "X1", "R6", "F2000 S100")), 0);
  EXPECT_TRUE(Aborted(*ch));
  EXPECT_TRUE(flagWhileCutting);
  EXPECT_EQ(moves.size(), 6u);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 2), 0);
  EXPECT_EQ(g_CNC.Axes().IsThreadMillingMoveActive(2), 0);
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(2, axs::CHANNEL), tool0);
  EXPECT_EQ(g_CNC.Axes().GetAxisParam(3, axs::CHANNEL), spare0);
}

// With a mirror or a rotation in force the exit arc is computed from the transformed centre and
// the commanded positions, so it runs with both switched off: it ends on the safety circle
// about the centre the machine turned about, and both come back after it.
TEST_F(Threading, ExitArcRunsUntransformed) {
  const struct {
    const char* what;
    bool mirror;
  } cases[] = {{"mirror", true}, {"rotation", false}};
  for (const auto& c : cases) {
    ch->ResetState(-1, 0, 1, 0);
    ch->SetActiveCycle(80);
    ch->SetMirrorOff();
    ch->SetRotationOff();
    if (c.mirror) ch->SetMirror(X, Y, 0.0, 0.0, 1, 0, 177);
    else ch->SetRotation(X, Y, 0.0, 0.0, 90.0, 0.0, 0.0, 178);
    double cx = 100.0, cy = 50.0;
    ch->ApplyMirror(X, &cx, Y, &cy, -1, nullptr, -1, nullptr, -1, nullptr, nullptr);
    ch->ApplyRotation(X, &cx, Y, &cy, -1, nullptr, -1, nullptr, -1, nullptr);
    moves.clear();
    // A short thread, one pass (dX larger than dR).
    ASSERT_EQ(Run1("G182.1113311 X100 Y50 R10 R10 R6 R3 Z50 Z0 Z-2 Z1.5 X5 T1 D1 F6000 S100"), 0)
        << c.what;
    EXPECT_FALSE(Aborted(*ch)) << c.what;
    // The pass starts on the safety circle (the plane rapid before the entry arc).
    std::vector<AxesMoveRequest> exits;
    double safety = -1.0;
    for (const AxesMoveRequest& m : moves) {
      if (m.kind == 1 && m.n == 2 && exits.empty())
        safety = std::hypot(m.targets[0] - cx, m.targets[1] - cy);
      if (m.kind == 2 && m.third < 0) exits.push_back(m);
    }
    ASSERT_EQ(exits.size(), 1u) << c.what;
    ASSERT_GT(safety, 0.0) << c.what;
    EXPECT_NEAR(std::hypot(exits[0].targets[0] - cx, exits[0].targets[1] - cy), safety, 1e-6)
        << c.what;
    EXPECT_EQ(ch->GetMirrorMode(), c.mirror ? 177 : 0) << c.what;
    EXPECT_EQ(ch->GetRotationMode(), c.mirror ? 0 : 178) << c.what;
  }
  ch->SetMirrorOff();
  ch->SetRotationOff();
}

}  // namespace
