// The tapping cycles' coupling and the settings they borrow and give back.
#include "cycles/turning/TappingAxes.h"

namespace tapping {

namespace {

// Axis settings that tapping changes: the routing to a motion channel, the override source.
constexpr int32_t kSetRouting = 0;
constexpr int32_t kSetOverride = 18;

double AxisParam(int32_t machineAxis, int32_t n) {
  return machineAxis < 0 ? 0.0 : g_CNC.GetParam(PAR_AXIS, machineAxis, n);
}

}  // namespace

// The encoder counts four edges a pulse; settings 20, 21, 26 and 27 are the spindle's user
// units per turn, pulses per turn and the encoder's gear ratio.
int32_t CoupleToSpindle(int32_t slot, int32_t toolMachine, int32_t spindleMachine, double pitch,
                        double unitsPerTurn, int32_t hand, double direction) {
  AXES_Module& axes = g_CNC.Axes();
  const int32_t sm = spindleMachine;
  double num = axes.GetAxisParam(sm, 26) * axes.GetAxisParam(sm, 20) * -pitch;
  const double den =
      axes.GetAxisParam(sm, 27) * axes.GetAxisParam(sm, 21) * unitsPerTurn * 4.0;
  if (hand < 0) num = -num;
  if (direction > 0) num = -num;
  return axes.StartAxisCoupling(slot, toolMachine, -1 - sm, num, den);
}

void ReleaseCoupling(int32_t slot, int32_t toolMachine, int32_t spindleMachine) {
  AXES_Module& axes = g_CNC.Axes();
  if (toolMachine >= 0) {
    axes.StopAxisCoupling(slot, toolMachine);
    axes.SetAxisParam(toolMachine, kSetOverride, AxisParam(toolMachine, 0));
  }
  if (spindleMachine >= 0)
    axes.SetAxisParam(spindleMachine, kSetOverride, AxisParam(spindleMachine, 0));
}

void GiveBackAxes(int32_t slot, int32_t toolMachine, int32_t spindleMachine,
                  double spindleRouting) {
  ReleaseCoupling(slot, toolMachine, spindleMachine);
  if (spindleMachine >= 0)
    g_CNC.Axes().SetAxisParam(spindleMachine, kSetRouting, spindleRouting);
  g_CNC.Plc().SetFlagBit(0, 2, 0);
}

}  // namespace tapping
