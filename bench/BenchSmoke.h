// CNC_BENCH_SMOKE=1: a benchmark runs once at its smallest size, to show that it still runs to
// its end (the test suite runs them all so); its figures then mean nothing.
#pragma once

#include <cstdlib>
#include <cstring>

inline bool BenchSmoke() {
  const char* v = std::getenv("CNC_BENCH_SMOKE");
  return v && std::strcmp(v, "1") == 0;
}
