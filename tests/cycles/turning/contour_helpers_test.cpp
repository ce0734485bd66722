// The profile cycle's contour helpers: the pass tests, the arc choice, the reversal and the
// contour pass.
#include "app/EngineCycleChannel.h"
#include "core/params/GeneralParams.h"
#include "cycles/turning/ContourHelpers.h"
#include "tests/cycles/turning/TurningFixture.h"

namespace {

TEST(ContourHelpers, PointOnSegmentAcceptsOneHundredthBeyondEitherEnd) {
  const ContourPoint a{0.0, 0.0}, b{10.0, 0.0};
  EXPECT_TRUE(PointOnSegment(a, b, {5.0, 0.0}));
  // Each pair of values lies 0.001 either side of the 0.01 limit, so a changed tolerance fails one
  // of them while rounding noise fails neither.
  EXPECT_TRUE(PointOnSegment(a, b, {10.009, 0.0}));
  EXPECT_FALSE(PointOnSegment(a, b, {10.011, 0.0}));
  EXPECT_TRUE(PointOnSegment(a, b, {-0.009, 0.0}));
  EXPECT_FALSE(PointOnSegment(a, b, {-0.011, 0.0}));
  // A = B: only points within 0.01 of it.
  EXPECT_TRUE(PointOnSegment(a, a, {0.0, 0.0099}));
  EXPECT_FALSE(PointOnSegment(a, a, {0.0, 0.0101}));
}

TEST(ContourHelpers, CoordinateInSpanIncludesTheStartAndExcludesTheEnd) {
  const ContourPoint q{1.0, 10.0}, r{3.0, 20.0};
  // Selector 1 tests the second coordinate against 10 to 20, selector 2 the first against 1 to 3.
  // {2, 15} lies within both spans, yet selector 3 gives false.
  const struct {
    ContourPoint p;
    int selector;
    bool inside;
  } cases[] = {{{0.0, 10.0}, 1, true},  {{0.0, 20.0}, 1, false}, {{0.0, 15.0}, 1, true},
               {{1.0, 0.0}, 2, true},   {{3.0, 0.0}, 2, false},  {{2.0, 0.0}, 2, true},
               {{2.0, 15.0}, 3, false}};
  for (const auto& c : cases)
    EXPECT_EQ(CoordinateInSpan(c.p, q, r, c.selector), c.inside) << c.p.z << " " << c.p.x;
  // Reversed order and equal ends.
  EXPECT_TRUE(CoordinateInSpan({0.0, 20.0}, r, q, 1));
  // The excluded end follows the argument order, not the size: from r to q, 20 is inside and 10
  // outside.
  EXPECT_FALSE(CoordinateInSpan({0.0, 10.0}, r, q, 1));
  EXPECT_FALSE(CoordinateInSpan({0.0, 10.0}, q, {5.0, 10.0}, 1));
}

TEST(ContourHelpers, ArcIntersectionByPassDirectionDigitAndKind) {
  const ContourPoint low{1.0, 5.0}, high{2.0, 8.0};
  // Swapping kind 2 and 3 swaps the choice. Along Z the X digit swaps it too: {1, 1, 3, 1} gives 2
  // and {1, 1, 3, 2} gives 1. Along X the Z digit does: {2, 1, 3, 1} gives 1 and {2, 2, 3, 1}
  // gives 2. A value outside the sets gives 0.
  const struct {
    int pass, zDigit, kind, xDigit, chosen;
  } cases[] = {
      {1, 1, 2, 1, 1}, {1, 1, 3, 1, 2}, {1, 2, 2, 2, 2}, {1, 1, 3, 2, 1},  // along Z
      {2, 1, 2, 1, 2}, {2, 1, 3, 1, 1}, {2, 2, 2, 2, 1}, {2, 2, 3, 1, 2},  // along X
      {3, 1, 2, 1, 0}, {1, 0, 2, 1, 0}, {1, 1, 1, 1, 0}, {1, 1, 2, 3, 0},  // outside the sets
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseArcIntersection(low, high, c.pass, c.zDigit, c.kind, c.xDigit), c.chosen)
        << c.pass << c.zDigit << c.kind << c.xDigit;
}

// An element holds only its end point, index 2 for Z and 0 for X; it starts where the previous
// element ends.
ContourElement Element(int kind, double z, double x, double cz = 0.0, double cx = 0.0) {
  ContourElement e;
  e.kind = kind;
  e.end[2] = z;
  e.end[0] = x;
  e.centre[2] = cz;
  e.centre[0] = cx;
  return e;
}

TEST(ContourHelpers, ReverseContourRunsBackWithArcsTurnedTheOtherWay) {
  ProfileElementList contour;
  contour.Add(Element(0, 0.0, 10.0, 7.0, 7.0));
  contour.Add(Element(2, -5.0, 15.0, -5.0, 10.0));
  ReverseContour(contour);
  ContourElement e0, e1;
  ASSERT_TRUE(contour.Get(0, &e0));
  ASSERT_TRUE(contour.Get(1, &e1));
  EXPECT_EQ(e0.kind, 1);
  EXPECT_EQ(e0.end[2], -5.0);
  EXPECT_EQ(e0.end[0], 15.0);
  EXPECT_EQ(e0.centre[2], 7.0);  // element 0 keeps its centre
  EXPECT_EQ(e1.kind, 3);
  EXPECT_EQ(e1.end[2], 0.0);
  EXPECT_EQ(e1.end[0], 10.0);
  EXPECT_EQ(e1.centre[2], -5.0);
  EXPECT_EQ(e1.centre[0], 10.0);
  // A rapid element inside the contour becomes a straight move.
  ProfileElementList three;
  three.Add(Element(1, 0.0, 0.0));
  three.Add(Element(0, 1.0, 0.0));
  three.Add(Element(3, 2.0, 1.0, 2.0, 0.0));
  // End points reverse over all three elements, but kinds and centres reverse only over elements 1
  // and 2, since element 0 is just the start. So the arc moves from index 2 to 1 with its centre,
  // and its kind 3 becomes 2.
  ReverseContour(three);
  ContourElement k1, k2;
  three.Get(1, &k1);
  three.Get(2, &k2);
  EXPECT_EQ(k1.kind, 2);
  EXPECT_EQ(k1.centre[2], 2.0);
  EXPECT_EQ(k2.kind, 1);
  EXPECT_EQ(k2.end[2], 0.0);
}

class ContourPass : public TurningFixture {};

// The pass approaches the start in rapid, feeds onto it and runs every element at feed; a
// rapid element inside the contour moves nothing, and GEN 160 = 1 leaves the motion mode alone.
TEST_F(ContourPass, FollowsTheWholeContour) {
  // A reference to the channel's own list, which is where the pass finds its elements; the
  // settings carry none.
  ProfileElementList& contour = iso1->GetContourList();
  contour.Clear();
  contour.Add(Element(0, 0.0, 10.0));
  contour.Add(Element(1, -5.0, 10.0));
  contour.Add(Element(0, -6.0, 10.0));
  contour.Add(Element(2, -10.0, 14.0, -10.0, 10.0));
  ContourPassSettings s;
  s.zAxis = Zc;
  s.xAxis = Xc;
  s.cX = 1.0;
  s.sX = -1.0;
  s.cZ = 2.0;
  s.sZ = -1.0;
  s.feed = 4000.0;
  SetGen(gen::AXIS_CLAMP_TYPE, 1);
  iso1->SetMotionMode(1);
  EngineCycleChannel cycleCh(*iso1);
  // Differs from the expected 0, so the check fails if the pass never assigns its result.
  int r = -9;
  Do([&] { r = FollowContour(cycleCh, s); });
  EXPECT_EQ(r, 0);
  ASSERT_EQ(moves.size(), 6u);
  // The approach stops off the start point by cX and cZ: 10 + 1 = 11 and 0 + 2 = 2.
  EXPECT_EQ(Moves()[0], "X11@R");
  EXPECT_EQ(Moves()[1], "Z2@R");
  EXPECT_EQ(Moves()[2], "X10@4000");
  EXPECT_EQ(Moves()[3], "Z0@4000");
  EXPECT_EQ(Moves()[4], "Z-5X10@4000");
  EXPECT_EQ(moves[5].kind, 2);
  EXPECT_EQ(IsoChannelProbe::Modal(*iso1).m_WaitMode, 1);
  contour.Clear();
  // An empty contour is refused with 3, and the error parameter is set to 1.
  EXPECT_EQ(FollowContour(cycleCh, s), 3);
  EXPECT_EQ(iso1->GetCycleErrorParameter(), 1);
}

}  // namespace
