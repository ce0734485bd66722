// Program position: the block executed, the call stack and the running macro.
#pragma once

#include <atomic>
#include <cstdint>

#include "iso/IsoTypes.h"
#include "platform/kernel/kernel.h"

constexpr int32_t CALL_STACK = 40;

struct ChannelPosition {
  ExecutionPosition m_ExecPos;
  int32_t m_CallDepth = 0;
  ExecutionPosition m_CallStack[CALL_STACK];
  CRITICAL_SECTION m_PositionLock;
  // The state that turns machine positions into program positions (the axis offsets, the rotary
  // axes' diameters) changes under this lock, and the threads that show or stream positions read
  // it under it: a reader sees the state before a change or after it, never a mix.
  CRITICAL_SECTION m_ConversionLock;
  int32_t m_MacroSlot = 0;  // slot of the machining macro being run
  // G number of the user macro being run (500..1099), 0 none; the screens read it.
  std::atomic<int32_t> m_MacroActive{0};
};
