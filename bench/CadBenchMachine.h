// The machine of the CAD benchmarks: the mill axes, the machining cycles, ISO 1 and the graphic
// channel simulating it opened without their threads, the folders the CAD editor writes, and
// the frame's screen machine (the editor's drawing pass reads it for its grid labels).
#pragma once

#include <string>

#include "bench/BenchMachine.h"
#include "app/MachiningCycles.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "platform/gui/gui.h"
#include "platform/kernel/files.h"
#include "app/EngineScreenMachine.h"
#include "ui/frame/MainFrame.h"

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
  // The CNC object is built afresh in its place: the view of it holds the same object.
  static EngineScreenMachine& screens = *new EngineScreenMachine(g_CNC);
  g_MainFrame.SetMachine(screens);
  return root;
}

inline void StopCadBenchMachine(const std::string& root) {
  for (int c : {CH_ISO1, CH_GRAPHIC}) g_CNC.Iso().Channel(c).Close();
  StopBenchMachine(root);
}
