// The frame's own forwards: a channel's PLC programs and the graphic channel's drawing memory
// and progress window, by channel kind.
#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "app/EngineScreenMachine.h"

int32_t EngineScreenMachine::LoadPlcPrograms(int32_t channel, int32_t* failedSlot) {
  return m_Cnc.Iso().Channel(channel).LoadPlcPrograms(failedSlot);
}

void EngineScreenMachine::SetPlcEnabled(int32_t channel, bool on) {
  m_Cnc.Iso().Channel(channel).SetPlcEnabled(on);
}

bool EngineScreenMachine::IsPlcEnabled(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).IsPlcEnabled();
}

void* EngineScreenMachine::GetProgressWindow(int32_t channel) {
  return m_Cnc.Iso().Channel(channel).GetProgressWindow();
}

ProgramSource& EngineScreenMachine::Source(int32_t channel, int32_t slot) {
  return m_Cnc.Iso().Channel(channel).Source(slot);
}
