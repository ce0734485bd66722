// Moves, stops and motion state of the machine axes: the module's own refusals and conversions,
// then the axis's channel, or in direct mode the direct controller's group moves
// (AXES_ModuleDirect.cpp).
#include <algorithm>
#include <cmath>

#include "core/params/GeneralParams.h"
#include "motion/AXES_Module.h"
#include "motion/AxesPlcFlags.h"
#include "motion/AxisSettings.h"

using Channel = MotionChannel;
using Direct = DirectAxisController;

// ---- Entries ---------------------------------------------------------------------------------

AxesMoveRequest AXES_Module::Prepared(AxesMoveRequest r) const {
  if (m_MovePreparer != nullptr) m_MovePreparer(r);
  return r;
}

int32_t AXES_Module::Move(const AxesMoveRequest& r) {
  ObserveMove(r);
  if (r.kind == 2) return MoveArc(r);
  if (r.n == 1) return StartAxisMove(r);
  return MoveLine(r);
}

int32_t AXES_Module::MoveAxis(int32_t axis, double feed, double accRamp, double decRamp,
                              double target, int32_t block, int32_t interp, LimitCut* cut) {
  AxesMoveRequest r = AxesMoveRequest::Line(1, &axis, &target, feed, accRamp, block, interp);
  r.decRamp = decRamp;
  r = Prepared(r);
  r.cut = cut;
  return Move(r);
}

int32_t AXES_Module::MoveAxisInChannel(int32_t axis, double feed, double accRamp, double decRamp,
                                       double target, int32_t block, int32_t interp) {
  return StartAxisMove(0, axis, feed, accRamp, decRamp, target, block, interp);
}

int32_t AXES_Module::StartAxisMove(int32_t owner, int32_t axis, double feed, double accRamp,
                                   double decRamp, double target, int32_t block, int32_t interp) {
  AxesMoveRequest r = AxesMoveRequest::Line(1, &axis, &target, feed, accRamp, block, interp);
  r.decRamp = decRamp;
  r = Prepared(r);
  r.gate.owner = owner;
  return StartAxisMove(r);
}

int32_t AXES_Module::MoveAxes2(int32_t a1, int32_t a2, double feed, double accRamp, double t1,
                               double t2, int32_t block, int32_t interp) {
  const int32_t axes[] = {a1, a2};
  const double targets[] = {t1, t2};
  return Move(Prepared(AxesMoveRequest::Line(2, axes, targets, feed, accRamp, block, interp)));
}

int32_t AXES_Module::MoveAxes3(int32_t a1, int32_t a2, int32_t a3, double feed, double accRamp,
                               double t1, double t2, double t3, int32_t block, int32_t interp) {
  const int32_t axes[] = {a1, a2, a3};
  const double targets[] = {t1, t2, t3};
  return Move(Prepared(AxesMoveRequest::Line(3, axes, targets, feed, accRamp, block, interp)));
}

int32_t AXES_Module::MoveAxes4(int32_t a1, int32_t a2, int32_t a3, int32_t a4, double feed,
                               double accRamp, double t1, double t2, double t3, double t4,
                               int32_t block, int32_t interp) {
  const int32_t axes[] = {a1, a2, a3, a4};
  const double targets[] = {t1, t2, t3, t4};
  return Move(Prepared(AxesMoveRequest::Line(4, axes, targets, feed, accRamp, block, interp)));
}

int32_t AXES_Module::MoveAxes5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5,
                               double feed, double accRamp, double t1, double t2, double t3,
                               double t4, double t5, int32_t block, int32_t interp) {
  const int32_t axes[] = {a1, a2, a3, a4, a5};
  const double targets[] = {t1, t2, t3, t4, t5};
  return Move(Prepared(AxesMoveRequest::Line(5, axes, targets, feed, accRamp, block, interp)));
}

int32_t AXES_Module::MoveAxesN(int32_t a1, int32_t a2, double feed, double accRamp, double end1,
                               double end2, double c1, double c2, int32_t clockwise,
                               int32_t third, double thirdTarget, int32_t block, int32_t interp) {
  return Move(Prepared(AxesMoveRequest::Arc(a1, a2, end1, end2, c1, c2, clockwise, third,
                                            thirdTarget, feed, accRamp, block, interp)));
}

int32_t AXES_Module::FindAxisOwnerChannel(int32_t axis) {
  AxesMoveRequest r;
  r.n = 1;
  r.axes[0] = axis;
  return Prepared(r).gate.owner;
}

double AXES_Module::LimitFeedForOpenGuard(double feed) {
  AxesMoveRequest r;
  r.feed = feed;
  return LimitFeed(Prepared(r).gate, feed);
}

// ---- The moves ---------------------------------------------------------------------------------

double AXES_Module::LimitFeed(const AxesMoveGate& g, double feed) {
  return g.guardFeedLimit > 0.0 ? std::min(feed, g.guardFeedLimit) : feed;
}

// The owner channel's M16 macro (axis clamps and the like) runs before the move; a non-zero
// answer vetoes it.
int32_t AXES_Module::RunPreMoveMacro(const AxesMoveGate& g, std::initializer_list<int32_t> axes,
                                     double feed) {
  if (g.preMove == nullptr) return 0;
  int32_t all[5] = {-1, -1, -1, -1, -1};
  int32_t k = 0;
  for (int32_t a : axes)
    if (k < 5) all[k++] = a;
  return g.preMove(g.context, g.owner, all, feed);
}

int32_t AXES_Module::RunPreMoveMacro(const AxesMoveGate& g, const int32_t axes[5], double feed) {
  if (g.preMove == nullptr) return 0;
  return g.preMove(g.context, g.owner, axes, feed);
}

// A move towards a limit the axis stands on is refused; a move away from it, or of no length,
// is allowed.
int32_t AXES_Module::StartAxisMove(const AxesMoveRequest& r) {
  const int32_t axis = r.axes[0];
  const double target = r.targets[0];
  if (!IsAxis(axis) || IsEmergency()) return 0;
  const double d = target - GetAxisCommandPosition(axis);
  if (!IsFrameActive(axis)) {
    if (IsAxisAtPositiveLimit(axis) && d > 0.0) return 0;
    if (IsAxisAtNegativeLimit(axis) && d < 0.0) return 0;
  }
  const double feed = LimitFeed(r.gate, r.feed);
  if (!m_ChannelMode) return StartDirectAxisMove(r, feed);
  if (RunPreMoveMacro(r.gate, {axis}, feed) != 0) return 0;
  const double t = AddFrameOffset(axis, target) - m_PresetOffset[axis];
  LineMove move = LineMove::Of({SlotOf(axis)}, {t}, feed, r.accRamp, r.block, r.interp);
  move.cut = r.cut;
  return TellLimitCut(r, ChannelOf(axis).MoveAxis(move));
}

// The limit a line met, from the channel's coordinates to the machine's.
int32_t AXES_Module::TellLimitCut(const AxesMoveRequest& r, int32_t result) const {
  if (r.cut && r.cut->index >= 0 && r.cut->index < r.n)
    r.cut->limit += m_PresetOffset[r.axes[r.cut->index]];
  return result;
}

// Refusals shared by the moves of several axes. An arc (no targets given), or any move while an
// axis of the machine stands on a hardware limit switch, is refused while any axis is on a limit.
// A straight move is refused only when one of its axes stands on a limit and would go further
// into it, as a single-axis move is: from a corner on two limits the move away runs. A target
// that reaches a limit is refused by the channel.
int32_t AXES_Module::CheckMultiMove(int32_t n, const int32_t axes[], const double* targets) {
  for (int32_t i = 0; i < n; ++i)
    if (!IsAxis(axes[i])) return 0;
  if (IsEmergency()) return 0;
  if (targets == nullptr || !m_ChannelMode || IsAnyAxisOnHardLimit())
    return IsAnyAxisOnLimit() ? 0 : 1;
  for (int32_t i = 0; i < n; ++i) {
    if (IsFrameActive(axes[i])) continue;
    const double d = targets[i] - GetAxisCommandPosition(axes[i]);
    if (IsAxisAtPositiveLimit(axes[i]) && d > 0.0) return 0;
    if (IsAxisAtNegativeLimit(axes[i]) && d < 0.0) return 0;
  }
  return 1;
}

int32_t AXES_Module::IsAnyAxisOnHardLimit() {
  for (MotionChannel& c : m_Channels)
    if (c.IsAnyAxisOnHardLimit()) return 1;
  return 0;
}

int32_t AXES_Module::MoveLine(const AxesMoveRequest& r) {
  const int32_t n = r.n;
  if (n < 2 || n > 5 || !CheckMultiMove(n, r.axes, r.targets)) return 0;
  const double feed = LimitFeed(r.gate, r.feed);
  const int32_t* m = r.axes;
  if (RunPreMoveMacro(r.gate, r.axes, feed) != 0) return 0;
  if (!m_ChannelMode) return MoveDirectLine(r, feed);
  // One channel plays the move: every axis must belong to the channel of the first.
  LineMove move;
  for (int32_t i = 0; i < n; ++i) {
    if (m_AxisChannel[m[i]] != m_AxisChannel[m[0]]) return 0;
    move.Add(SlotOf(m[i]), AddFrameOffset(m[i], r.targets[i]) - m_PresetOffset[m[i]]);
  }
  move.feed = feed;
  move.accel = r.accRamp;
  move.block = r.block;
  move.interp = r.interp;
  move.cut = r.cut;
  return TellLimitCut(r, ChannelOf(m[0]).MoveLine(move));
}

// The third (helical) axis goes to the channel as its slot, like the plane axes.
int32_t AXES_Module::MoveArc(const AxesMoveRequest& r) {
  const int32_t a1 = r.axes[0], a2 = r.axes[1], third = r.third;
  if (!CheckMultiMove(2, r.axes, nullptr) || third >= 8) return 0;
  const double feed = LimitFeed(r.gate, r.feed);
  if (RunPreMoveMacro(r.gate, {a1, a2, third >= 0 ? third : -1}, feed)) return 0;
  if (!m_ChannelMode) return MoveDirectArc(r, feed);
  if (m_AxisChannel[a1] != m_AxisChannel[a2]) return 0;
  if (third >= 0 && m_AxisChannel[third] != m_AxisChannel[a1]) return 0;
  const double o1 = m_PresetOffset[a1], o2 = m_PresetOffset[a2];
  ArcMove move;
  move.axis1 = SlotOf(a1);
  move.axis2 = SlotOf(a2);
  move.end1 = AddFrameOffset(a1, r.targets[0]) - o1;
  move.end2 = AddFrameOffset(a2, r.targets[1]) - o2;
  move.centre1 = AddFrameOffset(a1, r.centre[0]) - o1;
  move.centre2 = AddFrameOffset(a2, r.centre[1]) - o2;
  move.direction = r.clockwise;
  if (third >= 0) {
    move.thirdAxis = SlotOf(third);
    move.thirdTarget = AddFrameOffset(third, r.thirdTarget) - m_PresetOffset[third];
  }
  move.feed = feed;
  move.accel = r.accRamp;
  move.block = r.block;
  move.interp = r.interp;
  return ChannelOf(a1).MoveArc(move);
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
  return ByMode<&Channel::IsAxisMoving, &Direct::IsAxisMoving>(axis, 0);
}

int32_t AXES_Module::IsAxisMovingInQueue(int32_t axis) {
  return ByMode<&Channel::IsAxisMovingInQueue, &Direct::IsAxisMoving>(axis, 0);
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
  return ByMode<&Channel::GetAxisMoveDirection, &Direct::GetMoveDirection>(axis, 0);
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

int32_t AXES_Module::GetCutBlockNumber(int32_t axis) {
  return (IsAxis(axis) && m_ChannelMode) ? ChannelOf(axis).GetCutBlockNumber() : -1;
}

void AXES_Module::ClearCutBlockNumber(int32_t axis) {
  if (IsAxis(axis) && m_ChannelMode) ChannelOf(axis).ClearCutBlockNumber();
}

int32_t AXES_Module::IsAxisCoupled(int32_t axis) {
  return ByMode<&Channel::IsAxisCoupled, &Direct::IsAxisCoupled>(axis, 0);
}

// Standing outside its in-position band, unless the PLC masks the test or a special move
// drives the axis.
int32_t AXES_Module::IsAxisOutOfPosition(int32_t axis) {
  if (!IsAxis(axis) || IsAxisMoving(axis)) return 0;
  const double band = GetAxisParam(axis, axs::IN_POSITION);
  if (band == 0.0 || GetAxesPlcFlags().TakesPlcOutput(axis) || IsAxisCoupled(axis)) return 0;
  if (IsTurningThreadMoveActive(axis) || IsLevellingMoveActive(axis) ||
      IsThreadMillingMoveActive(axis) || IsTimedTwoAxisMoveActive(axis))
    return 0;
  return std::fabs(GetFollowingError(axis)) > band ? 1 : 0;
}
