// G163 in a part program on ISO 1: the profile program runs once per cut at the cut's
// corrector radius and returns to the G163 block; the corrector gets its radius back.
#include <cmath>
#include <string>
#include <vector>

#include "tests/cycles/CycleHarness.h"
#include "tests/TestPaths.h"

namespace {

class ProfileContour : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    _mkdir("C:\\ISO");
    _mkdir("C:\\ISO\\TORCALL");
    g_CNC.GetToolRecord(0)->R = 4.0;
    ch->SetToolAndCorrectors(1);
  }
  int RunLines(const std::vector<std::string>& lines) { return RunProgramOnDrives(lines); }
};

// Sm 5, dX 2, Xe 0.5, tool radius 4: the roughing runs at 7, 5 and 4.5 on each of two levels;
// the profile's compensated line along X lies the corrector's radius off it.
TEST_F(ProfileContour, OneRunPerCutAtTheCutsRadius) {
  WriteFile("C:\\ISO\\TORCALL\\P5",
            "[P1]=[P1]+1\nG1 X0 Y-20\nG41 G1 X0 Y0\nG1 X50 Y0\nG1 X50 Y30\nG40 G1 X60 Y40\n");
  ASSERT_EQ(RunLines({"[P1]=0", "G163.133 X0 Y0 X5 P5 Z10 Z0 Z-4 Z2 F0 T1 D1 F6000 S1000 X2 "
                      "T0 D0 F0 S0 X0.5 Z0",
                      "[P2]=1"}),
            0);
  EXPECT_EQ(ch->GetVariable(1), 6.0);
  EXPECT_EQ(ch->GetVariable(2), 1.0);
  // The corrector and the tool table as they were.
  EXPECT_EQ(ch->GetRadiusCompensation(X), 4.0);
  EXPECT_EQ(g_CNC.GetToolRecord(0)->R, 4.0);
  EXPECT_EQ(ch->IsProfileContourActive(), 0);
  // Each run's first compensated point lies one radius off the profile's first line.
  std::vector<double> offsets;
  for (const AxesMoveRequest& m : moves)
    for (int i = 0; i < m.n; ++i)
      if (m.axes[i] == Y && m.targets[i] > 0.0 && m.targets[i] < 10.0) {
        const double y = std::round(m.targets[i] * 1000.0) / 1000.0;
        if (offsets.empty() || offsets.back() != y) offsets.push_back(y);
      }
  EXPECT_EQ(offsets, (std::vector<double>{7.0, 5.0, 4.5, 7.0, 5.0, 4.5}));
}

// The refused blocks of tests/cycles/milling/cases, each run from a reset state.
TEST_F(ProfileContour, ProfileProgramNumberAndFile) {
  cycle_cases::Runner r = CaseRunner();
  r.runBlock = [this](IsoChannel& c, const std::string& line) {
    c.ResetState(-1, 0, 1, 0);
    return Run1(line);
  };
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g163_checks.cases", r);
}

}  // namespace
