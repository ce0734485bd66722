// Random polygon pairs against an independent reference (Boost.Geometry): the areas of AND, OR,
// A-B and B-A agree within the snap tolerance, and every result is a closed chain whose edges
// never cross or overlap on the engine's integer grid.
#include <gtest/gtest.h>

// Boost.Geometry includes Boost headers that Debian's Boost marks deprecated, each of which
// prints a note into the build's log.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "EngineTestHelpers.h"
#include "geometry/boolean/BoolGraph.h"
#include "geometry/boolean/BoolGraphList.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Node.h"

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BMulti = bg::model::multi_polygon<BPolygon>;

namespace {

// One input shape: the ring the engine gets and the region it means, for the reference.
struct Shape {
  TestRing ring;
  BMulti region;
};

BPolygon ToBoost(const TestRing& ring) {
  BPolygon polygon;
  for (const TestPoint& p : ring) bg::append(polygon.outer(), BPoint(p.x, p.y));
  bg::append(polygon.outer(), BPoint(ring[0].x, ring[0].y));
  bg::correct(polygon);
  return polygon;
}

TestRing DropRepeats(const TestRing& ring) {
  TestRing out;
  for (const TestPoint& p : ring)
    if (out.empty() || out.back().x != p.x || out.back().y != p.y) out.push_back(p);
  while (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y)
    out.pop_back();
  return out;
}

bool IsSimple(const TestRing& ring) {
  if (ring.size() < 3) return false;
  BPolygon polygon = ToBoost(ring);
  return bg::is_valid(polygon) && bg::area(polygon) > 0.5;
}

// A star-shaped ring around (cx, cy), counter-clockwise, its points on a grid of the given step:
// a step of 1 makes shared vertices and collinear edges common.
TestRing GridStarRing(std::mt19937& rng, double cx, double cy, double rmin, double rmax, double xmax,
                  double step = 1.0, int most = 11) {
  std::uniform_int_distribution<int> count(4, most);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (;;) {
    int n = count(rng);
    std::vector<double> angles;
    for (int i = 0; i < n; i++) angles.push_back(unit(rng) * 2 * M_PI);
    std::sort(angles.begin(), angles.end());
    TestRing ring;
    for (double a : angles) {
      double r = rmin + (rmax - rmin) * unit(rng);
      auto snap = [step](double v) { return std::round(v / step) * step; };
      double x = std::min(snap(cx + r * std::cos(a)), xmax);
      ring.push_back({x, snap(cy + r * std::sin(a))});
    }
    ring = DropRepeats(ring);
    if (IsSimple(ring)) return ring;
  }
}

// A histogram over the base line y = 0: many collinear and overlapping edges between two of them.
TestRing HistogramRing(std::mt19937& rng) {
  std::uniform_int_distribution<int> height(1, 8);
  std::uniform_int_distribution<int> start(0, 4);
  std::uniform_int_distribution<int> width(3, 9);
  int x0 = start(rng);
  int w = width(rng);
  TestRing ring = {{double(x0 + w), 0}};
  for (int x = x0 + w; x > x0; x--) {
    double h = height(rng);
    ring.push_back({double(x), h});
    ring.push_back({double(x - 1), h});
  }
  ring.push_back({double(x0), 0});
  return DropRepeats(ring);
}

Shape SimpleShape(std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> centre(4, 8);
  TestRing ring;
  switch (kind(rng)) {
    case 0: ring = HistogramRing(rng); break;
    case 1: ring = GridStarRing(rng, centre(rng), centre(rng), 1, 6, 1e9, 0.001, 40); break;
    default: ring = GridStarRing(rng, centre(rng), centre(rng), 1, 6, 1e9); break;
  }
  return {ring, BMulti{ToBoost(ring)}};
}

// Two star rings that meet in one vertex on x = 6, walked as one ring through that vertex.
Shape PinchedShape(std::mt19937& rng) {
  TestRing left = GridStarRing(rng, 3, 6, 1, 3, 5);
  TestRing right;
  do {
    right = GridStarRing(rng, 9, 6, 1, 3, 1e9);
  } while (std::any_of(right.begin(), right.end(), [](const TestPoint& p) { return p.x <= 6; }));
  // The pinch vertex replaces the rightmost vertex of the left ring and the leftmost of the right.
  auto rightmost = std::max_element(left.begin(), left.end(),
                                    [](const TestPoint& a, const TestPoint& b) { return a.x < b.x; });
  auto leftmost = std::min_element(right.begin(), right.end(),
                                   [](const TestPoint& a, const TestPoint& b) { return a.x < b.x; });
  TestPoint pinch = {6, rightmost->y};
  *rightmost = pinch;
  *leftmost = pinch;
  if (!IsSimple(left) || !IsSimple(right)) return PinchedShape(rng);
  std::rotate(left.begin(), rightmost, left.end());
  std::rotate(right.begin(), leftmost, right.end());
  TestRing ring = left;
  ring.insert(ring.end(), right.begin(), right.end());
  return {ring, BMulti{ToBoost(left), ToBoost(right)}};
}

double ReferenceArea(const Shape& a, const Shape& b, BOOL_OP operation) {
  BMulti out;
  switch (operation) {
    case OP_AND: bg::intersection(a.region, b.region, out); break;
    case OP_OR: bg::union_(a.region, b.region, out); break;
    case OP_A_SUB_B: bg::difference(a.region, b.region, out); break;
    default: bg::difference(b.region, a.region, out); break;
  }
  return bg::area(out);
}

using GridPoint = std::pair<int64_t, int64_t>;

int Orientation(GridPoint a, GridPoint b, GridPoint c) {
  __int128 cross = static_cast<__int128>(b.first - a.first) * (c.second - a.second) -
                   static_cast<__int128>(b.second - a.second) * (c.first - a.first);
  return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

bool OnSegment(GridPoint a, GridPoint b, GridPoint p) {
  return std::min(a.first, b.first) <= p.first && p.first <= std::max(a.first, b.first) &&
         std::min(a.second, b.second) <= p.second && p.second <= std::max(a.second, b.second);
}

// Edges that cross in their interiors, or overlap along a stretch; meeting at a vertex is allowed.
bool EdgesConflict(GridPoint a, GridPoint b, GridPoint c, GridPoint d) {
  int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d);
  int o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
  if (o1 == 0 && o2 == 0) {
    // Collinear: a conflict when they share more than one point.
    auto key = [&](GridPoint p) { return a.first != b.first ? p.first : p.second; };
    int64_t lo = std::max(std::min(key(a), key(b)), std::min(key(c), key(d)));
    int64_t hi = std::min(std::max(key(a), key(b)), std::max(key(c), key(d)));
    return lo < hi;
  }
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  // A vertex on the interior of another edge.
  auto inside = [](GridPoint s, GridPoint t, GridPoint p, int o) {
    return o == 0 && OnSegment(s, t, p) && p != s && p != t;
  };
  return inside(a, b, c, o1) || inside(a, b, d, o2) || inside(c, d, a, o3) || inside(c, d, b, o4);
}

// Walks each result graph on the grid: every node joins two links and the walk closes.
std::string CheckResultGraphs(Bool_Engine& engine) {
  for (BoolGraph* graph : *engine.GetGraphList()) {
    BoolLink* first = graph->GetFirstLink();
    BoolLink* link = first;
    Node* node = first->GetBeginNode();
    std::vector<GridPoint> ring;
    for (int i = 0; i < graph->GetNumberOfLinks(); i++) {
      if (node->GetNumberOfLinks() != 2) return "node without two links";
      ring.push_back({node->GetX(), node->GetY()});
      node = link->GetOther(node);
      link = link->NextAtNode(node);
    }
    if (node != first->GetBeginNode() || link != first) return "open chain";
    size_t n = ring.size();
    for (size_t i = 0; i < n; i++)
      for (size_t j = i + 1; j < n; j++) {
        if (j == i + 1 || (i == 0 && j == n - 1)) continue;
        if (EdgesConflict(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n]))
          return "edges cross";
      }
  }
  return "";
}

struct Outcome {
  double area;
  std::string fault;
};

Outcome Run(const Shape& a, const Shape& b, BOOL_OP operation, bool holeLinking) {
  Bool_Engine engine;
  ApplyPocketSettings(engine);
  engine.SetHoleLinking(holeLinking);
  AddRing(engine, a.ring, GROUP_A);
  AddRing(engine, b.ring, GROUP_B);
  engine.Do_Operation(operation);
  std::string fault = holeLinking ? "" : CheckResultGraphs(engine);
  // Outlines run clockwise and holes counter-clockwise: the net area is the negated sum.
  return {-TotalArea(ReadResult(engine)), fault};
}

std::string Describe(const TestRing& ring) {
  std::string text;
  for (const TestPoint& p : ring) {
    char point[64];
    std::snprintf(point, sizeof(point), "{%g,%g},", p.x, p.y);
    text += point;
  }
  return text;
}

void CheckPair(const Shape& a, const Shape& b) {
  double tolerance = 0.003 * (Perimeter(a.ring) + Perimeter(b.ring)) + 1e-6;
  for (BOOL_OP operation : {OP_AND, OP_OR, OP_A_SUB_B, OP_B_SUB_A}) {
    double expected = ReferenceArea(a, b, operation);
    for (bool holeLinking : {false, true}) {
      SCOPED_TRACE("A " + Describe(a.ring) + " B " + Describe(b.ring) + " op " +
                   std::to_string(operation) + (holeLinking ? " linked" : ""));
      Outcome outcome{0, ""};
      try {
        outcome = Run(a, b, operation, holeLinking);
      } catch (const Bool_Engine_Error& error) {
        outcome.fault = std::string(error.GetHeaderMessage()) + ": " + error.GetErrorMessage();
      }
      EXPECT_NEAR(outcome.area, expected, tolerance);
      EXPECT_EQ(outcome.fault, "");
    }
  }
}

}  // namespace

TEST(BooleanReference, RandomSimplePairsMatchTheReference) {
  std::mt19937 rng(20240611);
  for (int i = 0; i < 200 && !HasFailure(); i++) CheckPair(SimpleShape(rng), SimpleShape(rng));
}

TEST(BooleanReference, SelfTouchingPairsMatchTheReference) {
  std::mt19937 rng(77);
  for (int i = 0; i < 100 && !HasFailure(); i++) CheckPair(PinchedShape(rng), SimpleShape(rng));
}

TEST(BooleanReference, IdenticalAndSharedEdgePairsMatchTheReference) {
  std::mt19937 rng(5);
  for (int i = 0; i < 30 && !HasFailure(); i++) {
    Shape a = SimpleShape(rng);
    CheckPair(a, a);
    Shape shifted = a;
    for (TestPoint& p : shifted.ring) p.x += 1;
    shifted.region = BMulti{ToBoost(shifted.ring)};
    CheckPair(a, shifted);
  }
}
