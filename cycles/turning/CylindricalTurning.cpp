// G260 cylindrical turning: passes of depth dX on X, each cut along Z to the shoulder.
#include "cycles/common/CycleSteps.h"
#include "cycles/turning/ShoulderTurning.h"
#include "cycles/turning/TurningCycleEntries.h"

int32_t Cycle_G260_CylindricalTurning(cyc::CycleSteps& st) {
  ShoulderTurning cycle(st, true);
  return cycle.Run();
}
