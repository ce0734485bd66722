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
    EXPECT_TRUE(g->PocketPathGenerator(whole, p));
    EXPECT_EQ(g->GetPocketRun(), nullptr);
    return Moves();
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

// Entry mode 2 with room: a helix of radius attack radius - tool radius = 1 that starts 1 above
// the profile's start point on the second axis, descends 1 x tan 14 degrees per turn, ends at
// the level and feeds back to the start point.
TEST_F(PocketMachining, HelicalEntryDescendsTanFourteenDegreesPerTurn) {
  std::vector<PocketProfileSet> subPaths = {{RectContour(0, 0, 60, 40)}};
  PocketParams p = Params(10, 5, 0, -3, 3);
  p.option4 = 2;
  p.attackRadius = 6.0;
  std::vector<Move> moves = Run(p, &subPaths, subPaths[0]);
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
  std::vector<PocketProfileSet> subPaths = {{RectContour(0, 0, 40, 20)}};
  PocketParams p = Params(10, 5, 0, -3, 3);
  p.option4 = 2;
  p.attackRadius = 20.0;
  std::vector<Move> moves = Run(p, &subPaths, subPaths[0]);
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
  EXPECT_FALSE(g->PocketPathGenerator(subPaths[0], p));
  EXPECT_EQ(g->GetPocketRun(), nullptr);
  EXPECT_EQ(p.lastPoint, nullptr);
  EXPECT_EQ(Moves().size(), 1u);
}

// Direction mode 2 runs every ring backwards from the same start point; arcs turn the other way.
TEST_F(PocketMachining, ReversedRingKeepsItsStartAndTurnsArcs) {
  PocketProfileSet ring = {{PocketVertex({0, 0}, 0), PocketVertex({10, 0}, 0),
                            PocketVertex(1, {10, 10}, {10, 5}, 7), PocketVertex({0, 0}, 0)}};
  IsoChannel::PocketReverseRing(ring);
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
