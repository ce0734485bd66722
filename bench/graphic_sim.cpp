// Graphic simulation of a program: the graphic channel's own compile thread is started with a
// line list, as the run screen starts it (IsoChannel::StartGraphCompile), compiles the lines and
// starts the run that queues the path records and computes the time estimate; the figure is the
// time from the start until the run has ended. Programs of 100,000 and 1,000,000 straight moves
// (G1 X.. Y.. Z.. F..), estimated plainly and in the look-ahead mode (G27 L1 before the moves).
// Rates are blocks per second of the process's processor time, so that other processes on a
// shared machine do not count (the compile thread and the channel's thread are both counted);
// the wall clock is printed beside. The path records' heap per block is what the queue holds at
// the end of the run, measured by giving it back.
// The plain estimate of 1,000,000 moves is set beside the same estimate made by mawk from the
// same program in a file: length over the first three axes by the feed from the end of the move
// before (the first move, whose start is not known, adds nothing), summed. The two take turns,
// three times each, and the fastest processor time of each counts (mawk's from its own usage).
// The run ends by printing its figures one per line as "key: value".
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchSmoke.h"
#include "bench/ChildRun.h"
#include "bench/BenchMachine.h"
#include "core/CNC.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/core/CncProbe.h"
#include "tests/iso/IsoChannelProbe.h"

namespace {

std::vector<std::pair<std::string, double>> g_Figures;

// A CAM-style tool path: a slowly descending spiral of varying radius, 0.001 mm.
std::vector<std::string> Program(int moves, bool lookAhead) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(moves) + 4);
  lines.emplace_back("G90 G17");
  if (lookAhead) lines.emplace_back("G27 L1");
  char buf[96];
  for (int i = 0; i < moves; ++i) {
    double t = i * 0.001;
    double r = 40.0 + 30.0 * std::sin(t * 0.37);
    std::snprintf(buf, sizeof buf, "G1 X%.3f Y%.3f Z%.3f F%d", r * std::cos(t), r * std::sin(t),
                  -5.0 * std::fmod(t, 1.0), 800 + (i % 7) * 100);
    lines.emplace_back(buf);
  }
  if (lookAhead) lines.emplace_back("G27");
  lines.emplace_back("M30");
  return lines;
}

void SetUpMachine() {
  SetUpMillAxes();
  CncProbe::TickPeriod() = 1.0;  // ms, as the start-up sets it from the parameters
  g_CNC.Axes().Init_Module(1, 1.0);
  for (int a = 0; a < 8; ++a) {
    g_CNC.SetParam(PAR_AXIS, a, 58, 30000.0);  // rapid feed
    g_CNC.Axes().SetAxisParam(a, axs::MAX_ACCEL, 1000.0);  // acceleration, mm/s^2
    g_CNC.Axes().SetAxisParam(a, axs::MAX_SPEED, 30000.0);
    g_CNC.Axes().SetAxisParam(a, axs::MAX_SPEED_KINEMATICS, 30000.0);
  }
  IsoChannel& g = g_CNC.Iso().Channel(CH_GRAPHIC);
  g.Init(CH_GRAPHIC, 1, 0);
  g.Close();
}

// The estimate as an awk script: the moves as the program writes them (G1 X Y Z F).
constexpr const char* kAwkEstimate =
    "$1 == \"G1\" {\n"
    "  x = substr($2, 2) + 0; y = substr($3, 2) + 0; z = substr($4, 2) + 0; f = substr($5, 2) + 0\n"
    "  if (n++ && f > 0) t += sqrt((x - px) ^ 2 + (y - py) ^ 2 + (z - pz) ^ 2) * 60 / f\n"
    "  px = x; py = y; pz = z\n"
    "}\n"
    "END { printf \"%d\\n\", t }\n";

// mawk's estimate of the program file: its processor time, and its figure in `seconds`.
double AwkEstimate(const std::string& script, const std::string& program, int& seconds) {
  const ChildRun run = RunChild({"mawk", "-f", script, program});
  seconds = !run.out.empty() && run.exitedWell ? std::atoi(run.out.c_str()) : -1;
  return run.cpuSeconds;
}

// Processor seconds of one plain estimate on the graphic channel, its figure in `seconds`.
double EstimateOnce(const std::vector<std::string>& lines, int& seconds) {
  IsoChannel& g = g_CNC.Iso().Channel(CH_GRAPHIC);
  IsoChannelProbe::Path(g).m_PathRecords.Clear();
  malloc_trim(0);
  const double cpu0 = ProcessSeconds();
  if (g.StartGraphCompile(nullptr, 1, nullptr, &lines, 1) != 1) return 0.0;
  g.WaitCompileThread();
  while (g.IsProgramActive() == 1) std::this_thread::sleep_for(std::chrono::microseconds(200));
  const double cpu = ProcessSeconds() - cpu0;
  seconds = g.GetSimulatedTime();
  return cpu;
}

void CompareWithAwk(const std::string& root) {
  const int kMoves = BenchSmoke() ? 2'000 : 1'000'000;
  const std::vector<std::string> lines = Program(kMoves, false);
  const std::string program = root + "/ESTIMATE.ISO", script = root + "/estimate.awk";
  {
    std::ofstream out(program, std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
    std::ofstream(script, std::ios::binary) << kAwkEstimate;
  }
  double ours = 1e300, awk = 1e300;
  int oursSeconds = 0, awkSeconds = 0;
  for (int turn = 0; turn < 3; ++turn) {
    ours = std::min(ours, EstimateOnce(lines, oursSeconds));
    awk = std::min(awk, AwkEstimate(script, program, awkSeconds));
  }
  std::printf("estimate of %d moves: graphic channel %d s in %.3f s processor time, mawk %d s in "
              "%.3f s\n", kMoves, oursSeconds, ours, awkSeconds, awk);
  g_Figures.emplace_back("graphic_estimate_cpu_s_1000000", ours);
  g_Figures.emplace_back("awk_estimate_cpu_s_1000000", awk);
  g_Figures.emplace_back("graphic_estimate_to_awk_1000000", awk > 0 ? ours / awk : 0.0);
  g_Figures.emplace_back("graphic_estimate_equals_awk", oursSeconds == awkSeconds ? 1 : 0);
}

void Simulate(int moves, bool lookAhead) {
  IsoChannel& g = g_CNC.Iso().Channel(CH_GRAPHIC);
  std::vector<std::string> lines = Program(moves, lookAhead);
  IsoChannelProbe::Path(g).m_PathRecords.Clear();
  malloc_trim(0);
  double cpu0 = ProcessSeconds(), wall0 = WallSeconds();
  if (g.StartGraphCompile(nullptr, 1, nullptr, &lines, 1) != 1) {
    std::printf("graphic compile did not start\n");
    return;
  }
  g.WaitCompileThread();
  // The kernel's clock is the manual one: the wait is the host's.
  while (g.IsProgramActive() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  double cpu = ProcessSeconds() - cpu0, wall = WallSeconds() - wall0;
  int32_t records = g.GetGraphPathRecordCount();
  std::string key = std::string(lookAhead ? "graph_lookahead_blocks_per_s_" : "graph_blocks_per_s_") +
                    std::to_string(moves);
  std::printf("%s: %d blocks, %d path records, estimate %d s, result %d: %.3f s processor time "
              "(%.0f blocks/s), wall clock %.3f s (%.0f blocks/s)\n",
              lookAhead ? "look-ahead estimate" : "plain estimate", moves, records,
              g.GetSimulatedTime(), g.GetResult(), cpu, moves / cpu, wall, moves / wall);
  g_Figures.emplace_back(key, moves / cpu);
  if (!lookAhead && moves == 1'000'000) {
    // The heap the queued records hold, given back.
    size_t held = mallinfo2().uordblks;
    IsoChannelProbe::Path(g).m_PathRecords.Clear();
    size_t freed = held - mallinfo2().uordblks;
    g_Figures.emplace_back("path_record_bytes_per_block", static_cast<double>(freed) / moves);
  }
  std::fflush(stdout);
}

}  // namespace

// Without arguments every figure; "plain" or "lookahead" and a block count run that one alone
// (for a profiler), "awk" the comparison with mawk alone.
int main(int argc, char** argv) {
  const std::string root = StartBenchMachine("graphic-sim");
  if (root.empty()) return 1;
  SetUpMachine();
  if (argc == 3) {
    Simulate(std::atoi(argv[2]), std::string(argv[1]) == "lookahead");
  } else if (argc == 2 && std::string(argv[1]) == "awk") {
    CompareWithAwk(root);
  } else {
    for (bool lookAhead : {false, true})
      for (int moves : {100'000, 1'000'000})
        if (!BenchSmoke() || moves == 100'000) Simulate(BenchSmoke() ? 2'000 : moves, lookAhead);
    CompareWithAwk(root);
  }
  g_Figures.emplace_back("load_1min", LoadAverage());
  g_CNC.Iso().Channel(CH_GRAPHIC).Close();
  StopBenchMachine(root);
  for (const auto& [key, value] : g_Figures) std::printf("%s: %.4g\n", key.c_str(), value);
  return 0;
}
