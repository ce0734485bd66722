// Self-crossing polygons of random points against a second independent reference (Clipper, with
// the non-zero rule that the engine's winding switch selects by default).
#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>
#include <cmath>
#include <random>

#include "EngineTestHelpers.h"

namespace {

ClipperLib::Path ToClipper(const TestRing& ring) {
  ClipperLib::Path path;
  for (const TestPoint& p : ring)
    path.emplace_back(std::llround(p.x * 1000), std::llround(p.y * 1000));
  return path;
}

double ClipperArea(const TestRing& a, const TestRing& b, BOOL_OP operation) {
  ClipperLib::Clipper clipper;
  clipper.AddPath(ToClipper(a), ClipperLib::ptSubject, true);
  clipper.AddPath(ToClipper(b), ClipperLib::ptClip, true);
  ClipperLib::ClipType type = operation == OP_AND  ? ClipperLib::ctIntersection
                              : operation == OP_OR ? ClipperLib::ctUnion
                                                   : ClipperLib::ctDifference;
  ClipperLib::Paths out;
  clipper.Execute(type, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  double area = 0.0;
  for (const ClipperLib::Path& path : out) area += ClipperLib::Area(path);
  return area / 1e6;
}

TestRing RandomRing(std::mt19937& rng, int points) {
  std::uniform_real_distribution<double> x(0, 800), y(0, 600);
  TestRing ring;
  for (int i = 0; i < points; i++)
    ring.push_back({std::round(x(rng) * 1000) / 1000, std::round(y(rng) * 1000) / 1000});
  return ring;
}

}  // namespace

TEST(SelfCrossingReference, RandomPointPolygonsMatchTheNonZeroReference) {
  std::mt19937 rng(3);
  for (int round = 0; round < 40 && !HasFailure(); round++) {
    TestRing a = RandomRing(rng, 12);
    TestRing b = RandomRing(rng, 12);
    for (BOOL_OP operation : {OP_AND, OP_OR, OP_A_SUB_B}) {
      double expected = ClipperArea(a, b, operation);
      for (bool holeLinking : {false, true}) {
        SCOPED_TRACE("round " + std::to_string(round) + " op " + std::to_string(operation));
        double area = -TotalArea(RunOperation({a}, {b}, operation, holeLinking));
        // Crossings snap to 0.001 and results read back on the 0.001 grid.
        EXPECT_NEAR(area, expected, 0.001 * (Perimeter(a) + Perimeter(b)));
      }
    }
  }
}
