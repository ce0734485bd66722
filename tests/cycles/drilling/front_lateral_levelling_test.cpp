// G289/G299: flats milled on the circumference of a turned part, the spindle axis sweeping the
// arc of each cut while the levelling move holds X on the flat's line.
#include <cmath>
#include <string>
#include <vector>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "motion/AxisSettings.h"
#include "tests/cycles/drilling/FrontLateralFixture.h"
#include "tests/TestPaths.h"

namespace {

class FrontLateralLevelling : public FrontLateralFixture {
 protected:
  void SetUp() override {
    FrontLateralFixture::SetUp();
    SetCorrectorRadius(*iso1, 1, 5.0);
    SetCorrectorRadius(*graphic, 1, 5.0);
  }
  // The moves from the first one that turns the spindle axis C with X.
  std::vector<const AxesMoveRequest*> FromFirstCut() const {
    std::vector<const AxesMoveRequest*> out;
    for (const AxesMoveRequest& r : moves)
      if (!out.empty() || (r.n == 2 && r.axes[0] == X && r.axes[1] == C)) out.push_back(&r);
    return out;
  }
  // The levelling move is known by the axis it holds on the line, X.
  bool LevellingActive() { return g_CNC.Axes().IsLevellingMoveActive(X) != 0; }
};

// Xi Xf Zi Zf Xs Zs Ac dX dZ T D F S (F 100 times the worked example's, for quick sweeps)
const char* kFlat = "X50 X40 Z0 Z-20 X60 Z5 A0 X5 Z0 T1 D1 F10000 S500";

// The worked example from the side: X follows the tool's end face to the cut's start, the
// spindle sweeps at the feed that makes the chord take as long as at F.
TEST_F(FrontLateralLevelling, SideCutsStartWhereTheEndFaceTouches) {
  Side(*iso1);
  ASSERT_EQ(On(*iso1, std::string("G299.133 ") + kFlat), 0);
  std::vector<const AxesMoveRequest*> m = FromFirstCut();
  ASSERT_GE(m.size(), 4u);
  EXPECT_NEAR(m[0]->targets[0], 52.422, 5e-4);
  EXPECT_NEAR(m[0]->targets[1], 25.842, 5e-4);
  EXPECT_EQ(m[0]->feed, 10000.0);
  ASSERT_EQ(m[1]->n, 1);
  EXPECT_EQ(m[1]->axes[0], C);
  EXPECT_NEAR(m[1]->targets[0], -25.842, 5e-4);
  EXPECT_NEAR(m[1]->feed, 11857.1, 0.05);
  // Cut 2, the last of the pass: the other way round.
  EXPECT_NEAR(m[2]->targets[0], 53.75, 5e-4);
  EXPECT_NEAR(m[2]->targets[1], -36.870, 5e-4);
  EXPECT_NEAR(m[3]->targets[0], 36.870, 5e-4);
  EXPECT_NEAR(m[3]->feed, 2.0 * 36.8699 * 10000.0 / 60.0, 0.1);
  // The passes lie one radius inside both ends: Z -5, -9, -13, -15.
  std::vector<double> zs;
  for (double z : TargetsOf(Z)) zs.push_back(Round(z));
  EXPECT_EQ(zs, (std::vector<double>{5, 5, 5, -5, -9, -13, -15}));
  EXPECT_FALSE(LevellingActive());
  EXPECT_EQ(Moves().back(), "X60@R");
}

// From the face the sweep starts one radius outside the surface, at rapid.
TEST_F(FrontLateralLevelling, FaceCutsStartOneRadiusOutside) {
  ASSERT_EQ(On(*iso1, std::string("G289.133 ") + kFlat), 0);
  std::vector<const AxesMoveRequest*> m = FromFirstCut();
  ASSERT_GE(m.size(), 2u);
  EXPECT_NEAR(m[0]->targets[0], 55.0, 1e-9);
  EXPECT_NEAR(m[0]->targets[1], 25.842, 5e-4);
  EXPECT_EQ(m[0]->feed, iso1->GetRapidFeed());
  EXPECT_NEAR(m[1]->feed, 10779.2, 0.05);
  // Passes from one dZ (0.8 R = 4) beyond Zi to Zf.
  std::vector<double> zs;
  for (double z : TargetsOf(Z)) zs.push_back(Round(z));
  EXPECT_EQ(zs, (std::vector<double>{5, 5, 5, 0, -4, -8, -12, -16, -20}));
  EXPECT_FALSE(LevellingActive());
}

// The refused blocks of tests/cycles/drilling/cases, on the side.
TEST_F(FrontLateralLevelling, RefusedBlocksMoveNothing) {
  Side(*iso1);
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/front_lateral_levelling_refused.cases",
                        CaseRunner());
}

// A fault found after the first moves ends the cycle in order: axes stopped, path flags and
// display value as at every end, then the error.
TEST_F(FrontLateralLevelling, FaultsAfterTheFirstMovesRunTheEnd) {
  const struct {
    bool side;
    const char* line;
  } cases[] = {
      {true, "G299.133 X50 X40 Z0 Z-8 X60 Z5 A0 X5 Z0 T1 D1 F10000 S500"},  // narrower than 2R
      {false, "G289.133 X50 X40 Z0 Z-20 X60 Z5 A0 X5 Z0 T1 D2 F10000 S500"},  // radius 0
  };
  for (const auto& c : cases) {
    moves.clear();
    if (c.side) Side(*iso1);
    else Face(*iso1);
    iso1->SetCycleScratchValue(3.0);
    EXPECT_EQ(On(*iso1, c.line), 4) << c.line;
    EXPECT_EQ(iso1->GetCycleErrorParameter(), 10) << c.line;
    EXPECT_FALSE(moves.empty()) << c.line;
    EXPECT_EQ(iso1->GetPathRecord()->flags & 0x12, 0x02) << c.line;
    EXPECT_EQ(iso1->GetCycleScratchValue(), 0.0) << c.line;
    EXPECT_FALSE(LevellingActive()) << c.line;
  }
}

// The driven tool's speed is checked before each sweep from the face (GEN 88 bit 16, a rotary
// driven-tool spindle running in automatic): the cycle holds with the tool positioned, before
// the levelling move takes X, until the measured speed is within 20 % of the commanded one.
class FrontLateralSpindleAtSpeed : public FrontLateralLevelling {
 protected:
  void SetUp() override {
    FrontLateralLevelling::SetUp();
    SetGen(gen::ISO_OPTIONS, 16.0);
    SetAxis(B, axp::DEGREES_PER_REV, 360.0);
    g_CNC.ApplyAxisParams(B);
    g_CNC.Axes().SetAxisParam(B, axs::FOLLOWING_ALARM, 0.0);
    g_CNC.Plc().SetFlagBit(1, 7, 1);
    g_CNC.Plc().SetOutputByte(0, 0x10);
    g_CNC.Plc().SetTemporary(5, 500);
    g_CNC.Plc().SetTemporary(PLC_U_AXIS_RPM + B, 0);
  }
  void TearDown() override {
    g_CNC.Plc().SetFlagBit(1, 7, 0);
    FrontLateralLevelling::TearDown();
  }
  // The index of the first sweep: the spindle axis C moved alone at feed.
  int FirstSweep() const {
    for (size_t i = 0; i < moves.size(); ++i)
      if (moves[i].n == 1 && moves[i].axes[0] == C && moves[i].feed != iso1->GetRapidFeed())
        return static_cast<int>(i);
    return -1;
  }
};

TEST_F(FrontLateralSpindleAtSpeed, FaceSweepWaitsForTheDrivenTool) {
  size_t atWait = 0;
  int waited = 0;
  bool levelled = false;
  eachTick = [&] {
    levelled = levelled || LevellingActive();
    if (iso1->IsWaitingSpindleAtSpeed() == 0) return;
    if (waited == 0) atWait = moveCount;
    // Held: nothing more is asked of the axes until the tool turns at 400 (500 less 20 %).
    if (++waited == 200) {
      EXPECT_EQ(moveCount, atWait);
      EXPECT_FALSE(LevellingActive());
      g_CNC.Plc().SetTemporary(PLC_U_AXIS_RPM + B, 400);
    }
  };
  EXPECT_EQ(On(*iso1, std::string("G289.133 ") + kFlat), 0);
  EXPECT_EQ(iso1->IsAbortRequested(), 0);
  EXPECT_GE(waited, 200);
  // It held with the tool at the first cut's start, before the sweep.
  ASSERT_GT(atWait, 0u);
  EXPECT_EQ(FirstSweep(), static_cast<int>(atWait));
  EXPECT_EQ(moves[atWait - 1].n, 2);
  EXPECT_NEAR(moves[atWait - 1].targets[0], 55.0, 1e-9);
  // Then the sweeps ran under the levelling move, which the end has stopped.
  EXPECT_TRUE(levelled);
  EXPECT_FALSE(LevellingActive());
}

// An abort while the cycle waits for the speed ends it in order: no sweep, the levelling move
// stopped, the path flags and the display value as at every end.
TEST_F(FrontLateralSpindleAtSpeed, AbortWhileWaitingRunsTheEnd) {
  iso1->SetCycleScratchValue(3.0);
  size_t atWait = 0;
  int waited = 0;
  eachTick = [&] {
    if (iso1->IsWaitingSpindleAtSpeed() == 0) return;
    if (waited == 0) atWait = moveCount;
    if (++waited == 50) iso1->Abort();
  };
  EXPECT_EQ(On(*iso1, std::string("G289.133 ") + kFlat), 0);
  EXPECT_NE(iso1->IsAbortRequested(), 0);
  EXPECT_GE(waited, 50);
  EXPECT_EQ(moveCount, atWait);
  EXPECT_LT(FirstSweep(), 0);
  EXPECT_FALSE(LevellingActive());
  EXPECT_EQ(iso1->GetPathRecord()->flags & 0x12, 0x02);
  EXPECT_EQ(iso1->GetCycleScratchValue(), 0.0);
}

// The graphic channel turns the spindle axis alone in each sweep.
TEST_F(FrontLateralLevelling, GraphicChannelSweepsWithoutTheLevellingMove) {
  Side(*graphic);
  ASSERT_EQ(On(*graphic, std::string("G299.133 ") + kFlat), 0);
  EXPECT_FALSE(Path().empty());
  EXPECT_FALSE(LevellingActive());
}

}  // namespace
