// The machine of the CAD benchmarks: the mill axes, the machining cycles, ISO 1 and the graphic
// channel simulating it opened without their threads, and the folders the CAD editor writes.
#pragma once

#include <string>

#include "bench/BenchMachine.h"
#include "cycles/MachiningCycles.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "platform/gui/gui.h"
#include "platform/kernel/files.h"

inline std::string StartCadBenchMachine(const char* name) {
  std::string root = StartBenchMachine(name);
  gui::BuildFonts();
  SetUpMillAxes();
  InstallMachiningCycles(g_CNC);
  for (int c : {CH_ISO1, CH_GRAPHIC}) {
    IsoChannel& ch = g_CNC.Iso().Channel(c);
    ch.Init(c, 1, 0);
    ch.Close();
  }
  for (const char* folder : {"C:\\ISO", "C:\\ISO\\TORCAD", "C:\\DXF"}) _mkdir(folder);
  return root;
}

inline void StopCadBenchMachine(const std::string& root) {
  for (int c : {CH_ISO1, CH_GRAPHIC}) g_CNC.Iso().Channel(c).Close();
  StopBenchMachine(root);
}
