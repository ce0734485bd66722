// Intersection of two random polygons of 1,000, 2,000 and 4,000 edges in an 800 x 600 field:
// the boolean engine beside Boost.Geometry and the Clipper library, with the time ratios of the
// engine to each of them printed after the runs.
//
// The polygons are random star-shaped (simple) polygons around the field's centre: spiky rings
// whose spikes cross the other polygon's many times, and valid input for all three libraries.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "geometry/boolean/Bool_Engine.h"

namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BMulti = bg::model::multi_polygon<BPolygon>;

struct Point {
  double x;
  double y;
};
using Ring = std::vector<Point>;

// A star-shaped ring of n edges around (400, 300): sorted random angles, random radii, points on
// the 0.001 grid that the engine works on.
Ring StarRing(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> angle(0.0, 2 * M_PI);
  std::uniform_real_distribution<double> radius(20.0, 290.0);
  std::vector<double> angles(n);
  for (double& a : angles) a = angle(rng);
  std::sort(angles.begin(), angles.end());
  Ring ring;
  for (double a : angles) {
    double r = radius(rng);
    ring.push_back({std::round((400 + r * std::cos(a)) * 1000) / 1000,
                    std::round((300 + r * std::sin(a)) * 1000) / 1000});
  }
  return ring;
}

const std::pair<Ring, Ring>& Inputs(int n) {
  static std::map<int, std::pair<Ring, Ring>> inputs;
  auto it = inputs.find(n);
  if (it == inputs.end()) it = inputs.emplace(n, std::make_pair(StarRing(n, 1), StarRing(n, 2))).first;
  return it->second;
}

void AddRing(Bool_Engine& engine, const Ring& ring, GroupType group) {
  engine.StartPolygonAdd(group);
  for (const Point& p : ring) engine.AddPoint(p.x, p.y, 0);
  engine.EndPolygonAdd();
}

void BM_Engine(benchmark::State& state) {
  const auto& [a, b] = Inputs(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Bool_Engine engine;
    engine.SetMarge(0.001);
    engine.SetGrid(10000);
    engine.SetDGrid(1000.0);
    engine.SetCorrectionFactor(0.0);
    engine.SetCorrectionAber(0.01);
    engine.SetSmoothAber(10.0);
    engine.SetMaxlinemerge(1000.0);
    engine.SetRoundfactor(1.0);
    AddRing(engine, a, GROUP_A);
    AddRing(engine, b, GROUP_B);
    engine.Do_Operation(OP_AND);
    int points = 0;
    while (engine.StartPolygonGet()) {
      while (engine.PolygonHasMorePoints()) points++;
      engine.EndPolygonGet();
    }
    benchmark::DoNotOptimize(points);
  }
}

BPolygon ToBoost(const Ring& ring) {
  BPolygon polygon;
  for (const Point& p : ring) bg::append(polygon.outer(), BPoint(p.x, p.y));
  bg::append(polygon.outer(), BPoint(ring[0].x, ring[0].y));
  bg::correct(polygon);
  return polygon;
}

void BM_Boost(benchmark::State& state) {
  const auto& [a, b] = Inputs(static_cast<int>(state.range(0)));
  BPolygon pa = ToBoost(a);
  BPolygon pb = ToBoost(b);
  for (auto _ : state) {
    BMulti out;
    bg::intersection(pa, pb, out);
    benchmark::DoNotOptimize(out);
  }
}

ClipperLib::Path ToClipper(const Ring& ring) {
  ClipperLib::Path path;
  for (const Point& p : ring) path.emplace_back(std::llround(p.x * 1000), std::llround(p.y * 1000));
  return path;
}

void BM_Clipper(benchmark::State& state) {
  const auto& [a, b] = Inputs(static_cast<int>(state.range(0)));
  ClipperLib::Path pa = ToClipper(a);
  ClipperLib::Path pb = ToClipper(b);
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    clipper.AddPath(pa, ClipperLib::ptSubject, true);
    clipper.AddPath(pb, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    clipper.Execute(ClipperLib::ctIntersection, out, ClipperLib::pftNonZero,
                    ClipperLib::pftNonZero);
    benchmark::DoNotOptimize(out);
  }
}

BENCHMARK(BM_Engine)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Boost)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clipper)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// Keeps the time per operation of every run for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      std::string name = run.benchmark_name();
      size_t slash = name.find('/');
      m_seconds[name.substr(slash + 1)][name.substr(3, slash - 3)] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%8s %14s %14s %14s %12s %12s\n", "edges", "engine ms", "Boost ms", "Clipper ms",
                "engine/Boost", "engine/Clip");
    for (auto& [edges, times] : m_seconds) {
      double engine = times["Engine"], boost = times["Boost"], clipper = times["Clipper"];
      std::printf("%8s %14.3f %14.3f %14.3f %12.2f %12.2f\n", edges.c_str(), engine * 1e3,
                  boost * 1e3, clipper * 1e3, boost > 0 ? engine / boost : 0.0,
                  clipper > 0 ? engine / clipper : 0.0);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> m_seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
