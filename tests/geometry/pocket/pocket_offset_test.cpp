/*
 * Exercises the pocket code from single vertices up to whole profile sets. Contours enter a
 * Boolean engine as chords on a scaled grid, are offset or united there, and come back as lines
 * and arcs that replace the input set. The lower tests therefore look inside the engine's graph,
 * while the higher ones compare the returned contours by corner, area or arc count. Results that
 * passed through chords need tolerances near 0.01. PocketRoundFactor is global state shared by the
 * tests, so a test that changes it has to put it back.
 */
#include "geometry/pocket/PocketOffset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/boolean/BoolGraph.h"
#include "geometry/boolean/BoolGraphList.h"
#include "geometry/boolean/BoolLink.h"
#include "geometry/boolean/Bool_Engine.h"
#include "geometry/boolean/Node.h"
#include "geometry/pocket/PocketSpanBuilder.h"
#include "tests/geometry/pocket/PocketContours.h"

namespace {

// A full circle: a start vertex and one arc that ends where it starts.
PocketContour FullCircle(PocketPoint centre, double radius, int kind) {
  // A vertex stores only where its edge ends; the arc starts at the end of the vertex before it,
  // so a plain start vertex must come first.
  PocketPoint start{centre.x + radius, centre.y};
  return {PocketVertex(start, 0), PocketVertex(kind, start, centre, 0)};
}

// The points of the one polygon added to the engine so far, in their order.
std::vector<PocketPoint> AddedPoints(Bool_Engine& engine) {
  std::vector<PocketPoint> points;
  // Only the first graph is read. Taking the begin node of each link gives the points in drawing
  // order, and dividing by 1e7 undoes the engine's scale.
  BoolGraph* graph = engine.GetGraphList()->headitem();
  for (BoolLink* link : *graph->GetLinkList())
    points.push_back({link->GetBeginNode()->GetX() / 1e7, link->GetBeginNode()->GetY() / 1e7});
  return points;
}

// Shoelace area of a contour of straight vertices (arcs counted by their chord).
double ChordArea(const PocketContour& contour) {
  double area = 0.0;
  // The contour must repeat its first vertex at the end, or the closing edge would be missing from
  // the sum. Writing the test as i + 1 keeps an empty contour from wrapping the unsigned size.
  for (size_t i = 0; i + 1 < contour.size(); i++)
    area += contour[i].end.x * contour[i + 1].end.y - contour[i + 1].end.x * contour[i].end.y;
  return area / 2.0;
}

class PocketEngineFixture : public ::testing::Test {
 protected:
  PocketEngineFixture() { PocketEngineSettings(&engine); }
  Bool_Engine engine;
};

}  // namespace

TEST_F(PocketEngineFixture, ArcsEnterTheEngineAsChordsWithinTheTolerance) {
  struct Case {
    PocketPoint start, end;
    double radius;
    int kind;
    int chords;
  };
  // The chord count is the sweep divided by 2 acos(1 - 0.01 / radius), rounded up: for radius 10 a
  // quarter turn is 1.571 / 0.0894 = 17.6, so 18. Radius 1000 would need 176 but stops at 100, and
  // a radius below the 0.01 tolerance gets a single chord.
  for (Case c : {Case{{10, 0}, {0, 10}, 10, 1, 18}, Case{{10, 0}, {-10, 0}, 10, -1, 36},
                 Case{{1000, 0}, {0, 1000}, 1000, 1, 100}, Case{{1, 0}, {0, -1}, 1, -1, 6},
                 Case{{0.004, 0}, {0, 0.004}, 0.004, 1, 1}}) {
    // A new engine for each case, because the graph is fetched as the first in the list.
    Bool_Engine e;
    PocketEngineSettings(&e);
    e.StartPolygonAdd(GROUP_A);
    PocketVertex start(c.start, 0);
    PocketVertex arc(c.kind, c.end, {0, 0}, 0);
    PocketAddVertex(&e, start, nullptr);
    // The previous vertex is passed along because it holds the point where the arc starts.
    PocketAddVertex(&e, arc, &start);
    BoolGraph* graph = e.GetGraphList()->headitem();
    EXPECT_EQ(graph->GetNumberOfLinks(), c.chords) << c.radius << " " << c.kind;
    Node* last = graph->GetLinkList()->tailitem()->GetEndNode();
    EXPECT_NEAR(last->GetX() / 1e7, c.end.x, 0.0011);
    EXPECT_NEAR(last->GetY() / 1e7, c.end.y, 0.0011);
  }
}

// Regression: an arc that ends where it starts swept nothing and the circle became one point.
TEST_F(PocketEngineFixture, AFullCircleArcBecomesAWholeRingOfChords) {
  PocketContour circle = FullCircle({0, 0}, 10, -1);
  engine.StartPolygonAdd(GROUP_A);
  PocketAddVertex(&engine, circle[0], nullptr);
  PocketAddVertex(&engine, circle[1], &circle[0]);
  std::vector<PocketPoint> points = AddedPoints(engine);
  ASSERT_EQ(points.size(), 71u);  // ceil(2 pi / 2 acos(0.999)) chords
  // Clockwise: the first chord goes down from (10, 0).
  EXPECT_LT(points[1].y, 0.0);
  // Each coordinate is cut to 0.001 on its way into the engine.
  for (const PocketPoint& p : points) EXPECT_NEAR(std::hypot(p.x, p.y), 10.0, 0.0015);
}

TEST_F(PocketEngineFixture, IslandsHangOnTheOuterContourByBridges) {
  PocketProfileSet set = {RectContour(0, 0, 30, 10), RectContour(2, 2, 4, 4, false), RectContour(10, 2, 12, 4, false)};
  PocketAddToEngine(set, &engine, GROUP_A);
  // Each bridge leaves from the first outer vertex and returns to it along the same line, so it
  // encloses no area and the islands stay part of one polygon.
  std::vector<PocketPoint> expected = {
      {0, 0},  {30, 0}, {30, 10}, {0, 10}, {0, 0},                         // outer contour
      {2, 2},  {2, 4},  {4, 4},   {4, 2},  {2, 2},   {0, 0},               // island 1, back
      {10, 2}, {10, 4}, {12, 4},  {12, 2}, {10, 2},  {0, 0}};              // island 2, back
  std::vector<PocketPoint> points = AddedPoints(engine);
  ASSERT_EQ(points.size(), expected.size());
  for (size_t i = 0; i < points.size(); i++) {
    EXPECT_NEAR(points[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(points[i].y, expected[i].y, 1e-9) << i;
  }
}

TEST(PocketOffset, SquareShrinksToASquareClosedByItsFirstVertex) {
  PocketProfileSet set = {RectContour(0, 0, 10, 10)};
  PocketOffsetProfiles(set, 1.0);
  ASSERT_EQ(set.size(), 1u);
  const PocketContour& contour = set[0];
  ASSERT_EQ(contour.size(), 5u);
  EXPECT_EQ(contour.front().end.x, contour.back().end.x);
  EXPECT_EQ(contour.front().end.y, contour.back().end.y);
  for (const PocketVertex& v : contour) {
    EXPECT_EQ(v.kind, 0);
    // Exact comparison works because these corners fall on whole steps of the engine's grid.
    EXPECT_TRUE(v.end.x == 1 || v.end.x == 9);
    EXPECT_TRUE(v.end.y == 1 || v.end.y == 9);
  }
}

TEST(PocketOffset, OverShrinkingLeavesNothing) {
  PocketProfileSet set = {RectContour(0, 0, 10, 10)};
  // An offset of 6 exceeds half the side of 10, so opposite edges pass each other.
  PocketOffsetProfiles(set, 6.0);
  EXPECT_TRUE(set.empty());
}

TEST(PocketOffset, CircleShrinksToASmallerCircleOfArcs) {
  PocketProfileSet set = {FullCircle({5, 5}, 10, 1)};
  PocketOffsetProfiles(set, 2.0);
  ASSERT_EQ(set.size(), 1u);
  int arcs = 0;
  for (const PocketVertex& v : set[0]) {
    EXPECT_NEAR(std::hypot(v.end.x - 5, v.end.y - 5), 8.0, 0.02);
    // Straight vertices are skipped, since a centre has meaning only for an arc.
    if (v.kind != 0) {
      arcs++;
      EXPECT_NEAR(v.centre.x, 5.0, 0.02);
      EXPECT_NEAR(v.centre.y, 5.0, 0.02);
    }
  }
  EXPECT_GE(arcs, 2);
}

TEST(PocketOffset, AnIslandGrowsAndComesBackJoinedToItsOutline) {
  // Outer 28 x 18; island 4 x 4 grown to 6 x 6. Its right-angled corners round off only when
  // the round factor asks for it (an offset corner 1.41 from the island is below 1.5); the chord
  // area counts each rounded corner as a chamfer (0.5 less island).
  struct Case {
    double roundFactor;
    int arcs;
    double chordArea;
  };
  for (Case c : {Case{1.0, 4, 504.0 - 34.0}, Case{1.5, 0, 504.0 - 36.0}}) {
    // The offset call takes no rounding argument and reads this global, so it must be set first.
    PocketRoundFactor = c.roundFactor;
    PocketProfileSet set = {RectContour(0, 0, 30, 20), RectContour(10, 8, 14, 12, false)};
    PocketOffsetProfiles(set, 1.0);
    ASSERT_EQ(set.size(), 1u);
    // The island runs against the outer contour and subtracts itself, while the joining lines
    // cancel. The absolute value makes the check independent of the direction in which the result
    // is drawn.
    EXPECT_NEAR(std::fabs(ChordArea(set[0])), c.chordArea, 0.01) << c.roundFactor;
    int arcs = 0;
    for (const PocketVertex& v : set[0]) {
      if (v.kind == 0) continue;
      arcs++;
      EXPECT_NEAR(v.end.Distance(v.centre), 1.0, 0.01);
    }
    EXPECT_EQ(arcs, c.arcs) << c.roundFactor;
  }
  PocketRoundFactor = 1.5;
}

TEST(PocketOffset, EngineErrorsReachTheCallerAndLeaveTheSet) {
  // At the engine's scale of 1e7 this corner becomes 1e20, beyond the 9.2e18 limit of a signed
  // 64-bit integer.
  PocketProfileSet set = {RectContour(0, 0, 1e13, 10)};
  EXPECT_THROW(PocketOffsetProfiles(set, 1.0), Bool_Engine_Error);
  // The set still holds the original contour: results replace it only after the engine has
  // succeeded.
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0][1].end.x, 1e13);
}

TEST(PocketUnion, OverlappingSetsUnite) {
  PocketProfileSet set = {RectContour(0, 0, 10, 10)};
  PocketProfileSet other = {RectContour(5, 5, 15, 15)};
  PocketUnionProfiles(set, other);
  ASSERT_EQ(set.size(), 1u);
  // Two squares of 100 share a 5 by 5 corner: 100 + 100 - 25 = 175.
  EXPECT_NEAR(std::fabs(ChordArea(set[0])), 175.0, 1e-9);
  EXPECT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].size(), 5u);
}

TEST(PocketUnion, FlagsTestIsTrueOnlyForCrossingSets) {
  PocketRoundFactor = 1.5;
  struct Case {
    PocketContour other;
    bool expected;
  };
  for (const Case& c : {Case{RectContour(5, 5, 15, 15), true}, Case{RectContour(20, 20, 30, 30), false}}) {
    PocketProfileSet set = {RectContour(0, 0, 10, 10)};
    PocketProfileSet other = {c.other};
    // The call is only a question, so both sets and the global round factor must be the same
    // afterwards.
    EXPECT_EQ(PocketUnionFlagsTest(set, other), c.expected);
    EXPECT_EQ(set[0].size(), 5u);
    EXPECT_EQ(set[0][2].end.x, 10);
    EXPECT_EQ(other[0][0].end.x, c.other[0].end.x);
    EXPECT_EQ(PocketRoundFactor, 1.5);
  }
}

TEST(PocketUnion, ProfilesFromTheSpanBuilderRoundTrip) {
  PocketProfileSet set;
  PocketSpanBuilder builder(&set);
  builder.AddLine({0, 0}, {20, 0});
  builder.AddArc({20, 0}, {20, 10}, {20, 5}, true);
  builder.AddLine({20, 10}, {0, 10});
  builder.AddLine({0, 10}, {0, 0});
  // Uniting with an empty set still sends the profile through the engine, which makes this a test
  // of chords being turned back into an arc.
  PocketUnionProfiles(set, {});
  ASSERT_EQ(set.size(), 1u);
  // The half circle comes back as one arc around its centre.
  int arcs = 0;
  for (const PocketVertex& v : set[0]) {
    if (v.kind == 0) continue;
    arcs++;
    EXPECT_NEAR(v.centre.x, 20, 0.01);
    EXPECT_NEAR(v.centre.y, 5, 0.01);
  }
  EXPECT_EQ(arcs, 1);
}

// Arcs count with their circular segments: the sign tells the direction a contour was drawn in.
TEST(PocketSignedArea, PositiveCounterClockwiseWithArcsExact) {
  const PocketPoint origin{0, 0};
  // Both chords of this contour lie on the x axis and add no area, so the whole 50 pi comes from
  // the arc's segment. The full circles below test the same for an arc whose chord has zero
  // length.
  const PocketContour halfDisc = {PocketVertex({10, 0}, 0), PocketVertex(1, {-10, 0}, origin, 0),
                                  PocketVertex({10, 0}, 0)};
  const struct {
    PocketContour contour;
    double area;
  } cases[] = {
      {RectContour(0, 0, 40, 20), 800.0},
      {RectContour(0, 0, 40, 20, false), -800.0},
      {FullCircle({3, 4}, 5, 1), M_PI * 25},
      {FullCircle({3, 4}, 5, -1), -M_PI * 25},
      {halfDisc, M_PI * 50},
  };
  for (const auto& c : cases) EXPECT_NEAR(PocketSignedArea(c.contour), c.area, 1e-9);
}
