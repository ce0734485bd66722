/*
 * Holds the installed host; SetCanHost must run before GetCanHost dereferences the pointer.
 */
#include "io/can/CanHost.h"

#include <atomic>

namespace {
std::atomic<CanHost*> g_CanHost{nullptr};
}  // namespace

void SetCanHost(CanHost* host) { g_CanHost.store(host); }

CanHost& GetCanHost() { return *g_CanHost.load(); }
