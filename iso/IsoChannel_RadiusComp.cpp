// Radius compensation, corrections, scale and origins.
#include "core/CNC.h"
#include "iso/IsoChannel.h"

int32_t IsoChannel::ExecuteCompensationCode(double g, int32_t immediate) {
  if (g == 40.0) {
    if (immediate || GetWordCount(m_BlockWords) != 1) return 3;
    m_RadiusCompensation = 40;
    return 0;
  }
  return -1;
}
