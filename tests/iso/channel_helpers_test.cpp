// Small services of a channel: axis roles, correctors and tool offsets, origins, source lines
// and the status word.
#include <atomic>
#include <thread>

#include "tests/iso/ChannelSetup.h"
#include "tests/iso/PositioningFixture.h"

namespace {

class Helpers : public Iso1Fixture, public ChannelSetup {};

TEST_F(Helpers, AxisRoles) {
  ASSERT_EQ(ch->GetAxisLetter(6), 'U');
  EXPECT_EQ(ch->GetCentreLetter(6), '?');
  EXPECT_EQ(ch->GetCentreLetter(0), 'I');
  SetGen(gen::TOOL_AXIS_ISO1, ch->GetPlaneAxis1());
  ch = &Open(1);
  EXPECT_EQ(ch->GetToolAxis(), -1);
  EXPECT_EQ(ch->GetThirdAxis(), ch->GetPlaneAxis1());
  SetGen(191 + 2, 5);
  EXPECT_EQ(ch->GetChannelAxisOfMachineAxis(5), 2);
  SetGen(197, 3);  // axis 6 moved onto machine axis 3: machine axis 6 is named by none
  EXPECT_EQ(ch->GetChannelAxisOfMachineAxis(6), -1);
  EXPECT_EQ(Open(3).GetChannelAxisOfMachineAxis(0), -1);
}

TEST_F(Helpers, CorrectorsAndToolWidth) {
  ToolRecord& t = *g_CNC.GetToolRecord(4);
  t.LEN1 = 100;
  t.OLEN1 = 0.5;
  t.LEN2 = 20;
  t.OLEN2 = -0.5;
  t.R = 4;
  t.OR = 0.1;
  t.WIDTH = 3;
  t.OWIDTH = 0.2;
  ch->LoadCorrectorTables();
  EXPECT_EQ(ch->GetCorrectorLength1(5), 100.5);
  EXPECT_EQ(ch->GetCorrectorLength2(5), 19.5);
  EXPECT_EQ(ch->GetCorrectorRadius(5), 4.1);
  EXPECT_EQ(ch->GetCorrectorRadius(0), 0.0);
  EXPECT_EQ(ch->GetCorrectorLength1(251), 0.0);
  EXPECT_EQ(ch->GetToolWidth(5), 3.2);
  // Corrector 3 of ISO 2, whose correctors start at tool 3: tool 5.
  ch = &OpenSecondChannel(3);
  ch->SetCorrector(3);
  EXPECT_EQ(ch->GetCurrentToolWidth(), 3.2);
  EXPECT_EQ(ch->GetRadiusCompensation(ch->GetPlaneAxis2()), 4.1);
  EXPECT_EQ(ch->GetRadiusCompensation(2), 0.0);  // not a plane axis
  ch->SetCorrector(0);
  EXPECT_EQ(ch->GetRadiusCompensation(ch->GetPlaneAxis1()), 0.0);
}

// The screens show the tool line while the channel reloads the tables at a reset or a run's
// start: every read is a whole value (ThreadSanitizer sees a plain table rewritten under it).
TEST_F(Helpers, CorrectorsAreReadWhileTheChannelReloadsThem) {
  ToolRecord& t = *g_CNC.GetToolRecord(4);
  t.LEN1 = 100;
  t.OLEN1 = 0.5;
  t.R = 4;
  t.OR = 0.1;
  ch->LoadCorrectorTables();
  std::atomic<bool> done{false};
  std::thread channel([&] {
    for (int i = 0; i < 200; ++i) ch->LoadCorrectorTables();
    done = true;
  });
  int wrong = 0;
  while (!done) {
    wrong += ch->GetCorrectorRadius(5) != 4.1;
    wrong += ch->GetCorrectorLength1(5) != 100.5;
  }
  channel.join();
  EXPECT_EQ(wrong, 0);
}

TEST_F(Helpers, StoreCorrectorsKeepsTheWearApart) {
  g_CNC.GetToolRecord(1)->OLEN1 = 1.0;
  g_CNC.GetToolRecord(2)->OR = 0.5;
  ch->LoadCorrectorTables();
  // G47 sets the length of length corrector 2 and the radius of corrector 3.
  ch->SetCorrector(3);
  ch->SetLengthCorrector(2);
  Lines(*ch, {"G47 L51", "G47 R3.5"});
  ch->StoreCorrectorTables(2);
  EXPECT_EQ(g_CNC.GetToolRecord(1)->LEN1, 50.0);
  EXPECT_EQ(g_CNC.GetToolRecord(2)->R, 0.0);  // only record 2
  ch->StoreCorrectorTables(0);
  EXPECT_EQ(g_CNC.GetToolRecord(2)->R, 3.0);
  Lines(*ch, {"G47 R9"});
  ch->StoreCorrectorTables(251);
  ch->StoreCorrectorTables(-1);
  EXPECT_EQ(g_CNC.GetToolRecord(2)->R, 3.0);
}

TEST_F(Helpers, TurningOffsetsByToolOrientation) {
  ToolRecord& t = *g_CNC.GetToolRecord(0);
  t.R = 0.4;
  t.WIDTH = 3.0;
  const struct {
    int form;
    double x, z;
  } cases[] = {{1, 0.4, -0.4}, {2, 0.4, 0},  {3, 0.4, 0.4}, {4, 0, 0.4},   {5, -0.4, 0.4},
               {6, -0.4, 0},   {7, -0.4, -0.4}, {8, 0, -0.4}, {21, 0, -1.5}, {25, 0, 1.5},
               {33, 1.5, 0},   {37, -1.5, 0},   {9, 0, 0}};
  SetGen(49, 1);  // a lathe
  for (const auto& c : cases) {
    t.FORM_Q = c.form;
    EXPECT_EQ(ch->GetTurningOffsetX(1), c.x) << c.form;
    EXPECT_EQ(ch->GetTurningOffsetZ(1), c.z) << c.form;
  }
  t.FORM_Q = 1;
  Lines(*ch, {"G41 G1 X10 G40"});  // its first group: the compensation of the move after it
  EXPECT_EQ(ch->GetTurningOffsetX(1), 0.0);
  Lines(*ch, {"G40"});
  SetGen(49, 0);  // a milling machine
  EXPECT_EQ(ch->GetTurningOffsetX(1), 0.0);
}

TEST_F(Helpers, ToolLengthOffsetOfTheToolAndFourthAxes) {
  // Tool axis Z (2) and second length axis C (3); G44: the length counts negative.
  SetGen(gen::LENGTH_AXIS2_ISO1, 3);
  ch = &Open(1);
  ASSERT_EQ(ch->GetToolAxis(), 2);
  g_CNC.GetToolRecord(1)->LEN1 = 120.0;
  g_CNC.GetToolRecord(1)->LEN2 = 7.0;
  ch->LoadCorrectorTables();
  ch->SetLengthCorrector(2);
  Lines(*ch, {"G44"});
  EXPECT_EQ(ch->GetToolLengthOffset(2), -120.0);
  EXPECT_EQ(ch->GetToolLengthOffset(3), 7.0);
  EXPECT_EQ(ch->GetToolLengthOffset(0), 0.0);
  Lines(*ch, {"G45"});
  EXPECT_EQ(ch->GetToolLengthOffset(2), 0.0);
  Lines(*ch, {"G46"});
  ch->SetLengthCorrector(0);
  EXPECT_EQ(ch->GetToolLengthOffset(2), 0.0);
}

TEST_F(Helpers, SourceLineOfBlock) {
  Load(*ch, SLOT_MAIN, {"G1 X1", "G1 X2"});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  ExecutionPosition p;
  p.slot = SLOT_MAIN;
  p.block = 1;
  EXPECT_EQ(ch->GetSourceLineOfBlock(p), 1);
  p.block = 50;
  EXPECT_EQ(ch->GetSourceLineOfBlock(p), -1);
  p.slot = 134;
  EXPECT_EQ(ch->GetSourceLineOfBlock(p), -1);
  p.slot = SLOT_MAIN;
  p.block = 7;
  StartRunHere(*ch, 1);
  EXPECT_EQ(ch->GetSourceLineOfBlock(p), 7);  // a line-by-line run counts its lines
  p.inMacro = 1;
  EXPECT_EQ(ch->GetSourceLineOfBlock(p), -1);
  EndRunHere(*ch);
  std::string line;
  ASSERT_TRUE(ch->GetSourceLine(SLOT_MAIN, 1, 0, line));
  EXPECT_EQ(line, "G1 X2");
  EXPECT_FALSE(ch->GetSourceLine(SLOT_MAIN, 99, 0, line));
  EXPECT_FALSE(ch->GetSourceLine(-1, 0, 0, line));
}

TEST_F(Helpers, StatusWord) {
  Lines(*ch, {"G90", "G18", "G41 G1 X10 Z0 G40", "G23", "G43"});
  ReadMove(*ch, "G2 X0 Z0 I5 K0");  // a full circle in the X/Z plane
  ch->SetActiveCycle(81);
  int32_t cycle = 0;
  uint32_t bits = ch->GetStatusBits(&cycle);
  EXPECT_EQ(cycle, 81);
  EXPECT_TRUE(bits & 1u);          // G90
  EXPECT_TRUE(bits & (1u << 9));   // G02
  EXPECT_FALSE(bits & (1u << 3));  // not G40
  EXPECT_TRUE(bits & (1u << 14));  // G41
  EXPECT_TRUE(bits & (1u << 6));   // G23
  EXPECT_TRUE(bits & (1u << 13));  // length compensation
  EXPECT_TRUE(bits & (1u << 20));  // G18
  // One plane axis reversed: as seen on the machine the arc and the side turn over.
  SetAxis(ch->GetPlaneAxis1(), 51, -1);
  SetAxis(ch->GetPlaneAxis2(), 51, 1);
  bits = ch->GetStatusBits(nullptr);
  EXPECT_TRUE(bits & (1u << 10));
  EXPECT_TRUE(bits & (1u << 15));
}

// Origin set from the present position: machine position 250, tool length offset 50.
class OriginFromPosition : public PositioningFixture {};

TEST_F(OriginFromPosition, StoresTheOriginAndClearsItsOffset) {
  Do([&] { ch->MoveAxis(Z, 5000.0, 100.0, 100.0, 250.0); });
  Do([&] { ch->WaitAxisMotionEnd(Z, 1); });
  g_CNC.GetToolRecord(0)->LEN1 = 50.0;
  ch->LoadCorrectorTables();
  // Tool axis Z, G43: the length counts positive.
  ASSERT_EQ(ch->GetToolAxis(), Z);
  ch->SetLengthCorrector(1);
  ChannelSetup::Lines(*ch, {"G43"});
  g_CNC.SetParam(PAR_ORIGIN_OFFSET, 0, 2, 3.0);
  int32_t m = ch->GetMachineAxis(Z);
  Do([&] { ch->SetOriginFromPosition(1, Z, 100.0); });
  ASSERT_NEAR(g_CNC.Axes().GetAxisPosition(m), 250.0, 1e-9);
  EXPECT_NEAR(g_CNC.GetParam(PAR_ORIGIN, 0, m), 100.0, 1e-9);
  EXPECT_EQ(g_CNC.GetParam(PAR_ORIGIN_OFFSET, 0, m), 0.0);
  // Origins outside 1..250 are ignored.
  Do([&] { ch->SetOriginFromPosition(251, Z, 0.0); });
  Do([&] { ch->SetOriginFromPosition(0, Z, 0.0); });
  EXPECT_NEAR(g_CNC.GetParam(PAR_ORIGIN, 0, m), 100.0, 1e-9);
}

}  // namespace
