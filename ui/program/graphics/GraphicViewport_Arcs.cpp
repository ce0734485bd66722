// Arcs and straight moves of the path graphics. Unpaced they are drawn as fast as the screen
// takes them and stop at the next step when the continue flag drops; paced (while animating)
// each step waits so the drawing runs at the animation feed, publishes the current point and
// moves the tool marker along. Either way the closing segment ends the picture at the end point.
#include <cmath>
#include <thread>

#include "iso/YieldPacer.h"
#include "ui/program/graphics/GraphicViewport.h"
#include "ui/program/graphics/ViewTransform.h"

namespace {
// The feed the paced drawing runs at: a feed of 0 (or below) would give no step or an endless
// one, so it counts as 100 length units per minute.
double PacingFeed(double feed) { return feed > 0 ? feed : 100.0; }

// The whole move is drawn so quickly that the marker may as well stand at its end.
constexpr double kMarkerJumpMs = 100.0;

// The arc steps give way as the long loops of the program do: at most once per interval of the
// kernel clock (a yield per step only spins on Linux, and costs a system call).
thread_local YieldPacer t_Pacer;
}  // namespace

double GraphicViewport::ComputeArcStep(double* totalMs, double sweep, double radius,
                                       double* angleStep) const {
  return ComputeArcStep(GetStepState(), totalMs, sweep, radius, angleStep);
}

double GraphicViewport::ComputeArcStep(const StepState& state, double* totalMs, double sweep,
                                       double radius, double* angleStep) {
  const double f = PacingFeed(state.feed);
  const double length = 2.0 * radius * ViewTransform::kPi * sweep / 360.0;
  const double minutes = length / f;
  *totalMs = minutes * 60000.0;
  const double msPerUnit = 60000.0 / f;
  // One length unit of arc per step while paced.
  *angleStep = state.paced ? sweep / length : 0.5;
  return msPerUnit;
}

void GraphicViewport::DrawArc(const double c[3], const double s[3], const double e[3], int ia,
                              int ib, int ih, int32_t direction, int32_t motionType,
                              const ViewTransform& vt) {
  const double r = std::hypot(s[ia] - c[ia], s[ib] - c[ib]);
  if (r == 0) return;
  constexpr double kToDeg = 180.0 / ViewTransform::kPi;
  double startAngle = std::atan2(s[ib] - c[ib], s[ia] - c[ia]) * kToDeg;
  double endAngle = std::atan2(e[ib] - c[ib], e[ia] - c[ia]) * kToDeg;
  if (direction == 2 && startAngle <= endAngle) startAngle += 360.0;
  if (direction == 3 && endAngle <= startAngle) endAngle += 360.0;
  const double sweep = std::fabs(startAngle - endAngle);
  if (sweep == 0) return;
  const double rise = e[ih] - s[ih];
  const bool up = direction == 3;

  double prevX, prevY;
  ToScreen(s[0], s[1], s[2], vt, prevX, prevY);
  double helix = s[ih];
  double totalMs = 0, step = 0;
  // The feed, the pacing and the continue flag of each step come in one read, made again after
  // every step (after its wait when paced).
  StepState state = GetStepState();
  ComputeArcStep(state, &totalMs, sweep, r, &step);
  bool markerAtEnd = false;
  bool markerMoved = false;
  int markerCol = 0, markerRow = 0;

  for (double alpha = startAngle; up ? alpha <= endAngle : alpha >= endAngle;) {
    const double delay = std::trunc(ComputeArcStep(state, &totalMs, sweep, r, &step));
    double p[3];
    p[ia] = c[ia] + r * std::cos(alpha * ViewTransform::kDegToRad);
    p[ib] = c[ib] + r * std::sin(alpha * ViewTransform::kDegToRad);
    p[ih] = helix;
    double mx = p[0], my = p[1], mz = p[2];
    ApplyMirror(mx, my, mz);
    const bool paced = state.paced;
    if (paced) SetCurrentPoint(mx, my, mz);
    vt.TransformPoint(mx, my, mz, true);
    const double px = vt.GetScreenOriginX() + mx;
    const double py = vt.GetScreenOriginY() - my;
    DrawLine2D(prevX, prevY, px, py, motionType);
    prevX = px;
    prevY = py;
    if (paced && !markerAtEnd &&
        (!markerMoved || static_cast<int>(px) != markerCol || static_cast<int>(py) != markerRow)) {
      markerMoved = true;
      markerCol = static_cast<int>(px);
      markerRow = static_cast<int>(py);
      if (totalMs <= kMarkerJumpMs) {
        markerAtEnd = true;
        UpdateToolMarker(e[0], e[1], e[2], vt);
      } else {
        UpdateToolMarker(p[0], p[1], p[2], vt);
      }
    }
    const double dh = std::fabs(step / sweep) * std::fabs(rise);
    helix += rise >= 0 ? dh : -dh;
    if (step == 0) break;
    if (paced) WaitStep(static_cast<int32_t>(delay));
    state = GetStepState();
    if (!paced && state.goOn == 0) break;
    t_Pacer.Step();
    alpha += up ? step : -step;
  }
  double ex, ey;
  ToScreen(e[0], e[1], e[2], vt, ex, ey);
  DrawLine2D(prevX, prevY, ex, ey, motionType);
}

void GraphicViewport::DrawArcIn(ArcPlane plane, double cx, double cy, double cz, double sx, double sy,
                                double sz, double ex, double ey, double ez, int32_t direction,
                                int32_t motionType, const ViewTransform& vt) {
  // Each plane's abscissa, ordinate and helix axis, in the order of ArcPlane.
  static constexpr int kAxes[4][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {2, 0, 1}};
  const int* axes = kAxes[static_cast<int>(plane)];
  const double c[3] = {cx, cy, cz}, s[3] = {sx, sy, sz}, e[3] = {ex, ey, ez};
  DrawArc(c, s, e, axes[0], axes[1], axes[2], direction, motionType, vt);
}

void GraphicViewport::DrawArcXY(double cx, double cy, double cz, double sx, double sy, double sz,
                                double ex, double ey, double ez, int32_t direction,
                                int32_t motionType, const ViewTransform& vt) {
  DrawArcIn(ArcPlane::XY, cx, cy, cz, sx, sy, sz, ex, ey, ez, direction, motionType, vt);
}

void GraphicViewport::DrawArcXZ(double cx, double cy, double cz, double sx, double sy, double sz,
                                double ex, double ey, double ez, int32_t direction,
                                int32_t motionType, const ViewTransform& vt) {
  DrawArcIn(ArcPlane::XZ, cx, cy, cz, sx, sy, sz, ex, ey, ez, direction, motionType, vt);
}

void GraphicViewport::DrawArcYZ(double cx, double cy, double cz, double sx, double sy, double sz,
                                double ex, double ey, double ez, int32_t direction,
                                int32_t motionType, const ViewTransform& vt) {
  DrawArcIn(ArcPlane::YZ, cx, cy, cz, sx, sy, sz, ex, ey, ez, direction, motionType, vt);
}

void GraphicViewport::DrawArcZX(double cx, double cy, double cz, double sx, double sy, double sz,
                                double ex, double ey, double ez, int32_t direction,
                                int32_t motionType, const ViewTransform& vt) {
  DrawArcIn(ArcPlane::ZX, cx, cy, cz, sx, sy, sz, ex, ey, ez, direction, motionType, vt);
}

void GraphicViewport::DrawLineAnimated(double x1, double y1, double z1, double x2, double y2,
                                       double z2, int32_t motionType, const ViewTransform& vt) {
  double start[3] = {x1, y1, z1}, end[3] = {x2, y2, z2};
  ApplyMirror(start[0], start[1], start[2]);
  ApplyMirror(end[0], end[1], end[2]);
  const double d[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
  const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  if (length == 0) return;
  double cur[3] = {start[0], start[1], start[2]};
  double prev[3] = {start[0], start[1], start[2]};
  // Mirrored points onto the screen: the channel frame and the matrix, no second mirroring.
  auto screen = [&](const double* q, double& px, double& py) {
    double x = q[0], y = q[1], z = q[2];
    vt.TransformPoint(x, y, z, true);
    px = vt.GetScreenOriginX() + x;
    py = vt.GetScreenOriginY() - y;
  };
  bool markerAtEnd = false;
  bool markerMoved = false;
  int markerCol = 0, markerRow = 0;
  for (;;) {
    const double f = PacingFeed(GetAnimationFeed());
    SetCurrentPoint(cur[0], cur[1], cur[2]);
    double ax, ay, bx, by;
    screen(prev, ax, ay);
    screen(cur, bx, by);
    DrawLine2D(ax, ay, bx, by, motionType);
    const bool paced = IsAnimating();
    if (paced && !markerAtEnd &&
        (!markerMoved || static_cast<int>(bx) != markerCol || static_cast<int>(by) != markerRow)) {
      markerMoved = true;
      markerCol = static_cast<int>(bx);
      markerRow = static_cast<int>(by);
      // The marker takes model points: the mirroring undone.
      if (length / f * 60000.0 <= kMarkerJumpMs) {
        markerAtEnd = true;
        UpdateToolMarker(x2, y2, z2, vt);
      } else {
        double mx = cur[0], my = cur[1], mz = cur[2];
        ApplyMirror(mx, my, mz);
        UpdateToolMarker(mx, my, mz, vt);
      }
    }
    const double done[3] = {cur[0] - start[0], cur[1] - start[1], cur[2] - start[2]};
    if (std::sqrt(done[0] * done[0] + done[1] * done[1] + done[2] * done[2]) >= length) break;
    for (int i = 0; i < 3; ++i) {
      prev[i] = cur[i];
      cur[i] += d[i] / (5.0 * length);
      if ((d[i] > 0 && cur[i] > end[i]) || (d[i] < 0 && cur[i] < end[i])) cur[i] = end[i];
    }
    if (paced)
      WaitStep(static_cast<int32_t>(60000.0 / f / 5.0));
    else if (GetContinue() == 0)
      break;
  }
  double ax, ay, bx, by;
  screen(cur, ax, ay);
  screen(end, bx, by);
  DrawLine2D(ax, ay, bx, by, motionType);
  SetCurrentPoint(end[0], end[1], end[2]);
}
