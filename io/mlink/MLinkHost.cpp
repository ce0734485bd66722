#include "io/mlink/MLinkHost.h"

#include <atomic>

#include "io/mlink/MLINK_Records.h"
#include "platform/kernel/kernel.h"

namespace {

class NoMLinkHost final : public MLinkHost {
 public:
  uint32_t GetMLinkConfig() override { return 0; }
  uint32_t GetStationWord(int32_t) override { return 0; }
  MLINK_NetStatus& MLinkStatus() override { return m_Status; }
  MLINK_StationData& MLinkStations() override { return m_Stations; }
  char GetAxisLetter(int32_t) override { return 0; }
  bool IsEmergency() override { return false; }
  int32_t GetPlcOutputBit(int32_t, int32_t) override { return 0; }
  int32_t GetPlcOutputForce(int32_t, int32_t) override { return 0; }
  int32_t GetPlcFlagBit(int32_t, int32_t) override { return 0; }
  void SetPlcTemporary(int32_t, int32_t) override {}
  int32_t GetTimeMs() override { return 0; }
  void WaitMs(int32_t) override {}
  void WriteStartUpLog(int32_t, const char*) override {}
  bool EndStoppedThread(uint32_t thread, const char*) override {
    if (WaitForSingleObject(thread, 5000) != WAIT_OBJECT_0) return false;
    CloseHandle(thread);
    return true;
  }

 private:
  MLINK_NetStatus m_Status{};
  MLINK_StationData m_Stations{};
};

NoMLinkHost g_NoMLinkHost;
std::atomic<MLinkHost*> g_MLinkHost{nullptr};

}  // namespace

void SetMLinkHost(MLinkHost* host) { g_MLinkHost.store(host); }

MLinkHost& GetMLinkHost() {
  MLinkHost* host = g_MLinkHost.load();
  return host ? *host : g_NoMLinkHost;
}
