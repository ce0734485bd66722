// Tool state: origin, tool, correctors and the corrector tables.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int32_t CORRECTORS = 250;

struct ChannelToolState {
  std::atomic<int32_t> m_ActiveOrigin{1};  // shown by the screens' workers
  int32_t m_ToolNumber = 1;
  std::atomic<int32_t> m_Corrector{1};  // read by the cycle's spindle watch
  std::atomic<int32_t> m_LengthCorrector{1};  // shown on the tool line
  int32_t m_CorrectorBase = 1;
  // Per tool record: LEN1 + OLEN1, LEN2 + OLEN2, R + OR. Reloaded by the channel at a reset
  // and a run's start while the screens show the tool line, so each entry is read and written
  // whole.
  std::atomic<double> m_CorrectorLength1[CORRECTORS] = {};
  std::atomic<double> m_CorrectorLength2[CORRECTORS] = {};
  std::atomic<double> m_CorrectorRadius[CORRECTORS] = {};
  int32_t m_SavedOrigin = 1;
  int32_t m_RequestedTool = 0;
};
