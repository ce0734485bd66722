// Channel variables and the text operand, font and text plane of the statements.
#pragma once

#include <atomic>
#include <cstdint>

#include "iso/IsoTypes.h"

struct ChannelOperands {
  std::atomic<double> m_Variables[CHANNEL_VARIABLES] = {};  // the PLC logic of the cycle too
  char m_TextOperand[301] = {};
  char m_FontName[301] = {};
  uint8_t m_TextPlaneAxes[3] = {};
  double m_TextScales[3] = {1.0, 1.0, 1.0};
};
