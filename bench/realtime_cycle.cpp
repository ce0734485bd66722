// Cost of one real-time cycle with all eight axes configured, as a fraction of a 1 ms tick.
//
// Every step of the cycle has work: eight axes on field-bus stations (feedback, latches,
// commands with torque requests), analogue set-point selection and outputs for all eight, a
// reference search, the three-axis trace recorder and the I/O analyser on ten channels. The
// counter "tick_fraction" is the cycle's time over 1 ms (0.01 = 1 % of the tick). The cycle runs
// as the tick runs it, inside the scheduler lock taken once per tick, so that the sections it
// nests cost what they cost on the machine.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "platform/kernel/kernel.h"
#include "tests/core/CncProbe.h"
#include "bench/TickFraction.h"

namespace {

void ConfigureEightAxes(CNC& cnc) {
  CncProbe::TickPeriod(cnc) = 1.0;
  CncProbe::Params(cnc).appliedGeneral[21] = 1.0;
  CncProbe::AppliedParamsWritten(cnc);
  cnc.SetParam(PAR_GENERAL, 0, 21, 1.0);
  cnc.Plc().Init_Module();
  CncProbe::MLinkFlags(cnc) = 1;
  cnc.MLinkStatus().stationCount = CNC_AXES;
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    CncProbe::StationWord(cnc)[a] = static_cast<uint32_t>(a + 1) | 2048u;
    cnc.MLinkStatus().station[a].axis = a;
    cnc.MLinkStatus().station[a].feedbackPosition = 100000 * a;
    cnc.Plc().SetAnalogDrive(a, 1);
    cnc.RemoteInput().encoder[a] = static_cast<uint16_t>(1000 * a);
  }
  cnc.Reference().axis = 0;
  cnc.Reference().state = 1;
  cnc.RemoteOutput().commandBits = 1;
  cnc.StartTrace3(0, 1, 2);
  IoAnalyzerSettings settings;
  for (int32_t k = 0; k < 10; ++k) {
    settings.channelType[k] = "IOF"[k % 3];
    settings.channelBit[k] = 1 + 9 * k;
  }
  cnc.StartIoAnalyzer(settings);
  CncProbe::CycleEnable(cnc) = 1;
  cnc.RealTimeCycle();  // the first cycle skips the PLC and the axes
}

void BM_RealTimeCycle(benchmark::State& state) {
  krn::Start({.manualClock = true});
  ConfigureEightAxes(g_CNC);
  int32_t feedback = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    g_CNC.MLinkStatus().station[0].feedbackPosition = ++feedback;
    krn::SchedulerGuard tick;
    g_CNC.RealTimeCycle();
    benchmark::DoNotOptimize(g_CNC.MLinkStations());
  }
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  RecordTickFraction(state, spent.count());
  CncProbe::CycleEnable() = 0;
  krn::Shutdown();
}

BENCHMARK(BM_RealTimeCycle);

}  // namespace

int main(int argc, char** argv) { return RunAndPrintTickFraction(argc, argv, "realtime_cycle_tick_fraction"); }
