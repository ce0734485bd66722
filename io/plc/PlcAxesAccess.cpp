/*
 * Carries the PLC runtime's questions and commands about axes over to the axes object of the
 * global CNC. Each member names an AXES_Module method at compile time, and one of two templates
 * range-tests the axis and makes the call on the caller's thread. Nothing is cached or locked
 * here, so every answer is whatever AXES_Module returns at that moment.
 */
#include "io/plc/PlcAxesAccess.h"

#include "core/CNC.h"
#include "motion/AXES_Module.h"

namespace {

// Also turns away -1, which the PLC logic uses for "no spindle", so callers may pass it on
// untested.
bool IsMachineAxis(int32_t axis) { return axis >= 0 && axis < 8; }

// A question to the machine's axes object about one of its axes; any other axis reads 0.
template <auto Query, class... Args>
auto AskMachineAxis(int32_t axis, Args... args) {
  using Result = decltype((g_CNC.Axes().*Query)(axis, args...));
  // Result{} is 0 or 0.0, so axis 8 gives the same answer as an axis standing at position 0;
  // callers that must tell them apart have to test the index first.
  return IsMachineAxis(axis) ? (g_CNC.Axes().*Query)(axis, args...) : Result{};
}

// A command to the machine's axes object for one of its axes; any other axis changes nothing.
template <auto Command, class... Args>
void TellMachineAxis(int32_t axis, Args... args) {
  if (IsMachineAxis(axis)) (g_CNC.Axes().*Command)(axis, args...);
}

}  // namespace

PlcAxesAccess& PlcAxesAccess::Machine() {
  // Built on the first call and shared by all callers, who must not delete it.
  static PlcAxesAccess access;
  return access;
}

double PlcAxesAccess::GetAxisPosition(int32_t axis) {
  return AskMachineAxis<&AXES_Module::GetAxisPosition>(axis);
}

double PlcAxesAccess::GetFollowingError(int32_t axis) {
  return AskMachineAxis<&AXES_Module::GetFollowingError>(axis);
}

int32_t PlcAxesAccess::IsAxisMoving(int32_t axis) {
  return AskMachineAxis<&AXES_Module::IsAxisMoving>(axis);
}

int32_t PlcAxesAccess::IsAxisMovingInQueue(int32_t axis) {
  return AskMachineAxis<&AXES_Module::IsAxisMovingInQueue>(axis);
}

void PlcAxesAccess::MoveAxisInChannel(int32_t axis, double speed, double acceleration,
                                      double deceleration, double target, int32_t a, int32_t b) {
  // Target comes after the three rates here, whereas PlcAxisRecord::moveRequest holds it first.
  TellMachineAxis<&AXES_Module::MoveAxisInChannel>(axis, speed, acceleration, deceleration,
                                                   target, a, b);
}

void PlcAxesAccess::StopAxisNoWait(int32_t axis) {
  TellMachineAxis<&AXES_Module::StopAxisNoWait>(axis);
}

void PlcAxesAccess::SetAxisParam(int32_t axis, int32_t id, double value) {
  TellMachineAxis<&AXES_Module::SetAxisParam>(axis, id, value);
}

double PlcAxesAccess::GetAxisParam(int32_t axis, int32_t id) {
  return AskMachineAxis<&AXES_Module::GetAxisParam>(axis, id);
}

void PlcAxesAccess::SetAxisFault(int32_t axis) {
  TellMachineAxis<&AXES_Module::SetAxisFault>(axis);
}

int32_t PlcAxesAccess::GetAxisMoveDirection(int32_t axis) {
  return AskMachineAxis<&AXES_Module::GetAxisMoveDirection>(axis);
}

double PlcAxesAccess::GetAxisCommandPosition(int32_t axis) {
  return AskMachineAxis<&AXES_Module::GetAxisCommandPosition>(axis);
}

double PlcAxesAccess::GetAxisActualPosition(int32_t axis) {
  return AskMachineAxis<&AXES_Module::GetAxisActualPosition>(axis);
}

// For an axis outside 0-7 the 0 reads as "not at the limit".
int32_t PlcAxesAccess::IsAxisAtPositiveLimit(int32_t axis) {
  return AskMachineAxis<&AXES_Module::IsAxisAtPositiveLimit>(axis);
}

int32_t PlcAxesAccess::IsAxisAtNegativeLimit(int32_t axis) {
  return AskMachineAxis<&AXES_Module::IsAxisAtNegativeLimit>(axis);
}

int32_t PlcAxesAccess::IsAxisCoupled(int32_t axis) {
  return AskMachineAxis<&AXES_Module::IsAxisCoupled>(axis);
}
