// The tuning bench: the headless main menu's machine (MenuFixture, GUI started) with axis 0 (X) an
// analogue axis whose loop closes through the simulated analogue drive of platform/hw: every tick
// the drive moves on the set-point word the control sent in the previous one, and its encoder
// count (15 bits, as the remote units give it) is the axis's feedback in this one. The control
// negates its words, so the drive turns the other way round for a positive word.
//
// Time: Pump(condition, threads) is the machine's clock: it moves the manual clock one tick at a
// time until the condition holds, each tick once every named thread that runs has polled the
// machine after the previous one and waits for the next (the tuning threads wait on the ticks
// only), so a thread the host kept off the CPU never misses ticks that the real period would
// have left it. Every wait has a tick limit and the handshake a guard on the host's time.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcBits.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "platform/hw/MachineIo.h"
#include "platform/hw/SimAxes.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"

class TuningRig : public MenuFixture {
 protected:
  static constexpr int kAxis = 0;
  static constexpr double kCountsPerUnit = 1000.0;
  static constexpr double kFullScalePerMinute = 60000.0;  // AXIS 13: units/min at word 32767

  void SetUp() override {
    MenuFixture::SetUp();
    g_CNC.SetAxisLetters();
    g_CNC.Plc().SetLogicOption50(0);
    // The axes as the start-up sets them, in channel mode; nothing follows the other axes'
    // set-points: their following error has no alarm.
    g_CNC.SetDefaultParams(PAR_AXIS);
    for (int a = 0; a < 8; ++a) {
      SetAxis(a, axp::FOLLOWING_ALARM, 1e6);
      SetAxis(a, axp::ISO_MAX_SPEED, 10000.0);
    }
    SetGen(gen::AXIS_TYPE_FIRST + kAxis, 1);
    SetAxisValues(kAxis, {{axp::SPEED_AT_10V, kFullScalePerMinute}, {axp::FOLLOWING_ALARM, 20.0},
                          {axp::IN_POSITION, 0.05}, {axp::PID_GAIN, 500.0}, {axp::UNITS_PER_REV, 4.0},
                          {axp::ENCODER_PPR, 1000.0}, {axp::ANALOG_OFFSET, 0.0}});
    g_CNC.FillPlcAxisWords();
    ASSERT_EQ(g_CNC.Axes().Init_Module(1, 1.0), 1);
    for (int a = 0; a < 8; ++a) g_CNC.ApplyAxisParams(a);
    g_CNC.Axes().SetRoutingLock();
    hw::SimAxisConfig c;
    c.used = true;
    c.analogOutput = 0;
    c.encoder = 0;
    c.countsPerUnit = kCountsPerUnit;
    c.fullScaleSpeed = -kFullScalePerMinute / 60.0;
    c.motorLagMs = 10.0;
    c.negativeLimit = -1e6;
    c.positiveLimit = 1e6;
    sim.Configure(kAxis, c);
    sim.SetPosition(kAxis, 0.0);
    g_CNC.SetEmergency(0);
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &TuningRig::Tick, this, 1);
    Ticks(5);
    WithClock([] { g_CNC.Axes().ResetAxis(kAxis); });
  }

  void TearDown() override {
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    MenuFixture::TearDown();
  }

  // One tick of the bench, under the scheduler lock like every tick.
  static int Tick(void* record, void* context) {
    auto* rig = static_cast<TuningRig*>(context);
    rig->sim.Step(g_CNC.GetTickPeriod());
    g_CNC.RemoteInput().encoder[kAxis] = rig->io.GetEncoder(0);
    int handled = CNC::RealTimeTickHook(record, &g_CNC);
    rig->io.SetAnalogOutput(0, g_CNC.RemoteOutput().analogOutput[kAxis]);
    if (rig->onTick) rig->onTick();
    return handled;
  }

  static void Ticks(int n) { krn::AdvanceTicks(n); }
  // WithClock (the screen rig's) runs a call that waits for the real-time cycle, as a reset of
  // the axis does.
  // The kernel handle of the registered thread of that name, 0 when none runs.
  static uint32_t ThreadNamed(const char* name) {
    char kernelName[CNC_THREAD_NAME];
    for (int s = 0; s < CNC_THREAD_SLOTS; ++s) {
      const uint32_t h = g_CNC.GetRegisteredThreadId(s);
      if (h != 0 && krn::GetThreadName(h, kernelName, sizeof kernelName) && std::strcmp(kernelName, name) == 0)
        return h;
    }
    return 0;
  }
  static bool AwaitPollers(const std::vector<const char*>& threads) {
    const uint64_t tick = krn::TickCount();
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (const char* name : threads) {
      while (true) {
        const uint32_t h = ThreadNamed(name);
        if (h == 0 || krn::PolledSinceTick(h, tick)) break;
        if (std::chrono::steady_clock::now() > guard) {
          ADD_FAILURE() << "the thread \"" << name << "\" did not come back to its tick wait";
          return false;
        }
        std::this_thread::yield();
      }
    }
    return true;
  }
  // Ticks until `done` holds, at most `limit`; the ticks taken, or -1.
  static int Pump(const std::function<bool()>& done, int limit = 2'000'000,
                  const std::vector<const char*>& threads = {"AUTOTUNING", "Offset"}) {
    for (int n = 0; n < limit; ++n) {
      if (done()) return n;
      krn::AdvanceTicks(1);
      if (!AwaitPollers(threads)) return -1;
    }
    return done() ? limit : -1;
  }
  // The machine logic's answer to the drive request: machine on, then the drive power.
  static void MachineOn() {
    g_CNC.Plc().SetOutputBit(plcbit::kMachineOnOutput.byte, plcbit::kMachineOnOutput.bit, 1);
    g_CNC.Plc().SetOutputBit(plcbit::kPowerOutput.byte, plcbit::kPowerOutput.bit, 1);
  }
  static double Setting(int id, int axis = kAxis) { return g_CNC.Axes().GetAxisParam(axis, id); }
  // Soft key k (0-7) drawn in the highlight colour of a running job, read off the frame: the
  // keys lie along the bottom, 100 pixels each.
  static bool KeyMarked(int k) { return CountColor(PegRect(100 * k + 10, 545, 100 * k + 89, 594), 82) > 1000; }

  // Runs fn on the test thread (a modal window's loop) while a clock thread pumps until
  // `done` holds; false when the clock ran out of ticks.
  static bool WhilePumping(const std::function<void()>& fn, const std::function<bool()>& done, int limit = 400000) {
    std::atomic<bool> ended{false};
    std::atomic<int> ticks{0};
    std::thread clock([&] { ticks = Pump([&] { return ended.load() || done(); }, limit); });
    fn();
    ended = true;
    clock.join();
    return ticks >= 0;
  }

  hw::MachineIo io;
  hw::SimAxes sim{io};
  // Called at the end of each tick (test thread, scheduler lock held).
  std::function<void()> onTick;
};
