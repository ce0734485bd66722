/*
 * Keeps a borrowed pointer to the homing channels; it must be set before the first Get, which has
 * no fallback.
 */
#include "motion/HomingChannels.h"

#include "motion/InstalledInterface.h"

namespace {

constinit InstalledInterface<HomingChannels> g_HomingChannels;

}  // namespace

void SetHomingChannels(HomingChannels* channels) { g_HomingChannels.Set(channels); }

HomingChannels& GetHomingChannels() { return g_HomingChannels.Get(); }
