// Value, IF and loop stacks of the statements.
#pragma once

#include <cstdint>

constexpr int32_t SMALL_STACK = 20;

// Used by IsoChannel_Stacks.cpp, _Flow.cpp, _Positions.cpp, _RunState.cpp and _Estimate.cpp.
struct ChannelStacks {
  int32_t m_ValueCount = 0;
  int32_t m_ValueStack[SMALL_STACK] = {};
  int32_t m_ConditionDepth = 0;
  int32_t m_ConditionStack[SMALL_STACK] = {};
  int32_t m_LoopCount = 0;
  int32_t m_LoopEntries[SMALL_STACK][4] = {};
};
