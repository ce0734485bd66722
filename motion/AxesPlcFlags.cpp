/*
 * Keeps the process-wide PLC flag reader that SetAxesPlcFlags installs, naming no default object.
 */
#include "motion/AxesPlcFlags.h"

#include "motion/InstalledInterface.h"

namespace {

constinit InstalledInterface<AxesPlcFlags> g_AxesPlcFlags;

}  // namespace

void SetAxesPlcFlags(AxesPlcFlags* flags) { g_AxesPlcFlags.Set(flags); }

AxesPlcFlags& GetAxesPlcFlags() { return g_AxesPlcFlags.Get(); }
