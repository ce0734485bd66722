// Releasing a large program in the background: 200,000 lines handed to the main frame's
// release job ("Del. mem. prog. ISO"). Reports the time until every line is released and the
// longest gap between two messages handled by the GUI thread meanwhile (the hand-over itself,
// which sleeps 50 ms on the GUI thread, is reported apart).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>

#include "core/CNC.h"
#include "platform/gui/gui.h"
#include "platform/kernel/kernel.h"
#include "app/EngineScreenMachine.h"
#include "ui/frame/MainFrame.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_QueueLinesForRelease(benchmark::State& state) {
  krn::Start();
  MainFrame frame;
  // The release job registers its thread there; never destroyed, as the frame may reach it last.
  static EngineScreenMachine& screens = *new EngineScreenMachine(g_CNC);
  frame.SetMachine(screens);
  frame.StartDeleteIsoProgramMemory();
  PegThing target;
  double release = 0, handover = 0, gap = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::deque<char*> lines;
    for (int k = 0; k < 200000; ++k) lines.push_back(strdup("N12345 G1 X100.000 Y200.000 F1000"));
    state.ResumeTiming();
    Clock::time_point start = Clock::now();
    frame.QueueLinesForRelease(lines);
    Clock::time_point last = Clock::now();
    handover = std::max(handover, Ms(last - start));
    // The GUI thread goes on handling messages while the job releases.
    while (frame.GetPendingReleaseCount() > 0) {
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_USER, &target));
      gui::RunOnce(0);
      Clock::time_point now = Clock::now();
      gap = std::max(gap, Ms(now - last));
      last = now;
    }
    release = std::max(release, Ms(Clock::now() - start));
  }
  state.counters["release_ms"] = release;
  state.counters["handover_ms"] = handover;
  state.counters["gui_gap_max_ms"] = gap;
  frame.StopReleaseJobs();
  krn::Shutdown();
}
BENCHMARK(BM_QueueLinesForRelease)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
