// Immediate commands: the posted line and the pending M-function request.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

// Used by IsoChannel.cpp, IsoChannel_Immediate.cpp and _Waits.cpp.
struct ChannelImmediate {
  std::atomic<int32_t> m_ImmediateLineState{0};
  // The number of the last line taken, and how the last finished one ended: its number times 2,
  // plus 1 when it failed (one word, read whole by a screen on another thread).
  int32_t m_ImmediateLineNumber = 0;
  std::atomic<int32_t> m_ImmediateLineEnd{0};
  // The operator stopped the running line (cycle stop, reset): it ends, not failed.
  std::atomic<bool> m_ImmediateStopped{false};
  // An immediate line runs its blocks (the channel's thread).
  bool m_ImmediateRunning = false;
  int32_t m_ImmediateWord = 0;
  int32_t m_MServiceWord = 0;
  char m_ImmediateLineText[304] = {};
  // The pending M-function request: code (0 none), state (1 plain, 2 with a value), busy.
  std::atomic<int32_t> m_MRequestCode{0};
  std::atomic<int32_t> m_MRequestState{0};
  std::atomic<int32_t> m_MRequestBusy{0};
  double m_MRequestValue = 0.0;
  // The graphic channel's immediate slot is borrowed by several screens on two threads.
  std::mutex m_ImmediateSlotLock;
};
