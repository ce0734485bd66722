// G164 on the graphic channel for a pocket whose boundary has 500 spans and which holds 10
// islands: the time of the ring building alone (a run of the pocket engine with no level to
// cut) and of the whole simulated cycle, profile program collection included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchMachine.h"
#include "core/CNC.h"
#include "app/MachiningCycles.h"
#include "cycles/milling/PocketEngine.h"
#include "geometry/pocket/PocketParams.h"
#include "iso/IsoModule.h"
#include "platform/kernel/files.h"

namespace {

constexpr int kSpans = 500;
constexpr int kIslands = 10;

// The boundary, a 500-gon of radius 200, then the islands, squares of 12 on a circle of 110.
std::vector<std::vector<std::pair<double, double>>> Outlines() {
  std::vector<std::vector<std::pair<double, double>>> out(1);
  for (int i = 0; i <= kSpans; ++i) {
    double a = 2 * M_PI * (i % kSpans) / kSpans;
    out[0].push_back({200 * std::cos(a), 200 * std::sin(a)});
  }
  for (int k = 0; k < kIslands; ++k) {
    double a = 2 * M_PI * k / kIslands, x = 110 * std::cos(a), y = 110 * std::sin(a);
    out.push_back({{x - 6, y - 6}, {x + 6, y - 6}, {x + 6, y + 6}, {x - 6, y + 6}, {x - 6, y - 6}});
  }
  return out;
}

IsoChannel& Graphic() {
  static bool ready = false;
  IsoChannel& ch = g_CNC.Iso().Channel(CH_GRAPHIC);
  if (ready) return ch;
  ready = true;
  krn::Start({.manualClock = true});
  char tmpl[] = "/tmp/cnc-bench-pocket-XXXXXX";
  krn::SetRoot(mkdtemp(tmpl));
  _mkdir("C:\\ISO");
  _mkdir("C:\\ISO\\TORCALL");
  SetUpMillAxes();
  g_CNC.SetParam(PAR_GENERAL, 0, 89, 2.0);
  for (int a = 0; a < 8; ++a) g_CNC.SetParam(PAR_AXIS, a, 58, 6000.0);  // rapid speed
  g_CNC.GetToolRecord(0)->R = 5.0;  // corrector 1: a tool of diameter 10
  InstallMachiningCycles(g_CNC);
  ch.Init(CH_GRAPHIC, 1, 0);
  ch.Close();
  ch.LoadCorrectorTables();
  FILE* f = krn::fopen("C:\\ISO\\TORCALL\\P1", "w");
  for (const auto& outline : Outlines()) {
    std::fprintf(f, "G0 X%.4f Y%.4f\n", outline[0].first, outline[0].second);
    // A feed below the axes' rapid speed: the collection tells spans from rapid moves by it.
    for (size_t i = 1; i < outline.size(); ++i)
      std::fprintf(f, "G1 X%.4f Y%.4f F2\n", outline[i].first, outline[i].second);
  }
  std::fputs("M99\n", f);
  std::fclose(f);
  return ch;
}

void BM_RingBuilding(benchmark::State& state) {
  IsoChannel& ch = Graphic();
  PocketProfileSet whole;
  std::vector<PocketProfileSet> subPaths;
  for (const auto& outline : Outlines()) {
    PocketContour c;
    for (const auto& p : outline) c.emplace_back(PocketPoint(p.first, p.second), 0);
    whole.push_back(c);
    subPaths.push_back({c});
  }
  for (auto _ : state) {
    PocketParams p;
    p.toolDiameter = 10.0;
    p.stepOver = 5.0;
    p.firstZ = p.lastZ = 0.0;  // no level: the rings are built and freed
    p.zStep = 1.0;
    p.passKind = 1;
    p.firstPlaneAxis = 0;
    p.secondPlaneAxis = 1;
    p.toolAxis = 2;
    p.profiles = &subPaths;
    ch.ResetState(-1, 0, 1, 0);
    auto t0 = std::chrono::steady_clock::now();
    EngineCycleChannel channel(ch);
    bool ok = PocketPathEngine(channel).PocketPathGenerator(whole, p);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["ring_building_s"] = s;
    std::printf("ring building: %.3f s (%s)\n", s, ok ? "done" : "stopped");
  }
}
BENCHMARK(BM_RingBuilding)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_G164SimulatedRun(benchmark::State& state) {
  IsoChannel& ch = Graphic();
  ch.ClearSlot(SLOT_MAIN);
  ch.Source(SLOT_MAIN).AddLine(
      "G164.1111 P1 Z10 Z0 Z-6 Z3 F100 T1 D1 F500 S1000 X5 T0 D0 F300 S1200 X0 Z0");
  int compiled = ch.CompileProgram(SLOT_MAIN, 0, 3);
  for (auto _ : state) {
    double s = 0.0;
    const int result = RunMainFromStart(ch, &s);
    state.counters["run_s"] = s;
    std::printf("G164 simulated run: %.3f s (compile %d, result %d, error parameter %d, "
                "abort %d, tool %d)\n",
                s, compiled, result, ch.GetCycleErrorParameter(), ch.IsAbortRequested(),
                ch.GetActiveTool());
  }
}
BENCHMARK(BM_G164SimulatedRun)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
