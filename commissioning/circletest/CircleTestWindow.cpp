/*
 * Measures how far the recorded path strays from the commanded one during a single revolution and
 * draws that radial error enlarged around the circle. On showing, the samples are copied and
 * evaluated on the GUI thread; the drawing thread then reads the copies, the extremes and the zoom
 * factors. Keys are ignored while it draws, which keeps these values unchanged under it. The
 * evaluation and the two path drawings each pick out the revolution with a fresh Revolution
 * object, fed in recording order.
 */
#include "commissioning/circletest/CircleTestWindow.h"

#include <cmath>
#include <cwchar>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/JobThread.h"
#include "commissioning/LoopYield.h"
#include "ui/frame/MainFrame.h"

using namespace gui;

namespace {

JobSlot g_DrawCircleJob("Draw Test Circle", 32768);

constexpr double kDeg = 180.0 / ViewTransform::kPi;
// This makes 250 pixels per unit: with both zoom factors at 1, an error of 0.02 is drawn 5 pixels
// wide.
constexpr double kErrorScale = 25.0 / 0.1;  // 0.1 units of radial error are drawn 25 pixels wide
constexpr int32_t kCommanded = 1, kActual = 0, kInward = 10, kOutward = 23, kRings = 8;

// Gives degrees from 0 to 360: for (0, -1) atan2 yields -90, which becomes 270.
double AngleOf(double dx, double dy) {
  double a = std::atan2(dy, dx) * kDeg;
  return a < 0.0 ? a + 360.0 : a;
}

std::wstring Printf(const wchar_t* format, double a, double b = 0.0) {
  wchar_t text[96];
  std::swprintf(text, 96, format, a, b);
  return text;
}

std::wstring AxisLine(CommissioningAxes& axes, const wchar_t* head, int32_t axis) {
  std::wstring s = head;
  s += axis >= 0 && axis <= 7 ? wchar_t(static_cast<unsigned char>(axes.GetAxisLetter(axis))) : L'-';
  return s;
}

// The revolution's samples: from the first below the centre line, through the upper half,
// to the next one below it again.
class Revolution {
 public:
  explicit Revolution(double y0) : m_Y0(y0) {}
  // False once the revolution has ended (the sample is not part of it) or not yet begun.
  bool Take(double c2, double m2) {
    if (!m_Started) {
      if (!(c2 < m_Y0)) return false;
      m_Started = true;
    }
    // Both positions must have crossed the centre line before the state changes, so a measured
    // path lagging behind the commanded one does not end the revolution early. If both run through
    // heights of 1, -1, 1, -1 around the line, Take returns false, true, true, false. Callers tell
    // the two kinds of false apart with Ended.
    if (m2 > m_Y0 && c2 > m_Y0) m_Upper = true;
    else if (m_Upper && m2 < m_Y0 && c2 < m_Y0) m_Ended = true;
    return !m_Ended;
  }
  bool Ended() const { return m_Ended; }

 private:
  double m_Y0;
  bool m_Started = false, m_Upper = false, m_Ended = false;
};

}  // namespace

CircleTestWindow::CircleTestWindow(int x, int y, int32_t count, double centre1, double centre2, double radius,
                                   int32_t axis1, int32_t axis2, double feed, CommissioningControl& control,
                                   CommissioningAxes& axes, CommissioningTrace& trace)
    : CircleResultWindow(x, y, g_DrawCircleJob, control, axes, trace),
      m_Count(count),
      m_X0(centre1),
      m_Y0(centre2),
      m_Radius(radius),
      m_Axis1(axis1),
      m_Axis2(axis2),
      m_Feed(feed) {
  // Moves the circle's centre onto the screen origin set by the base constructor.
  m_Model.Translate(-centre1, -centre2, 0.0);
}

void CircleTestWindow::SetSoftKeys() {
  for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(3626 + k, k);
}

SIGNED CircleTestWindow::Message(const PegMessage& mesg) {
  SIGNED result;
  if (HandleCommon(mesg, &result)) return result;
  switch (mesg.wType) {
    case MSG_KEY:
      // This drops the closing keys as well until the picture is finished.
      if (IsDrawing()) return 0;  // the picture is read by its thread
      switch (mesg.iData) {
        case 650: case 651: case 652: case 653: case KEY_PAGE_UP: case KEY_PAGE_DOWN:
          Zoom(mesg.iData);
          StartDrawing();
          break;
        case 657:
          AskScreenshotName();
          break;
        case 658:
        case KEY_ESC:
          MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
          break;
        default:
          break;
      }
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}

void CircleTestWindow::Zoom(int32_t key) {
  switch (key) {
    case 650: case KEY_PAGE_UP: m_ErrorZoom *= 2.0; break;
    case 651: case KEY_PAGE_DOWN: m_ErrorZoom *= 0.5; break;
    case 652:
      m_Model.Scale(2.0);
      m_Grid.Scale(0.5);
      // Cancels the model's scale for the enlarged error, which is an offset in model units. At
      // error zoom 1, an error of 0.1 becomes 25 x 0.5 = 12.5 units, which the doubled scale shows
      // as 25 pixels again.
      m_PictureFactor *= 0.5;
      break;
    case 653:
      m_Model.Scale(0.5);
      m_Grid.Scale(2.0);
      m_PictureFactor *= 2.0;
      break;
    default: break;
  }
}

// The recorder's samples 0 to count - 1, copied between two real-time cycles, and evaluated.
void CircleTestWindow::LoadSamples() {
  m_First.clear();
  m_Second.clear();
  {
    krn::SchedulerGuard rt;
    for (int32_t i = 0; i < m_Count; ++i) {
      const TraceSample* a = m_Trace.GetTraceSample(i);
      const TraceSample* b = m_Trace.GetTraceSample2(i);
      // Stopping at the first incomplete pair keeps both vectors equally long; the other methods
      // index both by the size of the first.
      if (!a || !b) break;
      m_First.push_back(*a);
      m_Second.push_back(*b);
    }
  }
  Evaluate();
}

// Samples 0-4 are never used; the extremes are taken once two measured samples in a row lie
// below the centre line (the path has settled on the circle).
void CircleTestWindow::Evaluate() {
  Revolution revolution(m_Y0);
  bool settling = true;
  double previous = m_Y0;
  LoopYield yield;
  for (size_t i = 5; i < m_First.size(); ++i) {
    const double c1 = m_First[i].idealPos, c2 = m_Second[i].idealPos;
    const double m1 = m_First[i].realPos, m2 = m_Second[i].realPos;
    if (!revolution.Take(c2, m2)) {
      if (revolution.Ended()) break;
      continue;
    }
    // The measured distance is compared with the commanded point of the same sample, not with the
    // nominal radius. Commanded 50.00 against measured 49.98 gives 0.02, inward; against 50.03 it
    // gives -0.03, outward.
    const double rc = std::hypot(c1 - m_X0, c2 - m_Y0), rm = std::hypot(m1 - m_X0, m2 - m_Y0);
    const double e = rc - rm;  // positive inside the commanded circle
    // The flag is cleared further down, after this test: if samples 5, 6 and 7 are the first below
    // the line, 7 is the first that can set an extreme.
    if (!settling) {
      if (e > m_Inward) {
        m_Inward = e;
        m_InwardAngle = AngleOf(m1 - m_X0, m2 - m_Y0);
      }
      if (e < m_Outward) {
        m_Outward = e;
        m_OutwardAngle = AngleOf(m1 - m_X0, m2 - m_Y0);
      }
    }
    if (m2 < m_Y0 && previous < m_Y0) settling = false;
    previous = m2;
    yield.Step();
  }
  // Stored without the zoom factors, so a zoom needs no new evaluation; DrawDeviationCircle
  // applies them.
  m_InwardScaled = m_Inward * kErrorScale;
  m_OutwardScaled = m_Outward * kErrorScale;
}

// ---- The picture, on the drawing thread ----------------------------------------------------------

void CircleTestWindow::DrawPicture() {
  m_Viewport.Clear();
  m_Viewport.DrawGrid(m_Grid, m_Model, PegColorDarkBlue);
  DrawCommandedPath();
  // The limit of 200 equals 0.8 units of error (200 / 250) and is tested before any zoom.
  if (m_InwardScaled > -200.0) DrawDeviationCircle(m_InwardScaled, kInward);
  if (m_OutwardScaled < 200.0) DrawDeviationCircle(m_OutwardScaled, kOutward);
  DrawActualPath();
  DrawScaleRings();
  DrawTexts();
}

void CircleTestWindow::DrawCommandedPath() {
  Revolution revolution(m_Y0);
  LoopYield yield;
  for (size_t i = 1; i < m_First.size() && m_KeepDrawing; ++i) {
    const double c2 = m_Second[i].idealPos;
    // The commanded position serves for both arguments, so the measured lag has no say in where
    // this path begins and ends.
    if (!revolution.Take(c2, c2)) {
      if (revolution.Ended()) break;
      continue;
    }
    m_Viewport.DrawSegment3D(m_First[i - 1].idealPos, m_Second[i - 1].idealPos, 0.0, m_First[i].idealPos, c2, 0.0,
                             kCommanded, m_Model);
    yield.Step();
  }
}

// Two counter-clockwise half arcs: the whole circle.
void CircleTestWindow::DrawDeviationCircle(double scaled, int32_t kind) {
  // A positive, inward value shrinks the circle and a negative, outward one widens it: radius 50
  // and a scaled value of 5 give 45 with both factors at 1.
  const double r = m_Radius - scaled * m_ErrorZoom * m_PictureFactor;
  m_Viewport.DrawArcXY(m_X0, m_Y0, 0.0, m_X0 + r, m_Y0, 0.0, m_X0 - r, m_Y0, 0.0, 3, kind, m_Model);
  m_Viewport.DrawArcXY(m_X0, m_Y0, 0.0, m_X0 - r, m_Y0, 0.0, m_X0 + r, m_Y0, 0.0, 3, kind, m_Model);
}

// The radial error drawn 250 x the error zoom around the commanded circle, whatever the picture
// zoom.
void CircleTestWindow::DrawActualPath() {
  Revolution revolution(m_Y0);
  bool settling = true;
  double px = m_X0, py = m_Y0;
  LoopYield yield;
  for (size_t i = 0; i < m_First.size() && m_KeepDrawing; ++i) {
    const double c1 = m_First[i].idealPos, c2 = m_Second[i].idealPos;
    if (!revolution.Take(c2, c2)) {
      if (revolution.Ended()) break;
      continue;
    }
    const double m1 = m_First[i].realPos, m2 = m_Second[i].realPos;
    const double rc = std::hypot(c1 - m_X0, c2 - m_Y0), rm = std::hypot(m1 - m_X0, m2 - m_Y0);
    // Only the distance is enlarged; the angle stays the measured one. With both factors at 1, rc
    // 50 and rm 49.98 give 50 - 0.02 x 250 = 45.
    const double rho = rc - (rc - rm) * kErrorScale * m_ErrorZoom * m_PictureFactor;
    const double theta = std::atan2(m2 - m_Y0, m1 - m_X0);
    const double x = m_X0 + rho * std::cos(theta), y = m_Y0 + rho * std::sin(theta);
    if (!settling) m_Viewport.DrawSegment3D(px, py, 0.0, x, y, 0.0, kActual, m_Model);
    // Here the height of the enlarged point decides, not the measured one. The previous point is
    // updated during settling too, so the first segment drawn starts at its true predecessor.
    if (py < m_Y0 && y < m_Y0) settling = false;
    px = x;
    py = y;
    yield.Step();
  }
}

void CircleTestWindow::DrawScaleRings() {
  // The same factors as in DrawActualPath, so one ring step matches 0.1 units of error in the
  // drawn path.
  const double d = 25.0 * m_ErrorZoom * m_PictureFactor;
  const double rings[5] = {m_Radius, m_Radius - d, m_Radius - 2.0 * d, m_Radius + d, m_Radius + 2.0 * d};
  for (double r : rings) {
    // Large steps can use up the radius: 40 with a step of 25 gives -10 for the second inner ring,
    // which is skipped.
    if (r <= 0.0) continue;
    for (int a = 0; a < 360; a += 45) {
      // kDeg is degrees per radian, hence the division. Each ring consists of eight marks of 10
      // degrees, the first from -5 to 5.
      const double from = (a - 5) / kDeg, to = (a + 5) / kDeg;
      m_Viewport.DrawArcXY(m_X0, m_Y0, 0.0, m_X0 + r * std::cos(from), m_Y0 + r * std::sin(from), 0.0,
                           m_X0 + r * std::cos(to), m_Y0 + r * std::sin(to), 0.0, 3, kRings, m_Model);
    }
  }
}

// The two text panels lie on a black ground of their own: the grid's lines and labels under
// them would run into the texts.
void CircleTestWindow::DrawTexts() {
  m_Viewport.ClearRect(kLeftPanel.wLeft, kLeftPanel.wTop, kLeftPanel.wRight, kLeftPanel.wBottom);
  m_Viewport.ClearRect(kRightPanel.wLeft, kRightPanel.wTop, kRightPanel.wRight, kRightPanel.wBottom);
  DrawText(10, 55, Printf(L"DIAM. : %7.0f", 2.0 * m_Radius), PegColorWhite, true);
  DrawText(10, 75, AxisLine(m_Axes, L"AXIS 1:       ", m_Axis1), PegColorWhite, true);
  DrawText(10, 95, AxisLine(m_Axes, L"AXIS 2:       ", m_Axis2), PegColorWhite, true);
  DrawText(10, 115, Printf(L"F     :%8.2f", m_Feed), PegColorWhite, true);
  DrawText(565, 55, Printf(L"U ERR: %5.3f", 0.1 / m_ErrorZoom), PegColorWhite, true);
  // The label carries the direction, so the extremes are printed without their sign.
  DrawText(565, 75, Printf(L"E  - : %5.3f %3.0f\u00b0", std::fabs(m_Inward), m_InwardAngle), 5, true);
  DrawText(565, 95, Printf(L"E  + : %5.3f %3.0f\u00b0", std::fabs(m_Outward), m_OutwardAngle), 75, true);
}
