// G283/G293 deep drilling in pecks and G286/G296 boring with an exit offset, on the lathe with a
// driven tool.
#include <string>
#include <vector>

#include "tests/cycles/drilling/FrontLateralFixture.h"
#include "tests/TestPaths.h"

namespace {

class FrontLateralPecks : public FrontLateralFixture {
 protected:
  // The Z targets of the two-axis moves (the cycle's own moves), at F or at rapid.
  std::vector<double> CutsZ(bool rapid) const {
    std::vector<double> out;
    for (const AxesMoveRequest& r : moves)
      if (r.n == 2 && r.axes[0] == Z && (r.feed == iso1->GetRapidFeed()) == rapid)
        out.push_back(Round(r.targets[0]));
    return out;
  }
};
using FrontLateralBoring = FrontLateralPecks;
using Depths = std::vector<double>;

// Xi Zi Xs Zs L dZ Aa Az t Zu Sm K l T D F S Fo
std::string Pecks(const std::string& rest) { return "G283.1331 X40 Z0 X60 Z-10 " + rest; }

// The worked example: first peck 4, factor 0.5, minimum 1, retract 2, allowance 0.5.
TEST_F(FrontLateralPecks, PecksShrinkBackOutAndComeBack) {
  ASSERT_EQ(On(*iso1, Pecks("Z10 Z4 A0 A0 K0 Z2 Z0.5 Z0.5 Z1 T1 D1 F6000 S500 F0")), 0);
  EXPECT_EQ(CutsZ(false), (Depths{4, 6, 7, 8, 9, 10}));
  // Back out and back in after each peck but the last; then out to the approach point.
  EXPECT_EQ(CutsZ(true), (Depths{2, 3.5, 4, 5.5, 5, 6.5, 6, 7.5, 7, 8.5, -2}));
}

TEST_F(FrontLateralPecks, PeckVariants) {
  const struct {
    std::string rest;
    Depths cuts, rapids;
  } cases[] = {
      // No retract: the tool stops at each peck and goes on; factor and allowance unused.
      {"Z10 Z4 A0 A0 K0 Z0 Z0.5 Z0.5 Z1 T1 D1 F6000 S500 F0", {4, 8, 10}, {-2}},
      // A first peck of 0 is the whole depth.
      {"Z10 Z0 A0 A0 K0 Z2 Z0.5 Z0.5 Z1 T1 D1 F6000 S500 F0", {10}, {-2}},
      // A retract past the start stops at the start; an allowance over it goes further out.
      {"Z10 Z3 A0 A0 K0 Z5 Z4 Z1 Z0 T1 D1 F6000 S500 F0", {3, 6, 9, 10}, {0, -1, 1, 2, 4, 5, -2}},
      // A minimum over the first peck: every later peck has the minimum's length.
      {"Z10 Z2 A0 A0 K0 Z1 Z0 Z0.5 Z3 T1 D1 F6000 S500 F0", {2, 5, 8, 10}, {1, 4, 7, -2}},
      // A negative depth drills the other way with the same pecks.
      {"Z-10 Z4 A0 A0 K0 Z2 Z0 Z1 Z0 T1 D1 F6000 S500 F0", {-4, -8, -10}, {-2, -6, 2}},
  };
  for (const auto& c : cases) {
    moves.clear();
    ASSERT_EQ(On(*iso1, Pecks(c.rest)), 0) << c.rest;
    EXPECT_EQ(CutsZ(false), c.cuts) << c.rest;
    EXPECT_EQ(CutsZ(true), c.rapids) << c.rest;
  }
}

// The refused blocks and the values just inside the limits: tests/cycles/drilling/cases.
TEST_F(FrontLateralPecks, RefusedValuesAndLayout) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/front_lateral_pecks_refused.cases",
                        CaseRunner());
}

// The side twin drills along X from Xi.
TEST_F(FrontLateralPecks, SideHolePecksAlongX) {
  Side(*iso1);
  ASSERT_EQ(On(*iso1, "G293.1331 X50 Z-20 X60 Z0 X-10 X4 A0 A0 K0 X2 X0 X0 X0 T1 D1 F6000 S500 F0"),
            0);
  std::vector<double> xs;
  for (const AxesMoveRequest& r : moves)
    if (r.n == 2 && r.feed == 6000.0) xs.push_back(Round(r.targets[1]));
  EXPECT_EQ(xs, (Depths{46, 42, 40}));
}

// Boring: Xi Zi Xs Zs L Aa Az t dX T D F S Fo
class BoringSetup : public FrontLateralBoring {
 protected:
  void SetUp() override {
    FrontLateralBoring::SetUp();
    SetGen(gen::TOOL_CHANGE_ISO1, 1);  // the orientation release needs no drive
    ReopenIso1();
    LoadMFunctions(*iso1, 0);
  }
};
using FrontLateralBoringExit = BoringSetup;

// At the bottom the tool moves off the wall by dX, leaves parallel to the hole at Fo, goes to Zs
// and back to Xi.
TEST_F(FrontLateralBoringExit, FaceBoringMovesOffTheWallAndBack) {
  const struct {
    const char* dx;
    std::vector<std::string> tail;
  } cases[] = {
      {"X2", {"Z-10 X40@6000", "Z-10 X42@6000", "Z4 X42@R", "Z10@R", "X40@R"}},
      {"X-2", {"Z-10 X40@6000", "Z-10 X38@6000", "Z4 X38@R", "Z10@R", "X40@R"}},
      {"X0", {"Z-10 X40@6000", "Z4 X40@R", "Z10@R", "X40@R"}},
  };
  for (const auto& c : cases) {
    moves.clear();
    std::string line =
        std::string("G286.1331 X40 Z2 X60 Z10 Z-12 A0 A0 K0 ") + c.dx + " T1 D1 F6000 S500 F0";
    ASSERT_EQ(On(*iso1, line), 0) << line;
    EXPECT_EQ(iso1->IsAbortRequested(), 0) << line;
    std::vector<std::string> m = Moves();
    ASSERT_GE(m.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(m.end() - c.tail.size(), m.end()), c.tail) << line;
  }
}

// The side twin at an inclination of 30 degrees moves off by 1 in X and 1.732 in Z.
TEST_F(FrontLateralBoringExit, SideBoringOffsetIsPerpendicularToTheHole) {
  Side(*iso1);
  ASSERT_EQ(On(*iso1, "G296.1331 X50 Z-20 X60 Z0 X-8 A0 A30 K0 Z2 T1 D1 F6000 S500 F0"), 0);
  std::vector<const AxesMoveRequest*> cuts;
  for (const AxesMoveRequest& r : moves)
    if (r.n == 2 && r.feed == 6000.0) cuts.push_back(&r);
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_NEAR(cuts[1]->targets[1] - cuts[0]->targets[1], 1.0, 1e-5);    // X
  EXPECT_NEAR(cuts[1]->targets[0] - cuts[0]->targets[0], 1.7320508, 1e-5);  // Z
  EXPECT_EQ(Moves().back(), "Z-20@R");
}

TEST_F(FrontLateralBoringExit, RefusedBlocksMoveNothing) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/front_lateral_boring_refused.cases",
                        CaseRunner());
}

// The graphic channel draws the exit too, without stopping the spindle.
TEST_F(FrontLateralBoringExit, GraphicChannelDrawsTheExit) {
  ASSERT_EQ(On(*graphic, "G286.1331 X40 Z2 X60 Z10 Z-12 A0 A0 K0 X2 T1 D1 F6000 S500 F0"), 0);
  bool sideways = false;
  for (const PathRecord& p : Path())
    if (std::fabs(p.end[X] - 42.0) < 1e-9) sideways = true;
  EXPECT_TRUE(sideways);
}

}  // namespace
