// Cost of one turn of the automatic execution screen's refresh ("ISO GUI") with six axis rows,
// beside its period of 50 ms: a turn whose listing line stays, and one that redraws the listing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/CNC.h"
#include "iso/IsoModule.h"
#include "platform/gui/gui.h"
#include "ui/auto/IsoRunScreen.h"
#include "app/EngineScreenMachine.h"

namespace {

constexpr double kPeriodMs = 50.0;

struct Fixture {
  IsoRunScreen* screen = nullptr;
  Fixture() {
    krn::Start({.manualClock = true});
    gui::BuildFonts();
    g_CNC.SetAxisLetters();
    g_CNC.SetParam(PAR_GENERAL, 0, 190, 8);
    for (int i = 0; i < 8; ++i) g_CNC.SetParam(PAR_GENERAL, 0, 191 + i, i);
    g_CNC.SetParam(PAR_GENERAL, 0, 67, 0);
    g_CNC.SetParam(PAR_GENERAL, 0, 68, 1);
    g_CNC.SetParam(PAR_GENERAL, 0, 65, 2);
    for (int a = 0; a < 8; ++a) {
      g_CNC.SetParam(PAR_AXIS, a, 92, 1);
      g_CNC.SetParam(PAR_AXIS, a, 91, 3);
    }
    IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
    ch.Init(CH_ISO1, 1, 0);
    ch.Close();
    ch.ClearSlot(SLOT_MAIN);
    for (int i = 0; i < 40; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "N%d G1 X%d Y%d F1000 (STEP %d)", i, i, 2 * i, i);
      ch.Source(SLOT_MAIN).AddLine(line);
    }
    ch.CompileProgram(SLOT_MAIN, 0, 0);
    ch.SetExecutionPosition(10, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    auto* root = new PegWindow(PegRect(0, 0, 799, 599), gui::FF_NONE);
    PegThing::Presentation()->Add(root);
    static EngineScreenMachine machine(g_CNC);
    screen = new IsoRunScreen(0, 35, root, nullptr, "C:\\ISO\\BENCH.ISO", 0, 0, 0, 0, machine);
    root->Add(screen);
  }
};

Fixture& Screen() {
  static Fixture fixture;
  return fixture;
}

void BM_RefreshTurnSixAxes(benchmark::State& state) {
  IsoRunScreen* s = Screen().screen;
  for (auto _ : state) s->RefreshDisplays();
  state.counters["period_ms"] = kPeriodMs;
}
BENCHMARK(BM_RefreshTurnSixAxes)->Unit(benchmark::kMicrosecond);

// The executing line moves every turn: the listing window is cleared and redrawn as well.
void BM_RefreshTurnSixAxesNewLine(benchmark::State& state) {
  IsoRunScreen* s = Screen().screen;
  IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
  int block = 0;
  for (auto _ : state) {
    ch.SetExecutionPosition(block, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    block = (block + 1) % 40;
    s->RefreshDisplays();
  }
  state.counters["period_ms"] = kPeriodMs;
}
BENCHMARK(BM_RefreshTurnSixAxesNewLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
