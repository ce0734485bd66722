/*
 * Keeps one process-wide host behind a setter and a getter, starting with an inert default.
 */
#include "motion/AxesHost.h"

#include "motion/InstalledInterface.h"

namespace {

class NoAxesHost final : public AxesHost {
 public:
  bool IsCycleEnabled() override { return false; }
  char GetAxisLetter(int32_t) override { return 0; }
  void WriteStartUpLog(int32_t, const char*) override {}
  void SetPendingMessage(const char*) override {}
};

NoAxesHost g_NoAxesHost;
// Constant initialisation means a SetAxesHost call from another file's static constructor cannot
// be overwritten.
constinit InstalledInterface<AxesHost> g_AxesHost{&g_NoAxesHost};

}  // namespace

void SetAxesHost(AxesHost* host) { g_AxesHost.Set(host); }

AxesHost& GetAxesHost() { return g_AxesHost.Get(); }
