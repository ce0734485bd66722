// Statement timers and bit filters of the language, numbered 1..100.
#pragma once

#include <cstdint>

// Used only by IsoChannel_Timers.cpp.
struct ChannelTimers {
  struct StatementTimer {
    double remaining = 0.0;   // seconds
    double lastUpdate = 0.0;  // seconds
    uint8_t state = 0;        // bit 0 running, 1 running before, 2 started, 3 ended, 4 hold
  };
  struct BitFilter {
    double time = 0.0, start = 0.0;  // seconds
    int32_t kind = 0;                // 1 input, 2 output, 3 flag
    int32_t bitNumber = 0;           // 1-based, 0 while off
    int32_t byte = 0, bit = 0;
    uint8_t state = 0;  // bit 0 filtered value, bit 1 raw value at the last update
  };
  StatementTimer m_Timers[100];
  BitFilter m_Filters[100];
};
