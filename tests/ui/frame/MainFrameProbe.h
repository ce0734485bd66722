// Test access to the main frame's private state (one friend for all frame tests).
#pragma once

#include <mutex>

#include "ui/frame/MainFrame.h"

class MainFrameProbe {
 public:
  // The next `n` line allocations succeed, the ones after fail (-1: no limit).
  static void FailLineAllocationsAfter(MainFrame& f, int32_t n) { f.m_LineAllocsLeft = n; }
  static std::mutex& DrawReleaseLock(MainFrame& f) { return f.m_DrawReleaseLock; }
  static std::mutex& ReleaseLock(MainFrame& f) { return f.m_ReleaseLock; }
};
