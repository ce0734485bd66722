// The built-in machine logic's frame: the order of one run, the cycle inputs and the panel
// input remap, status flags, selector decoding, the hardware-limit words and the copy of the
// logical outputs to the machine.
#include <cstring>

#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"
#include "motion/AxisSettings.h"

using namespace plc;

namespace {

// Machine axis of a channel axis index, -1 when there is none: no spindle configured must
// never index a per-axis record or word with -1.
int32_t MachineAxisOf(PlcChannelAccess& channel, int32_t index) {
  if (index < 0) return -1;
  int32_t axis = channel.GetMachineAxis(index);
  return IsRecordAxis(axis) ? axis : -1;
}

// Panel input remap of GEN 38 bit 0: destination bit := source bit (-1: cleared), all read
// from the bytes as they were before the remap.
struct InputRemap {
  int8_t byte, bit, fromByte, fromBit;
};

constexpr InputRemap kPanelRemap[] = {
    {19, 2, 18, 5}, {20, 3, 18, 4}, {22, 3, 19, 5}, {20, 7, 19, 4},
    {18, 0, 19, 0}, {18, 4, 19, 1}, {18, 5, 19, 2}, {20, 0, 20, 1},
    {20, 2, 20, 4}, {19, 1, -1, 0}, {20, 6, -1, 0}, {19, 0, 20, 0},
    {20, 5, 20, 7}, {18, 7, 19, 6}, {20, 4, 20, 2}, {20, 1, 20, 3},
};

}  // namespace

void PLC_Module::RunBuiltinLogic() {
  PlcLogicContext ctx;
  ReadLogicContext(ctx);
  TakeCycleInputs(ctx);
  if (m_FirstCycle) TakeSpindleStartValues(ctx);
  SuperviseSpindle(ctx);
  MirrorAxisStates();
  DriveStandardOutputs(ctx);
  CommandSpindleSpeed(ctx);
  if (FlagBit(6, 2)) RunSpindleSpeedRatio(ctx);
  if (m_MFunction[0].status & PLC_STARTED) {
    ResetSpindleAlarms();
    m_MFunction[0].status &= static_cast<uint8_t>(~PLC_RUNNING);
  }
  CaptureTouchProbe();
  WatchInputStop();
  RunCountingUnits();
  UpdateStatusFlags();
  DecodeSelectors(ctx);
  PutFlag(40, 4, !InBit(22, 4));
  PutFlag(40, 5, InBit(0, 4));
  FeedHardwareLimits();
  ReadAbsoluteEncoder();
  RunLubrication1(ctx);
  RunLubrication2();
  RunBlinkClock();
  PositionAnalogueAxes();
  RunOscillatingAxis();
  FormLampValue(ctx);
  if (m_LogicOption50 != 0 || FlagBit(40, 0)) {
    RunEmergencyChain(ctx);
    if (g_CNC.IsEmergency()) MaskEmergency(ctx);
  }
  DriveCycleLamps(ctx);
  CopyLogicalOutputs();
  DriveSpindleDirection(ctx);
}

void PLC_Module::ReadLogicContext(PlcLogicContext& ctx) {
  ctx.layout = m_Par.keyboard;
  ctx.spindle = MachineAxisOf(*m_Channel, m_Channel->GetSpindleAxis());
  int32_t select = m_Channel->GetSpindleSelect();
  ctx.spindleSelect = select >= 0 ? MachineAxisOf(*m_Channel, select) : ctx.spindle;
  ctx.spindleOptions = m_Channel->GetSpindleOptions();
  ctx.gen110 = m_Channel->GetGenParam110();
  ctx.maxSpeed1 = ctx.spindle >= 0 ? m_Par.spindleRpmHigh[ctx.spindle] : 0;
  ctx.maxSpeed2 = ctx.spindle >= 0 ? m_Par.spindleRpmLow[ctx.spindle] : 0;
  ctx.gen130 = m_Par.gearChangeType;
  ctx.gen135 = m_Par.toolClampType;
  ctx.gen165 = m_Par.tableHomingGated;
  ctx.gen92 = m_Par.alarmInputMask;
  ctx.gen93 = m_Par.maskGenericInputs;
}

// ---- Cycle inputs -------------------------------------------------------------------------------

void PLC_Module::TakeCycleInputs(const PlcLogicContext& ctx) {
  for (int32_t n = 0; n < m_Sizes.inputs; ++n) m_Input[n] = m_HardwareInput[n];
  if (m_Par.panelRemap & 1) RemapPanelInputs();
  // Their state went to flag byte 19 with the panel keys.
  if (ctx.layout == 5 || ctx.layout == 6) {
    PutBit(m_Input, 18, 7, false);
    PutBit(m_Input, 20, 4, false);
    PutBit(m_Input, 20, 1, false);
  }
  for (int32_t n = 0; n < m_Sizes.inputs; ++n) {
    uint8_t changed = static_cast<uint8_t>(m_Input[n] ^ m_InputPrevious[n]);
    m_InputRising[n] = static_cast<uint8_t>(changed & m_Input[n]);
    m_InputFalling[n] = static_cast<uint8_t>(changed & ~m_Input[n]);
  }
}

// Panels wired in the other order; on them the override selector's codes 7 and 8 swap.
void PLC_Module::RemapPanelInputs() {
  uint8_t before[PLC_INPUT_BYTES];
  std::memcpy(before, m_Input, sizeof before);
  for (const InputRemap& r : kPanelRemap) {
    bool on = r.fromByte >= 0 && ((before[r.fromByte] >> r.fromBit) & 1);
    PutBit(m_Input, r.byte, r.bit, on);
  }
  int32_t code = m_Input[1] & 0x0F;
  if (code == 7 || code == 8)
    m_Input[1] = static_cast<uint8_t>((m_Input[1] & 0xF0) | (code == 7 ? 8 : 7));
}

// ---- Status flags -------------------------------------------------------------------------------

void PLC_Module::MirrorAxisStates() {
  for (int32_t a = 0; a < PLC_AXES; ++a) {
    PutFlag(15, a, m_AxisRecord[a].status & PLC_AXIS_MOVING);
    PutFlag(38, a, m_AxisRecord[a].status & PLC_AXIS_IN_QUEUE);
  }
}

void PLC_Module::UpdateStatusFlags() {
  bool turning = PhysicalBit(1, 7) || PhysicalBit(1, 6);
  PutFlag(0, 4, turning);
  if (turning) PutFlag(2, 1, true);
  PutFlag(41, 1, g_CNC.IsMessageShown() & 1);
  PutFlag(41, 2, g_CNC.IsIsoEditorOpen() != 0);
  PutFlag(13, 4, InBit(20, 1) || InBit(22, 2));
  UpdateAnalogueFlag();
}

// U15 above GEN 45 sets F 14.5; it clears only at GEN 45 - GEN 47 or below.
void PLC_Module::UpdateAnalogueFlag() {
  double value = m_Temporary[15];
  double on = m_Par.fanTemperature;
  if (value > on)
    PutFlag(14, 5, true);
  else if (value <= on - m_Par.temperatureHysteresis)
    PutFlag(14, 5, false);
}

// ---- Selectors ----------------------------------------------------------------------------------

void PLC_Module::DecodeSelectors(const PlcLogicContext& ctx) {
  if (!(ctx.gen93 & 32768)) DecodeSelectorSwitches(ctx.gen93);
  if (!(ctx.gen93 & 2048)) {
    m_Flag[23] = m_Input[21];
    for (int32_t bit = 0; bit < 3; ++bit) PutFlag(24, bit, InBit(22, bit));
  }
  if (!(ctx.gen93 & 16384)) DecodeOverrideSelector();
}

void PLC_Module::DecodeSelectorSwitches(int32_t gen93) {
  PutFlag(10, 0, InBit(1, 4));
  PutFlag(10, 1, InBit(1, 5));
  PutFlag(10, 2, InBit(1, 6));
  PutFlag(10, 4, InBit(1, 7));
  bool none = !FlagBit(10, 0) && !FlagBit(10, 1) && !FlagBit(10, 2) && !FlagBit(10, 4);
  PutFlag(10, 3, (gen93 & 65536) ? InBit(0, 3) : none);
  PutFlag(10, 5, InBit(0, 5) && !InBit(0, 6) && !InBit(0, 7));
  PutFlag(10, 6, InBit(0, 6) && !InBit(0, 5) && !InBit(0, 7));
  PutFlag(10, 7, InBit(0, 7) && !InBit(0, 5) && !InBit(0, 6));
  for (int32_t bit = 0; bit < 4; ++bit) PutFlag(11, bit, InBit(0, bit));
}

// GEN 214 folds the selector's upper codes onto code 1.
void PLC_Module::DecodeOverrideSelector() {
  int32_t code = m_Input[1] & 0x0F;
  int32_t gen214 = m_Par.maxJogStep;
  bool folded = (gen214 == 100 && code == 6) || (gen214 == 10 && (code == 5 || code == 6)) ||
                (gen214 == 1 && code >= 4 && code <= 6);
  m_Temporary[18] = folded ? 1 : code;
}

// ---- Hardware-limit words -----------------------------------------------------------------------

void PLC_Module::SetPositiveLimitWord(int32_t axis, uint32_t value) {
  if (IsRecordAxis(axis)) m_PositiveLimit[axis] = value;
}

void PLC_Module::SetNegativeLimitWord(int32_t axis, uint32_t value) {
  if (IsRecordAxis(axis)) m_NegativeLimit[axis] = value;
}

uint32_t PLC_Module::GetPositiveLimitWord(int32_t axis) const {
  return IsRecordAxis(axis) ? m_PositiveLimit[axis] : 0;
}

uint32_t PLC_Module::GetNegativeLimitWord(int32_t axis) const {
  return IsRecordAxis(axis) ? m_NegativeLimit[axis] : 0;
}

// Limit switches come from flags 20/21 (F 19.4) or from inputs 2 and 3; an axis whose
// settings 50/51 are 0 has no switch on that side.
void PLC_Module::FeedHardwareLimits() {
  if (m_LogicOption51 == 0) {
    for (int32_t a = 0; a < 5; ++a) m_PositiveLimit[a] = m_NegativeLimit[a] = 0;
    return;
  }
  bool fromFlags = FlagBit(19, 4);
  for (int32_t a = 0; a < (fromFlags ? PLC_AXES : 5); ++a) {
    bool positive = fromFlags ? FlagBit(20 + a / 4, 2 * (a % 4)) : InBit(2, 2 + a);
    bool negative = fromFlags ? FlagBit(20 + a / 4, 2 * (a % 4) + 1) : InBit(3, a);
    // The settings are looked up only for a switch that is on (most cycles none is).
    m_PositiveLimit[a] =
        (positive && m_Axes->GetAxisParam(a, axs::HW_LIMIT_PLUS_ON) != 0.0) ? 1 : 0;
    m_NegativeLimit[a] =
        (negative && m_Axes->GetAxisParam(a, axs::HW_LIMIT_MINUS_ON) != 0.0) ? 1 : 0;
  }
}

// ---- Outputs to the machine ---------------------------------------------------------------------

void PLC_Module::CopyLogicalOutputs() {
  for (int32_t n = 0; n < m_Sizes.physicalOutputs; ++n) m_PhysicalOutput[n] = m_LogicalOutput[n];
}

// With a ramp the direction outputs stay on in the last direction until the ramp is down.
void PLC_Module::DriveSpindleDirection(const PlcLogicContext& ctx) {
  bool ramp = (ctx.spindleOptions & 3) == 1;
  if (ramp && (OutBit(1, 6) || OutBit(1, 7) || m_Temporary[7] != 0)) {
    PutPhysical(1, 7, FlagBit(0, 1));
    PutPhysical(1, 6, !FlagBit(0, 1));
  }
  if (FlagBit(2, 4)) {
    PutPhysical(1, 7, true);
    PutPhysical(1, 6, true);
  }
}
