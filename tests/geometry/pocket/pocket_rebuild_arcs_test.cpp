/*
 * Runs PocketRebuildArcs over contours of straight vertices and checks which chord chains come
 * back as arcs, which merge into one line and which stay as they were. The function rewrites the
 * contour in place, and ExpectVertex compares the outcome. A contour's first vertex is its start
 * point; a later one holds the end of a span that begins at the previous end. The last test checks
 * PocketArc on its own.
 */
#include "geometry/pocket/PocketRebuildArcs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

PocketContour Straight(const std::vector<PocketPoint>& points) {
  PocketContour contour;
  for (const PocketPoint& p : points) contour.emplace_back(p, 0);
  return contour;
}

void ExpectVertex(const PocketVertex& v, int kind, PocketPoint end, PocketPoint centre = {}) {
  EXPECT_EQ(v.kind, kind);
  EXPECT_NEAR(v.end.x, end.x, 1e-6);
  EXPECT_NEAR(v.end.y, end.y, 1e-6);
  if (kind != 0) {
    EXPECT_NEAR(v.centre.x, centre.x, 1e-6);
    EXPECT_NEAR(v.centre.y, centre.y, 1e-6);
  }
}

// A circle of radius 10 around the origin as 72 chords from (10, 0), first point repeated last.
PocketContour Circle72(double sense) {
  std::vector<PocketPoint> points;
  // The last point is written as exactly (10, 0), because 10 * sin of the rounded 2 pi is about
  // -2e-15 and the contour would then not close exactly.
  for (int i = 0; i <= 72; i++) {
    double a = sense * i * M_PI / 36.0;
    points.push_back({i == 72 ? 10.0 : 10 * std::cos(a), i == 72 ? 0.0 : 10 * std::sin(a)});
  }
  return Straight(points);
}

// Appends a counter-clockwise quarter of radius 2 in 8 chords. The loop starts at 1, so the caller
// must already have added the corner's start point.
void AddCorner(std::vector<PocketPoint>& points, PocketPoint centre, double from) {
  for (int i = 1; i <= 8; i++) {
    double a = from + i * (M_PI / 2) / 8;
    points.push_back({centre.x + 2 * std::cos(a), centre.y + 2 * std::sin(a)});
  }
}

}  // namespace

TEST(PocketRebuildArcs, SquareComesBackUnchanged) {
  PocketContour square = Straight({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  PocketContour copy = square;
  PocketRebuildArcs(square);
  ASSERT_EQ(square.size(), copy.size());
  for (size_t i = 0; i < square.size(); i++) ExpectVertex(square[i], 0, copy[i].end);
}

TEST(PocketRebuildArcs, ChordedCircleBecomesTwoHalfArcs) {
  for (double sense : {1.0, -1.0}) {
    PocketContour circle = Circle72(sense);
    PocketRebuildArcs(circle);
    // A start vertex plus two half turns: one full arc would start and end at the same point.
    ASSERT_EQ(circle.size(), 3u) << sense;
    int kind = sense > 0 ? 1 : -1;
    ExpectVertex(circle[0], 0, {10, 0});
    ExpectVertex(circle[1], kind, {-10, 0}, {0, 0});
    ExpectVertex(circle[2], kind, {10, 0}, {0, 0});
  }
}

TEST(PocketRebuildArcs, RoundedRectangleBecomesNineVertices) {
  std::vector<PocketPoint> points = {{18, 0}};
  AddCorner(points, {18, 2}, -M_PI / 2);
  points.push_back({20, 8});
  AddCorner(points, {18, 8}, 0);
  points.push_back({2, 10});
  AddCorner(points, {2, 8}, M_PI / 2);
  points.push_back({0, 2});
  AddCorner(points, {2, 2}, M_PI);
  points.push_back({18, 0});
  PocketContour contour = Straight(points);
  PocketRebuildArcs(contour);
  // The 29 input points shrink to the start, four arcs and four lines: 1 + 4 + 4 = 9.
  ASSERT_EQ(contour.size(), 9u);
  ExpectVertex(contour[0], 0, {18, 0});
  ExpectVertex(contour[1], 1, {20, 2}, {18, 2});
  ExpectVertex(contour[2], 0, {20, 8});
  ExpectVertex(contour[3], 1, {18, 10}, {18, 8});
  ExpectVertex(contour[4], 0, {2, 10});
  ExpectVertex(contour[5], 1, {0, 8}, {2, 8});
  ExpectVertex(contour[6], 0, {0, 2});
  ExpectVertex(contour[7], 1, {2, 0}, {2, 2});
  ExpectVertex(contour[8], 0, {18, 0});
}

TEST(PocketRebuildArcs, NearlyStraightChainsMergeAndStraightOnesStay) {
  // The middle point lies 0.002 off the line, little enough for the chain to become one line; the
  // exactly collinear points below keep their 3 vertices.
  PocketContour nearly = Straight({{0, 0}, {10, 0.002}, {20, 0}});
  PocketRebuildArcs(nearly);
  ASSERT_EQ(nearly.size(), 2u);
  ExpectVertex(nearly[1], 0, {20, 0});
  PocketContour straight = Straight({{0, 0}, {10, 0}, {20, 0}});
  PocketRebuildArcs(straight);
  EXPECT_EQ(straight.size(), 3u);
}

TEST(PocketRebuildArcs, ChordsThatBulgeMoreThanTheToleranceStayChords) {
  // Quarter circle of radius 10 in three chords: sagitta about 0.34.
  std::vector<PocketPoint> points;
  for (int i = 0; i <= 3; i++)
    points.push_back({10 * std::cos(i * M_PI / 6), 10 * std::sin(i * M_PI / 6)});
  PocketContour contour = Straight(points);
  PocketRebuildArcs(contour);
  EXPECT_EQ(contour.size(), 4u);
  for (const PocketVertex& v : contour) EXPECT_EQ(v.kind, 0);
}

TEST(PocketArc, PointAtAndSweep) {
  PocketArc quarter;
  quarter.start = {10, 0};
  quarter.end = {0, -10};
  quarter.ccw = false;
  PocketPoint mid = quarter.PointAt(0.5);
  EXPECT_NEAR(mid.x, 7.0711, 1e-4);
  EXPECT_NEAR(mid.y, -7.0711, 1e-4);
  PocketPoint end = quarter.PointAt(1.0);
  // Compared exactly: the end must come back as stored, since 10 * cos(-pi / 2) would leave about
  // 6e-16 instead of 0.
  EXPECT_EQ(end.x, 0);
  EXPECT_EQ(end.y, -10);
  PocketArc threeQuarters;
  threeQuarters.start = {10, 0};
  threeQuarters.end = {0, 10};
  threeQuarters.ccw = false;
  // Clockwise from 0 to 90 degrees is the long way round, 270 degrees, and the sweep is given as a
  // positive angle.
  EXPECT_NEAR(threeQuarters.Sweep(), 3 * M_PI / 2, 1e-12);
  PocketArc large;
  large.start = {0, 0};
  large.end = {100, 0};
  large.centre = {50, -2000};
  EXPECT_TRUE(large.IsFlat());
}
