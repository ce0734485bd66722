// The ISO module: the four channels and their threads.
#pragma once

#include <cstdint>

#include "iso/IsoChannel.h"

class IsoModule {
 public:
  IsoModule() = default;
  virtual ~IsoModule() = default;
  int32_t Init_Module();
  void Stop();
  IsoChannel& Channel(int32_t k) { return m_Channels[k]; }
  int32_t GetCurrentChannel() const { return m_CurrentChannel; }
  void SetCurrentChannel(int32_t k) { m_CurrentChannel = k; }
  void AbortIsoChannels();
  void CycleStopIsoChannels();

  IsoChannel m_Channels[4];
  int32_t m_CurrentChannel = 0;
};
