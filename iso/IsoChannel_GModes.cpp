// Preparatory codes that set the channel's modes: feeds and ramps, dwell, wait and program
// modes, arc-centre mode, absolute or incremental coordinates and the cancel of modal cycles.
#include <cmath>

#include "core/CNC.h"
#include "iso/IsoChannel.h"

namespace {

bool Shape(const BlockWord* w, int32_t count, uint8_t letter) {
  return GetWordCount(w) == count && (count == 1 || w[1].letter == letter);
}

}  // namespace

// 0, 1 or 3 for a mode code; -1 when the code is not one of them.
int32_t IsoChannel::ExecuteModeCode(double g) {
  const BlockWord* w = m_BlockWords;
  int32_t n = TruncInt(g);
  if (g != n) return -1;
  switch (n) {
    case 8: return 0;  // corners are inserted by the block reader
    case 10:
      if (!Shape(w, 2, 'F') || !std::isfinite(w[1].value)) return 3;
      m_RapidFeed = w[1].value;
      return 0;
    case 12:
    case 13:
      if (!Shape(w, 2, 'V')) return 3;
      (n == 12 ? m_RapidRamp : m_FeedRamp) = TruncInt(w[1].value);
      return 0;
    case 14:
      if (!Shape(w, 2, 'K')) return 3;
      Dwell(TruncInt(w[1].value));
      return 0;
    case 20:
    case 21:
    case 22:
    case 23:
      if (!Shape(w, 1, 0)) return 3;
      if (n == 22 && WaitChannelMotionEnd()) return 1;
      m_WaitMode = n - 20;
      return 0;
    case 24:
    case 25:
      if (!Shape(w, 1, 0)) return 3;
      m_ProgramModeCode = n;
      if (n == 25) m_WaitMode = 3;
      return 0;
    case 34:
    case 35: m_IncrementalCentres = n - 34; return 0;
    case 80:
      m_ModalCycle = 80;
      return WaitChannelMotionEnd() ? 1 : 0;
    case 90:
    case 91:
      if (!Shape(w, 1, 0)) return 3;
      m_Incremental = n - 90;
      return 0;
    default: return -1;
  }
}
