// Compile threads: the program compiled, its options, progress and stop request.
#pragma once

#include <atomic>
#include <cstdint>

#include "iso/IsoTypes.h"
#include "iso/ProgramSource.h"

struct ChannelCompileState {
  char m_CurrentLine[301] = {};
  void* m_ProgressWindow = nullptr;
  std::atomic<int32_t> m_ProgressStage{0};
  std::atomic<int32_t> m_ProgressPercent{0};
  int32_t m_EstimateFlag = 0;  // graphic channel: 1 = the simulation times a program for execution
  std::atomic<int32_t> m_CompileStopRequest{0};
  std::atomic<int32_t> m_ProgramCompileRunning{0};
  std::atomic<int32_t> m_GraphCompileRunning{0};
  int32_t m_CompileState = 0;
  int32_t m_Precompiled = 1;
  char m_ProgramPath[256] = {};
  // The editor's lines, copied by the start into a source of their own, which slot 91 then
  // takes over whole.
  ProgramSource m_SourceList;
  int32_t m_HasSourceList = 0;
  int32_t m_BlockSearch = 0;
  int32_t m_CycleResume = 0;
  int32_t m_StartLine = 0;
  int32_t m_EndLine = 0;
  int32_t m_DisplayLine = 0;
  ExecutionPosition m_DisplayPosition;
  // From a run's end to the next run's set-up the line the run ended on is the line it stands
  // on (the display line; read without a lock, also under the scheduler lock).
  std::atomic<bool> m_RunEnded{false};
  std::atomic<int32_t> m_RunEndedLine{0};
  int32_t m_CompileCompensation = 0;
};
