#include "io/plc/PlcAxesAccess.h"

#include "core/CNC.h"

namespace {

bool IsMachineAxis(int32_t axis) { return axis >= 0 && axis < 8; }

// The axes object is being rebuilt around these operations. Until it offers one, the access
// serves it from the nearest operation it has, or answers "nothing" (0, no action). An axes
// operation that waits is never a stand-in: the tick calls some of these.

template <typename Axes>
double FollowingError(Axes& axes, int32_t axis) {
  if constexpr (requires { axes.GetFollowingError(axis); })
    return axes.GetFollowingError(axis);
  else
    return axes.GetAxisPosition(axis) - axes.GetAxisActualPosition(axis);
}

template <typename Axes>
int32_t MovingInQueue(Axes& axes, int32_t axis) {
  if constexpr (requires { axes.IsAxisMovingInQueue(axis); })
    return axes.IsAxisMovingInQueue(axis);
  else
    return 0;
}

// Runs in the PLC channel's thread; MoveAxis queues the move without waiting as well.
template <typename Axes>
void MoveInChannel(Axes& axes, int32_t axis, double speed, double acc, double dec, double target,
                   int32_t a, int32_t b) {
  if constexpr (requires { axes.MoveAxisInChannel(axis, speed, acc, dec, target, a, b); })
    axes.MoveAxisInChannel(axis, speed, acc, dec, target, a, b);
  else
    axes.MoveAxis(axis, speed, acc, dec, target, a, b);
}

// StopAxis waits until the axis stands, which the tick must never do: no stand-in.
template <typename Axes>
void StopNoWait(Axes& axes, int32_t axis) {
  if constexpr (requires { axes.StopAxisNoWait(axis); }) axes.StopAxisNoWait(axis);
}

template <typename Axes>
void Fault(Axes& axes, int32_t axis) {
  if constexpr (requires { axes.SetAxisFault(axis); }) axes.SetAxisFault(axis);
}

template <typename Axes>
int32_t MoveDirection(Axes& axes, int32_t axis) {
  if constexpr (requires { axes.GetAxisMoveDirection(axis); })
    return axes.GetAxisMoveDirection(axis);
  else
    return 0;
}

// Both give the interpolated position plus the preset offset.
template <typename Axes>
double CommandPosition(Axes& axes, int32_t axis) {
  if constexpr (requires { axes.GetAxisCommandPosition(axis); })
    return axes.GetAxisCommandPosition(axis);
  else
    return axes.GetAxisPosition(axis);
}

template <typename Axes>
int32_t AtPositiveLimit(Axes& axes, int32_t axis) {
  if constexpr (requires { axes.IsAxisAtPositiveLimit(axis); })
    return axes.IsAxisAtPositiveLimit(axis);
  else
    return 0;
}

template <typename Axes>
int32_t AtNegativeLimit(Axes& axes, int32_t axis) {
  if constexpr (requires { axes.IsAxisAtNegativeLimit(axis); })
    return axes.IsAxisAtNegativeLimit(axis);
  else
    return 0;
}

template <typename Axes>
int32_t Coupled(Axes& axes, int32_t axis) {
  if constexpr (requires { axes.IsAxisCoupled(axis); })
    return axes.IsAxisCoupled(axis);
  else
    return 0;
}

}  // namespace

PlcAxesAccess& PlcAxesAccess::Machine() {
  static PlcAxesAccess access;
  return access;
}

double PlcAxesAccess::GetAxisPosition(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().GetAxisPosition(axis) : 0.0;
}

double PlcAxesAccess::GetFollowingError(int32_t axis) {
  return IsMachineAxis(axis) ? FollowingError(g_CNC.Axes(), axis) : 0.0;
}

int32_t PlcAxesAccess::IsAxisMoving(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().IsAxisMoving(axis) : 0;
}

int32_t PlcAxesAccess::IsAxisMovingInQueue(int32_t axis) {
  return IsMachineAxis(axis) ? MovingInQueue(g_CNC.Axes(), axis) : 0;
}

void PlcAxesAccess::MoveAxisInChannel(int32_t axis, double speed, double acceleration,
                                      double deceleration, double target, int32_t a, int32_t b) {
  if (IsMachineAxis(axis))
    MoveInChannel(g_CNC.Axes(), axis, speed, acceleration, deceleration, target, a, b);
}

void PlcAxesAccess::StopAxisNoWait(int32_t axis) {
  if (IsMachineAxis(axis)) StopNoWait(g_CNC.Axes(), axis);
}

void PlcAxesAccess::SetAxisParam(int32_t axis, int32_t id, double value) {
  if (IsMachineAxis(axis)) g_CNC.Axes().SetAxisParam(axis, id, value);
}

double PlcAxesAccess::GetAxisParam(int32_t axis, int32_t id) {
  return IsMachineAxis(axis) ? g_CNC.Axes().GetAxisParam(axis, id) : 0.0;
}

void PlcAxesAccess::SetAxisFault(int32_t axis) {
  if (IsMachineAxis(axis)) Fault(g_CNC.Axes(), axis);
}

int32_t PlcAxesAccess::GetAxisMoveDirection(int32_t axis) {
  return IsMachineAxis(axis) ? MoveDirection(g_CNC.Axes(), axis) : 0;
}

double PlcAxesAccess::GetAxisCommandPosition(int32_t axis) {
  return IsMachineAxis(axis) ? CommandPosition(g_CNC.Axes(), axis) : 0.0;
}

double PlcAxesAccess::GetAxisActualPosition(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().GetAxisActualPosition(axis) : 0.0;
}

int32_t PlcAxesAccess::IsAxisAtPositiveLimit(int32_t axis) {
  return IsMachineAxis(axis) ? AtPositiveLimit(g_CNC.Axes(), axis) : 0;
}

int32_t PlcAxesAccess::IsAxisAtNegativeLimit(int32_t axis) {
  return IsMachineAxis(axis) ? AtNegativeLimit(g_CNC.Axes(), axis) : 0;
}

int32_t PlcAxesAccess::IsAxisCoupled(int32_t axis) {
  return IsMachineAxis(axis) ? Coupled(g_CNC.Axes(), axis) : 0;
}
