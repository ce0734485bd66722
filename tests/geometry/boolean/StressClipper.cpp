/*
 * Draws pairs of random polygons and compares the engine's net area with Clipper's for three
 * operations, with and without hole linking. Only areas are compared, so differences in how rings
 * are split or joined do not matter.
 */
#include <gtest/gtest.h>
#include <polyclipping/clipper.hpp>
#include <random>
#include <cstdio>
#include "EngineTestHelpers.h"

// Random point polygons (self-crossing) against Clipper with the non-zero rule.
static double ClipperArea(const TestRing& a, const TestRing& b, BOOL_OP op) {
  auto conv = [](const TestRing& r) { ClipperLib::Path p; for (auto& q : r) p.push_back(ClipperLib::IntPoint((long long)llround(q.x*1000), (long long)llround(q.y*1000))); return p; };
  ClipperLib::Clipper c;
  c.AddPath(conv(a), ClipperLib::ptSubject, true);
  c.AddPath(conv(b), ClipperLib::ptClip, true);
  // Any operation other than OP_AND and OP_OR is computed as a minus b.
  ClipperLib::ClipType ct = op == OP_AND ? ClipperLib::ctIntersection : op == OP_OR ? ClipperLib::ctUnion : ClipperLib::ctDifference;
  ClipperLib::Paths out;
  c.Execute(ct, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  double area = 0; for (auto& p : out) area += ClipperLib::Area(p);
  // Coordinates were scaled by 1000, so areas are 1000 x 1000 too large.
  return area / 1e6;
}

TEST(Stress, RandomPointPolygons) {
  int seed = getenv("SEED") ? atoi(getenv("SEED")) : 1;
  int n = getenv("NPTS") ? atoi(getenv("NPTS")) : 20;
  int rounds = getenv("ROUNDS") ? atoi(getenv("ROUNDS")) : 50;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ux(0, 800), uy(0, 600);
  for (int r = 0; r < rounds; r++) {
    TestRing a, b;
    // Rounding to 0.001 puts the vertices on the grid both libraries work on.
    for (int i = 0; i < n; i++) a.push_back({std::round(ux(rng)*1000)/1000, std::round(uy(rng)*1000)/1000});
    for (int i = 0; i < n; i++) b.push_back({std::round(ux(rng)*1000)/1000, std::round(uy(rng)*1000)/1000});
    for (BOOL_OP op : {OP_AND, OP_OR, OP_A_SUB_B}) {
      double want = ClipperArea(a, b, op);
      for (bool linked : {false, true}) {
        double got = 0;
        try {
          // Negated because the engine's outlines run clockwise, while Clipper's count as
          // positive.
          got = -TotalArea(RunOperation({a}, {b}, op, linked));
        } catch (Bool_Engine_Error& e) {
          ADD_FAILURE() << "round " << r << " op " << op << " linked " << linked << " error " << e.GetErrorMessage();
          continue;
        }
        // With 20 points and an area of 300000 this is 0.2 + 3 + 0.8 = 4.
        double tol = 1e-3 * n * 1000 * 0.01 + 0.01 * std::fabs(want) * 0.001 + n * n * 0.002;
        if (std::fabs(got - want) > tol) ADD_FAILURE() << "round " << r << " op " << op << " linked " << linked << " got " << got << " want " << want;
      }
    }
    // Stops after the first failing round, once all its combinations have run.
    if (HasFailure()) break;
  }
}
