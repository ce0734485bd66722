// G0 to G5: linear and circular moves and the modal cycle repetition.
#include "core/CNC.h"
#include "iso/IsoChannel.h"

int32_t IsoChannel::ExecuteMotionCode(double g, int32_t immediate) {
  (void)g, (void)immediate;
  return -1;
}
