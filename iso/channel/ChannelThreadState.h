// The channel thread, the "Free Memory" and compile thread handles and the stop request.
#pragma once

#include <cstdint>

#include "platform/kernel/kernel.h"

// Used by IsoChannel.cpp, IsoChannel_Threads.cpp, _CompileThreads.cpp, _Debug.cpp and _Waits.cpp.
struct ChannelThreadState {
  HANDLE m_ThreadHandle = 0;
  HANDLE m_CompileThreadHandle = 0;
  HANDLE m_FreeMemoryHandle = 0;
  volatile int32_t m_StopRequest = 0;
  CRITICAL_SECTION m_ThreadLock;  // the handles of the "Free Memory" and compile threads
};
