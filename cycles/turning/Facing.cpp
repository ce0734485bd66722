// G261 facing: passes of depth dZ on Z, each cut along X toward the end diameter.
#include "cycles/common/CycleSteps.h"
#include "cycles/turning/ShoulderTurning.h"
#include "cycles/turning/TurningCycleEntries.h"

int32_t Cycle_G261_Facing(cyc::CycleSteps& st) {
  ShoulderTurning cycle(st, false);
  return cycle.Run();
}
