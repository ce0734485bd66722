// 3D frame and head/table kinematics codes.
#include "core/CNC.h"
#include "iso/IsoChannel.h"

int32_t IsoChannel::ExecuteFrameCode(double g, int32_t immediate) {
  (void)g, (void)immediate;
  return -1;
}
