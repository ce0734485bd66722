#include "motion/AxesPlcFlags.h"

#include <atomic>

namespace {

std::atomic<AxesPlcFlags*> g_AxesPlcFlags{nullptr};

}  // namespace

void SetAxesPlcFlags(AxesPlcFlags* flags) { g_AxesPlcFlags.store(flags); }

AxesPlcFlags& GetAxesPlcFlags() { return *g_AxesPlcFlags.load(); }
