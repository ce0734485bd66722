// Execution speed of the program run: a generated program of 100,000 blocks (assignments,
// operators, functions, line and block conditions, feed and corrector words) run on the graphic
// channel, which never waits for motion; blocks per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/BenchMachine.h"
#include "core/CNC.h"
#include "iso/IsoModule.h"

namespace {

// Both the program's length and the numerator of the rate, which counts program lines whether or
// not a jump passes over some of them.
constexpr int kBlocks = 100'000;

// Gives line i of a pattern that repeats every eight lines. Assignments write P10 to P309 and read
// at most P313, so values written by some lines are read by others.
std::string Line(int i) {
  char buf[96];
  switch (i % 8) {
    case 0: std::snprintf(buf, sizeof buf, "[P%d]=[P%d]+%d", 10 + i % 300, 11 + i % 300, i % 17); break;
    case 1: std::snprintf(buf, sizeof buf, "F%d", 10 + i % 50); break;
    case 2: std::snprintf(buf, sizeof buf, "[P%d]=SIN[P%d]", 10 + i % 300, 12 + i % 300); break;
    case 3: std::snprintf(buf, sizeof buf, "IF[P%d]>=%dTHENN%d", 10 + i % 300, i % 50, i + 2); break;
    case 4: std::snprintf(buf, sizeof buf, "[P%d]=[P%d]*0.5", 10 + i % 300, 13 + i % 300); break;
    case 5: std::snprintf(buf, sizeof buf, "N%d", i); break;
    case 6: std::snprintf(buf, sizeof buf, "D%d", 1 + i % 9); break;
    default: std::snprintf(buf, sizeof buf, "[P%d]=NEI[P%d]", 10 + i % 300, 14 + i % 300); break;
  }
  return buf;
}

void BM_RunHundredThousandBlocks(benchmark::State& state) {
  krn::Start({.manualClock = true});
  SetUpMillAxes();
  IsoChannel& ch = g_CNC.Iso().Channel(CH_GRAPHIC);
  ch.Init(CH_GRAPHIC, 1, 0);  // simulating ISO 1
  ch.Close();
  ch.ClearSlot(SLOT_MAIN);
  for (int i = 0; i < kBlocks; ++i) ch.Source(SLOT_MAIN).AddLine(Line(i).c_str());
  // Compiled once, ahead of the timed loop, so the rate covers execution only.
  int compiled = ch.CompileProgram(SLOT_MAIN, 0, 3);
  for (auto _ : state) {
    double seconds = 0.0;
    // The rate uses the seconds this call hands back, not the time the benchmark library measures
    // around the loop.
    const int result = RunMainFromStart(ch, &seconds);
    state.counters["blocks_per_s"] = kBlocks / seconds;
    std::printf("ran %d blocks (compile %d, run result %d, display line %d) in %.3f s: %.0f "
                "blocks/s\n",
                kBlocks, compiled, result, static_cast<int>(ch.GetVariable(9)), seconds,
                kBlocks / seconds);
  }
}
// One fixed iteration keeps the library from calling the function repeatedly to find a count,
// which would repeat the machine start and the compile.
BENCHMARK(BM_RunHundredThousandBlocks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
