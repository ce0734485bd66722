// Rotation and tilted-plane set-ups of a channel and their files.
#include "core/CNC.h"
#include "iso/IsoChannel.h"

int32_t IsoChannel::ClearFrames() { return 1; }
