/*
 * Checks that the fillet methods of segments, oriented lines, oriented circles and the circles of
 * arcs hand the right elements to the constructions in the right order. Several tests reach one
 * fillet through different element types and compare centre, ends and sense; others compare with
 * Fillet2D called directly or with coordinates worked out by hand. Calls for a single arc return a
 * count and write through a pointer, so refusals are checked with an arc preset to a sentinel that
 * must come back untouched.
 */
#include <cmath>
#include <functional>
#include <string>

#include "geometry/Arc2DOriented.h"
#include "geometry/ArcList2D.h"
#include "geometry/Circle2D.h"
#include "geometry/Circle2DOriented.h"
#include "geometry/Line2D.h"
#include "geometry/Line2DORiented.h"
#include "geometry/Segment2D.h"
#include "geometry/constructions/Fillet2D.h"
#include "tests/geometry/GeometryTestUtil.h"

namespace {

// The order of the arcs counts as well as their shape. Sizes are compared first, so that b[i]
// stays in range, then arcs with the same index; the first mismatch ends the comparison and its
// index joins the message.
testing::AssertionResult SameArcs(const ArcList2D& a, const ArcList2D& b) {
  if (a.size() != b.size()) return testing::AssertionFailure() << a.size() << " vs " << b.size();
  for (size_t i = 0; i < a.size(); ++i) {
    auto r = ArcNear(a[i], b[i].GetCentre(), b[i].GetStart(), b[i].GetEnd(), b[i].GetOrientation(),
                     1e-12);
    if (!r) return r << " at " << i;
  }
  return testing::AssertionSuccess();
}

}  // namespace

TEST(ElementFillets, DegenerateSegmentArgumentsGiveNothing) {
  const Segment2D dot(Vec2D(3, 3), Vec2D(3, 3));
  const Segment2D seg(Vec2D(0, 0), Vec2D(10, 0));
  const Line2DORiented line(Vec2D(0, 0), Vec2D(1, 0));
  const Circle2DOriented circle(2, Vec2D(5, 5), 1.0);
  const Arc2DOriented arc(Vec2D(7, 5), Vec2D(5, 7), Vec2D(5, 5), 1.0);
  EXPECT_TRUE(seg.FilletsWithSegment(dot, 1).empty());
  EXPECT_TRUE(line.FilletsWithSegment(dot, 1).empty());
  EXPECT_TRUE(circle.FilletsWithSegment(dot, 1).empty());
  EXPECT_TRUE(arc.WholeCircle().FilletsWithSegment(dot, 1).empty());
  using Call = std::function<int(Arc2DOriented*)>;
  // The calls are wrapped into one signature so that a single loop can check both halves of a
  // refusal: a count of 0 and an untouched output.
  const std::pair<std::string, Call> calls[] = {
      {"Segment::FilletWithSegment",
       [&](Arc2DOriented* o) { return seg.FilletWithSegment(dot, 1, o); }},
      {"Line::FilletWithSegment",
       [&](Arc2DOriented* o) { return line.FilletWithSegment(dot, 1, o); }},
      {"Circle::FilletExternalWithSegment",
       [&](Arc2DOriented* o) { return circle.FilletExternalWithSegment(dot, 1, o, 1); }},
      {"Circle::FilletInternalWithSegment",
       [&](Arc2DOriented* o) { return circle.FilletInternalWithSegment(dot, 1, o, 1); }},
      {"Arc::FilletExternalWithSegment",
       [&](Arc2DOriented* o) { return arc.WholeCircle().FilletExternalWithSegment(dot, 1, o, 1); }},
      {"Arc::FilletInternalWithSegment",
       [&](Arc2DOriented* o) { return arc.WholeCircle().FilletInternalWithSegment(dot, 1, o, 0); }},
  };
  for (const auto& [name, call] : calls) {
    // A fresh sentinel for each call, so that a write is reported under the name of the entry that
    // made it.
    Arc2DOriented out = SentinelArc();
    EXPECT_EQ(call(&out), 0) << name;
    EXPECT_TRUE(IsSentinel(out)) << name;
  }
}

TEST(ElementFillets, LinesAndSegmentsPassTheSameLinePoints) {
  const Segment2D seg(Vec2D(1, 1), Vec2D(4, 5));
  // The same line as seg, whose direction is (3, 4). The oriented line stores it as (0.6, 0.8), so
  // rounding may differ between the two routes and the arcs are compared within a tolerance.
  const Line2DORiented line(Vec2D(1, 1), Vec2D(3, 4));
  const Circle2D circle(2, Vec2D(6, 2));
  EXPECT_TRUE(SameArcs(seg.FilletsWithCircle2D(circle, 1), line.FilletsWithCircle2D(circle, 1)));
  EXPECT_FALSE(seg.FilletsWithCircle2D(circle, 1).empty());
  const Line2D other(Vec2D(0, 8), 0.0);
  EXPECT_TRUE(SameArcs(seg.FilletsWithLine2D(other, 1), line.FilletsWithLine2D(other, 1)));
  // The line through seg crosses y = 8, and the two lines form four corners with an arc of radius
  // 1 in each.
  EXPECT_EQ(seg.FilletsWithLine2D(other, 1).size(), 4u);
  Arc2DOriented a, b;
  const Line2DORiented second(Vec2D(0, 8), Vec2D(1, 0));
  ASSERT_EQ(seg.FilletWithLineOriented(second, 1, &a), 1);
  ASSERT_EQ(line.FilletWithLineOriented(second, 1, &b), 1);
  EXPECT_TRUE(ArcNear(a, b.GetCentre(), b.GetStart(), b.GetEnd(), b.GetOrientation(), 1e-12));
}

// The segment counts as its whole line: the tangent point on it may lie beyond its ends.
TEST(ElementFillets, SegmentExternalFilletUsesTheWholeLine) {
  const Segment2D seg(Vec2D(0, 0), Vec2D(1, 0));
  const Circle2DOriented circle(2, Vec2D(5, 3), -1.0);
  Arc2DOriented arc, expected;
  // The arc's centre lies at height 1 and 2 + 1 = 3 from (5, 3), so it is sqrt(9 - 4) = sqrt(5) to
  // the left of x = 5. The tangent point (2.764, 0) is past the segment's end at x = 1.
  ASSERT_EQ(seg.FilletExternalWithCircleOriented(circle, 1, &arc, 1), 1);
  ASSERT_EQ(
      Fillet2D::LineCircleExternal(Vec2D(0, 0), Vec2D(1, 0), Vec2D(5, 3), 2, -1, 1, &expected, 1),
      1);
  EXPECT_TRUE(ArcNear(arc, Vec2D(5 - std::sqrt(5.0), 1), Vec2D(5 - std::sqrt(5.0), 0),
                      expected.GetEnd(), 1.0, 1e-12));
  Arc2DOriented viaCircle;
  // Asking from the circle's side must not turn the arc: it still starts on the line.
  ASSERT_EQ(circle.FilletExternalWithSegment(seg, 1, &viaCircle, 1), 1);
  EXPECT_TRUE(ArcNear(viaCircle, arc.GetCentre(), arc.GetStart(), arc.GetEnd(), 1.0, 1e-12));
  const Line2DORiented line(Vec2D(0, 0), Vec2D(1, 0));
  ASSERT_EQ(line.FilletExternalWithCircleOriented(circle, 1, &viaCircle, 1), 1);
  EXPECT_TRUE(ArcNear(viaCircle, arc.GetCentre(), arc.GetStart(), arc.GetEnd(), 1.0, 1e-12));
}

TEST(ElementFillets, FilletWithLineChoosesByCentreSideAndSense) {
  const Line2D xAxis(Vec2D(0, 0), 0.0);
  struct Case {
    double orientation;
    int flag;
  };
  // The flag is the selector for LineCircle2D that must lead to the same arc as the member; the
  // unset sense 0 shares flag 0 with the counter-clockwise one.
  const Case cases[] = {{1.0, 0}, {-1.0, 1}, {0.0, 0}};  // the centre lies left of the line
  for (const auto& k : cases) {
    SCOPED_TRACE(k.orientation);
    const Circle2DOriented circle(2, Vec2D(0, 5), k.orientation);
    Arc2DOriented arc, expected;
    ASSERT_EQ(circle.FilletWithLine2D(xAxis, 4, &arc), 1);
    ASSERT_EQ(
        Fillet2D::LineCircle2D(Vec2D(0, 0), Vec2D(1, 0), Vec2D(0, 5), 2, 4, &expected, k.flag), 1);
    // LineCircle2D isn't told the circle's sense, so its arc may run the other way. Reverse swaps
    // the ends along with the sense, so the start and end compared below change places too.
    if (expected.GetOrientation() != k.orientation) expected.Reverse();
    EXPECT_TRUE(ArcNear(arc, expected.GetCentre(), expected.GetStart(), expected.GetEnd(),
                        expected.GetOrientation(), 1e-12));
    if (k.orientation != 0.0) {
      EXPECT_EQ(arc.GetOrientation(), k.orientation);
    }
    Arc2DOriented viaArc;
    // Start and centre give radius 2 about (0, 5), the same circle as above.
    const Arc2DOriented a(Vec2D(2, 5), Vec2D(0, 7), Vec2D(0, 5), k.orientation);
    ASSERT_EQ(a.WholeCircle().FilletWithLine2D(xAxis, 4, &viaArc), 1);
    EXPECT_TRUE(ArcNear(viaArc, arc.GetCentre(), arc.GetStart(), arc.GetEnd(), arc.GetOrientation(),
                        1e-12));
  }
  // For the unset sense the arc is turned, since its orientation differs from 0.
  Arc2DOriented arc;
  ASSERT_EQ(Circle2DOriented(2, Vec2D(0, 5), 0.0).FilletWithLine2D(xAxis, 4, &arc), 1);
  EXPECT_EQ(arc.GetOrientation(), -1.0);
}

TEST(ElementFillets, FilletWithLineRefusesACentreOnTheLine) {
  // The arc is chosen by the side on which the centre lies. A centre on the line has no side, so
  // the call returns 0 and writes nothing.
  Arc2DOriented arc = SentinelArc();
  EXPECT_EQ(
      Circle2DOriented(2, Vec2D(0, 0), 1.0).FilletWithLine2D(Line2D(Vec2D(0, 0), 0.0), 4, &arc), 0);
  EXPECT_TRUE(IsSentinel(arc));
}

TEST(ElementFillets, FilletWithLineThroughOrientedLinesAndSegments) {
  const Circle2DOriented circle(1, Vec2D(3, 4), -1.0);
  Arc2DOriented fromLine, fromOriented, fromSegment;
  ASSERT_EQ(circle.FilletWithLine2D(Line2D(Vec2D(1, 1), 0.0), 3, &fromLine), 1);
  ASSERT_EQ(
      circle.FilletWithLineOriented(Line2DORiented(Vec2D(1, 1), Vec2D(5, 0)), 3, &fromOriented), 1);
  // A degenerate segment works on the horizontal line through its point.
  ASSERT_EQ(circle.FilletWithSegment(Segment2D(Vec2D(1, 1), Vec2D(1, 1)), 3, &fromSegment), 1);
  for (const Arc2DOriented* a : {&fromOriented, &fromSegment})
    EXPECT_TRUE(ArcNear(*a, fromLine.GetCentre(), fromLine.GetStart(), fromLine.GetEnd(),
                        fromLine.GetOrientation(), 1e-12));
}

TEST(ElementFillets, CircleMembersPassThisCircleFirst) {
  const Circle2DOriented a(2, Vec2D(0, 0), -1.0);
  const Circle2DOriented b(2, Vec2D(10, 0), -1.0);
  const Arc2DOriented bArc(Vec2D(12, 0), Vec2D(10, 2), Vec2D(10, 0), -1.0);
  const Arc2DOriented aArc(Vec2D(2, 0), Vec2D(0, 2), Vec2D(0, 0), -1.0);
  Arc2DOriented x, y, z;
  ASSERT_EQ(a.FilletWithCircleOriented(b, 4, &x, 1), 1);
  ASSERT_EQ(a.FilletWithArc(bArc, 4, &y, 1), 1);
  ASSERT_EQ(aArc.WholeCircle().FilletWithCircleOriented(b, 4, &z, 1), 1);
  // The centre is 2 + 4 = 6 from both circle centres, so at x = 5 its height is sqrt(36 - 25) =
  // sqrt(11). The arc starts a third of the way from a's centre to it, at (5/3, sqrt(11)/3), and
  // ends on b. Passing b first would put the start on b.
  const double s11 = std::sqrt(11.0);
  for (const Arc2DOriented* arc : {&x, &y, &z})
    EXPECT_TRUE(ArcNear(*arc, Vec2D(5, s11), Vec2D(5.0 / 3, s11 / 3), Vec2D(25.0 / 3, s11 / 3), 1));
}
