// Cost of one axes-object cycle in channel mode with all eight axes moving from their segment
// queues: four channels of two axes each (one in the first group, one in the second), each
// playing a two-axis move back and forth, with count drives that echo their set-points. The
// counter "tick_fraction" is the cycle's time over 1 ms (0.01 = 1 % of the tick). The cycle runs
// inside the scheduler lock, as the tick runs it (the tick's own taking of the lock is not the
// axes' cost and stays outside the time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <new>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "platform/kernel/kernel.h"
#include "bench/TickFraction.h"

namespace {

constexpr int32_t kSlots[2] = {0, 3};

void ConfigureEightAxes(CNC& cnc) {
  cnc.SetDefaultParams(PAR_AXIS);
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    cnc.SetParam(PAR_AXIS, a, 1, a / 2);          // channel
    cnc.SetParam(PAR_AXIS, a, 2, kSlots[a % 2]);  // slot
    cnc.SetParam(PAR_AXIS, a, 25, 1.0);           // 1000 counts per mm both ways
    cnc.SetParam(PAR_AXIS, a, 26, 1000.0);
    cnc.SetParam(PAR_AXIS, a, 84, 1000.0);
    cnc.Plc().SetAnalogDrive(a, 0);
    cnc.Plc().SetAxisDirection(a, 1);
  }
  cnc.SetParam(PAR_GENERAL, 0, 34, 50.0);
  cnc.Axes().Init_Module(1, 1.0);
  for (int32_t a = 0; a < CNC_AXES; ++a) cnc.ApplyAxisParams(a);
  cnc.Axes().SetRoutingLock();
}

// Keeps every channel moving: a new pair of targets whenever a channel's queue runs dry.
void KeepMoving(AXES_Module& axes, int32_t tick) {
  for (int32_t c = 0; c < 4; ++c) {
    const int32_t a = 2 * c;
    if (axes.IsAxisMoving(a)) continue;
    const double target = (tick / 1000) % 2 == 0 ? 50.0 : 0.0;
    axes.MoveAxes2(a, a + 1, 3000.0, 0.0, target, target * 0.5, -1, 0);
  }
}

void BM_AxesCycle(benchmark::State& state) {
  krn::Start({.manualClock = true});
  // Each run starts from a fresh machine: the drives below start at 0 counts.
  g_CNC.~CNC();
  new (&g_CNC) CNC();
  ConfigureEightAxes(g_CNC);
  AXES_Module& axes = g_CNC.Axes();
  AxesInputRecord input{};
  for (int32_t k = 0; k < 6; ++k) input.overrideSelector[k] = input.overrideMax[k] = 100.0;
  AxesOutputRecord output;
  double counts[8] = {};
  int32_t tick = 0;
  double spent = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    KeepMoving(axes, tick++);
    for (int32_t a = 0; a < 8; ++a) {
      counts[a] += static_cast<int16_t>(output.setPoints[a]);
      input.positionCounts[a] = counts[a];
    }
    g_CNC.FillAxesInputStates(input);
    state.ResumeTiming();
    {
      krn::SchedulerGuard tick;
      auto start = std::chrono::steady_clock::now();
      axes.Cycle(&input, &output);
      spent += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                   .count();
    }
    benchmark::DoNotOptimize(output);
  }
  RecordTickFraction(state, spent);
  // A held channel would measure the emergency hold instead of the motion.
  state.counters["held"] = axes.IsEmergency();
  int32_t faults = 0;
  for (int32_t a = 0; a < 8; ++a) faults += axes.IsAxisFault(a);
  state.counters["faults"] = faults;
  krn::Shutdown();
}

}  // namespace

BENCHMARK(BM_AxesCycle);
int main(int argc, char** argv) { return RunAndPrintTickFraction(argc, argv, "axes_cycle_tick_fraction"); }
