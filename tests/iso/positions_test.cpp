// Programmed and machine coordinates of a channel and the position queries.
#include <cmath>

#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"

namespace {

class Positions : public PositioningFixture {};

TEST_F(Positions, OriginsAreAddedOnlyWhenOneIsActive) {
  g_CNC.SetParam(PAR_ORIGIN, 2, 1, 100.0);
  g_CNC.SetParam(PAR_ORIGIN_OFFSET, 2, 1, 0.5);
  ch->SetActiveOrigin(0);
  EXPECT_EQ(ch->ProgramToMachinePosition(Y, 10.0), 10.0);
  ch->SetActiveOrigin(3);
  EXPECT_EQ(ch->ProgramToMachinePosition(Y, 10.0), 110.5);
  EXPECT_EQ(ch->MachineToProgramPosition(Y, 110.5), 10.0);
  EXPECT_EQ(ch->MachineToViewPosition(Y, 110.5), 110.5);  // the view keeps the origin
}

// Half the circumference of a 50 diameter is half a turn.
TEST_F(Positions, RotaryAxisProgrammedOnItsDiameter) {
  ch->SetRotaryAxisDiameter(C, -50.0);
  EXPECT_NEAR(ch->ProgramToMachinePosition(C, 78.5398), 180.0, 1e-4);
  EXPECT_NEAR(ch->MachineToProgramPosition(C, 180.0), 78.5398, 1e-4);
  g_CNC.SetParam(PAR_ORIGIN, 0, C, 10.0);
  ch->SetActiveOrigin(1);
  EXPECT_NEAR(ch->ProgramToMachinePosition(C, 78.5398), 190.0, 1e-4);
  EXPECT_NEAR(ch->MachineToProgramPosition(C, 190.0), 78.5398, 1e-4);
  ch->SetRotaryAxisDiameter(C, 50.0);  // only a negative diameter converts here
  EXPECT_EQ(ch->ProgramToMachinePosition(C, 78.0), 88.0);
}

TEST_F(Positions, ToolAxisSign) {
  ch->SetActiveOrigin(0);
  SetUpLine(*ch, "G44");
  EXPECT_EQ(ch->ProgramToMachinePosition(Z, 10.0), -10.0);
  EXPECT_EQ(ch->MachineToProgramPosition(Z, -10.0), 10.0);
  EXPECT_EQ(ch->MachineToViewPosition(Z, -10.0), 10.0);
  // An unset sign keeps the axis as it is instead of collapsing it to 0.
  IsoChannelProbe::Axes(*ch).m_ToolAxisSign = 0;
  EXPECT_EQ(ch->ProgramToMachinePosition(Z, 10.0), 10.0);
}

// The tool length of the active H goes onto the tool axis.
TEST_F(Positions, ToolLengthOnTheToolAxis) {
  ch->SetActiveOrigin(0);
  ToolRecord& t = *g_CNC.GetToolRecord(4);
  t.LEN1 = 25.0 - t.OLEN1;
  ch->LoadCorrectorTables();
  ch->SetLengthCorrector(5);
  SetUpLine(*ch, "G43");
  EXPECT_EQ(ch->ProgramToMachinePosition(Z, 10.0), 35.0);
  EXPECT_EQ(ch->MachineToProgramPosition(Z, 35.0), 10.0);
  EXPECT_EQ(ch->ProgramToMachinePosition(X, 10.0), 10.0);
  SetUpLine(*ch, "G45");
  EXPECT_EQ(ch->ProgramToMachinePosition(Z, 10.0), 10.0);
}

// Under a frame X, Y and Z keep their offsets on both sides; other axes lose theirs on the way
// back only.
TEST_F(Positions, FrameLeavesTheOffsetsToTheFrame) {
  AXES_Module& axes = g_CNC.Axes();
  for (int a : {X, C}) {
    g_CNC.SetParam(PAR_ORIGIN, 0, a, 100.0);
  }
  ch->SetActiveOrigin(1);
  ASSERT_EQ(axes.AddFrameTransform(0, 2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0), 1);
  axes.Channel(axes.GetAxisChannel(0)).Frames().Enable();
  ASSERT_NE(axes.IsFrameActive(0), 0);
  EXPECT_EQ(ch->ProgramToMachinePosition(X, 10.0), 10.0);
  EXPECT_EQ(ch->MachineToProgramPosition(X, 10.0), 10.0);
  EXPECT_EQ(ch->ProgramToMachinePosition(C, 10.0), 10.0);
  EXPECT_EQ(ch->MachineToProgramPosition(C, 110.0), 10.0);
}

TEST_F(Positions, KinematicsOffsetOnlyForXYZ) {
  ch->SetActiveOrigin(0);
  EXPECT_EQ(ch->GetKinematicsOffset(4), 0.0);  // axis A
  EXPECT_EQ(ch->GetKinematicsOffset(X), 0.0);
}

// The target position leaves the scale in and takes the offset out.
TEST_F(Positions, TargetPositionAndScale) {
  ch->SetActiveOrigin(0);
  SetUpLine(*ch, "G51 X2");
  SetUpLine(*ch, "G58 X5");
  Do([&] { ch->MoveAxis(X, 500.0, 100.0, 100.0, 10.0); });
  Do([&] { ch->WaitAxisMotionEnd(X, 1); });
  EXPECT_NEAR(g_CNC.Axes().GetAxisTargetPosition(0), 25.0, 1e-9);
  EXPECT_NEAR(ch->GetTargetPosition(X), 20.0, 1e-9);
  EXPECT_NEAR(ch->GetAxisPosition(X), 20.0, 1e-9);  // idle: the axes' view
  double v = 1.0;
  ch->ApplyAxisScale(X, &v);
  EXPECT_EQ(v, 7.0);
  EXPECT_EQ(ch->GetAxisDeviation(X), 0.0);
}

TEST_F(Positions, AxisPositionDuringARun) {
  ch->StartRun(-1, 0, 0, 0, 0, 0, 0, nullptr);
  ch->GetAxisRecords()[X].end = 4.0;
  EXPECT_EQ(ch->GetAxisPosition(X), 4.0);
  // The run searches for line 5: a move before it only records its target.
  ch->ResetState(5, 0, 1, 1);
  ch->GetAxisRecords()[X].end = 4.0;
  EXPECT_EQ(ch->GetAxisPosition(X), 4.0);
  ch->MoveAxis(X, 500.0, 100.0, 100.0, 9.0);
  ASSERT_TRUE(moves.empty());
  EXPECT_EQ(ch->GetAxisPosition(X), 9.0);
  EXPECT_EQ(ch->GetAxisPosition(8), 0.0);
}

TEST_F(Positions, DisplayFeed) {
  // F0.3 under feed per revolution, then a feed per minute shown with it off.
  ch->SetFeedPerRevolution(1);
  ch->SetFeedPerRevActive(1);
  SetUpLine(*ch, "F0.3");
  ch->SetFeedPerRevActive(0);
  ch->SetFeedPerRevolution(0);
  ch->SetCurrentFeed(300.0);
  EXPECT_EQ(ch->GetDisplayFeed(), 300.0);
  ch->SetFeedPerRevolution(1);
  ch->SetFeedPerRevActive(1);
  EXPECT_EQ(ch->GetDisplayFeed(), 0.3);
}

TEST_F(Positions, SmallQueries) {
  SetGen(108, 7.9);
  EXPECT_EQ(ch->GetGenParam108(), 7);
  EXPECT_EQ(Open(2).GetGenParam108(), 0);
  EXPECT_EQ(ch->GetLoopRemaining(), 0);
  // A FOR 5 in its second turn; three turns later it has ended.
  SetUpLine(*ch, "FOR 5");
  SetUpLine(*ch, "NEXT");
  EXPECT_EQ(ch->GetLoopRemaining(), 3);
  for (int k = 0; k < 4; ++k) SetUpLine(*ch, "NEXT");
  EXPECT_EQ(ch->GetLoopDepth(), 0);
  EXPECT_EQ(ch->GetLoopRemaining(), 0);
  ch->SetCycleScratchValue(2.5);
  EXPECT_EQ(ch->GetCycleScratchValue(), 2.5);
}

// A rotary axis is brought back into one turn about 0.
TEST_F(Positions, WrapRotaryAxis) {
  const struct {
    double position, wrapped;
  } cases[] = {{370.0, 10.0}, {200.0, -160.0}, {-200.0, 160.0}, {90.0, 90.0}};
  for (const auto& c : cases) {
    g_CNC.Axes().PresetAxisPosition(C, c.position);
    ch->WrapRotaryAxis(C, 360.0);
    EXPECT_NEAR(g_CNC.Axes().GetAxisPosition(C), c.wrapped, 1e-9) << c.position;
  }
}

}  // namespace
