// The channel thread, the "Free Memory" and compile thread handles, the stop request and the
// work event.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/kernel/kernel.h"

// Used by IsoChannel.cpp, IsoChannel_Threads.cpp, _CompileThreads.cpp, _Debug.cpp and _Waits.cpp.
struct ChannelThreadState {
  HANDLE m_ThreadHandle = 0;
  HANDLE m_CompileThreadHandle = 0;
  HANDLE m_FreeMemoryHandle = 0;
  std::atomic<int32_t> m_StopRequest{0};
  CRITICAL_SECTION m_ThreadLock;  // the handles of the "Free Memory" and compile threads
  // Set when the channel thread has something to do (a run, an event, an immediate line, an M
  // request, a run-control change, the stop): an idle channel blocks on it between its polls.
  HANDLE m_WorkEvent = 0;
};
