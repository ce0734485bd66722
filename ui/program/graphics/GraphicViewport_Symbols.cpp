// Fixed symbols of the graphic windows: the axis triad and its letters, the origin marker,
// point markers, cylinders and the summary texts of a simulation.
#include <cmath>
#include <cstdio>
#include <cwchar>

#include "core/params/ParamSource.h"
#include "iso/IsoModule.h"
#include "iso/IsoTypes.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegScreen.h"
#include "platform/gui/PegTextThing.h"
#include "ui/program/graphics/GraphicViewport.h"
#include "ui/program/graphics/ViewTransform.h"

namespace {
constexpr int kSummaryRowStep = 20;
}

void GraphicViewport::DrawAxisTriad(const ViewTransform& vt) {
  // One arrow per axis along coordinate a: shaft, square base at 45, four edges to the tip.
  for (int a = 0; a < 3; ++a) {
    // Cyclic, so one set of coordinates serves the three arrows: for a = 1, b is 2 and c is 0.
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    const int32_t type = 8 + a;
    // Takes both ends in the order a, b, c and puts each value at its model axis. For a = 1 the
    // end (45, 2, -2) becomes x = -2, y = 45, z = 2.
    auto seg = [&](double a1, double b1, double c1, double a2, double b2, double c2) {
      double p[3], q[3];
      p[a] = a1, p[b] = b1, p[c] = c1;
      q[a] = a2, q[b] = b2, q[c] = c2;
      DrawSegment3D(p[0], p[1], p[2], q[0], q[1], q[2], type, vt);
    };
    seg(-50, 0, 0, 50, 0, 0);
    seg(45, 2, 2, 45, 2, -2);
    seg(45, -2, 2, 45, -2, -2);
    seg(45, 2, 2, 45, -2, 2);
    seg(45, 2, -2, 45, -2, -2);
    seg(45, 2, 2, 50, 0, 0);
    seg(45, -2, -2, 50, 0, 0);
    seg(45, -2, 2, 50, 0, 0);
    seg(45, 2, -2, 50, 0, 0);
  }
}

// Gives one entry for each axis whose direction is 1 or -1 and none for the others, so an index
// into the result is not an axis number.
std::vector<GraphicViewport::GridLabel> GraphicViewport::AxisLetters(
    const ViewTransform& vt, const int32_t direction[3], const int32_t axis[3], bool twoAxis,
    int32_t channel) const {
  // Without a channel of its own (-1) the view takes the letters of channel 3.
  const int32_t shown = channel == -1 ? 3 : channel;
  static constexpr double kTips[3][3] = {{50, 5, 0}, {5, 50, 0}, {5, 5, 50}};
  std::vector<GridLabel> letters;
  for (int i = 0; i < (twoAxis ? 2 : 3); ++i) {
    if (direction[i] != 1 && direction[i] != -1) continue;
    std::wstring text(1, static_cast<wchar_t>(m_Channels.GetAxisLetter(shown, axis[i])));
    if (direction[i] == -1) text += L'-';
    // At the arrow tips, through the channel frame but not mirrored: the letters name the axes.
    double x = kTips[i][0], y = kTips[i][1], z = kTips[i][2];
    vt.TransformPoint(x, y, z, true);
    // The matrix result is relative to the screen origin, and rows count downwards, hence the
    // minus. With origin (320, 240) and a tip at (50.7, 5.2) the letter goes to column 370, row
    // 234, both truncated.
    letters.push_back({static_cast<int>(vt.GetScreenOriginX() + x),
                       static_cast<int>(vt.GetScreenOriginY() - y), false, text});
  }
  return letters;
}

void GraphicViewport::DrawAxisLetters(const ViewTransform& vt, int32_t d1, int32_t d2, int32_t d3,
                                      int32_t a1, int32_t a2, int32_t a3, uint8_t twoAxis,
                                      int32_t channel) {
  const int32_t direction[3] = {d1, d2, d3};
  const int32_t axis[3] = {a1, a2, a3};
  const uint8_t selected[3] = {m_SelectedX, m_SelectedY, m_SelectedZ};
  const std::vector<GridLabel> letters = AxisLetters(vt, direction, axis, twoAxis != 0, channel);
  Begin();
  // Red for the axis selected for mirroring.
  int k = 0;
  // Must keep the same limit and the same test as AxisLetters, as k moves on once per letter made.
  // With directions 1, 0, -1 the third axis takes letters[1]; if the two loops differed, colours
  // would go to the wrong letters or k would run past the end.
  for (int i = 0; i < (twoAxis ? 2 : 3); ++i) {
    if (direction[i] != 1 && direction[i] != -1) continue;
    const GridLabel& l = letters[k++];
    const UCHAR colour = selected[i] ? PegColorRed : PegColorLightGray;
    gui::Screen()->DrawText(m_Window,
                            PegPoint{static_cast<int16_t>(l.col), static_cast<int16_t>(l.row)},
                            l.text.c_str(), PegColor(colour, PegColorNone), &Font16);
  }
  End();
}

// Only origins 1 to 250 are looked up; with any other number the point stays at model zero. In a
// two-axis view the third coordinate stays 0 as well.
void GraphicViewport::DrawOriginMarker(const ViewTransform& vt, int32_t origin, int32_t a1,
                                       int32_t a2, int32_t a3, uint8_t twoAxis) {
  double p[3] = {0, 0, 0};
  if (origin >= 1 && origin <= 250) {
    const int32_t axes[3] = {a1, a2, a3};
    for (int i = 0; i < (twoAxis ? 2 : 3); ++i) {
      const int32_t m = m_Channels.GetMachineAxis(1, axes[i]);
      // The table counts from 0: origin 1 is read at index 0, origin 250 at 249. An axis with no
      // machine axis (negative) keeps 0.
      if (m >= 0) p[i] = m_Machine.GetParam(PAR_ORIGIN, origin - 1, m);
    }
  }
  // Where the transform puts it: no frame, no mirroring.
  vt.TransformPoint(p[0], p[1], p[2], false);
  const int px = static_cast<int>(vt.GetScreenOriginX() + p[0]);
  const int py = static_cast<int>(vt.GetScreenOriginY() - p[1]);
  Begin();
  // A circle with two opposite quarters laid over it. The radius is 6 pixels on the screen, so the
  // symbol keeps its size at every scale.
  gui::Screen()->Circle(m_Window, px, py, 6, PegColor(PegColorWhite, PegColorWhite), 1);
  gui::Screen()->Sector(m_Window, px, py, 6, 0, 90, PegColor(PegColorWhite, PegColorWhite), 1);
  gui::Screen()->Sector(m_Window, px, py, 6, 180, 270, PegColor(PegColorWhite, PegColorWhite), 1);
  End();
}

// Origin 0 is outside the range looked up, so the axis arguments of -1 are not used and the marker
// stands where the matrix puts model zero.
void GraphicViewport::DrawZeroMarker(const ViewTransform& vt) {
  DrawOriginMarker(vt, 0, -1, -1, -1, 0);
}

// The corners are set off by 2 after the projection, so the square neither grows with the scale
// nor turns with the view.
void GraphicViewport::DrawPointSquare(double x, double y, double z, int32_t type,
                                      const ViewTransform& vt) {
  double px, py;
  ToScreen(x, y, z, vt, px, py);
  DrawLine2D(px - 2, py + 2, px + 2, py + 2, type);
  DrawLine2D(px + 2, py - 2, px + 2, py + 2, type);
  DrawLine2D(px - 2, py - 2, px - 2, py + 2, type);
  DrawLine2D(px - 2, py - 2, px + 2, py - 2, type);
}

void GraphicViewport::DrawPointCross(double x, double y, double z, int32_t type,
                                     const ViewTransform& vt) {
  double px, py;
  ToScreen(x, y, z, vt, px, py);
  DrawLine2D(px - 2, py, px + 2, py, type);
  DrawLine2D(px, py + 2, px, py - 2, type);
}

// The width is 20 model units along x and follows scale and rotation; the height is 40 screen
// units either way and does not. Only the column of the second point is used, so the upper and
// lower edges stay level.
void GraphicViewport::DrawMarkerBar(double x, double y, double z, int32_t type,
                                    const ViewTransform& vt) {
  double px, py, qx, qy;
  ToScreen(x, y, z, vt, px, py);
  ToScreen(x + 20, y, z, vt, qx, qy);
  DrawLine2D(px, py - 40, qx, py - 40, type);
  DrawLine2D(qx, py - 40, qx, py + 40, type);
  DrawLine2D(qx, py + 40, px, py + 40, type);
  DrawLine2D(px, py + 40, px, py - 40, type);
}

// `p` is the centre of one end and `other` the absolute coordinate of the other end along the
// axis, not a length: with axis 2, p = (10, 20, 5) and other = 30 the cylinder runs from z = 5 to
// z = 30.
void GraphicViewport::DrawCylinder(const double p[3], double r, double other, int axis,
                                   const ViewTransform& vt, int32_t type) {
  // Circle coordinates: u along `b`, v along `c`, the axis along `axis`.
  const int b = axis == 2 ? 0 : (axis == 1 ? 0 : 1);
  const int c = axis == 2 ? 1 : 2;
  // Cleared once for both circles, so the last point of the circle at `other` is also joined to
  // the first point of the circle at p[axis]. Both lie at the same angle, so this line runs along
  // the side.
  bool first = true;
  double prevX = 0, prevY = 0;
  for (const double height : {other, p[axis]}) {
    // 360 is included so that the last chord closes the circle: 73 points, 72 chords.
    for (int a = 0; a <= 360; a += 5) {
      double q[3];
      q[axis] = height;
      q[b] = p[b] + r * std::cos(a * ViewTransform::kDegToRad);
      q[c] = p[c] + r * std::sin(a * ViewTransform::kDegToRad);
      double sx, sy;
      ToScreen(q[0], q[1], q[2], vt, sx, sy);
      if (!first) DrawLine2D(prevX, prevY, sx, sy, type);
      first = false;
      prevX = sx;
      prevY = sy;
    }
  }
  // Four side lines at the quarter points. Swapping the pair for the axes other than 2 changes
  // only the order in which they are drawn.
  const double offsets[4][2] = {{0, r}, {r, 0}, {0, -r}, {-r, 0}};
  for (const auto& o : offsets) {
    double s[3], e[3];
    s[axis] = p[axis];
    e[axis] = other;
    s[b] = e[b] = p[b] + (axis == 2 ? o[0] : o[1]);
    s[c] = e[c] = p[c] + (axis == 2 ? o[1] : o[0]);
    DrawSegment3D(s[0], s[1], s[2], e[0], e[1], e[2], type, vt);
  }
}

void GraphicViewport::DrawCylinderZ(double x, double y, double z, double r, double e,
                                    const ViewTransform& vt, int32_t type) {
  const double p[3] = {x, y, z};
  DrawCylinder(p, r, e, 2, vt, type);
}

void GraphicViewport::DrawCylinderY(double x, double y, double z, double r, double e,
                                    const ViewTransform& vt, int32_t type) {
  const double p[3] = {x, y, z};
  DrawCylinder(p, r, e, 1, vt, type);
}

void GraphicViewport::DrawCylinderX(double x, double y, double z, double r, double e,
                                    const ViewTransform& vt, int32_t type) {
  const double p[3] = {x, y, z};
  DrawCylinder(p, r, e, 0, vt, type);
}

// Only lays out the texts, at fixed distances from the screen origin; DrawSimulationSummary draws
// them.
std::vector<GraphicViewport::GridLabel> GraphicViewport::SummaryTexts(
    const ViewTransform& vt, int32_t seconds, const int32_t counts[CYCLE_OPERATIONS]) {
  const int col = vt.GetScreenOriginX() - 390;
  int row = vt.GetScreenOriginY() - 247;
  std::vector<GridLabel> texts;
  texts.push_back({col, row, false, PegTextThing::LookupString(518)});
  row += 18;
  const double s = seconds;
  char time[48];
  // Truncated before formatting, because %.0f rounds: 5400 s is 1.5 hours and would print as 02.
  // 3725 s gives 01:02:05. The hours are not wrapped, so 360000 s gives 100:00:00.
  std::snprintf(time, sizeof time, "%02.0f:%02.0f:%02.0f", std::trunc(s / 3600),
                std::fmod(std::trunc(s / 60), 60), std::fmod(s, 60));
  texts.push_back({col, row, false, std::wstring(time, time + std::strlen(time))});
  // The step is added before each row, so the first count stands 30 below the time and the others
  // 20 apart.
  row += 10;
  // Shown in this order, each with its text id.
  static constexpr struct {
    CycleOperation op;
    int text;
  } kRows[] = {{OP_DRILLING, 579}, {OP_TAPPING, 580}, {OP_THREADING, 578}, {OP_BORING, 577},
               {OP_REAMING, 576}};
  for (const auto& r : kRows) {
    // An operation that did not occur takes no row, and the next one moves up without a gap.
    if (counts[r.op] <= 0) continue;
    row += kSummaryRowStep;
    wchar_t line[96];
    // Padded with zeros to six digits: a count of 12 starts the line with 000012.
    std::swprintf(line, 96, L"%06.0f %ls", static_cast<double>(counts[r.op]),
                  PegTextThing::LookupString(r.text));
    texts.push_back({col, row, false, line});
  }
  return texts;
}

void GraphicViewport::DrawSimulationSummary(const ViewTransform& vt,
                                            const int32_t counts[CYCLE_OPERATIONS]) {
  // The time is that of channel 3. The texts are complete before Begin, so only drawing happens
  // between Begin and End.
  const std::vector<GridLabel> texts =
      SummaryTexts(vt, m_Machine.GetSimulatedTime(3), counts);
  Begin();
  for (const GridLabel& t : texts)
    gui::Screen()->DrawText(m_Window,
                            PegPoint{static_cast<int16_t>(t.col), static_cast<int16_t>(t.row)},
                            t.text.c_str(), PegColor(PegColorWhite, PegColorNone), &Font16);
  End();
}
