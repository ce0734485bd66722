// Look-ahead and interpolation over a dense CAM-style polyline: segments of 0.2 mm on a gently
// meandering path with small chordal noise, 6000 mm/min, 1 ms tick, at 100 k, 300 k and 1 M
// segments (the points are computed before any timing). The moves are handed over 500 at a
// time, as a channel's motion planner hands them to its preparation.
// - Pipeline: preparation and interpolation together, the preparation fed whenever it is idle
//   and the pipeline stepped once per tick until the run has finished.
// - Preparation: the look-ahead alone; its ring is emptied 200 blocks at a time whenever it
//   waits for room, as the pipeline's output cursor frees it.
// Rates are blocks per second of the benchmark thread's CPU time, so that other processes on a
// shared machine do not count; the wall-clock rate is printed beside.
// Axis acceleration as the drives receive it: every output position goes through the axis's
// set-point smoother as the channel's tick applies it (a cubic B-spline over the smoothing
// time), and the per-tick second difference of the smoothed set-point is compared with the
// axis's acceleration, on two machines (the bench's 1 ms tick with the channel's default
// smoothing of 10 ms, and the shipped mill's 4 ms cycle), on the CAM polyline, on a coarse
// polyline of 5 mm chords with 12 degree bends, and on two chains of small arcs meeting at
// kinks. A ratio up to 1.05 is within the margin (the 2^-14 mm position grid, and the path-speed
// filter passing a corner a little above its junction speed).
// The run ends by printing its figures one per line as "key: value".
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchClock.h"
#include "motion/planner/BlockPipeline.h"
#include "motion/planner/BlockPreparation.h"
#include "tests/motion/AxisSmoother.h"
#include "tests/motion/MotionHarness.h"

namespace {

using namespace motion_test;

constexpr double kFeed = 6000.0;   // mm/min
constexpr double kStep = 0.2;      // mm along X
constexpr double kAccelMargin = 1.05;

// The figures in the order they are measured.
std::vector<std::pair<std::string, double>> g_Figures;

void Figure(const std::string& key, double value) { g_Figures.emplace_back(key, value); }

// 1 ms tick, 2500 mm/s^2, the channel's default smoothing of 10 ms.
MotionConfig BenchConfig() {
  MotionConfig c = DefaultConfig();
  for (AxisDynamics& a : c.Axes) a.SmoothingTime = 0.01;
  return c;
}

// The polyline's points, computed before any timing (move i ends at point i - 1).
const std::vector<std::array<double, 3>>& PolylinePoints() {
  static const std::vector<std::array<double, 3>> points = [] {
    std::vector<std::array<double, 3>> v(1'000'000);
    for (size_t k = 0; k < v.size(); ++k) {
      int i = static_cast<int>(k) + 1;
      double x = kStep * i;
      double noise = 0.0005 * static_cast<double>((int64_t{i} * 7919) % 13 - 6);
      v[k] = {x, 5.0 * std::sin(x / 12.0) + noise, 0.5 * std::sin(x / 40.0)};
    }
    return v;
  }();
  return points;
}

MoveEntry PolylineMove(int i) {
  const std::array<double, 3>& p = PolylinePoints()[i - 1];
  return Line(p[0], p[1], p[2], kFeed, static_cast<uint32_t>(i));
}

// A preparation with its pipeline, fed from a move generator as a motion planner feeds it.
class Run {
 public:
  Run(const MotionConfig& config, int moves, std::function<MoveEntry(int)> move)
      : m_Moves(moves), m_Move(std::move(move)) {
    pipe.Config = config;
    pipe.Init(0);
    prep.SetRing(&pipe.GetRing());
    prep.Config = config;
    prep.InitDynamics(0);
    PreparationStart s;
    pipe.Reset(s.Start);
    prep.Reset(s);
  }

  // Hands over the next 500 moves, or the end of input, when the preparation is idle.
  void Feed() {
    if (prep.Status().State != 0) {
      prep.HandOverCount = 0;
      prep.Process();
      if (prep.Status().State != 0) return;
    }
    if (m_Next < m_Moves) {
      int n = std::min(m_Moves - m_Next, BlockPreparation::kMaxHandOver);
      MoveEntry* entries = prep.Entries();
      for (int k = 0; k < n; ++k) {
        entries[k] = m_Move(m_Next + k + 1);
        entries[k].MoveId = static_cast<uint32_t>(m_Next + k + 1);
      }
      m_Next += n;
      prep.HandOverCount = n;
      prep.Process();
    } else if (!m_EndHanded) {
      m_EndHanded = true;
      prep.HandOverCount = -1;
      prep.Process();
    }
  }

  bool RunPipeline(const std::function<void()>& each = {}) {
    for (long i = 0; i < 100'000'000; ++i) {
      Feed();
      pipe.Step(cmd, out);
      if (each) each();
      if (pipe.GetState() == BlockPipeline::kFinished) return true;
    }
    return false;
  }

  // The look-ahead alone: a waiting preparation gets 200 blocks of room at a time.
  bool RunPreparation() {
    BlockRing& ring = pipe.GetRing();
    for (long i = 0; i < 100'000'000; ++i) {
      Feed();
      int32_t state = prep.Status().State;
      if (state == 2 || state == 3) return true;
      if (state == 4) return false;
      if (state == 1 && ring.TestFlag(kRingRoomWanted)) {
        for (int k = 0; k < 200 && ring.GetPlanCount() > 0; ++k) {
          ring.RemoveQueuedLength(ring.PlanBlock().Length);
          ring.AdvancePlan();
          ring.AdvanceOut();
          ring.AdvanceSpeed();
        }
        ring.SetFlag(kRingRoomFreed);
      }
    }
    return false;
  }

  BlockPipeline pipe;
  BlockPreparation prep;
  PipelineTickCommand cmd;
  PipelineTickOutput out;

 private:
  int m_Moves;
  std::function<MoveEntry(int)> m_Move;
  int m_Next = 0;
  bool m_EndHanded = false;
};

void Rate(benchmark::State& state, const std::string& key, int segments, double cpu, double wall) {
  double rate = segments / cpu;
  state.counters["blocks_per_s"] = rate;
  Figure(key + std::to_string(segments), rate);
  std::printf("%s%d: %.3f s CPU, %.0f blocks/s (wall clock %.3f s, %.0f blocks/s)\n",
              key.c_str(), segments, cpu, rate, wall, segments / wall);
}

// Runs of the polyline program through one stage (the whole pipeline, or the preparation alone)
// on the benchmark's thread, each timed and rated under `key`; `whole` says whether a run did
// all it should (its error text otherwise).
template <class Stage, class Whole>
void TimedRuns(benchmark::State& state, const std::string& key, Stage stage, Whole whole) {
  const int segments = static_cast<int>(state.range(0));
  PolylinePoints();
  for (auto _ : state) {
    Run run(BenchConfig(), segments, PolylineMove);
    double cpu = ThreadSeconds(), wall = WallSeconds();
    const bool done = stage(run);
    cpu = ThreadSeconds() - cpu, wall = WallSeconds() - wall;
    Rate(state, key, segments, cpu, wall);
    if (const char* error = whole(run, done, segments)) state.SkipWithError(error);
  }
}

void BM_Pipeline(benchmark::State& state) {
  TimedRuns(
      state, "pipeline_blocks_per_s_", [](Run& run) { return run.RunPipeline(); },
      [](const Run& run, bool done, int segments) -> const char* {
        MoveEntry last = PolylineMove(segments);
        if (!done || run.out.OutPosition[0] != last.Target[0] || run.out.OutPosition[1] != last.Target[1])
          return "the run did not end exactly at the last point";
        return nullptr;
      });
}

void BM_Preparation(benchmark::State& state) {
  TimedRuns(
      state, "preparation_blocks_per_s_", [](Run& run) { return run.RunPreparation(); },
      [](const Run&, bool done, int) -> const char* {
        return done ? nullptr : "the preparation did not queue the whole program";
      });
}

using motion_test::AxisSmoother;

// A machine's dynamics as the corner speeds and the smoothers see them.
struct Machine {
  const char* Name;
  double TickRate;      // ticks per second
  double Acceleration;  // mm/s^2, every axis
  int32_t Steps;        // smoothing time in ticks
};

// The bench's own (the channel's default smoothing of 10 ms), and the shipped mill: 4 ms cycle,
// 1000 mm/s^2, a smoothing setting of 15 ms that gives three steps of 4 ms.
const Machine kMachines[] = {{"1 ms, 2500 mm/s^2, 10 ms smoothing", 1000.0, 2500.0, 10},
                             {"4 ms, 1000 mm/s^2, 12 ms smoothing", 250.0, 1000.0, 3}};

MotionConfig MachineConfig(const Machine& m) {
  MotionConfig c = DefaultConfig();
  c.TickRate = m.TickRate;
  for (AxisDynamics& a : c.Axes) {
    a.WorkAcceleration = a.RapidAcceleration = m.Acceleration;
    a.SmoothingTime = m.Steps / m.TickRate;
  }
  return c;
}

struct Peaks {
  double pathSpeed = 0.0, axisSpeed = 0.0, pathAccel = 0.0, rawAxisAccel = 0.0;
  double pathAccelLimit = 0.0, smoothedToLimit = 0.0;
};

// Runs a program through the pipeline and the axes' smoothers; false when it did not end at
// its last point.
bool Observe(const Machine& m, const std::vector<MoveEntry>& moves, Peaks& p) {
  const MotionConfig config = MachineConfig(m);
  const double tick = 1.0 / m.TickRate;
  Run run(config, static_cast<int>(moves.size()), [&](int i) { return moves[i - 1]; });
  std::vector<AxisSmoother> axes(3, AxisSmoother(m.Steps, tick));
  auto observe = [&] {
    for (int a = 0; a < 3; ++a) {
      p.axisSpeed = std::max(p.axisSpeed, std::fabs(run.out.AxisSpeed[a]));
      p.rawAxisAccel = std::max(p.rawAxisAccel, std::fabs(run.out.AxisAccel[a]));
      axes[a].Push(run.out.OutPosition[a]);
    }
    p.pathSpeed = std::max(p.pathSpeed, run.out.FilteredFeed);
    p.pathAccel = std::max(p.pathAccel, std::fabs(run.pipe.GetPathAcceleration()));
    double limit = run.pipe.GetRing().OutBlock().PathAccel * m.TickRate * m.TickRate;
    if (limit < 1e10) p.pathAccelLimit = std::max(p.pathAccelLimit, limit);
  };
  bool done = run.RunPipeline(observe);
  // The smoothers run out after the last tick.
  for (int i = 0; i < 8 * m.Steps; ++i) observe();
  for (int a = 0; a < 3; ++a)
    p.smoothedToLimit = std::max(p.smoothedToLimit, axes[a].Peak() / m.Acceleration);
  const MoveEntry& last = moves.back();
  return done && run.out.OutPosition[0] == last.Target[0] &&
         run.out.OutPosition[1] == last.Target[1];
}

// Chords of the given length turning by the given angle, eight one way, then eight the other.
std::vector<MoveEntry> TurningPolyline(int moves, double chord, double degrees) {
  std::vector<MoveEntry> v;
  double x = 0.0, y = 0.0, heading = 0.0;
  for (int i = 1; i <= moves; ++i) {
    heading += ((i / 8) % 2 == 0 ? 1.0 : -1.0) * degrees * M_PI / 180.0;
    x += chord * std::cos(heading);
    y += chord * std::sin(heading);
    v.push_back(Line(x, y, 0.0, 9000.0, static_cast<uint32_t>(i)));
  }
  return v;
}

// Arcs of the given radius and sweep meeting at kinks; six turn one way, then six the other.
std::vector<MoveEntry> ArcChain(int moves, double radius, double sweepDegrees, double kinkDegrees) {
  std::vector<MoveEntry> v;
  double x = 0.0, y = 0.0, heading = 0.0;
  for (int i = 1; i <= moves; ++i) {
    bool ccw = (i / 6) % 2 == 0;
    double turn = ccw ? 1.0 : -1.0;
    heading += (i % 2 == 0 ? 1.0 : -1.0) * turn * kinkDegrees * M_PI / 180.0;
    double cx = x - turn * radius * std::sin(heading), cy = y + turn * radius * std::cos(heading);
    heading += turn * sweepDegrees * M_PI / 180.0;
    x = cx + turn * radius * std::sin(heading);
    y = cy - turn * radius * std::cos(heading);
    v.push_back(Arc(x, y, cx, cy, ccw, 9000.0, static_cast<uint32_t>(i)));
  }
  return v;
}

std::vector<MoveEntry> Polyline(int moves) {
  std::vector<MoveEntry> v;
  for (int i = 1; i <= moves; ++i) v.push_back(PolylineMove(i));
  return v;
}

void BM_AxisAcceleration(benchmark::State& state) {
  struct Path {
    const char* Name;
    std::vector<MoveEntry> Moves;
  };
  PolylinePoints();
  const Path paths[] = {
      {"CAM polyline, 0.2 mm", Polyline(100'000)},
      {"polyline, 5 mm chords, 12 degree bends", TurningPolyline(2'000, 5.0, 12.0)},
      {"arcs of 1 mm, 60 degrees, 10 degree kinks", ArcChain(3'000, 1.0, 60.0, 10.0)},
      {"arcs of 5 mm, 20 degrees, 12 degree kinks", ArcChain(3'000, 5.0, 20.0, 12.0)},
  };
  for (auto _ : state) {
    double worst = 0.0;
    bool ok = true, speeds = true, pathAccel = true;
    std::printf("axis acceleration after the smoothing, to the axis limit (margin %.2f):\n",
                kAccelMargin);
    for (const Machine& m : kMachines) {
      for (const Path& path : paths) {
        Peaks p;
        ok = Observe(m, path.Moves, p) && ok;
        worst = std::max(worst, p.smoothedToLimit);
        std::printf("  %-36s %-44s %.3f (per tick before the smoothing %.3f)\n", m.Name,
                    path.Name, p.smoothedToLimit, p.rawAxisAccel / m.Acceleration);
        speeds = speeds && p.axisSpeed <= 9000.0 + 6.103515625e-5 * m.TickRate * 60.0;
        pathAccel = pathAccel && p.pathAccel <= p.pathAccelLimit * (1 + 1e-9);
      }
    }
    Figure("axis_accel_to_limit_max", worst);
    state.counters["axis_accel_to_limit_max"] = worst;
    if (!ok) state.SkipWithError("a run did not end exactly at its last point");
    if (!speeds) state.SkipWithError("an axis speed was exceeded");
    if (!pathAccel) state.SkipWithError("the path acceleration limit was exceeded");
    if (worst > kAccelMargin) state.SkipWithError("an axis acceleration was exceeded");
  }
}

BENCHMARK(BM_Pipeline)->Arg(100'000)->Arg(300'000)->Arg(1'000'000)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Preparation)->Arg(100'000)->Arg(300'000)->Arg(1'000'000)->Iterations(1)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AxisAcceleration)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& [key, value] : g_Figures) {
    if (key == "axis_accel_to_limit_max") std::printf("%s: %.3f\n", key.c_str(), value);
    else std::printf("%s: %.0f\n", key.c_str(), value);
  }
  return 0;
}
