// The emergency chain of the built-in logic (emergency input, drive ready, the safety inputs
// of byte 5) and the masking of the outputs while the CNC is in emergency.
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"

using namespace plc;

namespace {

// Emergency codes written into U3.
constexpr int32_t kEmergencyInput = 1;
constexpr int32_t kDriveReady = 2;
constexpr int32_t kSafetyInputs[] = {11, 12, 13, 14};

// An input of polarity p (GEN 91) is inactive at 0 for p = 2 and at 1 for p = 1.
bool IsInactive(bool input, int32_t polarity) {
  return (polarity == 2 && !input) || (polarity == 1 && input);
}

}  // namespace

void PLC_Module::RunEmergencyChain(const PlcLogicContext& ctx) {
  if (FlagBit(0, 7)) g_CNC.SetEmergency(1);
  int32_t gen90 = m_Par.emergency1Type;
  if (IsInactive(InBit(2, 0), gen90) || InBit(0, 4) || !InBit(22, 4))
    RaiseEmergency(kEmergencyInput);
  // GEN 92 bit 2: the drive inputs count only while the drives are switched on (O 1.4).
  if ((ctx.gen92 & 4) && !OutBit(1, 4)) return;
  int32_t gen91 = m_Par.emergency2Type;
  if (!CheckDriveReady(gen91) && (ctx.gen92 & 8)) CheckSafetyInputs(ctx, gen91);
  if (ctx.gen165 != 0 && InBit(4, 7) && IsInactive(InBit(5, 7), gen91))
    RaiseEmergency(kSafetyInputs[3]);
}

bool PLC_Module::CheckDriveReady(int32_t gen91) {
  if (!IsInactive(InBit(2, 1), gen91)) return false;
  RaiseEmergency(kDriveReady);
  return true;
}

// The first inactive input of I 5.4 to I 5.7 decides; I 5.7 here only without GEN 165.
void PLC_Module::CheckSafetyInputs(const PlcLogicContext& ctx, int32_t gen91) {
  for (int32_t i = 0; i < 4; ++i) {
    if (!IsInactive(InBit(5, 4 + i), gen91)) continue;
    if (i < 3 || ctx.gen165 == 0) RaiseEmergency(kSafetyInputs[i]);
    return;
  }
}

void PLC_Module::RaiseEmergency(int32_t code) {
  g_CNC.SetEmergency(1);
  if (m_Temporary[PLC_U_ALARM] == 0) m_Temporary[PLC_U_ALARM] = code;
}

// Outputs 1-19 fall back to what their enable masks allow; the units and the probe stop.
void PLC_Module::MaskEmergency(const PlcLogicContext& ctx) {
  PutFlag(0, 7, true);
  for (int32_t n = 1; n < m_Sizes.logicalOutputs; ++n) m_LogicalOutput[n] &= m_OutputEnable[n];
  m_Flag[17] = 0;
  ResetSpindleAlarms();
  for (int32_t k = 1; k <= 3; ++k) m_MFunction[k].status &= static_cast<uint8_t>(~PLC_RUNNING);
  m_Temporary[31] = m_Temporary[40] = m_Temporary[105] = 0;
  m_Temporary[323] = 0;
  PutFlag(2, 4, false);
  if (ctx.gen93 & 512) {
    PutOut(2, 6, ctx.lampValue & 8);
    PutOut(2, 7, ctx.lampValue & 16);
  }
}
