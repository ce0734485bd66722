// The figure of the cycle benchmarks: the cycle's time over the 1 ms tick (0.01 = 1 % of the
// tick), kept as the run's counter "tick_fraction" and printed at the end as "key: value".
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

// The last run's figure.
inline double& LastTickFraction() {
  static double fraction = 0.0;
  return fraction;
}

// The run's time spent in its cycles (ms), over its iterations.
inline void RecordTickFraction(benchmark::State& state, double spentMs) {
  if (state.iterations() > 0)
    state.counters["tick_fraction"] = spentMs / static_cast<double>(state.iterations());
  LastTickFraction() = spentMs / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// Runs the benchmarks, then prints the last run's figure under `key`.
inline int RunAndPrintTickFraction(int argc, char** argv, const char* key) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("%s: %.5f\n", key, LastTickFraction());
  return 0;
}
