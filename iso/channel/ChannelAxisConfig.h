// Axis configuration: plane and tool axes, spindle, letters and the axis count.
#pragma once

#include <atomic>
#include <cstdint>

struct ChannelAxisConfig {
  int32_t m_ToolAxis = -1;
  int32_t m_SecondLengthAxis = -1;
  int32_t m_ToolAxisSign = 1;
  int32_t m_SecondLengthSign = 1;
  std::atomic<int32_t> m_LengthCompOn{0};
  int32_t m_PlaneAxis1 = -1;
  int32_t m_PlaneAxis2 = -1;
  int32_t m_AltPlaneAxis1 = -1;
  int32_t m_AltPlaneAxis2 = -1;
  int32_t m_PlaneExtraAxis = -1;
  int32_t m_StatementAxis = -1;
  int32_t m_SpindleSelect = -1;
  int32_t m_SpindleAxis = 0;
  int32_t m_SpindleOptions = 0;
  int32_t m_SpindleRampTime = 0;
  int32_t m_GenParam110 = 0;
  int32_t m_MaxToolNumber = 0;
  int32_t m_TappingAxes[2] = {-1, -1};
  int32_t m_AxisCount = 8;
  uint8_t m_AxisIndexByLetter[256] = {};
  uint8_t m_MachineAxisByLetter[256] = {};
  uint8_t m_AxisLetters[256];
};
