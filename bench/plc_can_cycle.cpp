// The PLC cycle and the CAN exchange of one real-time cycle on the machine at rest: the
// simulated CAN card with the operator panel and its built-in remote card on CAN 1, the PLC on
// its default parameters (the emergency chain active, as after a fresh start). Each iteration
// runs them as the real-time cycle does, inside the scheduler lock; "cold" iterations come after
// a 4 ms sleep, as the cycles of the field-bus thread do, "hot" ones back to back. The figure is
// the time of the work alone, in microseconds; the counters give its median and 90th
// percentile, which a loaded host disturbs less than the mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/CNC.h"
#include "io/can/CAN_Module.h"
#include "io/plc/PLC_Module.h"
#include "platform/hw/MachineIo.h"
#include "platform/hw/SimCanCard.h"
#include "platform/hw/SimCanPanel.h"
#include "platform/kernel/kernel.h"

namespace {

struct Rig {
  hw::MachineIo io;
  hw::SimCanCard card;
  hw::SimCanPanel panel{card.Bus(0), hw::UnitWiring{}, io};

  // The configuration waits on the CNC's time: a helper thread clocks the ticks meanwhile.
  Rig() {
    krn::Start({.manualClock = true});
    card.Install();
    g_CNC.SetParam(PAR_GENERAL, 0, 21, 4.0);
    g_CNC.CorrectGeneralParams();
    g_CNC.SetDefaultParams(PAR_CAN);
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    std::atomic<bool> stop{false};
    std::thread pump([&] {
      while (!stop) {
        krn::AdvanceTicks(1);
        std::this_thread::yield();
      }
    });
    Config_Remote_Data(1, 0, 4.0);
    g_CNC.Can().Init_Module();
    stop = true;
    pump.join();
    g_CNC.Plc().Init_Module();
  }
  ~Rig() {
    g_CNC.Can().m_CardType = 0;
    krn::Shutdown();
  }

  // The PLC's and the CAN module's stages, in the real-time cycle's order.
  void Cycle() {
    krn::SchedulerGuard tick;
    CAN_Module& can = g_CNC.Can();
    for (CanNode& node : can.m_Nodes) node.times[CAN_TIME_TX] = node.times[CAN_TIME_RX] = 0;
    can.CycleStart(&g_CNC.RemoteInput(), &g_CNC.RemoteOutput());
    can.CycleStep(1, &g_CNC.RemoteOutput());
    g_CNC.Plc().Cycle();
    can.CycleStep(2, &g_CNC.RemoteOutput());
    can.CycleStep(3, &g_CNC.RemoteOutput());
  }
};

void Run(benchmark::State& state, bool cold) {
  Rig rig;
  for (int i = 0; i < 100; ++i) rig.Cycle();
  std::vector<double> us;
  for (auto _ : state) {
    if (cold) std::this_thread::sleep_for(std::chrono::milliseconds(4));
    auto start = std::chrono::steady_clock::now();
    rig.Cycle();
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(spent.count());
    if (us.size() < 100000) us.push_back(spent.count() * 1e6);
  }
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p90_us"] = us[us.size() * 9 / 10];
}

void BM_PlcCanCycleCold(benchmark::State& state) { Run(state, true); }
void BM_PlcCanCycleHot(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_PlcCanCycleCold)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_PlcCanCycleHot)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
