// Lateness of the tick thread: from each tick's deadline to the entry of the tick hook, over
// 10,000 ticks at a 1 ms period, as median, 99.9th percentile and maximum (microseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/kernel/kernel.h"

namespace {

// At a 1 ms period the run takes about ten seconds of real time.
constexpr int kTicks = 10'000;

struct Samples {
  // Sized up front, so the hook only writes into existing slots and never allocates on the tick
  // thread.
  std::vector<int64_t> lateUs = std::vector<int64_t>(kTicks);
  std::atomic<int> count{0};
};

int RecordLateness(void* record, void* context) {
  // The clock is read first, so the hook's own work does not count as lateness.
  int64_t now = krn::NowUs();
  auto* samples = static_cast<Samples*>(context);
  int n = samples->count.load(std::memory_order_relaxed);
  // Ticks still arrive between the last sample and the shutdown; they are ignored instead of
  // written past the end.
  if (n < kTicks) {
    samples->lateUs[n] = now - static_cast<krn::TickEvent*>(record)->deadlineUs;
    // Pairs with the acquire load in the wait loop: once that reads kTicks, every lateness stored
    // before is visible there.
    samples->count.store(n + 1, std::memory_order_release);
  }
  return 1;
}

void BM_TickLateness(benchmark::State& state) {
  for (auto _ : state) {
    Samples samples;
    krn::Start();
    krn::SetTimerPeriod(1);
    krn::SetEventHook(krn::EVENT_TIMER_TICK, RecordLateness, &samples, 1);
    while (samples.count.load(std::memory_order_acquire) < kTicks) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    uint64_t overruns = krn::TickOverruns();
    // The hook holds a pointer to this local object, so the kernel is stopped before the samples
    // are sorted and destroyed.
    krn::Shutdown();
    std::vector<int64_t>& late = samples.lateUs;
    std::sort(late.begin(), late.end());
    int64_t median = late[kTicks / 2];
    // 10,000 * 999 / 1000 - 1 = 9989, the 9,990th smallest value: ten samples lie behind it.
    int64_t p999 = late[kTicks * 999 / 1000 - 1];
    int64_t worst = late.back();
    state.counters["median_us"] = static_cast<double>(median);
    state.counters["p99.9_us"] = static_cast<double>(p999);
    state.counters["max_us"] = static_cast<double>(worst);
    state.counters["dropped_ticks"] = static_cast<double>(overruns);
    std::printf("tick lateness over %d ticks at 1 ms: median %lld us, 99.9th percentile %lld us, "
                "maximum %lld us, dropped ticks %llu\n",
                kTicks, static_cast<long long>(median), static_cast<long long>(p999),
                static_cast<long long>(worst), static_cast<unsigned long long>(overruns));
  }
}

BENCHMARK(BM_TickLateness)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
