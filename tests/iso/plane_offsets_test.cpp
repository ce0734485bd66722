// The tool-radius offsets of the plane axes that a channel reports: the direct controller's in
// direct mode, none in channel mode.
#include "tests/iso/PositioningFixture.h"

namespace {

class PlaneOffsets : public PositioningFixture {
 protected:
  // Plane X/Y, G42 with corrector 1 of radius 4.
  void Compensate() {
    SetUpLine(*ch, "G17");
    SetCorrectorRadius(*ch, 1, 4.0);
    ch->SetCorrector(1);
    ASSERT_EQ(StartCompensation("G42"), 0);
    ASSERT_EQ(ch->GetRadiusCompensation(X), 4.0);
  }
};

TEST_F(PlaneOffsets, ChannelModeHasNone) {
  Compensate();
  for (int axis : {X, Y, Z}) EXPECT_EQ(ch->GetCompensatedPlanePosition(axis), 0.0) << axis;
}

// A move of X and Y towards (30, 40) under G42 with radius 4: X is offset by 3.2 and Y by -2.4.
// The query hands the channel's compensation to the controller; it applies from the next move.
TEST_F(PlaneOffsets, DirectModeReportsTheControllersOffsets) {
  ASSERT_EQ(g_CNC.Axes().Init_Module(0, 1.0), 1);
  DirectAxisController& direct = g_CNC.Axes().Direct();
  for (int a = 0; a < 8; ++a) direct.SetParam(a, 3, 1000.0);
  Compensate();
  EXPECT_EQ(ch->GetCompensatedPlanePosition(X), 0.0);
  direct.MoveAxes2(0, 1, 10.0, 0, 30.0, 40.0);
  PlayAxesCycle(&input, &output);
  EXPECT_NEAR(ch->GetCompensatedPlanePosition(X), 3.2, 1e-9);
  EXPECT_NEAR(ch->GetCompensatedPlanePosition(Y), -2.4, 1e-9);
  EXPECT_EQ(ch->GetCompensatedPlanePosition(Z), 0.0);
  EXPECT_EQ(ch->GetCompensatedPlanePosition(-1), 0.0);
  // G40 clears them.
  ASSERT_EQ(Exec("G40"), 0);
  EXPECT_EQ(ch->GetCompensatedPlanePosition(X), 0.0);
  EXPECT_EQ(ch->GetCompensatedPlanePosition(Y), 0.0);
}

}  // namespace
