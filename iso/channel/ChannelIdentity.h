// Kind and number of the channel and its event list.
#pragma once

#include <cstdint>

#include "platform/kernel/kernel.h"

constexpr int CHANNEL_EVENTS = 16;

struct ChannelIdentity {
  int32_t m_Kind = 0;
  int32_t m_IsoNumber = 0;
  int32_t m_EventCount = 0;
  int32_t m_Events[CHANNEL_EVENTS] = {};
  CRITICAL_SECTION m_EventLock;
};
