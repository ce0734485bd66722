// Run-time estimate and remaining time.
#pragma once

#include <cstdint>

#include "iso/IsoTypes.h"

// Used only by IsoChannel_Estimate.cpp, _LookAheadEstimate.cpp, _CompileThreads.cpp and _Run.cpp.
struct ChannelEstimate {
  int32_t m_RemainingBlock = -1;       // the block the remaining time was last taken at
  int32_t m_RemainingLastMs = 0;       // time base at that call
  int32_t m_RemainingAtBlockMs = 0;    // time spent at that block while the cycle ran
  int32_t m_PrevLookAheadMode = 0;  // m_LookAheadMode at the previous move
  double m_SimPrevPosition[CHANNEL_AXES] = {};
  // The PLC's automatic mode as read at tick m_AutoModeTick (UINT64_MAX: not read in this run).
  uint64_t m_AutoModeTick = UINT64_MAX;
  bool m_AutoMode = false;
};
