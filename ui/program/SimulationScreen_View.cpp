// The simulation screen's views: which axes of the graphic channel are shown and which way, the
// isometric view and the three planes, the fit of the main view to the path's extent, and the
// keys that zoom, pan, rotate and mirror. GUI thread, while no drawing runs.
#include <cmath>
#include <cctype>
#include <cstdlib>

#include "core/params/AxisParams.h"
#include "ui/program/SimulationScreen.h"
#include "iso/IsoModule.h"

namespace {
constexpr double kRotationStep = 2.5;  // degrees per Tab
constexpr double kPanStep = 50.0;      // pixels per arrow key
constexpr double kAreaWidth = 800.0;
constexpr double kAreaHeight = 495.0;
constexpr int32_t kKeyShift = 0x10;


// +1 when the axis counts positive, else -1.
int32_t DirectionOf(ProgramChannelMachine& channels, int32_t channel, int32_t channelAxis) {
  const int32_t m = channels.GetMachineAxis(channel, channelAxis);
  return m >= 0 && axp::Get(m, axp::DIRECTION) == 1 ? 1 : -1;
}
}  // namespace

void SimulationScreen::SetupAxes() {
  m_Axes[0] = m_Channels.GetPlaneAxis1(kGraphic);
  m_Axes[1] = m_Channels.GetPlaneAxis2(kGraphic);
  m_Axes[2] = m_Channels.GetToolAxis(kGraphic);
  // A channel without a plane (never set up for a run) shows its first two axes.
  auto valid = [](int32_t a) { return a >= 0 && a < CHANNEL_AXES; };
  if (!valid(m_Axes[0]) || !valid(m_Axes[1]) || m_Axes[0] == m_Axes[1]) {
    m_Axes[0] = 0;
    m_Axes[1] = 1;
  }
  if (!valid(m_Axes[2])) m_Axes[2] = -1;
  m_AxisLetters[0] = static_cast<char>(m_Channels.GetAxisLetter(kGraphic, m_Axes[0]));
  m_AxisLetters[1] = static_cast<char>(m_Channels.GetAxisLetter(kGraphic, m_Axes[1]));
  m_AxisLetters[2] = m_Axes[2] == -1 ? ' ' : static_cast<char>(m_Channels.GetAxisLetter(kGraphic, m_Axes[2]));
  m_Directions[0] = DirectionOf(m_Channels, kGraphic, m_Axes[0]);
  m_Directions[1] = DirectionOf(m_Channels, kGraphic, m_Axes[1]);
  m_Directions[2] = m_Axes[2] == -1 ? 1 : DirectionOf(m_Channels, kGraphic, m_Axes[2]);
  m_TwoAxis = m_Axes[2] == -1 ? 1 : 0;
  if (m_Axes[2] == -1) m_Axes[2] = 0;
}

void SimulationScreen::SetViewMode(int32_t mode) {
  m_ViewMode = mode;
  auto both = [&](double a, double b, double c, double d, double e, double f, double g, double h,
                  double i) {
    m_TriadView.SetRotation(a, b, c, d, e, f, g, h, i);
    m_MainView.SetRotation(a, b, c, d, e, f, g, h, i);
    m_GridView.SetRotation(1, 0, 0, 0, 1, 0, 0, 0, 1);
  };
  switch (mode) {
    case 0:
      SetIsometricView();
      break;
    case 1:
    case 4:
      both(1, 0, 0, 0, 1, 0, 0, 0, 1);
      break;
    case 2:
      both(1, 0, 0, 0, 0, 1, 0, 1, 0);
      break;
    case 3:
      both(0, 1, 0, 0, 0, 1, 1, 0, 0);
      break;
    default:
      break;
  }
}

void SimulationScreen::SetIsometricView() {
  m_TriadView.SetRotation(1, 0, 0, 0, 1, 0, 0, 0, 1);
  m_MainView.SetRotation(1, 0, 0, 0, 1, 0, 0, 0, 1);
  m_ViewMode = 0;
  FitToExtents();
  for (ViewTransform* v : {&m_TriadView, &m_MainView}) {
    v->RotateZ(45);
    v->RotateX(45);
  }
  FitProjection();
}

// The extents of the three view axes as the fit takes them: an axis without a point at 0, a
// narrow one widened by the corrector's radius, a plane axis at 0 only as -50..50.
void SimulationScreen::ViewExtents(double mn[3], double mx[3]) {
  for (int i = 0; i < 3; ++i) {
    mn[i] = m_Extents.minimum[m_Axes[i]];
    mx[i] = m_Extents.maximum[m_Axes[i]];
    if (mx[i] < mn[i]) mn[i] = mx[i] = 0;
  }
  const double r = m_Channels.GetRadiusCompensation(kGraphic, m_Axes[0]);
  for (int i = 0; i < 3; ++i)
    if (std::fabs(mx[i] - mn[i]) < 2 * r) {
      mx[i] += r;
      mn[i] -= r;
    }
  for (int i = 0; i < 2; ++i)
    if (mx[i] == 0 && mn[i] == 0) {
      mx[i] = 50;
      mn[i] = -50;
    }
}

// The isometric view shows the path's box turned: fitted on the plane widths, a path away from
// Z 0, or deeper than it is wide, would reach out of the window. The turned box is scaled into
// the drawing area with the fit's margin and centred on the screen origin.
void SimulationScreen::FitProjection() {
  double mn[3], mx[3];
  ViewExtents(mn, mx);
  if (m_TwoAxis) mn[2] = mx[2] = 0;  // two-axis paths are drawn at a third coordinate of 0
  double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  for (int corner = 0; corner < 8; ++corner) {
    double x = corner & 1 ? mx[0] : mn[0], y = corner & 2 ? mx[1] : mn[1], z = corner & 4 ? mx[2] : mn[2];
    m_MainView.TransformPoint(x, y, z, false);
    lo[0] = std::fmin(lo[0], x), hi[0] = std::fmax(hi[0], x);
    lo[1] = std::fmin(lo[1], y), hi[1] = std::fmax(hi[1], y);
  }
  const double w = hi[0] - lo[0], h = hi[1] - lo[1];
  if (!(w > 0) && !(h > 0)) return;
  const double kx = w > 0 ? kAreaWidth / (w * 1.1) : INFINITY;
  const double ky = h > 0 ? kAreaHeight / (h * 1.1) : INFINITY;
  const double k = std::fmin(kx, ky);
  if (!std::isfinite(k)) return;
  m_MainView.Scale(k);
  m_GridView.Scale(1 / k);
  m_MainView.Translate(-(lo[0] + hi[0]) / 2 * k, -(lo[1] + hi[1]) / 2 * k, 0);
}

void SimulationScreen::FitToExtents() {
  double mn[3], mx[3];
  ViewExtents(mn, mx);
  const double w = mx[0] - mn[0];
  const double h = mx[1] - mn[1];
  const double d = mx[2] - mn[2];
  double v = h;
  if (m_ViewMode == 0)
    v = std::fabs(h) > std::fabs(d) ? h : d;
  else if (m_ViewMode == 2 || m_ViewMode == 3)
    v = d;
  double sx = kAreaWidth / (w * 0.1 + w);
  double sy = kAreaHeight / (v * 0.1 + v);
  if (sx == 0) sx = 1;
  if (sy == 0) sy = 1;
  // A width of 0 sets no bound: the other width decides, and a single point keeps the scale.
  double s;
  if (!std::isfinite(sx) && !std::isfinite(sy))
    s = 1;
  else if (!std::isfinite(sx))
    s = sy;
  else if (!std::isfinite(sy))
    s = sx;
  else
    s = std::fmin(sx, sy);
  const double c1 = mn[0] + w / 2, c2 = mn[1] + h / 2, c3 = mn[2] + d / 2;
  m_MainView.ResetTranslation();
  if (m_ViewMode == 2)
    m_MainView.Translate(-c1, -c3, 0);
  else if (m_ViewMode == 3)
    m_MainView.Translate(-c2, -c3, 0);
  else
    m_MainView.Translate(-c1, -c2, 0);
  m_MainView.Scale(s);
  m_GridView.Scale(1 / s);
}

void SimulationScreen::OnViewKey(int32_t key, int32_t flags) {
  switch (key) {
    case 650:
      StopDrawCycle();
      SetViewMode(0);
      Redraw();
      return;
    case 651:
      StopDrawCycle();
      SetViewMode(m_TwoAxis ? 4 : 1);
      FitToExtents();
      Redraw();
      return;
    case 652:
    case 653:
      if (m_TwoAxis) return;
      StopDrawCycle();
      SetViewMode(key == 652 ? 2 : 3);
      FitToExtents();
      Redraw();
      return;
    case 604:
    case 605:
      StopDrawCycle();
      m_MainView.Scale(key == 604 ? 2.0 : 0.5);
      m_GridView.Scale(key == 604 ? 0.5 : 2.0);
      Redraw();
      return;
    case gui::KEY_UP:
    case gui::KEY_DOWN:
      StopDrawCycle();
      m_MainView.Translate(0, key == gui::KEY_UP ? kPanStep : -kPanStep, 0);
      Redraw();
      return;
    case gui::KEY_LEFT:
    case gui::KEY_RIGHT:
      StopDrawCycle();
      m_MainView.Translate(key == gui::KEY_LEFT ? -kPanStep : kPanStep, 0, 0);
      Redraw();
      return;
    case gui::KEY_TAB: {
      StopDrawCycle();
      const double a = (flags & kKeyShift) ? -kRotationStep : kRotationStep;
      for (ViewTransform* v : {&m_TriadView, &m_MainView}) {
        if (m_RotateX)
          v->RotateX(a);
        else if (m_RotateY)
          v->RotateY(a);
        else if (m_RotateZ)
          v->RotateZ(a);
      }
      Redraw();
      return;
    }
    case '-':
      StopDrawCycle();
      if (m_RotateX || m_RotateY || m_RotateZ) {
        m_Viewport.ToggleMirrorOfSelectedAxis();
        Redraw();
      }
      return;
    default:
      break;
  }
  // The letters of the view axes select the view's X, Y or Z (the blank third letter of the
  // two-axis view selects Y).
  if (key <= 0 || key > 255) return;
  const char c = static_cast<char>(std::toupper(key));
  int32_t which = -1;
  for (int32_t i = 0; i < 3 && which < 0; ++i)
    if (c == m_AxisLetters[i]) which = i;
  if (which < 0) return;
  if (which == 2 && m_TwoAxis) which = 1;
  StopDrawCycle();
  m_RotateX = which == 0;
  m_RotateY = which == 1;
  m_RotateZ = which == 2;
  if (which == 0) m_Viewport.SelectAxisX();
  if (which == 1) m_Viewport.SelectAxisY();
  if (which == 2) m_Viewport.SelectAxisZ();
  Redraw();
}
