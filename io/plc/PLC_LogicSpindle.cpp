// The spindle speed command of the built-in logic: gear, constant cutting speed, override,
// limits, ramp and the analogue set-point of the spindle axis; the speed ratio values; and the
// reset of the spindle alarms (M-function record 0 and the emergency).
#include <cmath>

#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"
#include "motion/AxisSettings.h"

using namespace plc;

namespace {

int64_t MoveTowards(int64_t value, int64_t target, int64_t step) {
  if (step <= 0) return value;
  if (value < target) return value + step < target ? value + step : target;
  if (value > target) return value - step > target ? value - step : target;
  return value;
}

}  // namespace

// First cycle: a fifth of the first gear's maximum as the programmed speed.
void PLC_Module::TakeSpindleStartValues(const PlcLogicContext& ctx) {
  m_Temporary[4] = Narrow(static_cast<int64_t>(ctx.maxSpeed1) * 20 / 100);
  m_Temporary[13] = ctx.maxSpeed1;
}

void PLC_Module::CommandSpindleSpeed(const PlcLogicContext& ctx) {
  int32_t maxSpeed = SelectSpindleGear(ctx);
  U(13) = maxSpeed;
  if (U(4) > U(13)) U(4) = U(13);
  U(12) = U(4);
  if (FlagBit(2, 2)) ApplyConstantCuttingSpeed(maxSpeed);
  OverrideSpindleSpeed(ctx);
  LimitSpindleSpeed();
  int32_t value = RampSpindle(ctx, maxSpeed);
  if (FlagBit(2, 5)) value = U(71);
  WriteSpindleSetPoint(ctx, value, maxSpeed);
}

// The second gear comes from I 4.5 (GEN 130 of 0, 1, 3) or O 2.6 (GEN 130 = 2).
int32_t PLC_Module::SelectSpindleGear(const PlcLogicContext& ctx) {
  bool second;
  if (ctx.gen130 == 0 || ctx.gen130 == 1 || ctx.gen130 == 3)
    second = InBit(4, 5);
  else if (ctx.gen130 == 2)
    second = OutBit(2, 6);
  else
    return U(13);
  PutFlag(2, 6, second);
  return second ? ctx.maxSpeed2 : ctx.maxSpeed1;
}

// Speed from the cutting speed (#7) and the distance of axis U16 from the centre (#8).
void PLC_Module::ApplyConstantCuttingSpeed(int32_t maxSpeed) {
  int32_t axis = U(16);
  double position = IsRecordAxis(axis) ? m_AxisRecord[axis].position : 0.0;
  double d = position - m_Channel->GetVariable(8);
  if (d == 0.0) d = 1.0;
  int32_t speed = SaturateInt(std::fabs(m_Channel->GetVariable(7) / d));
  if (speed > maxSpeed) speed = maxSpeed;
  if (speed > U(70)) speed = U(70);
  U(12) = speed;
}

void PLC_Module::OverrideSpindleSpeed(const PlcLogicContext& ctx) {
  int64_t speed = U(12);
  if (ctx.spindle >= 0 && m_Par.potentiometer[ctx.spindle] != 0) {
    speed = static_cast<int64_t>(SaturateInt(g_CNC.GetSpindleOverride())) * U(12) / 100;
    if (speed > U(13)) speed = U(13);
  }
  if (speed < U(14)) speed = U(14);
  if (FlagBit(1, 3)) speed = U(6);
  U(5) = Narrow(speed);
}

// GEN 95 = 4 (I 3.6) or 5 (F 19.1) limits the speed to GEN 40, except while a program
// interrupted with F 1.7 has no saved positions.
void PLC_Module::LimitSpindleSpeed() {
  if (FlagBit(1, 7) && m_Channel->IsInterruptionSaved() != 1) return;
  int32_t gen95 = m_Par.doorManagement;
  if (!((gen95 == 4 && InBit(3, 6)) || (gen95 == 5 && FlagBit(19, 1)))) return;
  int32_t limit = m_Par.doorSpindleLimit;
  if (limit < 1) limit = 50;
  if (U(5) > limit) U(5) = limit;
}

// U7 is the command × 100, positive for O 1.6 and negative for O 1.7; returns the output value.
int32_t PLC_Module::RampSpindle(const PlcLogicContext& ctx, int32_t maxSpeed) {
  int64_t command = static_cast<int64_t>(U(5)) * 100;
  if ((ctx.spindleOptions & 3) != 1) {
    U(7) = FlagBit(0, 4) ? Narrow(command) : 0;
    return U(5);
  }
  if (m_Par.spindleRamp == 0) {
    U(7) = Narrow(command);
  } else {
    int64_t target = OutBit(1, 6) ? command : (OutBit(1, 7) ? -command : 0);
    U(7) = Narrow(MoveTowards(U(7), target, SpindleRampStep(maxSpeed)));
  }
  if (OutBit(1, 6)) PutFlag(0, 1, false);
  if (OutBit(1, 7)) PutFlag(0, 1, true);
  return U(7) / 100;
}

// Full speed in GEN 62 ms; below GEN 57 the slower slope of GEN 58 when it is set.
int32_t PLC_Module::SpindleRampStep(int32_t maxSpeed) const {
  int64_t t2 = SaturateInt(2.0 * m_CycleTime);
  int64_t gen57 = m_Par.spindleKneeRpm;
  int64_t gen58 = m_Par.spindleKneeRampMs;
  if (gen58 != 0 && Abs64(m_Temporary[7] / 100) < gen57) return Narrow(gen57 * 100 * t2 / (gen58 * 2));
  return Narrow(static_cast<int64_t>(maxSpeed) * 100 * t2 /
                (static_cast<int64_t>(m_Par.spindleRamp) * 2));
}

// The analogue set-point of the spindle axis; without a spindle axis there is no record.
void PLC_Module::WriteSpindleSetPoint(const PlcLogicContext& ctx, int32_t value,
                                      int32_t maxSpeed) {
  if (!IsRecordAxis(ctx.spindle)) return;
  int64_t a = maxSpeed != 0 ? static_cast<int64_t>(value) * 32767 / maxSpeed : 0;
  int64_t gain = m_Par.spindleMaxReference;
  if (gain == 0) gain = 10000;
  m_AxisRecord[ctx.spindle].setPoint =
      Narrow(a * gain / 10000 + m_Par.analogOffset[ctx.spindle]);
}

// F 6.2: measured against programmed speed, in percent.
void PLC_Module::RunSpindleSpeedRatio(const PlcLogicContext& ctx) {
  int32_t s2 = ctx.spindleSelect;
  if (!IsRecordAxis(s2)) return;
  U(49) = U(4) != 0 ? Narrow(static_cast<int64_t>(U(150 + s2)) * 100 / U(4)) : 0;
  m_Channel->SetVariable(6, m_AxisRecord[s2].followingError);
  U(38) = Narrow(static_cast<int64_t>(U(12)) * U(49) / 100);
}

void PLC_Module::ResetSpindleAlarms() {
  for (int32_t bit : {1, 2, 3, 4}) PutFmd(0, bit, false);
  PutFmd(1, 2, false);
  if (FmdBit(0, 0)) {
    int32_t axis = m_Par.potStopAxis;
    if (IsRecordAxis(axis))
      m_Axes->SetAxisParam(axis, axs::OVERRIDE, m_Par.potentiometerValue[axis]);
    PutFmd(0, 0, false);
  }
  for (int32_t bit : {5, 6, 7}) PutFmd(0, bit, false);
  for (int32_t bit : {0, 1, 3, 4}) PutFmd(1, bit, false);
  PutFmd(2, 4, false);
  PutFlag(40, 2, false);
  PutFmd(2, 3, false);
  PutFlag(40, 3, false);
}
