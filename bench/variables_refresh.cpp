// One refresh of the variables screens, which rewrite and redraw every row on each tick of their
// 40 ms timer: the 500 channel variables of the "Parameters" page and the 400 PLC temporary
// words. The counter "budget_ms" is the period the refresh has to fit in.
#include <benchmark/benchmark.h>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoModule.h"
#include "platform/gui/gui.h"
#include "platform/kernel/kernel.h"
#include "ui/ParametricVariablesScreen.h"
#include "ui/TemporaryVariablesScreen.h"
#include "app/EngineScreenMachine.h"

namespace {

EngineScreenMachine& BenchScreens() {
  static EngineScreenMachine machine(g_CNC);
  return machine;
}

struct Screens {
  Screens() {
    krn::Start(krn::Options{true});
    gui::BuildFonts();
    for (int n = 0; n < 500; ++n) g_CNC.Iso().Channel(1).SetVariable(n, n * 1234.5678 - 1e5);
    for (int n = 0; n < 400; ++n) g_CNC.Plc().SetTemporary(n, n * 7919 - 100000);
    parametric = new ParametricVariablesScreen(0, 35, nullptr, 0, 500, BenchScreens());
    temporary = new TemporaryVariablesScreen(0, 35, nullptr, BenchScreens());
  }
  // The screen in front, drawn, as when the operator looks at it.
  template <class Screen>
  Screen* Front(Screen* screen) {
    PegPresentationManager* pm = PegThing::Presentation();
    if (pm->First() != screen) {
      if (screen->Parent()) pm->Remove(screen);
      pm->Add(screen);
      gui::RunPending();
    }
    return screen;
  }
  ParametricVariablesScreen* parametric;
  TemporaryVariablesScreen* temporary;
};

Screens& Rig() {
  static Screens screens;
  return screens;
}

// The screen's refresh of every row, against its 40 ms budget.
template <class Screen>
void RefreshRows(benchmark::State& state, Screen* s) {
  for (auto _ : state) s->RefreshValues();
  state.counters["rows"] = s->GetRowCount();
  state.counters["budget_ms"] = 40;
}

void BM_RefreshParametricVariables500(benchmark::State& state) { RefreshRows(state, Rig().Front(Rig().parametric)); }
BENCHMARK(BM_RefreshParametricVariables500)->Unit(benchmark::kMillisecond);

void BM_RefreshTemporaryWords400(benchmark::State& state) { RefreshRows(state, Rig().Front(Rig().temporary)); }
BENCHMARK(BM_RefreshTemporaryWords400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
