// The correction (offset) against Boost.Geometry's buffer with round joins: growing and
// shrinking random simple polygons gives the same area within the chord tolerance.
#include <gtest/gtest.h>

// Boost.Geometry includes Boost headers that Debian's Boost marks deprecated, each of which
// prints a note into the build's log.
#define BOOST_ALLOW_DEPRECATED_HEADERS
// The reference library's buffer strategy trips GCC 12's uninitialised-use analysis at -O3.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#pragma GCC diagnostic pop
#include <algorithm>
#include <cmath>
#include <random>

#include "EngineTestHelpers.h"

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BMulti = bg::model::multi_polygon<BPolygon>;

namespace {

TestRing SmallStarRing(std::mt19937& rng) {
  std::uniform_int_distribution<int> count(3, 20);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<double> angles(count(rng));
  for (double& a : angles) a = unit(rng) * 2 * M_PI;
  std::sort(angles.begin(), angles.end());
  TestRing ring;
  for (double a : angles) {
    double r = 1 + 6 * unit(rng);
    ring.push_back({std::round((8 + r * std::cos(a)) * 1000) / 1000,
                    std::round((8 + r * std::sin(a)) * 1000) / 1000});
  }
  return ring;
}

double BufferArea(const BPolygon& polygon, double distance) {
  BMulti out;
  bg::buffer(polygon, out, bg::strategy::buffer::distance_symmetric<double>(distance),
             bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_round(360),
             bg::strategy::buffer::end_flat(), bg::strategy::buffer::point_circle(36));
  return bg::area(out);
}

}  // namespace

TEST(CorrectionReference, GrowingAndShrinkingMatchARoundJoinedBuffer) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> factor(-1.5, 1.5);
  int checked = 0;
  while (checked < 60 && !HasFailure()) {
    TestRing ring = SmallStarRing(rng);
    BPolygon polygon;
    for (const TestPoint& p : ring) bg::append(polygon.outer(), BPoint(p.x, p.y));
    bg::append(polygon.outer(), BPoint(ring[0].x, ring[0].y));
    bg::correct(polygon);
    double f = factor(rng);
    if (!bg::is_valid(polygon) || std::fabs(f) < 0.05) continue;
    checked++;
    Bool_Engine engine;
    ApplyPocketSettings(engine);
    AddRing(engine, ring, GROUP_A);
    engine.SetCorrectionFactor(f);
    engine.Do_Operation(OP_CORRECTION);
    double area = -TotalArea(ReadResult(engine));
    // Arcs are cut into chords within 0.01 of the true arc.
    EXPECT_NEAR(area, BufferArea(polygon, f), 0.005 * Perimeter(ring) * (1 + std::fabs(f)))
        << "factor " << f << " round " << checked;
  }
}
