// Self-crossing polygons of random points against a second independent reference (Clipper, with
// the non-zero rule that the engine's winding switch selects by default).
#include <gtest/gtest.h>

#include <polyclipping/clipper.hpp>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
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

// A star-shaped ring around (cx, cy): sorted random angles, random radii; its spikes cross the
// other ring's many times at every scan position.
TestRing SpikedStarRing(std::mt19937& rng, int points, double cx, double cy) {
  std::uniform_real_distribution<double> angle(0.0, 2 * M_PI), radius(5.0, 90.0);
  std::vector<double> angles(points);
  for (double& a : angles) a = angle(rng);
  std::sort(angles.begin(), angles.end());
  TestRing ring;
  for (double a : angles) {
    double r = radius(rng);
    ring.push_back({std::round((cx + r * std::cos(a)) * 1000) / 1000,
                    std::round((cy + r * std::sin(a)) * 1000) / 1000});
  }
  return ring;
}

// The regular star polygon {points/step} on a circle: every edge passes close to the centre, so
// many links cross at nearly one point.
TestRing StarPolygon(int points, int step, double cx, double cy, double r, double turn) {
  TestRing ring;
  for (int i = 0; i < points; i++) {
    double a = turn + 2 * M_PI * static_cast<double>((i * step) % points) / points;
    ring.push_back({std::round((cx + r * std::cos(a)) * 1000) / 1000,
                    std::round((cy + r * std::sin(a)) * 1000) / 1000});
  }
  return ring;
}

TestRing Shifted(const TestRing& ring, double dx) {
  TestRing out = ring;
  for (TestPoint& p : out) p.x += dx;
  return out;
}

}  // namespace

// Inputs where the sweep changes the order of many neighbouring links between two scan positions,
// and the same inputs moved so far out that the grid coordinates leave the range of the exact
// order tests (the beam is then sorted at every step): both agree with the reference.
TEST(SelfCrossingReference, CrowdedCrossingsAndFarCoordinatesMatchTheReference) {
  struct Case {
    const char* name;
    TestRing a;
    TestRing b;
  };
  std::mt19937 rng(11);
  std::vector<Case> cases;
  cases.push_back({"stars", SpikedStarRing(rng, 150, 100, 100), SpikedStarRing(rng, 150, 100, 100)});
  cases.push_back({"random", RandomRing(rng, 40), RandomRing(rng, 40)});
  cases.push_back({"star polygons", StarPolygon(41, 20, 100, 100, 80, 0.0),
                   StarPolygon(37, 18, 100, 100, 70, 0.3)});
  // Far out: 150,000 x 10,000,000 grid units lies beyond 2^40.
  for (double shift : {0.0, 150000.0}) {
    for (const Case& c : cases) {
      for (BOOL_OP operation : {OP_AND, OP_OR, OP_A_SUB_B}) {
        SCOPED_TRACE(std::string(c.name) + " shift " + std::to_string(shift) + " op " +
                     std::to_string(operation));
        std::vector<TestRing> result;
        ASSERT_NO_THROW(result = RunOperation({Shifted(c.a, shift)}, {Shifted(c.b, shift)},
                                              operation));
        for (TestRing& ring : result) ring = Shifted(ring, -shift);
        EXPECT_NEAR(-TotalArea(result), ClipperArea(c.a, c.b, operation),
                    0.001 * (Perimeter(c.a) + Perimeter(c.b)));
      }
    }
  }
}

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

// Two small self-crossing quadrilaterals whose crossings crowd within the snap distance: merging
// the crossing nodes moved a link across another, and the extraction then found no way around
// ("no next (endpoint != beginpoint)") instead of giving the intersection.
// Two rings of 700 random points cross each other and themselves so often that the engine's graph
// outgrows its first four memory blocks: the blocks after them are large pages of their own
// mapping (in the builds where the engine keeps its own blocks, not under AddressSanitizer).
TEST(SelfCrossingReference, AGraphPastTheFirstMemoryBlocksMatchesTheReference) {
  std::mt19937 rng(5);
  const TestRing a = RandomRing(rng, 700);
  const TestRing b = RandomRing(rng, 700);
  for (BOOL_OP operation : {OP_OR, OP_A_SUB_B}) {
    SCOPED_TRACE("op " + std::to_string(operation));
    std::vector<TestRing> result;
    ASSERT_NO_THROW(result = RunOperation({a}, {b}, operation));
    EXPECT_NEAR(-TotalArea(result), ClipperArea(a, b, operation),
                0.001 * (Perimeter(a) + Perimeter(b)));
  }
}

TEST(SelfCrossingReference, CrossingsMergedWithinTheSnapDistanceLeaveNoCrossingBehind) {
  const TestRing a = {{0.954, 0.424}, {0.126, 0.726}, {0.806, 0.487}, {0.304, 0.624}};
  const TestRing b = {{0.905, 0.467}, {0.674, 0.524}, {0.686, 0.570}, {0.797, 0.034}};
  for (BOOL_OP operation : {OP_AND, OP_OR, OP_A_SUB_B}) {
    for (bool holeLinking : {false, true}) {
      SCOPED_TRACE("op " + std::to_string(operation) + " hole linking " +
                   std::to_string(holeLinking));
      std::vector<TestRing> result;
      ASSERT_NO_THROW(result = RunOperation({a}, {b}, operation, holeLinking));
      EXPECT_NEAR(-TotalArea(result), ClipperArea(a, b, operation),
                  0.001 * (Perimeter(a) + Perimeter(b)));
    }
  }
}

// A hole whose top node has a node straight above it, closer than the link above: the end of a
// link that stops at that X (it has left the beam when the hole is linked). The hole link ran
// through that node without joining it, and the walk after hole linking found no way around.
TEST(SelfCrossingReference, HoleLinkStopsAtANodeStraightAboveTheHole) {
  const TestRing a = {{0.940, 0.589}, {0.601, 0.360}, {0.703, 0.451}, {0.703, 0.426},
                      {0.293, 0.618}, {0.904, 0.450}, {0.448, 0.015}, {0.418, 0.283},
                      {0.883, 0.534}, {0.425, 0.303}, {0.903, 0.438}, {0.296, 0.451},
                      {0.602, 0.404}, {0.916, 0.472}};
  const TestRing b = {{0.102, 0.746}, {0.803, 0.385}, {0.152, 0.365}, {0.962, 0.540},
                      {0.282, 0.211}, {0.794, 0.261}, {0.707, 0.484}, {0.935, 0.292},
                      {0.922, 0.461}, {0.334, 0.335}, {0.862, 0.243}, {0.791, 0.594},
                      {0.194, 0.713}, {0.923, 0.303}, {0.142, 0.239}, {0.969, 0.568},
                      {0.145, 0.143}};
  std::vector<TestRing> result;
  ASSERT_NO_THROW(result = RunOperation({a}, {b}, OP_AND, true));
  EXPECT_NEAR(-TotalArea(result), ClipperArea(a, b, OP_AND),
              0.001 * (Perimeter(a) + Perimeter(b)));
}
