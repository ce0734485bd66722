// Compile speed of the statement compiler: a generated program of 1,000,000 lines (moves, arcs,
// assignments, conditions, display statements) loaded into the main slot of ISO channel 1 and
// compiled whole, as the program compile thread does; lines per second and the peak resident
// memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/CNC.h"

namespace {

constexpr int kLines = 1'000'000;

std::string Line(int i) {
  char buf[96];
  switch (i % 8) {
    case 0: std::snprintf(buf, sizeof buf, "N%d G1 X%.3f Y%.3f F%d", i, i * 0.01, -i * 0.02, 100 + i % 900); break;
    case 1: std::snprintf(buf, sizeof buf, "G2 X%.3f Y%.3f I5 J0", i * 0.01, i * 0.03); break;
    case 2: std::snprintf(buf, sizeof buf, "G3 X%.3f Y0 R12.5", i * 0.01); break;
    case 3: std::snprintf(buf, sizeof buf, "[P%d]=[P%d]+%d", i % 400, (i + 1) % 400, i % 17); break;
    case 4: std::snprintf(buf, sizeof buf, "IF[P%d]>=%dTHENN%d", i % 400, i % 50, i - 4); break;
    case 5: std::snprintf(buf, sizeof buf, "G0 X[P%d] Y-[P%d] Z5 (RAPID)", i % 400, (i + 3) % 400); break;
    case 6: std::snprintf(buf, sizeof buf, "DSP1,2,3,\"VALUE\",8,3,[P%d]", i % 400); break;
    default: std::snprintf(buf, sizeof buf, "M%d S%d", 3 + i % 2, 1000 + i % 3000); break;
  }
  return buf;
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_CompileMillionLines(benchmark::State& state) {
  krn::Start({.manualClock = true});
  g_CNC.SetAxisLetters();
  g_CNC.SetParam(PAR_GENERAL, 0, 190, 8);
  for (int i = 0; i < 8; ++i) g_CNC.SetParam(PAR_GENERAL, 0, 191 + i, i);
  IsoChannel& ch = g_CNC.Iso().Channel(1);
  ch.Init(1, 1, 0);
  ch.Close();
  long before = PeakResidentKb();
  for (auto _ : state) {
    ch.ClearSlot(SLOT_MAIN);
    for (int i = 0; i < kLines; ++i) ch.Source(SLOT_MAIN).AddLine(Line(i).c_str());
    auto t0 = std::chrono::steady_clock::now();
    int result = ch.CompileProgram(SLOT_MAIN, 0, 0);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    long peak = PeakResidentKb();
    state.counters["lines_per_s"] = kLines / seconds;
    state.counters["peak_rss_MiB"] = peak / 1024.0;
    std::printf("compiled %d lines (result %d, %d records) in %.2f s: %.0f lines/s; peak "
                "resident memory %.1f MiB (%.1f MiB before loading)\n",
                kLines, result, ch.Program(SLOT_MAIN).GetStatementCount(), seconds,
                kLines / seconds, peak / 1024.0, before / 1024.0);
  }
  ch.ClearSlot(SLOT_MAIN);
}

}  // namespace

BENCHMARK(BM_CompileMillionLines)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
