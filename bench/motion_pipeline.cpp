// Look-ahead and interpolation over a dense CAM-style polyline: 100,000 segments of 0.2 mm on
// a gently meandering path with small chordal noise, prepared and interpolated at a 1 ms tick.
// Reports blocks per second (preparation and pipeline together, wall clock) and the peaks
// reached against the limits: the path speed against the feed, the axis speeds against their
// maximum (positions lie on a 2^-14 mm grid, so a speed from two positions may read up to one
// grid step per tick high), and the path acceleration against the blocks' path-acceleration
// limit. The per-tick axis accelerations are reported too; at the polyline's corners they
// include the velocity steps that the junction-speed rules allow.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "tests/motion/MotionHarness.h"

namespace {

using namespace motion_test;

constexpr int kSegments = 100'000;
constexpr double kFeed = 6000.0;  // mm/min
constexpr double kStep = 0.2;     // mm along X
constexpr double kGridPerMinute = 6.103515625e-5 * 60000.0;  // one position step per tick

std::vector<MoveEntry> CamPolyline() {
  std::vector<MoveEntry> moves;
  moves.reserve(kSegments);
  for (int i = 1; i <= kSegments; ++i) {
    double x = kStep * i;
    double noise = 0.0005 * ((i * 7919) % 13 - 6);
    double y = 5.0 * std::sin(x / 12.0) + noise;
    double z = 0.5 * std::sin(x / 40.0);
    moves.push_back(Line(x, y, z, kFeed, static_cast<uint32_t>(i)));
  }
  return moves;
}

struct Peaks {
  double pathSpeed = 0.0, axisSpeed = 0.0, pathAccel = 0.0, axisAccel = 0.0;
  double pathAccelLimit = 0.0;
};

void Observe(MotionHarness& h, Peaks& p) {
  for (int a = 0; a < 3; ++a) {
    p.axisSpeed = std::max(p.axisSpeed, std::fabs(h.out.AxisSpeed[a]));
    p.axisAccel = std::max(p.axisAccel, std::fabs(h.out.AxisAccel[a]));
  }
  p.pathSpeed = std::max(p.pathSpeed, h.out.FilteredFeed);
  p.pathAccel = std::max(p.pathAccel, std::fabs(h.pipe.GetPathAcceleration()));
  double limit = h.pipe.GetRing().OutBlock().PathAccel * 1e6;
  if (limit < 1e10) p.pathAccelLimit = std::max(p.pathAccelLimit, limit);
}

void BM_MotionPipeline(benchmark::State& state) {
  const std::vector<MoveEntry> moves = CamPolyline();
  MotionConfig config = DefaultConfig();
  for (auto _ : state) {
    MotionHarness h(config);
    for (const MoveEntry& m : moves) h.Add(m);
    Peaks peaks;
    auto start = std::chrono::steady_clock::now();
    bool done = h.Run(20'000'000, [&] { Observe(h, peaks); });
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double maxSpeed = config.Axes[0].MaxSpeed, accel = config.Axes[0].WorkAcceleration;
    bool exact = h.out.OutPosition[0] == moves.back().Target[0] &&
                 h.out.OutPosition[1] == moves.back().Target[1];
    state.counters["blocks_per_s"] = kSegments / seconds;
    state.counters["ticks"] = h.pipe.GetTickCount();
    state.counters["peak_path_mm_min"] = peaks.pathSpeed;
    state.counters["peak_axis_mm_min"] = peaks.axisSpeed;
    state.counters["peak_path_acc"] = peaks.pathAccel;
    state.counters["peak_axis_acc"] = peaks.axisAccel;
    std::printf("%d segments in %.3f s: %.0f blocks/s, %.0f ticks (%.1f s of motion)\n"
                "path speed %.1f mm/min (feed %.0f), axis speed %.1f mm/min (limit %.0f)\n"
                "path acceleration %.1f mm/s^2 (block limit %.1f), axis acceleration per tick "
                "%.1f mm/s^2 (axis limit %.0f)\n",
                kSegments, seconds, kSegments / seconds, h.pipe.GetTickCount(),
                h.pipe.GetTickCount() / 1000.0, peaks.pathSpeed, kFeed, peaks.axisSpeed, maxSpeed,
                peaks.pathAccel, peaks.pathAccelLimit, peaks.axisAccel, accel);
    if (!done || !exact) state.SkipWithError("the run did not end exactly at the last point");
    if (peaks.pathSpeed > kFeed * (1 + 1e-9) || peaks.axisSpeed > maxSpeed + kGridPerMinute)
      state.SkipWithError("a speed limit was exceeded");
    if (peaks.pathAccel > peaks.pathAccelLimit * (1 + 1e-9))
      state.SkipWithError("the path acceleration limit was exceeded");
  }
}

BENCHMARK(BM_MotionPipeline)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
