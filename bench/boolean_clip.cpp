// Intersection of two polygons of 1,000, 2,000 and 4,000 edges each in an 800 x 600 field: the
// boolean engine beside Boost.Geometry and the Clipper library, with the time ratios, the
// result areas and the engine's peak memory (bytes per input edge and crossing, and beside
// Clipper's, each peak measured in a process of its own) printed.
//
// Two kinds of input, both seeded and reproducible:
// - stars: random star-shaped (simple) rings around the field's centre, whose spikes cross the
//   other ring many times;
// - self: rings through random points of the field, crossing themselves and each other
//   everywhere, filled by the non-zero rule.
// Boost.Geometry accepts no self-crossing ring: it gets the rings as Clipper resolves them by the
// non-zero rule beforehand (not timed), which only makes its share of the work smaller.
//
// The areas agree when they differ by less than the engine result's outline length times the
// grid's rounding, half a step along each axis (0.0005 x sqrt(2)).
//
// Each case runs until it has taken half a second, and at least three times while that takes no
// more than five seconds (at most 20 times); the fastest run counts: a single run of a
// fraction of a second swings by a third with what else the machine does. The engine and
// Clipper take turns, run for run, so that their ratio compares runs made under the same load.
// A size whose engine run would take longer than a few minutes, judged from the size before it,
// is skipped and said so. The figures close the output as `key: value`.
// Boost.Geometry includes Boost headers that Debian's Boost marks deprecated, each of which
// prints a note into the build's log.
#define BOOST_ALLOW_DEPRECATED_HEADERS
// The reference library's rescaling trips the optimiser's uninitialised-value analysis.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#pragma GCC diagnostic pop
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/BenchSmoke.h"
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

constexpr int kSizes[] = {1000, 2000, 4000};
// A point read back lies within half a grid step of the true one along each axis.
const double kRounding = 0.0005 * std::sqrt(2.0);
// A size whose engine run is expected to take longer than this is skipped.
constexpr double kSkipSeconds = 300.0;

// Length of the engine's last result outline: the grid tolerance of the areas is this length
// times the grid's rounding.
double g_enginePerimeter = 0.0;
// The message of an engine run that failed (its area is then -1), else empty.
std::string g_engineError;
// The engine's operation, and whether its result points are printed (the "points" run).
int32_t g_operation = OP_AND;
bool g_printPoints = false;

double OnGrid(double v) { return std::round(v * 1000) / 1000; }

// A star-shaped ring of n edges around (400, 300): sorted random angles, random radii.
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
    ring.push_back({OnGrid(400 + r * std::cos(a)), OnGrid(300 + r * std::sin(a))});
  }
  return ring;
}

// A ring of n edges through random points of the 800 x 600 field.
Ring SelfCrossingRing(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> x(0.0, 800.0);
  std::uniform_real_distribution<double> y(0.0, 600.0);
  Ring ring;
  for (int i = 0; i < n; i++) {
    double px = x(rng);
    ring.push_back({OnGrid(px), OnGrid(y(rng))});
  }
  return ring;
}

// ---- The three libraries ----

double EngineIntersection(const Ring& a, const Ring& b) {
  Bool_Engine engine;
  engine.SetMarge(0.001);
  engine.SetGrid(10000);
  engine.SetDGrid(1000.0);
  engine.SetCorrectionFactor(0.0);
  engine.SetCorrectionAber(0.01);
  engine.SetSmoothAber(10.0);
  engine.SetMaxlinemerge(1000.0);
  engine.SetRoundfactor(1.0);
  for (const auto& [ring, group] : {std::pair{&a, GROUP_A}, std::pair{&b, GROUP_B}}) {
    engine.StartPolygonAdd(group);
    for (const Point& p : *ring) engine.AddPoint(p.x, p.y, 0);
    engine.EndPolygonAdd();
  }
  g_enginePerimeter = 0.0;
  try {
    engine.Do_Operation(g_operation);
  } catch (const Bool_Engine_Error& error) {
    g_engineError = error.GetErrorMessage();
    return -1.0;
  }
  // Outlines and their linked holes come as one chain each: the signed sum is the area.
  double area = 0.0;
  g_enginePerimeter = 0.0;
  while (engine.StartPolygonGet()) {
    double x0 = 0, y0 = 0, xp = 0, yp = 0;
    bool first = true;
    while (engine.PolygonHasMorePoints()) {
      double x = engine.GetPolygonXPoint(), y = engine.GetPolygonYPoint();
      if (g_printPoints)
        std::printf("%s%lld %lld %d\n", first ? "chain\n" : "", std::llround(x * 1000),
                    std::llround(y * 1000), engine.GetPolygonPointTag());
      if (first) {
        x0 = x;
        y0 = y;
        first = false;
      } else {
        area += xp * y - x * yp;
        g_enginePerimeter += std::hypot(x - xp, y - yp);
      }
      xp = x;
      yp = y;
    }
    area += xp * y0 - x0 * yp;
    g_enginePerimeter += std::hypot(x0 - xp, y0 - yp);
    engine.EndPolygonGet();
  }
  return std::fabs(area / 2);
}

ClipperLib::Path ToClipper(const Ring& ring) {
  ClipperLib::Path path;
  for (const Point& p : ring) path.emplace_back(std::llround(p.x * 1000), std::llround(p.y * 1000));
  return path;
}

double ClipperIntersection(const ClipperLib::Path& a, const ClipperLib::Path& b) {
  ClipperLib::Clipper clipper;
  clipper.AddPath(a, ClipperLib::ptSubject, true);
  clipper.AddPath(b, ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  clipper.Execute(ClipperLib::ctIntersection, out, ClipperLib::pftNonZero,
                  ClipperLib::pftNonZero);
  double area = 0.0;
  for (const ClipperLib::Path& path : out) area += ClipperLib::Area(path);
  return std::fabs(area) / 1e6;
}

// The ring as valid Boost polygons: Clipper resolves its crossings by the non-zero rule.
BMulti ToBoost(const Ring& ring) {
  ClipperLib::PolyTree tree;
  {
    ClipperLib::Clipper clipper;
    clipper.AddPath(ToClipper(ring), ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  }
  BMulti multi;
  auto toRing = [](const ClipperLib::Path& path, auto& out) {
    for (const ClipperLib::IntPoint& p : path) bg::append(out, BPoint(p.X / 1000.0, p.Y / 1000.0));
    bg::append(out, BPoint(path[0].X / 1000.0, path[0].Y / 1000.0));
  };
  std::function<void(ClipperLib::PolyNode*)> walk = [&](ClipperLib::PolyNode* node) {
    for (ClipperLib::PolyNode* outer : node->Childs) {
      BPolygon polygon;
      toRing(outer->Contour, polygon.outer());
      for (ClipperLib::PolyNode* hole : outer->Childs) {
        polygon.inners().emplace_back();
        toRing(hole->Contour, polygon.inners().back());
        walk(hole);
      }
      multi.push_back(polygon);
    }
  };
  walk(&tree);
  bg::correct(multi);
  return multi;
}

double BoostIntersection(const BMulti& a, const BMulti& b) {
  BMulti out;
  bg::intersection(a, b, out);
  return bg::area(out);
}

// Pairs of edges that cross (without a shared end point): the crossings of the input.
int64_t CountCrossings(const Ring& a, const Ring& b) {
  struct Edge {
    Point p, q;
  };
  std::vector<Edge> edges;
  for (const Ring* ring : {&a, &b})
    for (size_t i = 0; i < ring->size(); i++)
      edges.push_back({(*ring)[i], (*ring)[(i + 1) % ring->size()]});
  auto side = [](const Point& p, const Point& q, const Point& r) {
    double c = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
  };
  int64_t count = 0;
  for (size_t i = 0; i < edges.size(); i++)
    for (size_t j = i + 1; j < edges.size(); j++) {
      const Edge& e = edges[i];
      const Edge& f = edges[j];
      if (std::max(e.p.x, e.q.x) < std::min(f.p.x, f.q.x) ||
          std::max(f.p.x, f.q.x) < std::min(e.p.x, e.q.x))
        continue;
      int s1 = side(e.p, e.q, f.p), s2 = side(e.p, e.q, f.q);
      int s3 = side(f.p, f.q, e.p), s4 = side(f.p, f.q, e.q);
      if (s1 * s2 < 0 && s3 * s4 < 0) count++;
    }
  return count;
}

// Kilobytes of one line ("VmRSS:", "VmHWM:") of /proc/self/status.
int64_t StatusKb(const char* key) {
  FILE* file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) return 0;
  char line[256];
  int64_t kb = 0;
  while (std::fgets(line, sizeof(line), file) != nullptr)
    if (std::strncmp(line, key, std::strlen(key)) == 0) kb = std::atoll(line + std::strlen(key));
  std::fclose(file);
  return kb;
}

// Peak memory of one run above the process's memory before it, in bytes, measured in a process
// of its own (the benchmark run again with "peak"): a child of this one would inherit its
// high-water mark and the heap it freed. There the inputs are made first, the heap's free pages
// given back and the high-water mark set to the present use (clear_refs 5), then the run is
// made.
double PeakBytes(const char* library, const std::string& kind, int n) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return 0;
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], 1);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    const std::string size = std::to_string(n);
    execl("/proc/self/exe", "boolean_clip", "peak", library, kind.c_str(), size.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  char out[64] = {};
  ssize_t got = read(pipeEnds[0], out, sizeof out - 1);
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return 0;
  return std::atof(out);
}

// The "peak" run of PeakBytes: one run of the library ("engine" or "clipper") on the case.
int MeasurePeak(const std::string& library, const std::string& kind, int n) {
  bool stars = kind == "stars";
  Ring a = stars ? StarRing(n, 1) : SelfCrossingRing(n, 1);
  Ring b = stars ? StarRing(n, 2) : SelfCrossingRing(n, 2);
  ClipperLib::Path ca = ToClipper(a), cb = ToClipper(b);
  malloc_trim(0);
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  int64_t before = StatusKb("VmRSS:");
  if (library == "engine")
    EngineIntersection(a, b);
  else
    ClipperIntersection(ca, cb);
  std::printf("%lld\n", static_cast<long long>((StatusKb("VmHWM:") - before) * 1024));
  return 0;
}

// The "points" run: every point of the engine's result on the case, chain after chain, one a
// line in grid units, so that two builds' results can be compared point by point.
int PrintPoints(const std::string& kind, int n, const char* operation) {
  bool stars = kind == "stars";
  Ring a = stars ? StarRing(n, 1) : SelfCrossingRing(n, 1);
  Ring b = stars ? StarRing(n, 2) : SelfCrossingRing(n, 2);
  const std::map<std::string, int32_t> operations = {
      {"and", OP_AND}, {"or", OP_OR}, {"exor", OP_EXOR}, {"a-b", OP_A_SUB_B}, {"b-a", OP_B_SUB_A}};
  auto found = operations.find(operation);
  if (found == operations.end()) return 2;
  g_operation = found->second;
  g_printPoints = true;
  EngineIntersection(a, b);
  g_printPoints = false;
  g_operation = OP_AND;
  if (!g_engineError.empty()) std::printf("failed: %s\n", g_engineError.c_str());
  return 0;
}

// Whether a case that has run `runs` times in `total` seconds runs once more.
bool RunsAgain(int runs, double total) {
  return runs < 20 && (runs == 0 || total < 0.5 || (runs < 3 && total < 5.0));
}

// Seconds of one run; its result is kept.
double TimeOnce(const std::function<double()>& run, double& result) {
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  result = run();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Fastest of repeated runs, in seconds; the last result is kept.
double Time(const std::function<double()>& run, double& result) {
  double best = 1e300, total = 0.0;
  for (int i = 0; RunsAgain(i, total); i++) {
    double s = TimeOnce(run, result);
    best = std::min(best, s);
    total += s;
  }
  return best;
}

// The same for two cases taking turns: each runs as often as it would alone.
void TimeInTurn(const std::function<double()>& first, double& firstResult, double& firstBest,
                const std::function<double()>& second, double& secondResult, double& secondBest) {
  double firstTotal = 0.0, secondTotal = 0.0;
  firstBest = secondBest = 1e300;
  int firstRuns = 0, secondRuns = 0;
  while (RunsAgain(firstRuns, firstTotal) || RunsAgain(secondRuns, secondTotal)) {
    if (RunsAgain(firstRuns, firstTotal)) {
      double s = TimeOnce(first, firstResult);
      firstBest = std::min(firstBest, s);
      firstTotal += s;
      firstRuns++;
    }
    if (RunsAgain(secondRuns, secondTotal)) {
      double s = TimeOnce(second, secondResult);
      secondBest = std::min(secondBest, s);
      secondTotal += s;
      secondRuns++;
    }
  }
}

// The "loop" run: the engine and Clipper in turn on one case, `times` each, the fastest of each
// printed with their ratio; for measuring one step of the engine beside the one before.
int LoopInTurn(const std::string& kind, int n, int times) {
  bool stars = kind == "stars";
  Ring a = stars ? StarRing(n, 1) : SelfCrossingRing(n, 1);
  Ring b = stars ? StarRing(n, 2) : SelfCrossingRing(n, 2);
  ClipperLib::Path ca = ToClipper(a), cb = ToClipper(b);
  double engine = 1e300, clipper = 1e300, area = 0.0;
  for (int i = 0; i < times; i++) {
    engine = std::min(engine, TimeOnce([&] { return EngineIntersection(a, b); }, area));
    clipper = std::min(clipper, TimeOnce([&] { return ClipperIntersection(ca, cb); }, area));
  }
  std::printf("engine %.2f ms, Clipper %.2f ms, ratio %.3f\n", engine * 1e3, clipper * 1e3,
              engine / clipper);
  return 0;
}

}  // namespace

// Arguments, all optional: the kinds to run ("stars", "self") and the sizes, e.g. `self 4000`;
// "noboost" leaves Boost.Geometry out. `points self 1000 and` prints the engine's result points
// of one case and operation (and, or, exor, a-b, b-a) instead; `loop self 1000 10` times the
// engine and Clipper in turn on one case.
int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "loop")
    return LoopInTurn(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (argc == 5 && std::string(argv[1]) == "peak")
    return MeasurePeak(argv[2], argv[3], std::atoi(argv[4]));
  if (argc == 5 && std::string(argv[1]) == "points")
    return PrintPoints(argv[2], std::atoi(argv[3]), argv[4]);
  std::vector<std::string> kinds;
  std::vector<int> sizes;
  bool withBoost = true;
  for (int i = 1; i < argc; i++) {
    if (std::string(argv[i]) == "noboost")
      withBoost = false;
    else if (std::isdigit(static_cast<unsigned char>(argv[i][0])))
      sizes.push_back(std::atoi(argv[i]));
    else
      kinds.emplace_back(argv[i]);
  }
  if (kinds.empty()) kinds = {"stars", "self"};
  if (sizes.empty()) sizes.assign(std::begin(kSizes), std::end(kSizes));
  if (BenchSmoke()) sizes = {100};  // once, small: Boost.Geometry takes a minute at 1,000 unoptimised
  std::map<std::string, double> figures;
  std::vector<std::string> keys;
  auto figure = [&](const std::string& key, double value) {
    if (figures.find(key) == figures.end()) keys.push_back(key);
    figures[key] = value;
  };
  double mismatchMax = 0.0;
  bool withinGrid = true;
  std::printf("%-6s %6s %10s %12s %12s %12s %9s %9s %14s %10s\n", "kind", "edges", "crossings",
              "engine ms", "Boost ms", "Clipper ms", "eng/Boost", "eng/Clip", "engine area",
              "bytes/item");
  for (const std::string& kind : kinds) {
    double lastEngine = 0.0;
    double lastBoost = 0.0;
    int lastSize = 0;
    for (int n : sizes) {
      bool stars = kind == "stars";
      Ring a = stars ? StarRing(n, 1) : SelfCrossingRing(n, 1);
      Ring b = stars ? StarRing(n, 2) : SelfCrossingRing(n, 2);
      int64_t crossings = CountCrossings(a, b);
      // The engine's time grows about as edges x (edges + crossings).
      if (lastSize > 0) {
        double grow = static_cast<double>(n) / lastSize;
        if (lastEngine * grow * grow * 1.25 > kSkipSeconds) {
          std::printf("%-6s %6d skipped: the engine would take longer than %.0f s\n", kind.c_str(), n,
                      kSkipSeconds);
          continue;
        }
      }
      ClipperLib::Path ca = ToClipper(a), cb = ToClipper(b);
      BMulti ba = ToBoost(a), bb = ToBoost(b);
      double engineArea = 0, clipperArea = 0, boostArea = 0;
      double engine = 0.0, clipper = 0.0;
      TimeInTurn([&] { return EngineIntersection(a, b); }, engineArea, engine,
                 [&] { return ClipperIntersection(ca, cb); }, clipperArea, clipper);
      double peakBytes = PeakBytes("engine", kind, n);
      double clipperPeakBytes = PeakBytes("clipper", kind, n);
      // Boost.Geometry is the slowest on the self-crossing inputs: its own skip, by the same rule.
      double grow = lastSize > 0 ? static_cast<double>(n) / lastSize : 1.0;
      bool boostRuns = withBoost && lastBoost * grow * grow * 1.25 <= kSkipSeconds;
      double boost = boostRuns ? Time([&] { return BoostIntersection(ba, bb); }, boostArea) : 0.0;
      double perItem = peakBytes / static_cast<double>(2 * n + crossings);
      if (engineArea < 0) {
        std::printf("%-6s %6d the engine failed after %.3f ms: %s\n", kind.c_str(), n, engine * 1e3,
                    g_engineError.c_str());
        figure(std::string(kind) + "_engine_failed_" + std::to_string(n), 1);
      }
      std::printf("%-6s %6d %10lld %12.3f %12.3f %12.3f %9.2f %9.2f %14.3f %10.0f\n", kind.c_str(), n,
                  static_cast<long long>(crossings), engine * 1e3, boost * 1e3, clipper * 1e3,
                  boostRuns ? engine / boost : 0.0, engine / clipper, engineArea, perItem);
      std::printf("%-6s %6s   areas: Clipper %.3f, Boost %.3f (grid tolerance %.3f)%s\n", "", "",
                  clipperArea, boostArea, g_enginePerimeter * kRounding,
                  boostRuns ? "" : "; Boost skipped: it would take longer than the limit");
      std::fflush(stdout);
      double tolerance = g_enginePerimeter * kRounding;
      for (auto [reference, used] :
           {std::pair{clipperArea, true}, std::pair{boostArea, boostRuns}}) {
        if (!used || engineArea < 0) continue;
        if (reference > 0)
          mismatchMax = std::max(mismatchMax, std::fabs(engineArea - reference) / reference);
        withinGrid &= std::fabs(engineArea - reference) <= tolerance;
      }
      std::string suffix = "_" + std::to_string(n);
      figure(std::string(kind) + "_engine_to_clipper" + suffix, engine / clipper);
      if (boostRuns) figure(std::string(kind) + "_engine_to_boost" + suffix, engine / boost);
      figure(std::string(kind) + "_engine_ms" + suffix, engine * 1e3);
      figure(std::string(kind) + "_engine_bytes_per_item" + suffix, perItem);
      figure(std::string(kind) + "_engine_peak_bytes" + suffix, peakBytes);
      figure(std::string(kind) + "_clipper_peak_bytes" + suffix, clipperPeakBytes);
      figure(std::string(kind) + "_peak_to_clipper" + suffix,
             clipperPeakBytes > 0 ? peakBytes / clipperPeakBytes : 0.0);
      lastEngine = engine;
      lastBoost = boost;
      lastSize = n;
    }
  }
  figure("area_mismatch_max", mismatchMax);
  figure("area_within_grid", withinGrid ? 1 : 0);
  figure("load_1min", LoadAverage());
  std::printf("\n");
  for (const std::string& key : keys) std::printf("%s: %.4g\n", key.c_str(), figures[key]);
  return 0;
}
