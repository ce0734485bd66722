// Cost of one turn of the manual screen's "Cycle Manual" worker on a six-axis channel: the
// turn's services (jog inhibit, M-function tracker, jog mode, handwheel, jog keys) and the
// refresh of every display inside the drawing lock, without the turn's pause.
#include <benchmark/benchmark.h>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "platform/gui/gui.h"
#include "platform/kernel/kernel.h"
#include "app/EngineScreenMachine.h"
#include "ui/frame/MainFrame.h"
#include "ui/manual/ManualScreen.h"

class ManualScreenBench {
 public:
  static bool Services(ManualScreen* s) { return s->CycleTurnServices(); }
  static void Refresh(ManualScreen* s) { s->RefreshUnderLock(); }
};

namespace {

struct Machine {
  Machine() {
    krn::Start(krn::Options{true});
    gui::BuildFonts();
    g_CNC.SetAxisLetters();
    g_CNC.SetParam(PAR_GENERAL, 0, 190, 8);
    for (int i = 0; i < 8; ++i) {
      g_CNC.SetParam(PAR_GENERAL, 0, 191 + i, i);
      g_CNC.SetParam(PAR_AXIS, i, 92, i < 6 ? 1 : 0);
      g_CNC.SetParam(PAR_AXIS, i, 91, 3);
    }
    IsoChannel& ch = g_CNC.Iso().Channel(1);
    ch.Init(1, 1, 0);
    ch.Close();
    root = new PegWindow(PegRect(0, 0, 799, 599), gui::FF_NONE);
    PegThing::Presentation()->Add(root);
    // Never destroyed: the screen and the frame still reach it while the process ends.
    static EngineScreenMachine& machine = *new EngineScreenMachine(g_CNC);
    screen = new ManualScreen(0, 35, nullptr, 0, 0, 1, &openFlag, root, 0, machine, machine, machine);
    root->Add(screen);
    gui::RunPending();
  }
  // The screen goes (its worker thread with it) before the process ends.
  void Stop() {
    PegThing::Presentation()->Remove(root);
    delete root;
    root = nullptr;
    screen = nullptr;
    g_CNC.Stop();
    krn::Shutdown();
  }
  PegWindow* root = nullptr;
  ManualScreen* screen = nullptr;
  uint8_t openFlag = 1;
};

Machine& TheMachine() {
  static Machine m;
  return m;
}

void BM_WorkerTurnServices(benchmark::State& state) {
  ManualScreen* s = TheMachine().screen;
  for (auto _ : state) benchmark::DoNotOptimize(ManualScreenBench::Services(s));
}
BENCHMARK(BM_WorkerTurnServices);

void BM_WorkerTurnRefresh(benchmark::State& state) {
  ManualScreen* s = TheMachine().screen;
  for (auto _ : state) ManualScreenBench::Refresh(s);
}
BENCHMARK(BM_WorkerTurnRefresh);

void BM_WorkerTurn(benchmark::State& state) {
  ManualScreen* s = TheMachine().screen;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ManualScreenBench::Services(s));
    ManualScreenBench::Refresh(s);
  }
}
BENCHMARK(BM_WorkerTurn);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheMachine().Stop();
  return 0;
}
