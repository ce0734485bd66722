// Moves, stops and motion state of the machine axes: the module's own refusals and conversions,
// then the axis's channel, or in direct mode the direct controller's group moves
// (AXES_ModuleDirect.cpp).
#include <algorithm>
#include <cmath>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "motion/AXES_Module.h"

int32_t AXES_Module::MoveAxis(int32_t axis, double feed, double accRamp, double decRamp,
                              double target, int32_t block, int32_t interp) {
  AxesMoveRequest r;
  r.n = 1;
  r.axes[0] = axis;
  r.targets[0] = target;
  r.feed = feed;
  r.accRamp = accRamp;
  r.block = block;
  ObserveMove(r);
  return StartAxisMove(FindAxisOwnerChannel(axis), axis, feed, accRamp, decRamp, target, block,
                       interp);
}

int32_t AXES_Module::MoveAxisInChannel(int32_t axis, double feed, double accRamp, double decRamp,
                                       double target, int32_t block, int32_t interp) {
  return StartAxisMove(0, axis, feed, accRamp, decRamp, target, block, interp);
}

// A move towards a limit the axis stands on is refused; a move away from it, or of no length,
// is allowed.
int32_t AXES_Module::StartAxisMove(int32_t owner, int32_t axis, double feed, double accRamp,
                                   double decRamp, double target, int32_t block, int32_t interp) {
  if (!IsAxis(axis) || IsEmergency()) return 0;
  const double d = target - GetAxisCommandPosition(axis);
  if (!IsFrameActive(axis)) {
    if (IsAxisAtPositiveLimit(axis) && d > 0.0) return 0;
    if (IsAxisAtNegativeLimit(axis) && d < 0.0) return 0;
  }
  feed = LimitFeedForOpenGuard(feed);
  if (!m_ChannelMode) return StartDirectAxisMove(owner, axis, feed, accRamp, decRamp, target);
  if (RunPreMoveMacro(owner, axis, -1, -1, -1, -1, feed) != 0) return 0;
  const double t = AddFrameOffset(axis, target) - m_PresetOffset[axis];
  return ChannelOf(axis).MoveAxis(SlotOf(axis), feed, accRamp, decRamp, t, block, interp);
}

// Refusals shared by the moves of several axes: any axis of the machine on a limit refuses.
int32_t AXES_Module::CheckMultiMove(int32_t n, const int32_t axes[]) {
  for (int32_t i = 0; i < n; ++i)
    if (!IsAxis(axes[i])) return 0;
  return (IsEmergency() || IsAnyAxisOnLimit()) ? 0 : 1;
}

int32_t AXES_Module::MoveLine(int32_t n, const int32_t axes[], double feed, double accRamp,
                              const double targets[], int32_t block, int32_t interp) {
  AxesMoveRequest r;
  r.n = n;
  for (int32_t i = 0; i < n && i < 5; ++i) {
    r.axes[i] = axes[i];
    r.targets[i] = targets[i];
  }
  r.feed = feed;
  r.accRamp = accRamp;
  r.block = block;
  ObserveMove(r);
  if (!CheckMultiMove(n, axes)) return 0;
  feed = LimitFeedForOpenGuard(feed);
  int32_t m[5] = {-1, -1, -1, -1, -1};
  for (int32_t i = 0; i < n; ++i) m[i] = axes[i];
  if (RunPreMoveMacro(FindAxisOwnerChannel(axes[0]), m[0], m[1], m[2], m[3], m[4], feed) != 0)
    return 0;
  if (!m_ChannelMode) return MoveDirectLine(n, axes, feed, accRamp, targets);
  // One channel plays the move: every axis must belong to the channel of the first.
  int32_t s[5];
  double t[5];
  for (int32_t i = 0; i < n; ++i) {
    if (m_AxisChannel[axes[i]] != m_AxisChannel[axes[0]]) return 0;
    s[i] = SlotOf(axes[i]);
    t[i] = AddFrameOffset(axes[i], targets[i]) - m_PresetOffset[axes[i]];
  }
  MotionChannel& c = ChannelOf(axes[0]);
  switch (n) {
    case 2: return c.MoveAxes2(s[0], s[1], feed, accRamp, t[0], t[1], block, interp);
    case 3: return c.MoveAxes3(s[0], s[1], s[2], feed, accRamp, t[0], t[1], t[2], block, interp);
    case 4:
      return c.MoveAxes4(s[0], s[1], s[2], s[3], feed, accRamp, t[0], t[1], t[2], t[3], block,
                         interp);
    default:
      return c.MoveAxes5(s[0], s[1], s[2], s[3], s[4], feed, accRamp, t[0], t[1], t[2], t[3],
                         t[4], block, interp);
  }
}

int32_t AXES_Module::MoveAxes2(int32_t a1, int32_t a2, double feed, double accRamp, double t1,
                               double t2, int32_t block, int32_t interp) {
  const int32_t axes[] = {a1, a2};
  const double targets[] = {t1, t2};
  return MoveLine(2, axes, feed, accRamp, targets, block, interp);
}

int32_t AXES_Module::MoveAxes3(int32_t a1, int32_t a2, int32_t a3, double feed, double accRamp,
                               double t1, double t2, double t3, int32_t block, int32_t interp) {
  const int32_t axes[] = {a1, a2, a3};
  const double targets[] = {t1, t2, t3};
  return MoveLine(3, axes, feed, accRamp, targets, block, interp);
}

int32_t AXES_Module::MoveAxes4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed,
                               double accRamp, double t1, double t2, double t3, double t4,
                               int32_t block, int32_t interp) {
  const int32_t axes[] = {a1, a2, a3, a4};
  const double targets[] = {t1, t2, t3, t4};
  return MoveLine(4, axes, feed, accRamp, targets, block, interp);
}

int32_t AXES_Module::MoveAxes5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                               double feed, double accRamp, double t1, double t2, double t3,
                               double t4, double t5, int32_t block, int32_t interp) {
  const int32_t axes[] = {a1, a2, a3, a4, a5};
  const double targets[] = {t1, t2, t3, t4, t5};
  return MoveLine(5, axes, feed, accRamp, targets, block, interp);
}

// The third (helical) axis goes to the channel as its slot, like the plane axes.
int32_t AXES_Module::MoveAxesN(int32_t a1, int32_t a2, double feed, double accRamp, double end1,
                               double end2, double c1, double c2, int32_t clockwise,
                               int32_t third, double thirdTarget, int32_t block, int32_t interp) {
  AxesMoveRequest r;
  r.kind = 2;
  r.n = 2;
  r.axes[0] = a1;
  r.axes[1] = a2;
  r.targets[0] = end1;
  r.targets[1] = end2;
  r.feed = feed;
  r.accRamp = accRamp;
  r.centre[0] = c1;
  r.centre[1] = c2;
  r.clockwise = clockwise;
  r.third = third;
  r.thirdTarget = thirdTarget;
  r.block = block;
  ObserveMove(r);
  const int32_t axes[] = {a1, a2};
  if (!CheckMultiMove(2, axes) || third >= 8) return 0;
  feed = LimitFeedForOpenGuard(feed);
  if (RunPreMoveMacro(FindAxisOwnerChannel(a1), a1, a2, third >= 0 ? third : -1, -1, -1, feed))
    return 0;
  if (!m_ChannelMode)
    return MoveDirectArc(a1, a2, feed, accRamp, end1, end2, c1, c2, clockwise, third, thirdTarget);
  if (m_AxisChannel[a1] != m_AxisChannel[a2]) return 0;
  if (third >= 0 && m_AxisChannel[third] != m_AxisChannel[a1]) return 0;
  const double o1 = m_PresetOffset[a1], o2 = m_PresetOffset[a2];
  const double t3 = third >= 0 ? AddFrameOffset(third, thirdTarget) - m_PresetOffset[third] : 0.0;
  return ChannelOf(a1).MoveArc(SlotOf(a1), SlotOf(a2), feed, accRamp,
                               AddFrameOffset(a1, end1) - o1, AddFrameOffset(a2, end2) - o2,
                               AddFrameOffset(a1, c1) - o1, AddFrameOffset(a2, c2) - o2,
                               clockwise, third >= 0 ? SlotOf(third) : -1, t3, block, interp);
}

// ISO channel 1 is searched first.
int32_t AXES_Module::FindAxisOwnerChannel(int32_t axis) {
  for (int32_t k = 1; k <= 2; ++k) {
    IsoChannel& iso = g_CNC.Iso().Channel(k);
    for (int32_t a = 0; a < iso.GetAxisCount(); ++a)
      if (iso.GetMachineAxis(a) == axis) return k;
  }
  return 0;
}

// The owner channel's M16 macro (axis clamps and the like) runs before the move; a non-zero
// answer vetoes it.
int32_t AXES_Module::RunPreMoveMacro(int32_t owner, int32_t a1, int32_t a2, int32_t a3,
                                     int32_t a4, int32_t a5, double feed) {
  return g_CNC.Genm().ExecM16(owner, a1, a2, a3, a4, a5, feed);
}

double AXES_Module::LimitFeedForOpenGuard(double feed) {
  PLC_Module& plc = g_CNC.Plc();
  if (plcbit::Flag(plc, plcbit::kAutoMode) && !g_CNC.Iso().Channel(1).IsInterruptionSaved())
    return feed;
  const double gen95 = gen::Get(gen::DOOR_MANAGEMENT);
  const int32_t m = (gen95 > -2147483648.0 && gen95 < 2147483648.0) ? static_cast<int32_t>(gen95)
                                                                      : 0;
  const bool open = (m == 4 && plc.GetInputBit(3, 6)) || (m == 5 && plc.GetFlagBit(19, 1));
  if (!open) return feed;
  double limit = gen::Get(gen::DOOR_FEED_LIMIT);
  if (limit <= 0.0) limit = 2000.0;
  return std::min(feed, limit);
}

// ---- Stops and state ---------------------------------------------------------------------------

void AXES_Module::StopAxis(int32_t axis) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).StopAxis(SlotOf(axis));
  if (IsAxis(axis) && !m_ChannelMode) m_Direct.StopAxis(axis);
}

void AXES_Module::StopAxisNoWait(int32_t axis) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).RequestStop(SlotOf(axis));
  if (IsAxis(axis) && !m_ChannelMode) m_Direct.RequestGroupStop(axis);
}

// 1 when the real-time cycle reset the axis, 0 when it could not (the cycle does not run).
int32_t AXES_Module::ResetAxis(int32_t axis) {
  if (!IsAxis(axis)) return 0;
  if (!m_ChannelMode) {
    m_Direct.ResetAxis(axis);
    return 1;
  }
  return ChannelOf(axis).ResetAxis(SlotOf(axis));
}

int32_t AXES_Module::IsAxisMoving(int32_t axis) {
  if (IsAxis(axis) && !m_ChannelMode) return m_Direct.IsAxisMoving(axis);
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).IsAxisMoving(SlotOf(axis)) : 0;
}

int32_t AXES_Module::IsAxisMovingInQueue(int32_t axis) {
  if (IsAxis(axis) && !m_ChannelMode) return m_Direct.IsAxisMoving(axis);
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).IsAxisMovingInQueue(SlotOf(axis)) : 0;
}

int32_t AXES_Module::IsQueueNearlyFull(int32_t axis) {
  if (IsAxis(axis) && !m_ChannelMode) return m_Direct.IsGroupBusy(axis);
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).IsQueueNearlyFull() : 0;
}

int32_t AXES_Module::GetQueuedSegmentCount(int32_t axis) {
  if (IsAxis(axis) && !m_ChannelMode) return m_Direct.IsGroupBusy(axis);
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetQueuedSegmentCount() : 0;
}

void AXES_Module::SaveChannelState(int32_t axis) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).SaveChannelState();
}

void AXES_Module::RestoreChannelState(int32_t axis) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).RestoreChannelState();
}

int32_t AXES_Module::GetAxisMoveDirection(int32_t axis) {
  if (IsAxis(axis) && !m_ChannelMode) return m_Direct.GetMoveDirection(axis);
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetAxisMoveDirection(SlotOf(axis)) : 0;
}

double AXES_Module::GetAxisFeed(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetAxisFeed(SlotOf(axis)) : 0.0;
}

double AXES_Module::GetPathSpeed(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetPathSpeed() : 0.0;
}

double AXES_Module::GetPathSegmentValue(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetPathSegmentValue() : 0.0;
}

double AXES_Module::GetSegmentFeed(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetSegmentFeed() : 0.0;
}

int32_t AXES_Module::GetSegmentInterpolationType(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetSegmentInterpolationType() : 1;
}

int32_t AXES_Module::GetCurrentBlockNumber(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetCurrentBlockNumber() : -1;
}

int32_t AXES_Module::IsAxisCoupled(int32_t axis) {
  if (IsAxis(axis) && !m_ChannelMode) return m_Direct.IsAxisCoupled(axis);
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).IsAxisCoupled(SlotOf(axis)) : 0;
}

// Standing outside its in-position band, unless the PLC masks the test or a special move
// drives the axis.
int32_t AXES_Module::IsAxisOutOfPosition(int32_t axis) {
  if (!IsAxis(axis) || IsAxisMoving(axis)) return 0;
  const double band = GetAxisParam(axis, 37);
  if (band == 0.0 || g_CNC.Plc().GetFlagBit(5, axis) || IsAxisCoupled(axis)) return 0;
  if (IsTurningThreadMoveActive(axis) || IsLevellingMoveActive(axis) ||
      IsThreadMillingMoveActive(axis) || IsTimedTwoAxisMoveActive(axis))
    return 0;
  return std::fabs(GetFollowingError(axis)) > band ? 1 : 0;
}
