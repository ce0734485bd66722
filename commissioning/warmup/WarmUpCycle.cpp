#include "commissioning/warmup/WarmUpCycle.h"

bool WarmUpCycle::CheckDue(int32_t) { return false; }

bool WarmUpCycle::IsRunning() { return false; }

void WarmUpCycle::GetStatus(int32_t out[10]) {
  for (int i = 0; i < 10; ++i) out[i] = 0;
}
