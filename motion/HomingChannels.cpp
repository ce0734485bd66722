#include "motion/HomingChannels.h"

#include <atomic>

namespace {

std::atomic<HomingChannels*> g_HomingChannels{nullptr};

}  // namespace

void SetHomingChannels(HomingChannels* channels) { g_HomingChannels.store(channels); }

HomingChannels& GetHomingChannels() { return *g_HomingChannels.load(); }
