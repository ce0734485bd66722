// G177/G77 and G178/G78: the mirror and rotation states they leave, and the moves after them.
#include "core/params/AxisParams.h"
#include "app/MachiningCycles.h"
#include "tests/core/CncProbe.h"
#include "tests/cycles/CycleCases.h"
#include "tests/iso/PositioningFixture.h"
#include "tests/TestPaths.h"

namespace {

class MirrorRotationCycles : public PositioningFixture {
 protected:
  void SetUp() override {
    PositioningFixture::SetUp();
    InstallMachiningCycles(g_CNC);
  }
  ChannelMirrorRotation& State() { return IsoChannelProbe::MirrorRotation(*ch); }
  static constexpr int X = 0, Y = 1, Z = 2;
};

TEST_F(MirrorRotationCycles, MirrorAppliesToLaterMovesUntilSwitchedOff) {
  ASSERT_EQ(Exec("G177.12 X10 Y0"), 0);
  EXPECT_EQ(ch->GetMirrorMode(), 177);
  ASSERT_EQ(Exec("G1 X4 Y3"), 0);
  EXPECT_EQ(moves.back().targets[0], 16.0);
  EXPECT_EQ(moves.back().targets[1], 3.0);
  ASSERT_EQ(Exec("G177"), 0);
  EXPECT_EQ(ch->GetMirrorMode(), 0);
  ASSERT_EQ(Exec("G1 X5 Y3"), 0);
  EXPECT_EQ(moves.back().targets[0], 5.0);
}

TEST_F(MirrorRotationCycles, MirrorDigitsAndTheLetterForm) {
  const struct {
    const char* line;
    int mode, first, second, reversal;
  } cases[] = {{"G177.11 X1 Y2", 177, X, Y, 0}, {"G177.12 X1 Y2", 177, X, Y, 1},
               {"G177.13 X1 Y2", 177, X, Y, 3}, {"G177.14 X1 Y2", 177, X, Y, 2},
               {"G77 X10 Y20 V1 V0", 77, X, Y, 1}, {"G77 Z10 X20 V0 V1", 77, Z, X, 2}};
  for (const auto& c : cases) {
    ASSERT_EQ(Exec(c.line), 0) << c.line;
    EXPECT_EQ(State().m_MirrorState[0], c.mode) << c.line;
    EXPECT_EQ(State().m_MirrorState[1], c.first) << c.line;
    EXPECT_EQ(State().m_MirrorState[2], c.second) << c.line;
    EXPECT_EQ(State().m_MirrorState[3], c.reversal) << c.line;
  }
  EXPECT_EQ(State().m_MirrorPosition[0], 10.0);
  EXPECT_EQ(State().m_MirrorPosition[1], 20.0);
  ASSERT_EQ(Exec("G77 X10 Y20 V1 V0"), 0);
  ASSERT_EQ(Exec("G1 X4 Y7"), 0);
  EXPECT_EQ(moves.back().targets[0], 16.0);
  EXPECT_EQ(moves.back().targets[1], 7.0);
}

// Faults are reported in the fixed order and leave the states as they were: the refused blocks
// of tests/cycles/milling/cases.
TEST_F(MirrorRotationCycles, RefusedBlocksKeepTheStates) {
  cycle_cases::Runner r;
  r.channel = [this](const std::string& name) { return name.empty() ? ch : nullptr; };
  r.clear = [this] { moves.clear(); };
  r.runBlock = [this](IsoChannel&, const std::string& line) { return Exec(line); };
  r.after = [](IsoChannel& c) {
    EXPECT_EQ(c.GetMirrorMode(), 0);
    EXPECT_EQ(c.GetRotationMode(), 0);
  };
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/mirror_rotation_refused.cases", r);
}

TEST_F(MirrorRotationCycles, RotationAnglesAddUpAndRestartFromZero) {
  ASSERT_EQ(Exec("G178.1 X0 Y0 A30"), 0);
  ASSERT_EQ(Exec("G178.1 X1 Y2 A15"), 0);
  EXPECT_EQ(ch->GetRotationMode(), 178);
  EXPECT_DOUBLE_EQ(ch->GetRotationAngle(), 45.0);
  EXPECT_EQ(State().m_RotationCentre[0], 1.0);
  EXPECT_EQ(State().m_RotationCentre[1], 2.0);
  ASSERT_EQ(Exec("G1 X11 Y2"), 0);
  EXPECT_NEAR(moves.back().targets[0], 1.0 + 10.0 * std::sqrt(0.5), 1e-4);
  EXPECT_NEAR(moves.back().targets[1], 2.0 + 10.0 * std::sqrt(0.5), 1e-4);
  ASSERT_EQ(Exec("G178"), 0);
  EXPECT_EQ(ch->GetRotationMode(), 0);
  ASSERT_EQ(Exec("G178.1 X0 Y0 A10"), 0);
  EXPECT_DOUBLE_EQ(ch->GetRotationAngle(), 10.0);
  // The letter form: translations from words 1 and 2, centre from words 4 and 5.
  ASSERT_EQ(Exec("G78 X3 Y4 A5 X6 Y7"), 0);
  EXPECT_EQ(ch->GetRotationMode(), 78);
  EXPECT_DOUBLE_EQ(ch->GetRotationAngle(), 15.0);
  EXPECT_EQ(State().m_RotationOffset[0], 3.0);
  EXPECT_EQ(State().m_RotationOffset[1], 4.0);
  EXPECT_EQ(State().m_RotationCentre[0], 6.0);
  EXPECT_EQ(State().m_RotationCentre[1], 7.0);
}

TEST_F(MirrorRotationCycles, ReversedPlaneAxisTurnsTheAngle) {
  SetAxis(0, axp::DIRECTION, -1);
  SetAxis(1, axp::DIRECTION, 1);
  ASSERT_EQ(Exec("G178.1 X0 Y0 A30"), 0);
  EXPECT_DOUBLE_EQ(ch->GetRotationAngle(), -30.0);
  ASSERT_EQ(Exec("G178"), 0);
  SetAxis(0, axp::DIRECTION, -1);
  SetAxis(1, axp::DIRECTION, -1);
  ASSERT_EQ(Exec("G178.1 X0 Y0 A30"), 0);
  EXPECT_DOUBLE_EQ(ch->GetRotationAngle(), 30.0);
}

TEST_F(MirrorRotationCycles, NoCentreAndNoAngleTakeTheOriginsAngle) {
  ch->SetActiveOrigin(5);
  ch->SetCycleErrorParameter(-1);
  EXPECT_EQ(Exec("G178.1 X0 Y0 A0"), 4);
  EXPECT_EQ(ch->GetCycleErrorParameter(), -1);
  EXPECT_EQ(ch->GetRotationMode(), 0);
  _mkdir("C:\\TEMP");
  WriteFile("C:\\TEMP\\APP-ROT2D-1.TXT", "#ROT_ORG005 = 12.500000\n");
  ASSERT_EQ(Exec("G178.1 X0 Y0 A0"), 0);
  EXPECT_DOUBLE_EQ(ch->GetRotationAngle(), 12.5);
  ASSERT_EQ(Exec("G178"), 0);
  ch->SetActiveOrigin(0);
  EXPECT_EQ(Exec("G178.1 X0 Y0 A0"), 4);
  // The file's angle is not turned by a reversed axis.
  ch->SetActiveOrigin(5);
  SetAxis(0, axp::DIRECTION, -1);
  SetAxis(1, axp::DIRECTION, 1);
  ASSERT_EQ(Exec("G78 X0 Y0 A0 X0 Y0"), 0);
  EXPECT_DOUBLE_EQ(ch->GetRotationAngle(), 12.5);
}

// Guards the fault where G178 took its angle from any rotation file that opened: an empty or
// random file, one cut short, or one whose line of the active origin is damaged turned by 0. The
// cycle stops with 4 and the file is named in the start-up log and in a message.
TEST_F(MirrorRotationCycles, NoAngleIsTakenFromADamagedRotationFile) {
  _mkdir("C:\\TEMP");
  _mkdir("C:\\SYS");
  ch->SetActiveOrigin(5);
  std::string random;
  for (int i = 0; i < 500; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  const struct {
    const char* name;
    std::string text;
    const char* logged;
  } cases[] = {
      {"empty", "", "is empty, not taken"},
      {"random", random, "not taken: no origin is rotated"},
      {"cut short", "#ROT_ORG003 = 1.000000\n#ROT_ORG005 = 12.5", "cut short at line 2, not taken"},
      {"its own line", "#ROT_ORG004 = 3.000000\n#ROT_ORG005 = 1x.500000\n", "line 2 \"#ROT_ORG005 = 1x.500000\" refused"},
  };
  for (const auto& c : cases) {
    WriteFile("C:\\TEMP\\APP-ROT2D-1.TXT", c.text);
    std::remove(Host("C:\\SYS\\CNC_STARTUP.LOG").c_str());
    // A sound load between the cases: each damaged file is told anew.
    ASSERT_EQ(ch->SaveOriginRotations(9, 0.0), 1) << c.name;
    ASSERT_EQ(ch->LoadOriginRotations(), 1) << c.name;
    WriteFile("C:\\TEMP\\APP-ROT2D-1.TXT", c.text);
    EXPECT_EQ(Exec("G178.1 X0 Y0 A0"), 4) << c.name;
    EXPECT_EQ(ch->GetRotationMode(), 0) << c.name;
    const std::string log = ManualClockMachine::ReadText("C:\\SYS\\CNC_STARTUP.LOG");
    EXPECT_NE(log.find("ERROR: ISO 1: C:\\TEMP\\APP-ROT2D-1.TXT damaged: "), std::string::npos) << c.name << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << log;
    EXPECT_STREQ(CncProbe::PendingMessage(), "Damaged, not taken: APP-ROT2D-1.TXT") << c.name;
    // Told once, not at each block that asks.
    EXPECT_EQ(Exec("G178.1 X0 Y0 A0"), 4) << c.name;
    EXPECT_EQ(ManualClockMachine::ReadText("C:\\SYS\\CNC_STARTUP.LOG"), log) << c.name;
  }
  // Another origin's damaged line leaves the active origin's angle to be taken.
  WriteFile("C:\\TEMP\\APP-ROT2D-1.TXT", "#ROT_ORG004 = 3x\n#ROT_ORG005 = 12.500000\n");
  ASSERT_EQ(Exec("G178.1 X0 Y0 A0"), 0);
  EXPECT_DOUBLE_EQ(ch->GetRotationAngle(), 12.5);
}

TEST_F(MirrorRotationCycles, IncrementalCentresStartFromThePosition) {
  ASSERT_EQ(Exec("G1 X5 Y5"), 0);
  ASSERT_EQ(Exec("G91"), 0);
  ASSERT_EQ(Exec("G178.1 X5 Y5 A90"), 0);
  EXPECT_EQ(State().m_RotationCentre[0], 10.0);
  EXPECT_EQ(State().m_RotationCentre[1], 10.0);
  ASSERT_EQ(Exec("G177.13 X1 Y2"), 0);
  EXPECT_EQ(State().m_MirrorPosition[0], 6.0);
  EXPECT_EQ(State().m_MirrorPosition[1], 7.0);
}

// A rotary axis fed on a reference diameter and a mirror or rotation never meet: each side
// refuses the other with 3, the cycles without an error parameter.
TEST_F(MirrorRotationCycles, ReferenceDiameterRefusesBoth) {
  ASSERT_EQ(Exec("G7 C50"), 0);
  ch->SetCycleErrorParameter(-1);
  EXPECT_EQ(Exec("G177.12 X10 Y0"), 3);
  EXPECT_EQ(Exec("G178.1 X0 Y0 A30"), 3);
  EXPECT_EQ(Exec("G177"), 3);
  EXPECT_EQ(ch->GetCycleErrorParameter(), -1);
  ASSERT_EQ(Exec("G7 C0"), 0);
  ASSERT_EQ(Exec("G177.12 X10 Y0"), 0);
  EXPECT_EQ(Exec("G7 C50"), 3);
}

// A block search runs both cycles: the states at the start line are those the skipped blocks
// set.
TEST_F(MirrorRotationCycles, BlockSearchChangesTheStates) {
  ch->ResetState(20, 0, 1, 0);
  ASSERT_EQ(Exec("G177.12 X10 Y0"), 0);
  ASSERT_EQ(Exec("G178.1 X0 Y0 A30"), 0);
  EXPECT_EQ(ch->GetMirrorMode(), 177);
  EXPECT_EQ(ch->GetRotationMode(), 178);
}

}  // namespace
