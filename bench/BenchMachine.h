// The set-up the benchmarks share: eight axes in channel order, plane X/Y with Z as tool axis.
#pragma once

#include "core/CNC.h"

inline void SetUpMillAxes() {
  g_CNC.SetAxisLetters();
  g_CNC.SetParam(PAR_GENERAL, 0, 190, 8);
  for (int i = 0; i < 8; ++i) g_CNC.SetParam(PAR_GENERAL, 0, 191 + i, i);
  g_CNC.SetParam(PAR_GENERAL, 0, 67, 0);  // plane X/Y, tool axis Z
  g_CNC.SetParam(PAR_GENERAL, 0, 68, 1);
  g_CNC.SetParam(PAR_GENERAL, 0, 65, 2);
}
