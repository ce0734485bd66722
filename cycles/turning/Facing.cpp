// G261 facing: passes of depth dZ on Z, each cut along X toward the end diameter.
#include "cycles/turning/ShoulderTurning.h"

int32_t IsoChannel::Cycle_G261_Facing() {
  ShoulderTurning cycle(*this, false);
  return cycle.Run();
}
