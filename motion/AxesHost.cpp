#include "motion/AxesHost.h"

#include <atomic>

namespace {

class NoAxesHost final : public AxesHost {
 public:
  bool IsCycleEnabled() override { return false; }
  char GetAxisLetter(int32_t) override { return 0; }
  void WriteStartUpLog(int32_t, const char*) override {}
  void SetPendingMessage(const char*) override {}
};

NoAxesHost g_NoAxesHost;
std::atomic<AxesHost*> g_AxesHost{nullptr};

}  // namespace

void SetAxesHost(AxesHost* host) { g_AxesHost.store(host); }

AxesHost& GetAxesHost() {
  AxesHost* host = g_AxesHost.load();
  return host ? *host : g_NoAxesHost;
}
