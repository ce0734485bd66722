#include "io/plc/PlcAxesAccess.h"

#include "core/CNC.h"
#include "motion/AXES_Module.h"

namespace {

bool IsMachineAxis(int32_t axis) { return axis >= 0 && axis < 8; }

}  // namespace

PlcAxesAccess& PlcAxesAccess::Machine() {
  static PlcAxesAccess access;
  return access;
}

double PlcAxesAccess::GetAxisPosition(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().GetAxisPosition(axis) : 0.0;
}

double PlcAxesAccess::GetFollowingError(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().GetFollowingError(axis) : 0.0;
}

int32_t PlcAxesAccess::IsAxisMoving(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().IsAxisMoving(axis) : 0;
}

int32_t PlcAxesAccess::IsAxisMovingInQueue(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().IsAxisMovingInQueue(axis) : 0;
}

void PlcAxesAccess::MoveAxisInChannel(int32_t axis, double speed, double acceleration,
                                      double deceleration, double target, int32_t a, int32_t b) {
  if (IsMachineAxis(axis))
    g_CNC.Axes().MoveAxisInChannel(axis, speed, acceleration, deceleration, target, a, b);
}

void PlcAxesAccess::StopAxisNoWait(int32_t axis) {
  if (IsMachineAxis(axis)) g_CNC.Axes().StopAxisNoWait(axis);
}

void PlcAxesAccess::SetAxisParam(int32_t axis, int32_t id, double value) {
  if (IsMachineAxis(axis)) g_CNC.Axes().SetAxisParam(axis, id, value);
}

double PlcAxesAccess::GetAxisParam(int32_t axis, int32_t id) {
  return IsMachineAxis(axis) ? g_CNC.Axes().GetAxisParam(axis, id) : 0.0;
}

void PlcAxesAccess::SetAxisFault(int32_t axis) {
  if (IsMachineAxis(axis)) g_CNC.Axes().SetAxisFault(axis);
}

int32_t PlcAxesAccess::GetAxisMoveDirection(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().GetAxisMoveDirection(axis) : 0;
}

double PlcAxesAccess::GetAxisCommandPosition(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().GetAxisCommandPosition(axis) : 0.0;
}

double PlcAxesAccess::GetAxisActualPosition(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().GetAxisActualPosition(axis) : 0.0;
}

int32_t PlcAxesAccess::IsAxisAtPositiveLimit(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().IsAxisAtPositiveLimit(axis) : 0;
}

int32_t PlcAxesAccess::IsAxisAtNegativeLimit(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().IsAxisAtNegativeLimit(axis) : 0;
}

int32_t PlcAxesAccess::IsAxisCoupled(int32_t axis) {
  return IsMachineAxis(axis) ? g_CNC.Axes().IsAxisCoupled(axis) : 0;
}
