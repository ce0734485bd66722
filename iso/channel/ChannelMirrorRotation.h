// Mirror (G77/G177) and rotation (G78/G178) of the programmed coordinates.
#pragma once

#include <cstdint>

struct ChannelMirrorRotation {
  int32_t m_MirrorState[4] = {};
  int32_t m_RotationState[4] = {};
  double m_MirrorPosition[2] = {};
  double m_RotationOffset[2] = {};
  double m_RotationAngle = 0.0;
  double m_RotationCentre[2] = {};
};
