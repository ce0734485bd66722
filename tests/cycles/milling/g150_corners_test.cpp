// The tilted pocket's corner arc routines: shifts inward by the wall compensations, the arc's
// end, and corners too small to cut.
#include "cycles/milling/TiltedPocketCorners.h"

#include <gtest/gtest.h>

namespace {

using Routine = bool (*)(double, double, double, CornerPoint&, const CornerPoint&, CornerPoint&,
                         double, double, double, CornerPoint&);

TEST(TiltedPocketCorners, RoutineAMovesTheArcInwardAndPlacesItsEnd) {
  CornerPoint start{10, -3}, centre{8, -3}, out{99, 99};
  EXPECT_TRUE(Cycle_G150_CornerArcA(1, 1, 1, start, {8, -5}, centre, 0.5, 0.2, 270, out));
  EXPECT_DOUBLE_EQ(start.p, 10.0);
  EXPECT_DOUBLE_EQ(start.q, -2.8);
  EXPECT_DOUBLE_EQ(centre.p, 7.5);
  EXPECT_DOUBLE_EQ(centre.q, -2.8);
  EXPECT_DOUBLE_EQ(out.p, 7.5);
  EXPECT_DOUBLE_EQ(out.q, -5.0);
}

// A corner of radius 0.004 rounds to 0: false, and nothing is written.
TEST(TiltedPocketCorners, TinyCornersAreNotCutAndWriteNothing) {
  for (Routine routine : {Cycle_G150_CornerArcA, Cycle_G150_CornerArcB, Cycle_G150_CornerArcC,
                          Cycle_G150_CornerArcD}) {
    for (double orient : {1.0, -1.0}) {
      CornerPoint start{10, -4.996}, centre{9.996, -4.996}, out{99, 99};
      EXPECT_FALSE(routine(orient, 1, 1, start, {9.996, -5}, centre, 0, 0, 270, out));
      EXPECT_EQ(start.p, 10.0);
      EXPECT_EQ(start.q, -4.996);
      EXPECT_EQ(centre.p, 9.996);
      EXPECT_EQ(out.p, 99.0);
      EXPECT_EQ(out.q, 99.0);
    }
  }
}

// Each routine moves the centre toward the inside by both compensations: a square ring of
// corners walked A, B, C, D (clockwise from the top right with orient > 0) keeps its arcs'
// radius and has their centres moved diagonally inward.
TEST(TiltedPocketCorners, EveryRoutineMovesTheCentreByBothCompensations) {
  const struct {
    Routine routine;
    double orient;
    double dp, dq;  // the centre's shift in units of offA and offB
  } cases[] = {{Cycle_G150_CornerArcA, 1, -1, 1},  {Cycle_G150_CornerArcA, -1, -1, -1},
               {Cycle_G150_CornerArcB, 1, 1, 1},   {Cycle_G150_CornerArcB, -1, -1, 1},
               {Cycle_G150_CornerArcC, 1, 1, -1},  {Cycle_G150_CornerArcC, -1, 1, 1},
               {Cycle_G150_CornerArcD, 1, -1, -1}, {Cycle_G150_CornerArcD, -1, 1, -1}};
  for (const auto& c : cases) {
    CornerPoint start{12, 0}, centre{10, 0}, out;
    ASSERT_TRUE(c.routine(c.orient, 1, 1, start, {10, 2}, centre, 0.5, 0.25, 90, out));
    EXPECT_DOUBLE_EQ(centre.p, 10 + 0.5 * c.dp);
    EXPECT_DOUBLE_EQ(centre.q, 0.25 * c.dq);
    // The same shifts mirrored with the plane signs.
    CornerPoint s2{12, 0}, c2{10, 0}, o2;
    ASSERT_TRUE(c.routine(c.orient, -1, -1, s2, {10, 2}, c2, 0.5, 0.25, 90, o2));
    EXPECT_DOUBLE_EQ(c2.p, 10 - 0.5 * c.dp);
    EXPECT_DOUBLE_EQ(c2.q, -0.25 * c.dq);
  }
}

}  // namespace
