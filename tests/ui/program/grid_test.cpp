// The grid is fixed on the screen around the label transform's origin; its labels give the
// model coordinates of the lines, doubled on diameter axes.
#include <gtest/gtest.h>

#include "core/params/AxisParams.h"
#include "tests/ui/ScreenFixture.h"  // the data folder of the text tables
#include "tests/ui/program/GraphicsFixture.h"

namespace {

using GridTest = GraphicsFixture;
using LabelTexts = std::vector<std::wstring>;

// The view zoomed by `zoom` with the model point (mx, my) at the screen origin, and the label
// transform that undoes the zoom.
struct Views {
  ViewTransform view{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  ViewTransform label{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  Views(double zoom, double mx, double my) {
    view.Scale(zoom);
    view.Translate(-mx * zoom, -my * zoom, 0);
    label.Scale(1 / zoom);
    view.SetScreenOrigin(400, 282);
    label.SetScreenOrigin(400, 282);
  }
};

TEST_F(GridTest, LabelsGiveTheModelCoordinatesOfTheLines) {
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  struct Case {
    const char* name;
    Views views;
    int32_t xMode, yMode;
    LabelTexts x, y;  // x: rightwards then leftwards; y: downwards then upwards
  } cases[] = {
      {"zoom 2 about (10, 20)", Views(2, 10, 20), 1, 0,
       {L"10.000", L"60.000", L"110.000", L"160.000", L"10.000", L"-40.000", L"-90.000",
        L"-140.000"},
       {L"20.000", L"-30.000", L"-80.000", L"20.000", L"70.000", L"120.000"}},
      {"thousandths and whole numbers", Views(1, 2500, -37.9), 1000, 1,
       {L"2.500", L"2.600", L"2.700", L"2.800", L"2.500", L"2.400", L"2.300", L"2.200"},
       {L"-37", L"-137", L"-237", L"-37", L"62", L"162"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GraphicViewportProbe::GridTexts(vp, c.views.label, c.views.view, c.xMode, c.yMode,
                                              false, true),
              c.x)
        << c.name;
    EXPECT_EQ(GraphicViewportProbe::GridTexts(vp, c.views.label, c.views.view, c.xMode, c.yMode,
                                              false, false),
              c.y)
        << c.name;
  }
}

TEST_F(GridTest, DiameterAxesAreLabelledDoubledAndTheSecondFormSignsThem) {
  // Set up from ISO 1's parameters, so that it has an active plane as during a simulation.
  IsoChannel& graph = Open(3, 1);
  const int32_t abscissa = graph.GetMachineAxis(graph.GetPlaneAxis1());
  const int32_t ordinate = graph.GetMachineAxis(graph.GetPlaneAxis2());
  ASSERT_GE(abscissa, 0);
  ASSERT_GE(ordinate, 0);
  g_CNC.SetParam(PAR_AXIS, abscissa, axp::DIAMETER, 1);
  g_CNC.SetParam(PAR_AXIS, abscissa, axp::DIRECTION, 1);
  g_CNC.SetParam(PAR_AXIS, ordinate, axp::DIRECTION, -1);
  const Views views(1, 12.5, 3);
  auto firstX = [&](GraphicViewport& vp, bool second) {
    return GraphicViewportProbe::GridTexts(vp, views.label, views.view, 1, 0, second, true)[0];
  };
  auto firstY = [&](GraphicViewport& vp, bool second) {
    return GraphicViewportProbe::GridTexts(vp, views.label, views.view, 1, 0, second, false)[0];
  };
  struct Case {
    int32_t options;
    bool noDiameterLabels, second;
    const wchar_t* x;
    const wchar_t* y;
  } cases[] = {
      {0, false, false, L"12.500", L"3.000"},
      {0x8, false, false, L"25.000", L"3.000"},
      {0x8, true, false, L"12.500", L"3.000"},
      {0x8, true, true, L"25.000", L"-3.000"},
      {0, false, true, L"12.500", L"-3.000"},
  };
  for (const Case& c : cases) {
    g_CNC.SetParam(PAR_GENERAL, 0, gen::ISO_OPTIONS, c.options);
    GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
    if (c.noDiameterLabels) vp.SetNoDiameterLabels();
    EXPECT_EQ(firstX(vp, c.second), c.x) << c.options << c.noDiameterLabels << c.second;
    EXPECT_EQ(firstY(vp, c.second), c.y) << c.options << c.noDiameterLabels << c.second;
  }
}

TEST_F(GridTest, LinesCoverTheDrawingAreaAroundTheOrigin) {
  GraphicViewport vp(nullptr, 800, 495, ControllerScreenMachine(), ControllerScreenMachine());
  const Views views(1, 0, 0);
  vp.DrawGrid(views.label, views.view, PegColorDarkGray);
  const std::vector<UCHAR> f = Frame();
  struct Case {
    int col, row;
    bool lit;
  } cases[] = {
      {50, 32, true},   {50, 532, true},   {50, 533, false}, {49, 100, false},
      {100, 200, true}, {799, 132, true},  {0, 32, true},    {0, 31, false},
      {0, 532, true},   {75, 482, true},   {75, 483, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(At(f, c.col, c.row) == PegColorDarkGray, c.lit) << c.col << "," << c.row;
}

}  // namespace
