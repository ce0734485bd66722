#include "iso/CycleTable.h"

#include <atomic>

namespace {

// Filled at start-up and read by the channel threads: atomic, so that a late fill is safe.
std::atomic<CycleRun> g_Runs[kLastCycleNumber - kFirstCycleNumber + 1] = {};
std::atomic<CannedCyclesFactory> g_Factory{nullptr};

bool InTable(int32_t number) {
  return number >= kFirstCycleNumber && number <= kLastCycleNumber;
}

}  // namespace

void SetCycleRun(int32_t number, CycleRun run) {
  if (InTable(number)) g_Runs[number - kFirstCycleNumber].store(run);
}

CycleRun GetCycleRun(int32_t number) {
  return InTable(number) ? g_Runs[number - kFirstCycleNumber].load() : nullptr;
}

void SetCannedCyclesFactory(CannedCyclesFactory factory) { g_Factory.store(factory); }

CannedCycles* CreateCannedCycles(int32_t kind, IsoChannel* channel) {
  CannedCyclesFactory factory = g_Factory.load();
  return factory ? factory(kind, channel) : nullptr;
}
