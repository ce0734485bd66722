// Modal state: G codes in force, look-ahead settings, axis records, scales and offsets.
#pragma once

#include <atomic>
#include <cstdint>

#include "iso/IsoTypes.h"
#include "iso/channel/ChannelCycleRecords.h"

struct ChannelModalState {
  int32_t m_ModalWords[16];
  int32_t m_LookAheadCode = 0;
  int32_t m_LookAheadLevel = 0;
  int32_t m_LookAheadParameter = 0;
  double m_LookAheadTolerance = 0.01;
  int32_t m_LookAheadMode = 0;
  int32_t m_SimulationWord = 0;
  std::atomic<int32_t> m_PlaneCode{17};
  std::atomic<int32_t> m_MotionCode{1};
  std::atomic<int32_t> m_ProgramModeCode{24};
  std::atomic<int32_t> m_ActiveCycle{80};
  int32_t m_IncrementalCentres = 0;
  // Word 0: G163 running; words 1 to 4: G169 to G172 in call mode between two executions.
  int32_t m_PatternWords[7] = {};
  HolePatternRecord m_HolePatterns[4];
  ProfileContourRecord m_ProfileContour;
  AxisRecord m_AxisRecords[CHANNEL_AXES];
  int32_t m_Gen88Bit80 = 0;
  std::atomic<int32_t> m_WaitMode{2};
  std::atomic<int32_t> m_AbsoluteMode{1};  // 1 = G90, 0 = G91
  int32_t m_ExecutorWord = 1;
  double m_AxisScale[CHANNEL_AXES];
  double m_AxisOffset[CHANNEL_AXES] = {};
};
