// The shared dialogs' own calls: each to the ISO channel of the kind named.
#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "app/EngineScreenMachine.h"

int32_t EngineScreenMachine::PostImmediateLine(int32_t channel, const char* text) {
  return m_Cnc.Iso().Channel(channel).PostImmediateLine(text);
}
