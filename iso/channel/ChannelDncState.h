// DNC drip feed.
#pragma once

#include <cstdint>

#include "iso/DncMailbox.h"

// Used only by IsoChannel_Dnc.cpp and IsoChannel_Run.cpp.
struct ChannelDncState {
  DncMailbox m_Dnc;
  int32_t m_DncReadNext = 0;     // the first line was compiled by the compile thread
  int32_t m_DncPlaceholder = 0;  // the block running is the wait placeholder
};
