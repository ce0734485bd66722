// The tapping cycles' coupling and the settings they borrow and give back.
#include "cycles/turning/TappingAxes.h"

#include "core/params/AxisParams.h"
#include "io/plc/PLC_Module.h"
#include "motion/AxisSettings.h"

namespace tapping {

namespace {

double AxisParam(int32_t machineAxis, axp::Number n) {
  return machineAxis < 0 ? 0.0 : axp::Get(machineAxis, n);
}

}  // namespace

// The encoder counts four edges a pulse; the counts settings are the spindle's user units per
// turn, pulses per turn and the encoder's gear ratio.
int32_t CoupleToSpindle(int32_t slot, int32_t toolMachine, int32_t spindleMachine, double pitch,
                        double unitsPerTurn, int32_t hand, double direction) {
  AXES_Module& axes = g_CNC.Axes();
  const int32_t sm = spindleMachine;
  double num = axes.GetAxisParam(sm, axs::COUNTS_NUMERATOR2) *
               axes.GetAxisParam(sm, axs::COUNTS_NUMERATOR) * -pitch;
  const double den = axes.GetAxisParam(sm, axs::COUNTS_DENOMINATOR2) *
                     axes.GetAxisParam(sm, axs::COUNTS_DENOMINATOR) * unitsPerTurn * 4.0;
  if (hand < 0) num = -num;
  if (direction > 0) num = -num;
  return axes.StartAxisCoupling(slot, toolMachine, -1 - sm, num, den);
}

void ReleaseCoupling(int32_t slot, int32_t toolMachine, int32_t spindleMachine) {
  AXES_Module& axes = g_CNC.Axes();
  if (toolMachine >= 0) {
    axes.StopAxisCoupling(slot, toolMachine);
    axes.SetAxisParam(toolMachine, axs::OVERRIDE, AxisParam(toolMachine, axp::POTENTIOMETER));
  }
  if (spindleMachine >= 0)
    axes.SetAxisParam(spindleMachine, axs::OVERRIDE, AxisParam(spindleMachine, axp::POTENTIOMETER));
}

void GiveBackAxes(int32_t slot, int32_t toolMachine, int32_t spindleMachine,
                  double spindleRouting) {
  ReleaseCoupling(slot, toolMachine, spindleMachine);
  if (spindleMachine >= 0)
    g_CNC.Axes().SetAxisParam(spindleMachine, axs::CHANNEL, spindleRouting);
  g_CNC.Plc().SetFlagBit(0, 2, 0);
}

}  // namespace tapping
