// Execution state of a run: its start, its flags and its result.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "iso/IsoTypes.h"

struct ChannelRunState {
  std::atomic<int32_t> m_LastResult{0};
  // What ended the last run when it was not its program: the warning of a refused block, the
  // alarm of the emergency (-1 none). Written by the channel thread before the result.
  std::atomic<int32_t> m_RefusalWarning{-1};
  std::atomic<int32_t> m_RefusalAlarm{-1};
  int32_t m_FaultyParameter = 0;
  int32_t m_SearchLine = 0;
  int32_t m_CalledSearchLine = 0;
  int32_t m_DirectStart = 0;
  int32_t m_StartOption = 0;
  std::atomic<int32_t> m_ProgramActive{0};
  int32_t m_ExecutionActive = 0;
  std::atomic<int32_t> m_CycleStarted{1};
  std::atomic<int32_t> m_Continuous{0};
  std::atomic<int32_t> m_AbortRequest{0};
  std::atomic<int32_t> m_StepRequest{0};
  std::atomic<int32_t> m_StreamedMode{0};
  std::atomic<int32_t> m_DncMode{0};
  int32_t m_RunWord = 0;
  // A tool change by hand waits for the operator's cycle start; its message goes then, or at
  // the run's end (channel thread).
  bool m_ToolChangeWaiting = false;
  // Set by a cycle start from the panel's thread, read and ended by the channel thread.
  std::atomic<int32_t> m_RunStartTime{0};
  std::atomic<int32_t> m_RunEndTime{0};
  // M30 rewound the program, which waits for the next cycle start: nothing of it is left to
  // run (the estimate's time to the end is 0). Cleared by the cycle start.
  std::atomic<bool> m_ProgramEndReached{false};
  // Written by the GUI thread (the quick restart), read by the channel thread's cycles: only
  // whole, under its lock.
  mutable std::mutex m_ResumeLock;
  ResumeRequest m_Resume;
};
