// Ring machining of the pocket engine on the graphic channel: links, entries, lead arcs, stops.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/cycles/milling/PocketFixture.h"

namespace {

class PocketMachining : public GraphicFixture {
 protected:
  // One roughing level at -3 from top 0 (approach height 1) in a rectangle pocket.
  std::vector<Move> Run(PocketParams& p, std::vector<PocketProfileSet>* subPaths,
                        const PocketProfileSet& whole) {
    p.profiles = subPaths;
    EXPECT_TRUE(engine->PocketPathGenerator(whole, p));
    EXPECT_EQ(engine->GetPocketRun(), nullptr);
    return Moves();
  }
  // The level in a w x h rectangle with entry mode 2 (a helix, or a ramp where it does not fit)
  // of the attack radius.
  std::vector<Move> RunEntryMode2(double w, double h, double attackRadius) {
    std::vector<PocketProfileSet> subPaths = {{RectContour(0, 0, w, h)}};
    PocketParams p = Params(10, 5, 0, -3, 3);
    p.option4 = 2;
    p.attackRadius = attackRadius;
    return Run(p, &subPaths, subPaths[0]);
  }
  static size_t CountRapidsTo(const std::vector<Move>& moves, double z) {
    size_t n = 0;
    for (size_t k = 0; k < moves.size(); ++k)
      if (moves[k].kind == 0 && moves[k].z == z && (k == 0 || moves[k - 1].z != z)) ++n;
    return n;
  }
};

// Rings are linked along the floor when the link stays in the pocket; without any sub-path
// to test against every ring is reached over the top, with a plunge at the descent feed.
TEST_F(PocketMachining, FloorLinksStayDownWhereTheLinkDoesNotCross) {
  std::vector<PocketProfileSet> subPaths = {{RectContour(0, 0, 60, 40)}};
  PocketParams p = Params(10, 5, 0, -3, 3);
  std::vector<Move> moves = Run(p, &subPaths, subPaths[0]);
  EXPECT_EQ(CountRapidsTo(moves, 5.0), 1u);
  size_t firstCut = 0;
  while (moves[firstCut].kind == 0) ++firstCut;
  for (size_t k = firstCut; k < moves.size(); ++k) {
    EXPECT_EQ(moves[k].kind, 1);
    EXPECT_EQ(moves[k].z, -3.0);
  }
  // Three rings of five points each and two floor links, innermost first.
  EXPECT_EQ(moves.size() - firstCut, 1u + 4 + 1 + 4 + 1 + 4);
  EXPECT_EQ(moves[firstCut].x, 45.0);
  EXPECT_EQ(moves[firstCut].y, 25.0);

  g->PathRecords().Clear();
  PocketParams over = Params(10, 5, 0, -3, 3);
  std::vector<Move> lifted = Run(over, nullptr, subPaths[0]);
  EXPECT_EQ(CountRapidsTo(lifted, 5.0), 3u);
  size_t plunges = 0;
  for (size_t k = 1; k < lifted.size(); ++k)
    if (lifted[k].kind == 1 && lifted[k - 1].z == 1.0 && lifted[k].z == -3.0 &&
        lifted[k].x == lifted[k - 1].x && lifted[k].y == lifted[k - 1].y)
      ++plunges;
  EXPECT_EQ(plunges, 3u);
}

// A link that would cut through an island lifts the tool over it.
TEST_F(PocketMachining, LinkAcrossAnIslandGoesOverTheTop) {
  std::vector<PocketContour> contours = {RectContour(0, 0, 80, 40),
                                         RectContour(35, 10, 45, 30, false)};
  std::vector<PocketProfileSet> subPaths = {{contours[0]}, {contours[1]}};
  PocketProfileSet whole(contours.begin(), contours.end());
  PocketParams p = Params(10, 5, 0, -3, 3);
  std::vector<Move> moves = Run(p, &subPaths, whole);
  // The first profile, the left piece after the right one, and the walls' second piece.
  EXPECT_GE(CountRapidsTo(moves, 5.0), 2u);
  for (size_t k = 1; k < moves.size(); ++k) {
    if (moves[k].kind != 1 || moves[k].z != -3.0 || moves[k - 1].z != -3.0) continue;
    // No cut at the level crosses the island's middle line.
    bool crosses = (moves[k - 1].x < 40) != (moves[k].x < 40) &&
                   std::fmin(moves[k - 1].y, moves[k].y) < 35;
    EXPECT_FALSE(crosses) << k << " " << moves[k - 1].x << "," << moves[k - 1].y << " -> "
                          << moves[k].x << "," << moves[k].y;
  }
}

// A rectangle or a circle (two half arcs), drawn either way round.
struct Island {
  bool circle;
  double a, b, c, d;  // rectangle x0, y0, x1, y1; circle centre x, y and radius
  bool ccw;
  PocketContour Contour() const {
    if (!circle) return RectContour(a, b, c, d, ccw);
    const int kind = ccw ? 1 : -1;
    const PocketPoint centre{a, b}, right{a + c, b}, left{a - c, b};
    return {PocketVertex(right, 0), PocketVertex(kind, left, centre, 0),
            PocketVertex(kind, right, centre, 0)};
  }
  // How far a point lies from the island's area (0 inside it).
  double Distance(double x, double y) const {
    if (circle) return std::fmax(0.0, std::hypot(x - a, y - b) - c);
    return std::hypot(std::fmax(0.0, std::fmax(a - x, x - c)),
                      std::fmax(0.0, std::fmax(b - y, y - d)));
  }
};

// Whatever direction the outline and its islands were drawn in, nested islands and islands
// that touch the outline included, no cut at the level comes nearer to an island than the tool
// radius, and the pocket is machined out to its walls (an island drawn like the outline was cut
// straight through).
TEST_F(PocketMachining, IslandsAreNeverCutWhateverTheirDirection) {
  const struct Case {
    const char* what;
    bool outlineCcw;
    std::vector<Island> islands;
  } cases[] = {
      {"clockwise island", true, {{false, 30, 20, 50, 40, false}}},
      {"island drawn like the outline", true, {{false, 30, 20, 50, 40, true}}},
      {"clockwise outline, clockwise island", false, {{false, 30, 20, 50, 40, false}}},
      {"clockwise outline, counter-clockwise island", false, {{false, 30, 20, 50, 40, true}}},
      {"circle like the outline", true, {{true, 60, 30, 8, 0, true}}},
      {"circle the other way", true, {{true, 60, 30, 8, 0, false}}},
      {"nested, both like the outline",
       true,
       {{false, 15, 12, 75, 48, true}, {false, 30, 20, 60, 40, true}}},
      {"nested, inner the other way",
       true,
       {{false, 15, 12, 75, 48, false}, {false, 30, 20, 60, 40, true}}},
      {"nested, outer the other way",
       true,
       {{false, 15, 12, 75, 48, true}, {false, 30, 20, 60, 40, false}}},
      {"overlapping, opposite ways",
       true,
       {{false, 20, 20, 45, 40, true}, {false, 40, 25, 60, 45, false}}},
      {"touching the outline", true, {{false, 0, 20, 20, 40, true}}},
      {"touching the outline, clockwise", true, {{false, 0, 20, 20, 40, false}}},
      {"two islands, both ways",
       true,
       {{false, 15, 15, 30, 45, true}, {true, 65, 30, 8, 0, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g->PathRecords().Clear();
    std::vector<PocketContour> contours = {RectContour(0, 0, 90, 60, c.outlineCcw)};
    for (const Island& island : c.islands) contours.push_back(island.Contour());
    std::vector<PocketProfileSet> subPaths;
    for (const PocketContour& contour : contours) subPaths.push_back({contour});
    PocketProfileSet whole(contours.begin(), contours.end());
    PocketParams p = Params(10, 4, 0, -3, 3);
    std::vector<Move> moves = Run(p, &subPaths, whole);
    double nearest = 1e9, leftmost = 1e9, rightmost = -1e9;
    size_t cuts = 0;
    for (size_t k = 1; k < moves.size(); ++k) {
      const Move& from = moves[k - 1];
      const Move& to = moves[k];
      if (to.kind == 0 || to.z != -3.0 || from.z != -3.0) continue;
      ++cuts;
      // Points along the move: a straight line, or the arc about its centre.
      double a0 = std::atan2(from.y - to.cy, from.x - to.cx),
             a1 = std::atan2(to.y - to.cy, to.x - to.cx);
      if (to.kind == 3 && a1 <= a0) a1 += 2 * M_PI;
      if (to.kind == 2 && a1 >= a0) a1 -= 2 * M_PI;
      const double r = std::hypot(to.x - to.cx, to.y - to.cy);
      for (int s = 0; s <= 40; ++s) {
        const double t = s / 40.0;
        double x = from.x + (to.x - from.x) * t, y = from.y + (to.y - from.y) * t;
        if (to.kind == 2 || to.kind == 3) {
          x = to.cx + r * std::cos(a0 + (a1 - a0) * t);
          y = to.cy + r * std::sin(a0 + (a1 - a0) * t);
        }
        for (const Island& island : c.islands) nearest = std::fmin(nearest, island.Distance(x, y));
        leftmost = std::fmin(leftmost, x);
        rightmost = std::fmax(rightmost, x);
      }
    }
    EXPECT_GT(cuts, 10u);
    EXPECT_GE(nearest, 5.0 - 0.02);
    EXPECT_NEAR(rightmost, 85.0, 0.02);
    if (c.islands[0].a > 0) {
      EXPECT_NEAR(leftmost, 5.0, 0.02);
    }
  }
}

// Entry mode 2 with room: a helix of radius attack radius - tool radius = 1 that starts 1 above
// the profile's start point on the second axis, descends 1 x tan 14 degrees per turn, ends at
// the level and feeds back to the start point.
TEST_F(PocketMachining, HelicalEntryDescendsTanFourteenDegreesPerTurn) {
  std::vector<Move> moves = RunEntryMode2(60, 40, 6.0);
  size_t k = 0;
  while (k < moves.size() && moves[k].kind == 0 && !(moves[k].x == 45 && moves[k].y == 26)) ++k;
  ASSERT_LT(k, moves.size());
  EXPECT_EQ(moves[k].z, 1.0);  // the approach height: level + level depth + safety distance
  const double perTurn = std::tan(14.0 * 3.1415927410125732 / 180.0);
  double z = 1.0;
  size_t arcs = 0;
  for (++k; k < moves.size() && moves[k].kind == 2; ++k, ++arcs) {
    EXPECT_NEAR(std::hypot(moves[k].x - 45, moves[k].y - 25), 1.0, 1e-9);
    EXPECT_EQ(moves[k].cx, 45.0);
    EXPECT_EQ(moves[k].cy, 25.0);
    EXPECT_LT(moves[k].z, z);
    if (arcs % 2 == 1 && moves[k].z > -3.0) {
      EXPECT_NEAR(moves[k].z, 1.0 - perTurn * (arcs + 1) / 2, 1e-9);
    }
    z = moves[k].z;
  }
  EXPECT_EQ(arcs, 2 * static_cast<size_t>(4.0 / perTurn) + 1);
  EXPECT_EQ(z, -3.0);
  ASSERT_LT(k, moves.size());
  EXPECT_EQ(moves[k].kind, 1);
  EXPECT_EQ(moves[k].x, 45.0);
  EXPECT_EQ(moves[k].y, 25.0);
  EXPECT_EQ(moves[k].z, -3.0);
}

// Next to a wall the helix does not fit: the ramp runs back and forth along the first span
// (parallel to the second axis, so alpha is 90 and the limit stays 10 degrees) and ends at the
// profile's start point at the level.
TEST_F(PocketMachining, ZigZagRampReplacesTheHelixNextToAWall) {
  std::vector<Move> moves = RunEntryMode2(40, 20, 20.0);
  for (const Move& m : moves) EXPECT_LT(m.kind, 2);  // no arc
  size_t k = 0;
  while (k < moves.size() && !(moves[k].kind == 0 && moves[k].z == 1.0)) ++k;
  ASSERT_LT(k, moves.size());
  const double leg = 4.0 * (10.0 / 90.0) / 2.0;  // H (A / alpha) / 2
  const double along = leg / 4.0 * 10.0;           // (s / H) L on the 10 long span
  double z = 1.0;
  int legs = 0;
  for (++k; k < moves.size() && moves[k].z < z - 1e-12; ++k, ++legs) {
    z = moves[k].z;
    EXPECT_NEAR(z, std::fmax(1.0 - leg * (legs + 1), -3.0), 1e-9);
    EXPECT_EQ(moves[k].x, 35.0);
    EXPECT_NEAR(moves[k].y, legs % 2 == 0 ? 15.0 - along : 15.0, 1e-9);
  }
  EXPECT_EQ(legs, 18);
  EXPECT_EQ(z, -3.0);
  EXPECT_EQ(moves[k - 1].y, 15.0);
}

// Finishing the walls alone with room for the lead arcs: the first straight span gets a
// clockwise lead-in from the approach height down to the level and a lead-out back up.
TEST_F(PocketMachining, WallFinishingAddsLeadArcs) {
  std::vector<PocketProfileSet> subPaths = {{RectContour(0, 0, 60, 40)}};
  PocketParams p = Params(10, 5, 0, -3, 3);
  p.passKind = 2;
  p.wallsOnly = 1;
  p.attackRadius = 8.0;
  std::vector<Move> moves = Run(p, &subPaths, subPaths[0]);
  EXPECT_EQ(p.option4, 3);
  // Approach to the arcs' centre at level + safety distance, straight to the lead-in's start.
  size_t k = 0;
  while (k < moves.size() && !(std::fabs(moves[k].x - 52) < 1e-5 &&
                                std::fabs(moves[k].y - 20) < 1e-5 && moves[k].z == -2))
    ++k;
  ASSERT_LT(k + 2, moves.size());
  EXPECT_EQ(moves[k + 1].kind, 1);
  EXPECT_NEAR(moves[k + 1].x, 52, 1e-5);
  EXPECT_NEAR(moves[k + 1].y, 23, 1e-5);
  EXPECT_EQ(moves[k + 2].kind, 2);
  EXPECT_NEAR(moves[k + 2].x, 55, 1e-5);
  EXPECT_NEAR(moves[k + 2].y, 20, 1e-5);
  EXPECT_EQ(moves[k + 2].z, -3.0);
  const Move& out = moves.back();
  EXPECT_EQ(out.kind, 2);
  EXPECT_NEAR(out.x, 52, 1e-5);
  EXPECT_NEAR(out.y, 17, 1e-5);
  EXPECT_EQ(out.z, -2.0);
  EXPECT_NEAR(moves[moves.size() - 2].x, 55, 1e-5);
  EXPECT_NEAR(moves[moves.size() - 2].y, 20, 1e-5);
}

// A stop at the first step boundary ends the run: false, nothing further queued, no run left.
TEST_F(PocketMachining, StopEndsTheRunWithoutFurtherMoves) {
  std::vector<PocketProfileSet> subPaths = {{RectContour(0, 0, 60, 40)}};
  PocketParams p = Params(10, 5, 0, -3, 3);
  p.profiles = &subPaths;
  g->Abort();
  EXPECT_FALSE(engine->PocketPathGenerator(subPaths[0], p));
  EXPECT_EQ(engine->GetPocketRun(), nullptr);
  EXPECT_EQ(p.lastPoint, nullptr);
  EXPECT_EQ(Moves().size(), 1u);
}

// Direction mode 2 runs every ring backwards from the same start point; arcs turn the other way.
TEST_F(PocketMachining, ReversedRingKeepsItsStartAndTurnsArcs) {
  PocketProfileSet ring = {{PocketVertex({0, 0}, 0), PocketVertex({10, 0}, 0),
                            PocketVertex(1, {10, 10}, {10, 5}, 7), PocketVertex({0, 0}, 0)}};
  PocketPathEngine::PocketReverseRing(ring);
  ASSERT_EQ(ring[0].size(), 4u);
  EXPECT_EQ(ring[0][0].end.x, 0.0);
  EXPECT_EQ(ring[0][1].end.x, 10.0);
  EXPECT_EQ(ring[0][1].end.y, 10.0);
  EXPECT_EQ(ring[0][1].kind, 0);
  EXPECT_EQ(ring[0][2].kind, -1);
  EXPECT_EQ(ring[0][2].end.x, 10.0);
  EXPECT_EQ(ring[0][2].end.y, 0.0);
  EXPECT_EQ(ring[0][2].centre.y, 5.0);
  EXPECT_EQ(ring[0][2].tag, 7);
  EXPECT_EQ(ring[0][3].end.x, 0.0);
}

}  // namespace
