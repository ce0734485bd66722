// G162 rectangle contouring (a milling cycle on the turning frame): side steps, contours per
// level, corners, and the checks that refuse a block.
#include <cmath>
#include <string>

#include "core/math/MathPi.h"
#include "tests/cycles/turning/TurningFixture.h"
#include "tests/TestPaths.h"

namespace {

class Rectangle : public TurningFixture {
 protected:
  void SetUp() override {
    TurningFixture::SetUp();
    ASSERT_EQ(On(*iso1, "G17"), 0);
    iso1->SetToolAndCorrectors(1);
    for (int k = 0; k < 3; ++k) {
      SetCorrectorRadius(*iso1, k + 1, 2.0);
      SetCorrectorRadius(*graphic, k + 1, 2.0);
    }
  }
};

// Xc 0 Yc 0 L 20 W 10 Xem 4 Yem 2 R Zs 10 Zi 0 Zf -4 dZ 2 Fz 3000 | T1 D1 F4000 S500 | dX 1 |
// no finishing | Xe 0 Ze 0. The tool radius is 2: final tool-centre half sizes 12 and 7.
std::string RectangleBlock(const std::string& g, const std::string& r = "R0", const std::string& dx = "X1") {
  return g + " X0 Y0 X20 Y10 X4 Y2 " + r + " Z10 Z0 Z-4 Z2 F3000 T1 D1 F4000 S500 " + dx +
         " T0 D0 F0 S0 X0 Z0";
}

// One sharp contour at level z with half sizes a and b, entered straight from the approach
// side (sense digit 1 on axes of direction +1: first side toward +X).
std::vector<std::string> SharpContour(const std::string& z, const std::string& a,
                                      const std::string& b, const std::string& exitY) {
  return {"X-2@R",        "Z" + z + "@3000",    "Y-" + b + "@4000",       "X" + a + "Y-" + b + "@4000",
          "X" + a + "Y" + b + "@4000", "X-" + a + "Y" + b + "@4000", "X-" + a + "Y-" + b + "@4000",
          "X2Y-" + b + "@4000",        "Y-" + exitY + "@4000",       "Z" + z + "@R"};
}

// Xem 4 and Yem 2 with a step of 1: steps of 1 and 0.5, two contours per level, the second at
// the final size; levels of dZ down to Zf.
TEST_F(Rectangle, ConcentricContoursFromTheStockInward) {
  ASSERT_EQ(On(*iso1, RectangleBlock("G162.111111")), 0);
  std::vector<std::string> expected = {"Z10@R", "X0Y-10@R", "Z0@R"};
  for (const char* z : {"-2", "-4"}) {
    for (const auto& c : {SharpContour(z, "13", "7.5", "9.5"), SharpContour(z, "12", "7", "9")})
      expected.insert(expected.end(), c.begin(), c.end());
    expected.push_back("Y-10@R");  // back to the approach line
  }
  expected.push_back("Z10@R");
  EXPECT_EQ(Moves(), expected);
  EXPECT_EQ(iso1->IsAbortRequested(), 0);
  EXPECT_EQ(iso1->GetCycleScratchValue(), 0.0);
  EXPECT_EQ(iso1->GetPathRecord()->flags & 0x7e, kPathCycleEnded);
}

// Chamfer legs keep the tool radius from the chamfer by tan(pi/8), pi in single precision.
TEST_F(Rectangle, ChamfersUseTheTangentOfAnEighthOfPi) {
  ASSERT_EQ(On(*iso1, RectangleBlock("G162.131111", "R2")), 0);
  ASSERT_GE(moves.size(), 7u);
  // The first side of the first contour ends at a - (r + R) + r * tan(pi/8).
  EXPECT_EQ(moves[6].targets[0], 13.0 - 4.0 + 2.0 * std::tan(MATH_PI / 8.0));
  EXPECT_NE(moves[6].targets[0], 13.0 - 4.0 + 2.0 * std::tan(M_PI / 8.0));
  // The chamfer itself: both axes at once.
  EXPECT_EQ(moves[7].n, 2);
  EXPECT_EQ(moves[7].targets[0], 13.0);
}

// Refused blocks, before anything moves: tests/cycles/turning/cases, then the blocks that the
// plane or the corner kind decide.
TEST_F(Rectangle, RefusedBlocks) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/rectangle_refused.cases", CaseRunner());
  // Sharp corners ignore R, even a negative one.
  moves.clear();
  EXPECT_EQ(On(*graphic, "G17"), 0);
  EXPECT_EQ(On(*graphic, RectangleBlock("G162.111111", "R-5")), 0);
  // A plane without a tool axis of its own.
  ASSERT_EQ(On(*iso1, "G16"), 0);
  EXPECT_EQ(On(*iso1, RectangleBlock("G162.111111")), 3);
  EXPECT_EQ(iso1->GetCycleErrorParameter(), 0);
  EXPECT_TRUE(moves.empty());
}

// A side step beyond the tool diameter is found after the tool change: the cycle still runs its
// end sequence before it reports the word.
TEST_F(Rectangle, SideStepBeyondTheToolDiameterEndsCleanly) {
  iso1->SetCycleScratchValue(2.0);
  EXPECT_EQ(On(*iso1, RectangleBlock("G162.111111", "R0", "X5")), 4);
  EXPECT_EQ(iso1->GetCycleErrorParameter(), 17);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(iso1->GetCycleScratchValue(), 0.0);
  EXPECT_EQ(iso1->GetPathRecord()->flags & 0x7e, kPathCycleEnded);
}

}  // namespace
