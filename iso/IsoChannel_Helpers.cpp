// Small services of a channel: axis configuration, correctors and tools.
#include "core/CNC.h"
#include "iso/IsoChannel.h"

// ---- Axis look-ups --------------------------------------------------------------------------------

int32_t IsoChannel::ChannelAxisOfLetter(uint8_t letter) const {
  int32_t i = m_LetterToChannelAxis[letter];
  if (i >= m_AxisCount || m_ChannelAxisLetter[i] != letter) return -1;
  return i;
}

int32_t IsoChannel::GetMachineAxis(int32_t axis) const {
  if (axis < 0 || axis > 255) return -1;
  uint8_t letter = m_ChannelAxisLetter[axis];
  int32_t m = m_LetterToMachineAxis[letter];
  return (m >= 0 && m < CHANNEL_AXES) ? m : -1;
}

uint8_t IsoChannel::GetCentreLetter(int32_t axis) const {
  switch (GetAxisLetter(axis)) {
    case 'X': return 'I';
    case 'Y': return 'J';
    case 'Z': return 'K';
    case 'A':
    case 'B':
    case 'C': return 'Q';
    default: return '?';
  }
}

int32_t IsoChannel::GetToolAxis() const {
  if (m_ToolAxis == m_PlaneAxis1 || m_ToolAxis == m_PlaneAxis2) return -1;
  return m_ToolAxis;
}

// ---- Tools ------------------------------------------------------------------------------------------

double IsoChannel::GetCorrectorRadius(int32_t n) const {
  if (n <= 0 || n > CORRECTORS) return 0.0;
  return m_Correctors[2][n - 1];
}

double IsoChannel::GetCurrentToolWidth() const {
  int32_t n = m_D + m_CorrectorBase - 1;
  if (n <= 0 || n > CORRECTORS) return 0.0;
  const ToolRecord& t = g_CNC.m_Tools[n - 1];
  return t.WIDTH + t.OWIDTH;
}

void IsoChannel::LoadCorrectorTables() {
  for (int32_t k = 0; k < CORRECTORS; ++k) {
    const ToolRecord& t = g_CNC.m_Tools[k];
    m_Correctors[0][k] = t.LEN1 + t.OLEN1;
    m_Correctors[1][k] = t.LEN2 + t.OLEN2;
    m_Correctors[2][k] = t.R + t.OR;
  }
}
