// The synchronous PLC mode's watchdog raises its fault from inside the real-time cycle, which
// takes no lock: another thread may hold the PLC image lock meanwhile.
#include <atomic>
#include <thread>

#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

class SyncPlcFault : public RunFixture {};

TEST_F(SyncPlcFault, WatchdogTakesNoLockThatAnotherThreadHolds) {
  SetGen(gen::SYNC_PLC, 1);
  g_CNC.CorrectGeneralParams();
  SetGen(100, 10);
  IsoChannel& plc = g_CNC.Iso().Channel(CH_PLC);
  ASSERT_EQ(plc.Init(CH_PLC, 0, 0), 1);
  PLC_Module& image = g_CNC.Plc();
  image.SetTemporary(PLC_U_ALARM, 0);
  // A scan that did not start within two periods.
  plc.SetPlcEnabled(true);
  IsoChannelProbe::PlcScan(plc).m_PlcPrevScanStart = 1000;
  krn::AdvanceTicks(1030 - g_CNC.GetTickCount());
  std::atomic<int> stage{0};
  std::thread holder([&] {
    EnterCriticalSection(&PlcProbe::IoLock(image));
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    LeaveCriticalSection(&PlcProbe::IoLock(image));
  });
  while (stage != 1) std::this_thread::yield();
  plc.ResumeSyncPlcThread();  // blocks here if the watchdog waits for the image lock
  stage = 2;
  holder.join();
  EXPECT_EQ(image.GetTemporary(PLC_U_ALARM), 0x10003);
  EXPECT_EQ(image.GetFlagBit(0, 7), 1);
  EXPECT_EQ(image.GetFlagBit(40, 0), 1);
  plc.SetPlcEnabled(false);
}

}  // namespace
