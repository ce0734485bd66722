// What a periodic wake costs on this host, as a yardstick for the idle controller's figure: a
// thread that sleeps to absolute deadlines 250 times a second, as the tick does, and at each wake
// reads and writes a fixed set of cache lines scattered over 16 MB, as a cycle touches its
// records. On a host whose other guests take the core and its caches between two wakes, the same
// lines cost several times more than on a quiet one, and so does the controller's cycle.
//
//   host_wake [seconds, default 2] [cache lines, default 1024]
//
// Prints the thread's CPU time in percent of one core and per wake.
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

volatile uint64_t g_Sink;  // keeps the touches

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 2;
  const int lines = argc > 2 ? std::atoi(argv[2]) : 1024;
  if (seconds < 1 || lines < 0) {
    std::fprintf(stderr, "usage: host_wake [seconds >= 1] [cache lines >= 0]\n");
    return 2;
  }
  constexpr size_t kLine = 64, kSpan = 16u << 20;
  std::vector<uint8_t> memory(kSpan, 0);
  std::vector<uint32_t> line(static_cast<size_t>(lines));
  uint64_t x = 88172645463325252ull;  // xorshift: the same scattered lines every run
  for (uint32_t& l : line) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    l = static_cast<uint32_t>(x % (kSpan / kLine));
  }
  constexpr long kPeriodNs = 4000000;
  const int wakes = 250 * seconds;
  timespec cpu0, cpu1, next;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
  clock_gettime(CLOCK_MONOTONIC, &next);
  uint64_t sum = 0;
  for (int w = 0; w < wakes; ++w) {
    next.tv_nsec += kPeriodNs;
    if (next.tv_nsec >= 1000000000) {
      next.tv_nsec -= 1000000000;
      ++next.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
    }
    for (uint32_t l : line) sum += memory[l * kLine]++;
  }
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
  g_Sink = sum;
  const double usedNs =
      (cpu1.tv_sec - cpu0.tv_sec) * 1e9 + static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec);
  std::printf("host_wake: 250 wakes a second touching %d cache lines: %.2f %% of one core, "
              "%.1f us a wake\n",
              lines, 100.0 * usedNs / (seconds * 1e9), usedNs / 1e3 / wakes);
  return 0;
}
