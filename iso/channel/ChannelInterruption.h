// Interruption point: cycle stop, manual moves, return before the run goes on.
#pragma once

#include <atomic>
#include <cstdint>

#include "iso/IsoTypes.h"

// Used by IsoChannel_Interruption.cpp, _Run.cpp, _RunState.cpp and _Waits.cpp.
struct ChannelInterruption {
  struct InterruptionPoint {
    int32_t axisSaved[CHANNEL_AXES] = {};
    double position[CHANNEL_AXES] = {};
    double setting54[CHANNEL_AXES] = {};
    double setting55[CHANNEL_AXES] = {};
    double setting33[CHANNEL_AXES] = {};
    int32_t kinematics[2] = {};
    double programmedFeed = 0.0;
    double feedPerMinute = 0.0;
    double feedPerRevolution = 0.0;
    int32_t frameActive = 0;
    int32_t cycleStartBit = 0;
    int32_t feedPerRev = 0;
    int32_t wasSuspended = 0;
  };
  InterruptionPoint m_Interruption;  // saved / requested: m_InterruptionSaved, m_ReturnRequested
  std::atomic<int32_t> m_InterruptionSaved{0};  // read by the cycle
  int32_t m_ReturnRequested = 0;
};
