// A fresh CNC object with the simulated field-bus board in its memory window and one simulated
// drive per configured station, on the kernel's manual clock.
//
// Two ways to run the network: Cycle() runs one network cycle and the driver cycle on the test's
// thread (the interrupt is not hooked); NetworkCycle() runs the network cycle only, whose
// interrupt resumes the driver thread, and waits until that thread has suspended itself again.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "io/mlink/MLinkDriver.h"
#include "platform/hw/mlink/SimMlinkBoard.h"
#include "platform/hw/mlink/SimServoDrive.h"
#include "platform/kernel/files.h"
#include "platform/kernel/hardware.h"
#include "tests/core/CncFixture.h"
#include "tests/core/CncProbe.h"
#include "tests/rig/FieldBusSetup.h"
#include "io/plc/PLC_Module.h"

// Bits of the MECHATROLINK configuration word (general parameter 33) the tests set.
inline constexpr uint32_t kMl1 = 1;
inline constexpr uint32_t kMl2 = 2;
inline constexpr uint32_t kWide = 1u << 6;
inline constexpr uint32_t kFollower = 1u << 9;
inline constexpr uint32_t kReversed = 1u << 10;

// The simulated board and drives of a machine's network, for a fixture to hold beside its
// own (the driver's tests, the screens that show the network).
struct MLinkBench {
  void SetUpBench() {
    krn::ResetInterrupts();
    _mkdir("C:\\Temp");
    ManualClockMachine::StartTimeBase();  // GEN 21 at 1 ms
    cnc().ApplyParamFile(PAR_GENERAL);
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    mlink().SetRealTimeHook(&CNC::MLinkCycleHook, &g_CNC);
    ASSERT_TRUE(board.Install());
  }

  // After the fixture's own tear-down (which stops the CNC object).
  void TearDownBench() {
    krn::ResetInterrupts();
    for (auto& d : drives) board.Detach(d.get());
    drives.clear();
    board.Remove();
  }

  CNC& cnc() { return g_CNC; }
  MLINK_Module& mlink() { return g_CNC.MLink(); }
  hw::SimServoDrive& drive(int station) { return *drives.at(station); }
  MLinkStationSequence& seq(int station) { return mlink().seq[station]; }
  MLinkStationFrame& frame(int station) { return mlink().frame[station]; }
  const MLINK_NetStatus& status() { return mlink().status; }

  // The configuration word and the axes' station words (axis 0 first); one drive for each
  // station, at address 0x40 + station number.
  void Network(uint32_t flags, std::initializer_list<uint32_t> words,
               hw::DriveFamily family = hw::DriveFamily::SGDV) {
    FieldBusSetup::ConfigureInOrder(flags, words);
    mlink().ApplyConfig(1);
    for (int n = 1; n <= mlink().stationCount; ++n) {
      drives.push_back(std::make_unique<hw::SimServoDrive>(family, static_cast<uint8_t>(0x40 + n)));
      board.Attach(drives.back().get());
    }
  }

  void Open() { ASSERT_EQ(MLinkCheckHardware(mlink()), 0); }

  // The real-time cycle's body runs: the set-points and posted requests reach the driver.
  // The emergency chain of the PLC sees its emergency input closed (I 22.4 forced on).
  void EnableMachineCycle() {
    cnc().Plc().Init_Module();
    cnc().Plc().ForceInputBit(1, 22, 4, 1);
    // Only the cycle's switch: the machine cycle's start would also start the network, which
    // the tests start themselves while the board interrupts.
    CncProbe::CycleEnable() = 1;
  }

  // One network cycle and the driver cycle it clocks, both on this thread.
  void Cycle() {
    krn::AdvanceTicks(1);
    board.RunCycle();
    MLinkCycle(mlink());
  }

  void Cycles(int n) {
    for (int k = 0; k < n; ++k) Cycle();
  }

  // Runs cycles until done() or the limit; the cycles it took, -1 at the limit.
  int CyclesUntil(const std::function<bool()>& done, int limit = 5000) {
    for (int k = 0; k < limit; ++k) {
      if (done()) return k;
      Cycle();
    }
    return done() ? limit : -1;
  }

  // The connection that the start runs, driven cycle by cycle on this thread.
  void Connect() {
    for (int i = 0; i < mlink().stationCount; ++i) {
      seq(i).phase = 1;
      seq(i).sequence = MLINK_SEQ_CONNECT;
    }
    ASSERT_GE(CyclesUntil([this] {
                for (int i = 0; i < mlink().stationCount; ++i)
                  if (seq(i).sequence == MLINK_SEQ_CONNECT) return false;
                return true;
              }),
              0);
  }

  // Open, connect and run the machine cycle with every servo on.
  void StartServosOn() {
    Open();
    EnableMachineCycle();
    Connect();
    for (int i = 0; i < mlink().stationCount; ++i) mlink().SetStationWord(i, 1);
    ASSERT_GE(CyclesUntil([this] {
                for (auto& d : drives)
                  if (!d->IsServoOn()) return false;
                return seq(0).sequence == MLINK_SEQ_NONE;
              }),
              0);
    Cycles(5);
  }

  // ---- The driver thread ----

  // The driver thread stands suspended: a probe suspend finds it suspended already, and is
  // undone at once either way.
  bool DriverParked() {
    HANDLE h = mlink().threadHandle;
    for (int k = 0; k < 1000000; ++k) {
      DWORD previous = SuspendThread(h);
      ResumeThread(h);
      if (previous >= 1) return true;
      std::this_thread::yield();
    }
    return false;
  }

  // One tick, one network cycle; its interrupt runs the driver cycle on the driver thread.
  void NetworkCycle() {
    krn::AdvanceTicks(1);
    board.RunCycle();
    ASSERT_TRUE(DriverParked());
  }

  // Runs body on a helper thread (the starting thread) while this thread clocks the network,
  // until body has returned: its waits end only on ticks. A loaded host can starve the helper
  // while this thread races the clock on, so a start gone on too long is told by the wall
  // clock, far above a sound start, not by a count of cycles.
  void WhileNetworkRuns(const std::function<void()>& body) {
    std::atomic<bool> done{false};
    std::thread helper([&] {
      body();
      done = true;
    });
    const auto runAway = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    bool reported = false;
    while (!done) {
      NetworkCycle();
      if (!reported && std::chrono::steady_clock::now() > runAway) {
        ADD_FAILURE() << "the network's start did not end";
        reported = true;
      }
    }
    helper.join();
  }

  std::string ReadLog(const char* path) {
    std::string text;
    FILE* f = krn::fopen(path, "r");
    if (!f) return text;
    char line[256];
    while (std::fgets(line, sizeof line, f)) text += line;
    std::fclose(f);
    return text;
  }

  std::vector<std::unique_ptr<hw::SimServoDrive>> drives;
  hw::SimMlinkBoard board;
};

class MLinkRig : public CncFixture, public MLinkBench {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    SetUpBench();
  }

  // Also lets a table of cases start each case on a fresh machine (TearDown, then SetUp).
  void TearDown() override {
    CncFixture::TearDown();
    TearDownBench();
  }
};
