// The main menu's calls on a channel, forwarded to the ISO channel of that kind.
#include "ui/frame/EngineScreenMachine.h"

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"

int32_t EngineScreenMachine::LoadPlcPrograms(int32_t channel, int32_t* failedSlot) {
  return m_Cnc.Iso().Channel(channel).LoadPlcPrograms(failedSlot);
}
void EngineScreenMachine::SetPlcEnabled(int32_t channel, bool on) {
  m_Cnc.Iso().Channel(channel).SetPlcEnabled(on);
}
