// Standard outputs of the built-in logic: spindle, coolant and lamp outputs, the FMD rules on
// the spindle and gear inputs with their alarms, the idle timer, and the cycle lamps.
#include <initializer_list>

#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"
#include "motion/AxisSettings.h"

using namespace plc;

namespace {

bool IsOneOf(int32_t v, std::initializer_list<int32_t> values) {
  for (int32_t x : values)
    if (v == x) return true;
  return false;
}

}  // namespace

void PLC_Module::DriveStandardOutputs(PlcLogicContext& ctx) {
  DriveSpindleCoolantOutputs(ctx);
  DriveLampWord(ctx);
  WatchSpindleInputs(ctx);
  WatchGearInputs(ctx);
  RunIdleTimer(ctx);
}

void PLC_Module::DriveSpindleCoolantOutputs(const PlcLogicContext& ctx) {
  PutOut(0, 5, (OutBit(1, 5) && !FlagBit(4, 4)) || FlagBit(4, 2));
  PutOut(0, 0, (OutBit(1, 7) && !FlagBit(4, 3)) || FlagBit(4, 1));
  PutOut(0, 4, (OutBit(1, 6) && !FlagBit(4, 3)) || FlagBit(4, 0));
  if (IsOneOf(ctx.layout, {0, 1, 4, 5, 6, 7, 8, 9, 10})) PutOut(0, 3, FlagBit(0, 5));
  PutOut(0, 2, FlagBit(2, 6));
  if (ctx.gen135 != 0) PutOut(0, 6, OutBit(2, 4));
  PutOut(0, 1, OutBit(1, 4) && (OutBit(1, 0) ? true : FlagBit(1, 5)));
  int32_t gen95 = m_Par.doorManagement;
  if (IsOneOf(gen95, {0, 1, 3, 4})) PutFmd(0, 6, FlagBit(1, 7) && InBit(3, 6));
  if (gen95 == 5) PutFmd(0, 6, FlagBit(1, 7) && FlagBit(19, 0));
}

// GEN 93 bit 9: O 2.6 lit while a program runs, O 2.7 blinking while it waits or is in fault.
void PLC_Module::DriveLampWord(PlcLogicContext& ctx) {
  ctx.lampWord = 0;
  if (!(ctx.gen93 & 512)) return;
  bool active = m_Channel->IsProgramActive() != 0;
  bool started = m_Channel->IsCycleStarted() != 0;
  bool attention = FlagBit(0, 6) || g_CNC.IsEmergency() || (active && !started);
  PutOut(2, 7, attention && FlagBit(1, 5));
  PutOut(2, 6, active && started);
  ctx.lampWord = (OutBit(2, 6) ? 8 : 0) + (OutBit(2, 7) ? 16 : 0);
}

void PLC_Module::WatchSpindleInputs(const PlcLogicContext& ctx) {
  if (ctx.gen92 & 1) return;
  if (!InBit(3, 7)) PutFmd(0, 1, true);
  if (!(ctx.gen92 & 2) && !InBit(3, 7) && (FlagBit(0, 4) || FlagBit(1, 7)))
    RaiseAlarm(PLC_ALARM_SPINDLE_INPUT);
}

void PLC_Module::WatchGearInputs(const PlcLogicContext& ctx) {
  if (ctx.gen130 == 2 && (m_LogicalOutputRising[1] & 0x10)) {
    PutOut(2, 6, false);
    PutOut(2, 7, true);
  }
  if ((ctx.gen130 == 1 || ctx.gen130 == 3) && InBit(4, 5) == InBit(4, 6)) PutFmd(0, 5, true);
  if (ctx.gen135 == 1) {
    bool o24 = OutBit(2, 4);
    PutFmd(0, 2, InBit(4, 3) == InBit(4, 4) || (o24 && !InBit(4, 4)) || (!o24 && !InBit(4, 3)));
  }
  if ((ctx.gen135 == 5 || ctx.gen135 == 6) && (FlagBit(0, 4) || OutBit(1, 0))) {
    if (InBit(5, 3)) RaiseAlarm(PLC_ALARM_INPUT_5_3);
    if (ctx.gen135 == 5 && InBit(5, 2)) RaiseAlarm(PLC_ALARM_INPUT_5_2);
  }
}

// GEN 110 = 1: after a second without jog inputs or axis outputs M 0.0 parks the axis of
// GEN 118 (its setting 18 := 5.0) until the spindle and alarm reset.
void PLC_Module::RunIdleTimer(const PlcLogicContext& ctx) {
  if (ctx.gen110 == 3 && !InBit(3, 3) && FlagBit(0, 4)) RaiseAlarm(PLC_ALARM_SPINDLE_INPUT_3_3);
  if (ctx.gen110 != 1) return;
  double& idle = m_Logic.idleMs;
  bool busy = InBit(3, 0) || InBit(3, 1) || OutBit(2, 0) || OutBit(2, 1);
  idle = busy ? 0.0 : idle + m_CycleTime;
  if (idle >= 1000.0 || (InBit(3, 0) && InBit(3, 1))) PutFmd(0, 0, true);
  int32_t axis = m_Par.potStopAxis;
  if (FmdBit(0, 0) && IsRecordAxis(axis)) m_Axes->SetAxisParam(axis, axs::OVERRIDE, 5.0);
}

// ---- Cycle lamps --------------------------------------------------------------------------------

// S keeps the lamp outputs as the logic left them, before the emergency masking.
void PLC_Module::FormLampValue(PlcLogicContext& ctx) {
  ctx.lampValue = (ctx.lampWord & 0x18) | (OutBit(2, 6) ? 1 : 0) | (OutBit(2, 7) ? 2 : 0) |
                  (OutBit(2, 4) ? 4 : 0) | (OutBit(5, 2) ? 32 : 0);
}

void PLC_Module::DriveCycleLamps(const PlcLogicContext& ctx) {
  if (ctx.gen130 == 2 || ctx.gen130 == 3) {
    PutOut(2, 6, ctx.lampValue & 1);
    PutOut(2, 7, ctx.lampValue & 2);
  }
  if (ctx.gen135 == 5) PutOut(2, 4, ctx.lampValue & 4);
}
