// The tool marker is drawn by exclusive-or: moving it leaves the path under it as it was.
#include <gtest/gtest.h>

#include "tests/ui/ScreenFixture.h"  // the data folder of the text tables
#include "tests/ui/program/GraphicsFixture.h"

namespace {

using ToolMarkerTest = GraphicsFixture;

TEST_F(ToolMarkerTest, MovesLeaveThePathAsItWas) {
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  ViewTransform vt = Identity();
  vt.Scale(10);
  struct Case {
    int32_t style;
    double radius;
  } cases[] = {{0, 2}, {3, 2}, {1, 1.5}, {2, 1.5}, {0, 0}};
  for (const Case& c : cases) {
    gui::Screen()->Clear();
    vp.DrawSegment3D(-5, 0, 0, 5, 0, 0, 0, vt);
    vp.DrawSegment3D(0, -5, 0, 0, 5, 0, 3, vt);
    const std::vector<UCHAR> path = Frame();
    vp.SetToolMarkerStyle(c.style);
    vp.SetToolDimensions(c.radius, 0, 0);
    vp.SetAnimation(1);  // no marker on the screen yet
    vp.UpdateToolMarker(0, 0, 0, vt);
    const std::vector<UCHAR> first = Frame();
    EXPECT_FALSE(first == path) << c.style;
    vp.UpdateToolMarker(1, 1, 0, vt);
    vp.UpdateToolMarker(1, 1, 0, vt);  // the same place: still one marker
    const std::vector<UCHAR> moved = Frame();
    EXPECT_FALSE(moved == path) << c.style;
    vp.DrawToolMarker(1, 1, 0, vt);  // drawn once more where it stands: gone
    EXPECT_TRUE(Frame() == path) << c.style;
    double x, y, z;
    GraphicViewportProbe::PreviousMarker(vp, x, y, z);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
  }
}

TEST_F(ToolMarkerTest, ARadiusOfZeroDrawsTheSmallCrossAndLeavesTheCentre) {
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  const ViewTransform vt = Identity(400, 300);
  gui::Screen()->BeginDraw(nullptr);
  gui::Screen()->SetPixel(nullptr, 410, 290, PegColor(PegColorWhite, PegColorWhite));
  gui::Screen()->EndDraw();
  vp.SetToolDimensions(0, 0, 0);
  vp.SetAnimation(1);
  vp.UpdateToolMarker(10, 10, 0, vt);
  const std::vector<UCHAR> f = Frame();
  EXPECT_EQ(At(f, 410, 290), PegColorWhite);
  const int cross[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {2, 0}, {0, 2}, {-2, 0}, {0, -2}};
  for (const auto& d : cross) EXPECT_EQ(At(f, 410 + d[0], 290 + d[1]), 82) << d[0] << "," << d[1];
  EXPECT_EQ(Lit(f), 9);
  // A style outside 0..3 draws nothing, yet the update is remembered.
  gui::Screen()->Clear();
  vp.SetToolMarkerStyle(4);
  vp.SetToolDimensions(3, 0, 0);
  vp.UpdateToolMarker(7, 8, 9, vt);
  EXPECT_EQ(Lit(Frame()), 0);
  double x, y, z;
  GraphicViewportProbe::PreviousMarker(vp, x, y, z);
  EXPECT_EQ(z, 9);
}

TEST_F(ToolMarkerTest, TheCylinderHasOneLevelPerStepUpToTheToolLength) {
  // x across, z upwards four pixels per unit, y a little upwards: the pixels at angle 0 of the
  // levels stack in the column 10 right of the centre.
  ViewTransform vt(1, 0, 0, 0, 0, 1, 4, 0, 0, 0, 1, 0);
  vt.SetScreenOrigin(400, 300);
  struct Case {
    int32_t options;
    double length;
    int stacked;  // pixels in column 410: the bottom circle's and one per level
    int top;      // highest lit row
  } cases[] = {
      {0x200, 30, 30, 300 - 120 - 10}, {0x200, 10, 20, 300 - 40 - 10}, {0x200, 0, 1, 290},
      {0x200, 60, 30, 300 - 240 - 10},  // two units a level above 50
      {0, 30, 1, 290},
  };
  for (const Case& c : cases) {
    gui::Screen()->Clear();
    g_CNC.SetParam(PAR_GENERAL, 0, gen::ISO_OPTIONS, c.options);
    GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
    vp.SetToolDimensions(10, c.length, 0);
    vp.SetAnimation(1);
    vp.UpdateToolMarker(0, 0, 0, vt);
    const std::vector<UCHAR> f = Frame();
    int stacked = 0, top = kH;
    for (int row = 0; row < kH; ++row) {
      stacked += At(f, 410, row) != 0;
      for (int col = 0; col < kW; ++col)
        if (At(f, col, row) != 0) top = std::min(top, row);
    }
    EXPECT_EQ(stacked, c.stacked) << c.options << " " << c.length;
    EXPECT_EQ(top, c.top) << c.options << " " << c.length;
  }
}

}  // namespace
