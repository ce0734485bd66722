// The grid: screen lines every 50 pixels around the label transform's screen origin, fixed on
// the screen, and labels with the model coordinates of every second line. The label transform
// maps screen distances to model distances (the inverse of the view's scaling); the view's
// translations say where the model origin lies.
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "iso/IsoModule.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegScreen.h"
#include "ui/program/graphics/GraphicViewport.h"
#include "ui/program/graphics/ViewTransform.h"

namespace {
// The machine axes of the graphic channel's active plane.
void PlaneMachineAxes(ProgramChannelMachine& channels, int32_t& abscissa, int32_t& ordinate) {
  // Either result can be negative when the plane axis has no machine axis, and the helpers below
  // test for that before they read a parameter.
  abscissa = channels.GetMachineAxis(3, channels.GetPlaneAxis1(3));
  ordinate = channels.GetMachineAxis(3, channels.GetPlaneAxis2(3));
}

// The range test stands before the parameter read, so a negative axis never indexes the axis
// parameters and counts as a radius axis.
bool IsDiameterAxis(int32_t machineAxis) {
  return gen::Bit(gen::ISO_OPTIONS, gen::kIsoDiameterGraphics) && machineAxis >= 0 &&
         axp::Get(machineAxis, axp::DIAMETER) != 0;
}

// Only a DIRECTION of 1, or a negative axis, gives +1; every other value flips the label's sign.
double AxisSign(int32_t machineAxis) {
  return machineAxis >= 0 && axp::Get(machineAxis, axp::DIRECTION) != 1 ? -1.0 : 1.0;
}

// Widens byte by byte, which suits the plain ASCII of a formatted number; a longer text is cut to
// 63 characters.
std::wstring Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return std::wstring(text, text + std::strlen(text));
}
}  // namespace

// Opens no drawing bracket of its own: DrawGridWith calls it between Begin and End.
void GraphicViewport::DrawGridLines(const ViewTransform& label, int32_t colour) {
  const int ox = label.GetScreenOriginX();
  const int oy = label.GetScreenOriginY();
  const PegColor c(colour, colour);
  // The bound of 401 with a step of 50 takes in the column ox + 400. With ox = 400 the verticals
  // run from 50 to 800, 16 lines in all.
  for (int col = ox - 350; col < ox + 401; col += 50)
    gui::Screen()->Line(m_Window, col, oy - 250, col, oy + 250, c, 1);
  for (int row = oy - 250; row < oy + 251; row += 50)
    gui::Screen()->Line(m_Window, ox - 400, row, ox + 400, row, c, 1);
}

// Only collects texts and positions and draws nothing; centring is left to DrawGridWith, which
// measures the text.
std::vector<GraphicViewport::GridLabel> GraphicViewport::GridLabels(
    const ViewTransform& label, const ViewTransform& view, int32_t xMode, int32_t yMode,
    int32_t noYLabels, bool signed2) const {
  const int ox = label.GetScreenOriginX();
  const int oy = label.GetScreenOriginY();
  int32_t ma, mo;
  PlaneMachineAxes(m_Channels, ma, mo);
  // The second form doubles diameter axes always and shows each axis with its direction.
  const bool doubleX = IsDiameterAxis(ma) && (signed2 || m_NoDiameterLabels == 0);
  const bool doubleY = IsDiameterAxis(mo) && (signed2 || m_NoDiameterLabels == 0);
  std::vector<GridLabel> labels;
  auto yText = [&](double v) {
    double x = 0, y = v, z = 0;
    label.TransformPoint(x, y, z, false);
    if (signed2) return Format("%.3f", (doubleY ? 2 * y : y) * AxisSign(mo));
    if (yMode == 0) return Format("%.3f", doubleY ? 2 * y : y);
    // Whole numbers are cut toward zero, so 12.9 shows as 12, and this mode never doubles a
    // diameter axis.
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(y));
    return std::wstring(text, text + std::strlen(text));
  };
  auto xText = [&](double v) {
    double x = v, y = 0, z = 0;
    label.TransformPoint(x, y, z, false);
    // The signed form returns before xMode is looked at. Otherwise only mode 1 doubles: with xMode
    // 1000 a coordinate of 2500 reads 2.500.
    if (signed2) return Format("%.3f", (doubleX ? 2 * x : x) * AxisSign(ma));
    if (xMode == 1) return Format("%.3f", doubleX ? 2 * x : x);
    // Other modes divide (the tuning plots show thousandths); 0 has no meaning and stays plain.
    return Format("%.3f", xMode == 0 ? x : x / xMode);
  };
  if (signed2 || noYLabels == 0) {
    const double ty = view.GetTranslationY();
    for (int k = 0; oy + 100 * k < oy + 251; ++k)
      labels.push_back({0, oy + 100 * k - 16, false, yText(-ty - 100 * k)});
    for (int k = 0; oy - 100 * k > oy - 251; ++k)
      labels.push_back({0, oy - 100 * k - 16, false, yText(-ty + 100 * k)});
  }
  const double tx = view.GetTranslationX();
  // The strict bound leaves out the outermost lines: x labels reach 300 pixels to either side of
  // the origin.
  for (int k = 0; ox + 100 * k < ox + 400; ++k)
    labels.push_back({ox + 100 * k, oy + 231, true, xText(-tx + 100 * k)});
  for (int k = 0; ox - 100 * k > ox - 400; ++k)
    labels.push_back({ox - 100 * k, oy + 231, true, xText(-tx - 100 * k)});
  return labels;
}

void GraphicViewport::DrawGridWith(const ViewTransform& label, const ViewTransform& view,
                                   int32_t colour, int32_t xMode, int32_t yMode,
                                   int32_t noYLabels, bool signed2) {
  // Built before Begin, so parameter reads and formatting do not lengthen the hold of the drawing
  // bracket.
  const std::vector<GridLabel> labels = GridLabels(label, view, xMode, yMode, noYLabels, signed2);
  Begin();
  DrawGridLines(label, colour);
  for (const GridLabel& l : labels) {
    int col = l.col;
    // A text 40 pixels wide starts 20 pixels left of its line.
    if (l.centred) col -= gui::Screen()->TextWidth(l.text.c_str(), &Font16) / 2;
    gui::Screen()->DrawText(m_Window, PegPoint{static_cast<int16_t>(col), static_cast<int16_t>(l.row)},
                            l.text.c_str(), PegColor(PegColorWhite, PegColorNone), &Font16);
  }
  End();
}

void GraphicViewport::DrawGrid(const ViewTransform& label, const ViewTransform& view,
                               int32_t colour) {
  DrawGridLabelled(label, view, colour, 1, 0, 0);
}

void GraphicViewport::DrawGridEx(const ViewTransform& label, const ViewTransform& view,
                                 int32_t colour, int32_t xMode, int32_t yMode) {
  DrawGridLabelled(label, view, colour, xMode, yMode, 0);
}

void GraphicViewport::DrawGridLabelled(const ViewTransform& label, const ViewTransform& view,
                                       int32_t colour, int32_t xMode, int32_t yMode,
                                       int32_t noYLabels) {
  DrawGridWith(label, view, colour, xMode, yMode, noYLabels, false);
}

void GraphicViewport::DrawGridLabelled2(const ViewTransform& label, const ViewTransform& view,
                                        int32_t colour) {
  // The modes passed here have no effect, since the signed form decides before they are read.
  DrawGridWith(label, view, colour, 1, 0, 0, true);
}
