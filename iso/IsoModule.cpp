#include "iso/IsoModule.h"

int32_t IsoModule::Init_Module() {
  m_CurrentChannel = 1;
  int32_t ok = 1;
  for (int k = 0; k < 4; ++k)
    if (m_Channels[k].Init(k, k, 0) != 1) ok = 0;
  return ok;
}

void IsoModule::Stop() {
  for (auto& channel : m_Channels) channel.Close();
}

void IsoModule::AbortIsoChannels() {}

void IsoModule::CycleStopIsoChannels() {}
