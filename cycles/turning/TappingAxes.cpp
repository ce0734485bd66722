// The tapping cycles' coupling and the settings they borrow and give back.
#include "cycles/turning/TappingAxes.h"

#include "core/params/AxisParams.h"
#include "io/plc/PlcBits.h"
#include "motion/AxisSettings.h"

namespace tapping {

namespace {

double AxisParam(int32_t machineAxis, axp::Number n) {
  return machineAxis < 0 ? 0.0 : axp::Get(machineAxis, n);
}

}  // namespace

// The encoder counts four edges a pulse; the counts settings are the spindle's user units per
// turn, pulses per turn and the encoder's gear ratio.
int32_t CoupleToSpindle(cyc::CycleMachine& m, int32_t slot, int32_t toolMachine,
                        int32_t spindleMachine, double pitch, double unitsPerTurn, int32_t hand,
                        double direction) {
  const int32_t sm = spindleMachine;
  double num =
      m.AxisSetting(sm, axs::COUNTS_NUMERATOR2) * m.AxisSetting(sm, axs::COUNTS_NUMERATOR) * -pitch;
  const double den = m.AxisSetting(sm, axs::COUNTS_DENOMINATOR2) *
                     m.AxisSetting(sm, axs::COUNTS_DENOMINATOR) * unitsPerTurn * 4.0;
  if (hand < 0) num = -num;
  if (direction > 0) num = -num;
  return m.StartAxisCoupling(slot, toolMachine, -1 - sm, num, den);
}

void ReleaseCoupling(cyc::CycleMachine& m, int32_t slot, int32_t toolMachine,
                     int32_t spindleMachine) {
  if (toolMachine >= 0) {
    m.StopAxisCoupling(slot, toolMachine);
    m.SetAxisSetting(toolMachine, axs::OVERRIDE, AxisParam(toolMachine, axp::POTENTIOMETER));
  }
  if (spindleMachine >= 0)
    m.SetAxisSetting(spindleMachine, axs::OVERRIDE, AxisParam(spindleMachine, axp::POTENTIOMETER));
}

void GiveBackAxes(cyc::CycleMachine& m, int32_t slot, int32_t toolMachine, int32_t spindleMachine,
                  double spindleRouting) {
  ReleaseCoupling(m, slot, toolMachine, spindleMachine);
  if (spindleMachine >= 0) m.SetAxisSetting(spindleMachine, axs::CHANNEL, spindleRouting);
  m.SetFlag(plcbit::kThreadCutting, false);
}

}  // namespace tapping
