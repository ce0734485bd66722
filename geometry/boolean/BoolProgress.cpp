/*
 * Holds one process-wide set of hooks and falls back to a default where the time or channel hook
 * is null.
 */
#include "geometry/boolean/BoolProgress.h"

#include "platform/kernel/kernel.h"

namespace {

BoolProgressHooks g_hooks;

}  // namespace

void SetBoolProgressHooks(const BoolProgressHooks& hooks) { g_hooks = hooks; }

const BoolProgressHooks& GetBoolProgressHooks() { return g_hooks; }

int64_t BoolProgressTimeMs(const BoolProgressHooks& hooks) {
  if (hooks.timeMs != nullptr) return hooks.timeMs();
  LARGE_INTEGER count;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  if (frequency.QuadPart <= 0) return 0;
  // Divides by whole ticks per millisecond: 3579545 per second gives 3579. The floor of 1 prevents
  // division by zero below 1000.
  return count.QuadPart / (frequency.QuadPart / 1000 > 0 ? frequency.QuadPart / 1000 : 1);
}

int32_t BoolProgressPocketChannel(const BoolProgressHooks& hooks) {
  return hooks.pocketChannel != nullptr ? hooks.pocketChannel() : 0;
}
