// PLC scan: period, timing of the scans and the system programs running.
#pragma once

#include <atomic>
#include <cstdint>

#include "iso/IsoTypes.h"
#include "platform/kernel/kernel.h"

// Used by IsoChannel.cpp, IsoChannel_SystemPrograms.cpp, _SystemRun.cpp and _Threads.cpp.
struct ChannelPlcScan {
  std::atomic<int32_t> m_PlcState{0};
  int32_t m_PlcPeriod = 0;
  std::atomic<int32_t> m_PlcScanStart{0};
  std::atomic<int32_t> m_PlcPrevScanStart{0};
  // The scan times and the toggle bit are read by the PLC screens while the channel writes them.
  std::atomic<int32_t> m_ScanTime{0};
  std::atomic<int32_t> m_LongestScanTime{0};
  std::atomic<int32_t> m_PlcLateness{0};
  std::atomic<int32_t> m_PlcMaxLateness{0};
  std::atomic<int32_t> m_ScanToggle{0};
  std::atomic<int32_t> m_PlcProgramsLoaded{0};
  std::atomic<int32_t> m_Executing[SYSTEM_SLOTS] = {};
  CRITICAL_SECTION m_ExecuteLock;
};
