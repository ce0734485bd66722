// The simulation screen's path drawing: a path of 100,000 records (straight feed moves with a
// quarter arc every 50th record, a slowly descending spiral) taken over from the graphic
// channel's queue and drawn by the "Draw Cycle" thread into the headless frame buffer, in the
// fitted isometric view. The figure is records per second of wall time from the thread's start
// to its end (the drawing thread is the only one working); the process's processor time is
// printed beside. One line per figure, "key: value".
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchMachine.h"
#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "iso/PathRecordQueue.h"
#include "platform/gui/gui.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/core/CncProbe.h"
#include "ui/frame/EngineScreenMachine.h"
#include "ui/program/SimulationScreen.h"

// The screen's drawing, started and awaited as its redraw does.
class SimulationScreenProbe {
 public:
  static void TakeOver(SimulationScreen* s) { s->TakeOverPath(); }
  static void Draw(SimulationScreen* s) {
    s->StartDrawCycle();
    while (s->IsDrawing()) std::this_thread::yield();
    s->StopDrawCycle();  // joins the ended thread
  }
};

namespace {

std::vector<std::pair<std::string, double>> g_Figures;

void SetUpMachine() {
  g_CNC.~CNC();
  new (&g_CNC) CNC();
  SetUpMillAxes();
  CncProbe::TickPeriod() = 1.0;
  for (int a = 0; a < 8; ++a) g_CNC.SetParam(PAR_AXIS, a, 51, 1.0);  // every axis counts positive
  IsoChannel& g = g_CNC.Iso().Channel(CH_GRAPHIC);
  g.Init(CH_GRAPHIC, 1, 0);
  g.Close();
}

void FillPath(int records) {
  PathRecordQueue& q = g_CNC.Iso().Channel(CH_GRAPHIC).PathRecords();
  q.Clear();
  for (int a = 0; a < CHANNEL_AXES; ++a) {
    q.m_Minimum[a] = 1000000.0;
    q.m_Maximum[a] = -1000000.0;
    q.m_LastPosition[a] = 0;
  }
  double x = 40, y = 0;
  for (int i = 0; i < records; ++i) {
    PathRecord r;
    r.sourceLine = i;
    r.planeAxis1 = 0;
    r.planeAxis2 = 1;
    r.moveValue = 1000;
    r.flags = 0x02;
    const double t = i * 0.01;
    const double radius = 40.0 + 30.0 * std::sin(t * 0.37);
    if (i % 50 == 49) {
      // A quarter turn about the origin at the present radius.
      const double rr = std::hypot(x, y);
      const double a = std::atan2(y, x) + M_PI / 2;
      r.motionKind = 3;
      r.end[0] = rr * std::cos(a);
      r.end[1] = rr * std::sin(a);
    } else {
      r.motionKind = i == 0 ? 0 : 1;
      r.end[0] = radius * std::cos(t);
      r.end[1] = radius * std::sin(t);
    }
    r.end[2] = -5.0 * std::fmod(t, 1.0);
    x = r.end[0];
    y = r.end[1];
    g_CNC.Iso().Channel(CH_GRAPHIC).AddPathRecord(r);
  }
}

void DrawPath(int records) {
  FillPath(records);
  static EngineScreenMachine machine(g_CNC);
  auto* s = new SimulationScreen(0, 35, nullptr, nullptr, nullptr, -1, -1, "BENCH",
                                 "C:\\ISO\\BENCH.TXT", 2, machine);
  s->SetReusePath(1);  // the records stay in the queue for the next round
  SimulationScreenProbe::TakeOver(s);
  const double wall0 = WallSeconds(), cpu0 = ProcessSeconds();
  SimulationScreenProbe::Draw(s);
  const double wall = WallSeconds() - wall0, cpu = ProcessSeconds() - cpu0;
  delete s;
  const std::string n = std::to_string(records);
  g_Figures.emplace_back("draw_cycle_" + n + "_records_per_s", records / wall);
  g_Figures.emplace_back("draw_cycle_" + n + "_wall_s", wall);
  g_Figures.emplace_back("draw_cycle_" + n + "_cpu_s", cpu);
}

}  // namespace

int main() {
  std::string root = (std::filesystem::temp_directory_path() / "cnc-simulation-draw-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) return 1;
  krn::Start({.manualClock = true});
  krn::SetRoot(root);
  gui::BuildFonts();
  SetUpMachine();
  for (int records : {10'000, 100'000}) DrawPath(records);
  g_CNC.Iso().Channel(CH_GRAPHIC).PathRecords().Clear();
  g_CNC.Iso().Channel(CH_GRAPHIC).Close();
  g_CNC.Stop();
  krn::Shutdown();
  std::filesystem::remove_all(root);
  for (const auto& [key, value] : g_Figures) std::printf("%s: %.1f\n", key.c_str(), value);
  return 0;
}
