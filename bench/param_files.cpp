// Saving and loading the general parameter file (1000 lines, about 9 KB): a save that changes
// the file (written in one piece, flushed to the disk, put in place), a save that changes
// nothing (compared and left alone), and a load; the write calls of one changing save.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/BenchMachine.h"
#include "core/CNC.h"
#include "platform/kernel/files.h"

namespace {

long long WriteCalls() {
  std::ifstream io("/proc/self/io");
  for (std::string key; io >> key;) {
    long long value = 0;
    io >> value;
    if (key == "syscw:") return value;
  }
  return -1;
}

struct Root {
  Root() : path(StartBenchMachine("params")) {
    _mkdir("C:\\PAR");
    _mkdir("C:\\SYS");
    for (int n = 0; n < 1000; ++n) g_CNC.SetParam(PAR_GENERAL, 0, n, n * 0.123456789);
  }
  ~Root() { StopBenchMachine(path); }
  std::string path;
};

void BM_SaveChangedGeneralFile(benchmark::State& state) {
  Root root;
  double value = 0.0;
  long long calls = 0, saves = 0;
  for (auto _ : state) {
    g_CNC.SetParam(PAR_GENERAL, 0, 500, value += 0.5);
    long long before = WriteCalls();
    benchmark::DoNotOptimize(g_CNC.SaveParamFile(PAR_GENERAL));
    calls += WriteCalls() - before;
    ++saves;
  }
  state.counters["write_calls_per_save"] = static_cast<double>(calls) / saves;
}
BENCHMARK(BM_SaveChangedGeneralFile)->Unit(benchmark::kMillisecond);

void BM_SaveUnchangedGeneralFile(benchmark::State& state) {
  Root root;
  g_CNC.SaveParamFile(PAR_GENERAL);
  for (auto _ : state) benchmark::DoNotOptimize(g_CNC.SaveParamFile(PAR_GENERAL));
}
BENCHMARK(BM_SaveUnchangedGeneralFile)->Unit(benchmark::kMillisecond);

void BM_LoadGeneralFile(benchmark::State& state) {
  Root root;
  g_CNC.SaveParamFile(PAR_GENERAL);
  for (auto _ : state) benchmark::DoNotOptimize(g_CNC.LoadParamFile(PAR_GENERAL));
}
BENCHMARK(BM_LoadGeneralFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
