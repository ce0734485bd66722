// The general screens' own forwards: a channel's variables by channel kind.
#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "app/EngineScreenMachine.h"

double EngineScreenMachine::GetVariable(int32_t channel, int32_t n) {
  return m_Cnc.Iso().Channel(channel).GetVariable(n);
}

void EngineScreenMachine::SetVariable(int32_t channel, int32_t n, double value) {
  m_Cnc.Iso().Channel(channel).SetVariable(n, value);
}
