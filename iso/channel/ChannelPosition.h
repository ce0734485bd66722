// Program position: the block executed, the call stack and the running macro.
#pragma once

#include <cstdint>

#include "iso/IsoTypes.h"
#include "platform/kernel/kernel.h"

constexpr int32_t CALL_STACK = 40;

struct ChannelPosition {
  ExecutionPosition m_ExecPos;
  int32_t m_CallDepth = 0;
  ExecutionPosition m_CallStack[CALL_STACK];
  CRITICAL_SECTION m_PositionLock;
  int32_t m_MacroSlot = 0;    // slot of the machining macro being run
  int32_t m_MacroActive = 0;  // 1 while it runs
};
