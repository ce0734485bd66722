// PLC debugger of the system programs and the channel's image of the PLC bits.
#pragma once

#include <atomic>
#include <cstdint>

#include "iso/IsoTypes.h"

// Rising and falling images of the PLC bits as the channel saw them at its last two updates.
struct ChannelPlcImage {
  uint8_t input[24] = {}, inputPrevious[24] = {};
  uint8_t output[20] = {}, outputPrevious[20] = {};
  uint8_t flag[50] = {}, flagPrevious[50] = {};
  uint8_t inputRising[24] = {}, inputFalling[24] = {};
  uint8_t outputRising[20] = {}, outputFalling[20] = {};
  uint8_t flagRising[50] = {}, flagFalling[50] = {};
};

// Used by IsoChannel.cpp, _Debug.cpp, _Operands.cpp, _SystemPrograms.cpp and _SystemRun.cpp.
struct ChannelPlcDebug {
  // Written by the debugger screens while the channel's thread tests them before each block.
  std::atomic<int32_t> m_Breakpoints[SYSTEM_SLOTS][10];
  std::atomic<int32_t> m_BreakpointCount[SYSTEM_SLOTS] = {};
  std::atomic<int32_t> m_DebugState[SYSTEM_SLOTS] = {};
  ChannelPlcImage m_PlcImage;
};
