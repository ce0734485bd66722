// Status queries of a channel for the screens.
#include "iso/IsoChannel.h"

// The time to the end of a run is the graphic channel's estimate of what is left of it.
int32_t IsoChannel::GetRunProgress(const ExecutionPosition& /*position*/, int32_t line,
                                   int32_t channel) {
  return GetSimulatedRemainingTime(channel, line);
}
