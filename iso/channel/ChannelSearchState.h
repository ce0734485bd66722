// Machine state recorded during a block search, applied when the run goes on.
#pragma once

#include <atomic>
#include <cstdint>

#include "iso/IsoTypes.h"

struct ChannelSearchState {
  int32_t m_SearchTool = 0;
  int32_t m_SearchD = 0;
  int32_t m_SearchH = 0;
  // The spindle and coolant the program commanded: written by the channel's thread, read by a
  // cycle start from the operator's side.
  std::atomic<int32_t> m_SpindleRecord{0};
  std::atomic<int32_t> m_CoolantRecord{0};
  int32_t m_ClampRecords[2] = {};
  double m_SearchPosition[CHANNEL_AXES] = {};
  int32_t m_SearchPending[CHANNEL_AXES] = {};
};
