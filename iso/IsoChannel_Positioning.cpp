// Positioning commands of a channel: programmed targets to machine moves.
#include <cmath>

#include "core/CNC.h"
#include "iso/IsoChannel.h"

// A single-axis move to a programmed target; a target or feed that is not a finite number
// never reaches the axes.
void IsoChannel::MoveAxis(int32_t axis, double feed, double ramp, double ramp2, double target) {
  if (axis < 0 || axis >= CHANNEL_AXES || !std::isfinite(feed) || !std::isfinite(target)) return;
  m_AxisRecords[axis].end = target;
  m_CurrentPath.end[axis] = target;
  if (m_Kind == CH_GRAPHIC) {
    QueueCurrentPathRecord();
    return;
  }
  int32_t m = GetMachineAxis(axis);
  if (m < 0) return;
  double machine = target * m_AxisScale[axis] + m_AxisOffset[axis];
  g_CNC.Axes().MoveAxis(m, feed, ramp, ramp2, machine, m_CurrentPath.sourceLine, 0);
}

// Interpolated moves: until their own code lands, each axis moves on its own.
void IsoChannel::MoveAxes2(int32_t a1, int32_t a2, double feed, double ramp, double t1,
                           double t2) {
  MoveAxis(a1, feed, ramp, ramp, t1);
  MoveAxis(a2, feed, ramp, ramp, t2);
}

void IsoChannel::MoveAxes3(int32_t a1, int32_t a2, int32_t a3, double feed, double ramp,
                           double t1, double t2, double t3) {
  MoveAxes2(a1, a2, feed, ramp, t1, t2);
  MoveAxis(a3, feed, ramp, ramp, t3);
}

void IsoChannel::MoveAxes4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed,
                           double ramp, double t1, double t2, double t3, double t4) {
  MoveAxes3(a1, a2, a3, feed, ramp, t1, t2, t3);
  MoveAxis(a4, feed, ramp, ramp, t4);
}

void IsoChannel::MoveAxes5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                           double feed, double ramp, double t1, double t2, double t3, double t4,
                           double t5) {
  MoveAxes4(a1, a2, a3, a4, feed, ramp, t1, t2, t3, t4);
  MoveAxis(a5, feed, ramp, ramp, t5);
}

void IsoChannel::MoveArc(int32_t a1, int32_t a2, double feed, double ramp, double end1,
                         double end2, double c1, double c2, int32_t direction, int32_t third,
                         double thirdEnd) {
  (void)c1, (void)c2, (void)direction;
  MoveAxes2(a1, a2, feed, ramp, end1, end2);
  if (third >= 0) MoveAxis(third, feed, ramp, ramp, thirdEnd);
}
