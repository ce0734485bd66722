// G281 and G291 (drilling on the face and the side with a driven tool), the reaming forms G285
// and G295 that run them, and the frame all the lathe family shares: checks, hole geometry,
// outline, repetition.
#include <string>
#include <vector>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "tests/cycles/drilling/FrontLateralFixture.h"
#include "tests/TestPaths.h"

namespace {

class FrontLateralDrilling : public FrontLateralFixture {};

using Lines = std::vector<std::string>;

// Xi Zi Xs Zs L Aa Az t T D F S Fo
const std::string kFace = "X40 Z2 X60 Z10 Z-12 A0 A0 K0 T1 D1 F6000 S500 F0";

// Refusals: the word count, a letter, the digits, the values; none moves an axis
// (tests/cycles/drilling/cases).
TEST_F(FrontLateralDrilling, BlocksThatDoNotFitAreRefusedBeforeAnyMove) {
  LoadMFunctions(*iso1, 0);
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/front_lateral_drilling_refused.cases",
                        CaseRunner());
  // The value checks come after M function 4.
  EXPECT_EQ(iso1->GetVariable(105), 4.0);
}

// An inclination just under 90 degrees and a dwell that truncates to 0 ms are accepted.
TEST_F(FrontLateralDrilling, LimitsOfTheValuesAreAccepted) {
  EXPECT_EQ(On(*graphic, "G281.1331 X40 Z2 X60 Z10 Z-12 A0 A89.9 K0.0004 T1 D1 F0 S0 F0"), 0);
  EXPECT_EQ(On(*graphic, "G281.1331 X40 Z2 X60 Z10 Z-12 A0 A-89.9 K-0.0004 T1 D1 F0 S0 F0"), 0);
}

// Without a driven-tool spindle, or with a tool axis of its own, the channel cannot drill.
TEST_F(FrontLateralDrilling, AxisConfigurationIsChecked) {
  SetSelector(*iso1, 24, -1);
  EXPECT_EQ(On(*iso1, "G281.1331 " + kFace), 3);
  EXPECT_EQ(iso1->GetCycleErrorParameter(), 0);
  SetSelector(*iso1, 24, B);
  SetUpLine(*iso1, "G16 X1 Z1 Y1");  // the face plane with a tool axis of its own
  SetSelector(*iso1, 25, C);
  EXPECT_EQ(On(*iso1, "G281.1331 " + kFace), 3);
  Face(*iso1);
  SetSelector(*iso1, 25, -1);
  EXPECT_EQ(On(*iso1, "G281.1331 " + kFace), 3);
  EXPECT_TRUE(moves.empty());
  // The graphic channel draws without a selected spindle.
  EXPECT_EQ(On(*graphic, "G281.1331 " + kFace), 0);
}

// The approach point lies the approach distance before the hole start, on the side away from
// the depth's sign; the hole ends at the depth along the inclined axis.
TEST_F(FrontLateralDrilling, FaceAndSideHolesApproachAndEndWhereTheGeometrySays) {
  SetAxis(X, axp::DIRECTION, 1.0);
  SetAxis(Z, axp::DIRECTION, 1.0);
  const struct {
    bool side;
    double gen89;
    std::string line;
    double ax, az, ex, ez;
  } cases[] = {
      {false, 3.0, "G281.1331 " + kFace, 40, 5, 40, -10},
      {true, -2.0, "G291.1331 X50 Z-20 X60 Z0 X-8 A0 A0 K0 T1 D1 F6000 S500 F0", 52, -20, 42, -20},
  };
  for (const auto& c : cases) {
    moves.clear();
    if (c.side) Side(*iso1);
    SetGen(gen::RETURN_APPROACH, c.gen89);
    ASSERT_EQ(On(*iso1, c.line), 0) << c.line;
    // The cut in is the move at F; the tool comes out to the approach point at Fo (rapid).
    const AxesMoveRequest* in = nullptr;
    const AxesMoveRequest* out = nullptr;
    for (const AxesMoveRequest& r : moves) {
      if (r.n != 2) continue;
      if (r.feed == 6000.0) in = &r;
      else out = &r;
    }
    ASSERT_NE(in, nullptr) << c.line;
    ASSERT_NE(out, nullptr) << c.line;
    // Z first, then X.
    EXPECT_EQ(in->axes[0], Z);
    EXPECT_EQ(in->axes[1], X);
    EXPECT_NEAR(in->targets[0], c.ez, 1e-5) << c.line;
    EXPECT_NEAR(in->targets[1], c.ex, 1e-5) << c.line;
    EXPECT_NEAR(out->targets[0], c.az, 1e-5) << c.line;
    EXPECT_NEAR(out->targets[1], c.ax, 1e-5) << c.line;
    EXPECT_EQ(out->feed, iso1->GetRapidFeed()) << c.line;
  }
}

// The whole sequence of a face hole: retract, safety positions, spindle angle, approach, cut,
// exit, drill axis to safety.
TEST_F(FrontLateralDrilling, FaceHoleRunsItsSequence) {
  SetGen(gen::RETURN_APPROACH, 3.0);
  ASSERT_EQ(On(*iso1, "G281.1331 X40 Z2 X60 Z10 Z-12 A30 A0 K0 T1 D1 F6000 S500 F0"), 0);
  EXPECT_EQ(Moves(), (Lines{"Z10@R", "X60@R", "Z10@R", "X60@R", "X60@R", "Z10@R", "C30@R",
                            "X40@R", "Z5@R", "Z-10 X40@6000", "Z5 X40@R", "Z10@R"}));
  EXPECT_EQ(iso1->GetProgrammedSpindleSpeed(), 500);
  EXPECT_EQ(iso1->GetCycleScratchValue(), 0.0);
  // GEN 88 bit 8 leaves the retract out.
  ASSERT_EQ(On(*iso1, "G80"), 0);
  moves.clear();
  SetGen(gen::ISO_OPTIONS, 256.0);
  ASSERT_EQ(On(*iso1, "G281.1331 X40 Z2 X60 Z10 Z-12 A30 A0 K0 T1 D1 F6000 S500 F0"), 0);
  EXPECT_EQ(Moves(), (Lines{"X60@R", "Z10@R", "X60@R", "X60@R", "Z10@R", "C30@R", "X40@R",
                            "Z5@R", "Z-10 X40@6000", "Z5 X40@R", "Z10@R"}));
}

// A repetition drills where the cross axis and the spindle stand and leaves their moves out.
TEST_F(FrontLateralDrilling, RepetitionDrillsAtTheAxesPosition) {
  SetGen(gen::RETURN_APPROACH, 3.0);
  ASSERT_EQ(On(*iso1, "G281.1331 X40 Z2 X60 Z10 Z-12 A30 A0 K0 T1 D1 F6000 S500 F0"), 0);
  ASSERT_EQ(iso1->GetActiveCycle(), 281);
  moves.clear();
  ASSERT_EQ(On(*iso1, "G0 X30 C45"), 0);
  // After the positioning: Z to Zs twice (retract, safety), Z again over the hole, approach.
  EXPECT_EQ(Moves(), (Lines{"X30 C45@R", "Z10@R", "Z10@R", "Z10@R", "X30@R", "Z5@R",
                            "Z-10 X30@6000", "Z5 X30@R", "Z10@R"}));
}

// In G91 the cross start and the spindle angle are taken from the axes' positions.
TEST_F(FrontLateralDrilling, IncrementalStartAddsTheCrossAxisAndSpindle) {
  SetGen(gen::RETURN_APPROACH, 3.0);
  ASSERT_EQ(On(*iso1, "G0 X10 C20"), 0);
  ASSERT_EQ(On(*iso1, "G91"), 0);
  moves.clear();
  ASSERT_EQ(On(*iso1, "G281.1331 X40 Z2 X60 Z10 Z-12 A30 A0 K0 T1 D1 F6000 S500 F0"), 0);
  EXPECT_EQ(TargetsOf(C), (std::vector<double>{50.0}));
  const std::vector<std::string> m = Moves();
  EXPECT_EQ(m[m.size() - 3], "Z-10 X50@6000");
}

// A drill axis programmed in diameter: the block's Z words arrive halved, and the depth is
// doubled back, so the hole is as deep as programmed; the approach distance is not doubled.
TEST_F(FrontLateralDrilling, DiameterDrillAxisKeepsTheDepth) {
  SetGen(gen::RETURN_APPROACH, 3.0);
  SetAxis(Z, axp::DIAMETER, 1.0);
  ASSERT_EQ(On(*iso1, "G281.1331 X40 Z2 X60 Z10 Z-5 A0 A0 K0 T1 D1 F6000 S500 F0"), 0);
  const std::vector<std::string> m = Moves();
  EXPECT_EQ(m[m.size() - 4], "Z4@R");          // Zi 1 + 3
  EXPECT_EQ(m[m.size() - 3], "Z-4 X40@6000");  // Zi 1 - 5
}

// Defaults: F 0 the programmed feed, S 0 the programmed speed, Fo 0 the rapid feed, D 0 the
// corrector numbered like T.
TEST_F(FrontLateralDrilling, DefaultsOfFeedsSpeedAndCorrector) {
  ASSERT_EQ(On(*iso1, "S700"), 0);
  ASSERT_EQ(On(*iso1, "G281.1331 X40 Z2 X60 Z10 Z-12 A0 A0 K0 T1 D0 F0 S0 F0"), 0);
  EXPECT_EQ(iso1->GetCorrector(), 1);
  EXPECT_EQ(iso1->GetProgrammedSpindleSpeed(), 700);
  const std::vector<std::string> m = Moves();
  EXPECT_EQ(m[m.size() - 3], "Z-10 X40@500");
  EXPECT_EQ(m[m.size() - 2], "Z4 X40@R");
}

// A new tool is changed, and D 0 takes its number.
TEST_F(FrontLateralDrilling, NewToolIsChanged) {
  ASSERT_EQ(On(*graphic, "G281.1331 X40 Z2 X60 Z10 Z-12 A0 A0 K0 T2 D0 F0 S0 F0"), 0);
  EXPECT_EQ(graphic->GetActiveTool(), 2);
  EXPECT_EQ(graphic->GetCorrector(), 2);
}

// A refused M function 4 aborts the channel before anything moves.
TEST_F(FrontLateralDrilling, RefusedMachineFunctionAborts) {
  LoadMFunctions(*iso1, -1);
  EXPECT_EQ(On(*iso1, "G281.1331 " + kFace), 0);
  EXPECT_NE(iso1->IsAbortRequested(), 0);
  EXPECT_TRUE(moves.empty());
}

// On the graphic channel the outline is queued first: the pen placed at the start, the four
// corners and the start again, then the current record without a line; corrector D for it and
// the active tool's corrector after.
TEST_F(FrontLateralDrilling, GraphicChannelDrawsTheOutlineFirst) {
  SetCorrectorRadius(*graphic, 2, 3.0);  // corrector 2
  ASSERT_EQ(On(*graphic, "G281.1331 X40 Z2 X60 Z10 Z-12 A0 A0 K0 T1 D2 F6000 S500 F0"), 0);
  std::vector<PathRecord> p(Path().begin(), Path().end());
  ASSERT_GE(p.size(), 8u);
  const double want[6][2] = {{40, 2}, {37, 2}, {37, -10}, {43, -10}, {43, 2}, {40, 2}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(p[i].motionKind, 1) << i;
    EXPECT_NE(p[i].flags & 0x20, 0) << i;
    EXPECT_EQ(p[i].toolDiameter, 0.0) << i;
    EXPECT_EQ((p[i].flags2 & 1) != 0, i == 0) << i;
    EXPECT_NEAR(p[i].end[X], want[i][0], 1e-5) << i;
    EXPECT_NEAR(p[i].end[Z], want[i][1], 1e-5) << i;
  }
  EXPECT_NE(p[6].flags2 & 1, 0);
  // The cycle's own moves follow as cycle moves; the end marks the path.
  EXPECT_EQ(graphic->GetPathRecord()->flags & 0x12, 0x02);
}

// The reaming forms run the drilling cycle with their own digits and hand their repetition
// over to it.
TEST_F(FrontLateralDrilling, ReamingRunsDrillingWithItsDigits) {
  LoadMFunctions(*iso1, 0);
  ASSERT_EQ(On(*iso1, "G285.1311 " + kFace), 0);
  EXPECT_EQ(iso1->GetBlockWords()[0].value, 281.1311);
  EXPECT_EQ(iso1->GetActiveCycle(), 285);
  EXPECT_EQ(On(*iso1, "G285.1411 " + kFace), 3);
  ASSERT_EQ(On(*iso1, "G285.1312 " + kFace), 0);
  moves.clear();
  ASSERT_EQ(On(*iso1, "G0 X30"), 0);
  EXPECT_EQ(iso1->GetActiveCycle(), 281);
  EXPECT_EQ(iso1->GetBlockWords()[0].value, 281.1312);  // the repetition reads G285's digits
  EXPECT_EQ(Moves()[Moves().size() - 3], "Z-10 X30@6000");
  Side(*iso1);
  ASSERT_EQ(On(*iso1, "G295.1321 X50 Z-20 X60 Z0 X-8 A0 A0 K0 T1 D1 F6000 S500 F0"), 0);
  EXPECT_EQ(iso1->GetBlockWords()[0].value, 291.1321);
}

}  // namespace
