// G260 cylindrical turning: passes of depth dX on X, each cut along Z to the shoulder.
#include "cycles/turning/ShoulderTurning.h"

int32_t IsoChannel::Cycle_G260_CylindricalTurning() {
  ShoulderTurning cycle(*this, true);
  return cycle.Run();
}
