/*
 * Checks the intersection and tangent methods of segments, oriented lines, oriented circles and
 * arcs with coordinates that can be worked out by hand. Calls return the number of results and
 * deliver them through pointers, so the tests look at the count, the order of the points and, for
 * refusals, whether the outputs keep a preset value. Circle cases are often repeated through
 * WholeCircle() of an arc with the same centre and radius, which must give the same answer. Senses
 * are 1 for counter-clockwise, -1 for clockwise and 0 for unset.
 */
#include <cmath>
#include <functional>
#include <string>

#include "geometry/Arc2DOriented.h"
#include "geometry/Circle2D.h"
#include "geometry/Circle2DOriented.h"
#include "geometry/Line2D.h"
#include "geometry/Line2DORiented.h"
#include "geometry/Segment2D.h"
#include "tests/geometry/GeometryTestUtil.h"

namespace {


// The angle is in degrees, counter-clockwise from the x axis: Polar(5, 30) is about (4.33, 2.5).
Vec2D Polar(double radius, double degrees) { return Vec2D::FromAngle(degrees) * radius; }

}  // namespace

TEST(ElementIntersections, SegmentCountsAsItsWholeLine) {
  // The segment stops at x = 1, short of the circle, which spans x = 2 to 4. Both crossings are
  // still reported, the one met first along the segment's direction coming first.
  Segment2D s(Vec2D(0, 0), Vec2D(1, 0));
  Vec2D a, b;
  ASSERT_EQ(s.IntersectCircleOriented(Circle2DOriented(1, Vec2D(3, 0), 1.0), &a, &b), 2);
  EXPECT_TRUE(VecNear(a, 2, 0));
  EXPECT_TRUE(VecNear(b, 4, 0));
  ASSERT_EQ(s.IntersectCircle2D(Circle2D(1, Vec2D(3, 0)), &a, &b), 2);
  ASSERT_EQ(s.IntersectArc(Arc2DOriented(Vec2D(4, 0), Vec2D(2, 0), Vec2D(3, 0), 1.0), &a, &b), 2);
  EXPECT_TRUE(VecNear(a, 2, 0));
}

TEST(ElementIntersections, SegmentWithSegment) {
  Segment2D s(Vec2D(0, 0), Vec2D(1, 0));
  Vec2D p = kUntouched;
  ASSERT_EQ(s.IntersectSegment(Segment2D(Vec2D(0.5, -1), Vec2D(0.5, 1)), &p), 1);
  EXPECT_TRUE(VecNear(p, 0.5, 0));
  // This segment crosses the x axis at (2, 0), inside its own extent but beyond the end of s at x
  // = 1. IntersectSegment therefore gives 0, while IntersectSegmentLine ignores the extents and
  // gives the point.
  Segment2D far(Vec2D(2, -1), Vec2D(2, 1));
  EXPECT_EQ(s.IntersectSegment(far, &p), 0);
  ASSERT_EQ(s.IntersectSegmentLine(far, &p), 1);
  EXPECT_TRUE(VecNear(p, 2, 0));
}

// A degenerate segment where the tables name the rule gives 0 before any routine runs, and the
// outputs keep their contents.
TEST(ElementIntersections, DegenerateSegmentsGiveNothing) {
  // The point lies on the x axis, so a 0 from the calls with that axis comes from the missing
  // direction and not from a miss.
  const Segment2D dot(Vec2D(1, 0), Vec2D(1, 0));
  const Segment2D good(Vec2D(0, -5), Vec2D(0, 5));
  const Line2D xAxis(Vec2D(0, 0), 0.0);
  const Line2DORiented xAxisOriented(Vec2D(0, 0), Vec2D(1, 0));
  const Circle2DOriented circle(1, Vec2D(1, 0), 1.0);
  const Arc2DOriented arc(Vec2D(2, 0), Vec2D(0, 0), Vec2D(1, 0), 1.0);
  using Call = std::function<int(Vec2D*, Vec2D*)>;
  // Degenerate segments are tried both as the object called and as the argument. Methods with one
  // output ignore the second pointer, which lets them share the loop with those that have two.
  const std::pair<std::string, Call> calls[] = {
      {"Segment::IntersectLine2D", [&](Vec2D* a, Vec2D*) { return dot.IntersectLine2D(xAxis, a); }},
      {"Segment::IntersectLineOriented",
       [&](Vec2D* a, Vec2D*) { return dot.IntersectLineOriented(xAxisOriented, a); }},
      {"Segment::IntersectSegmentLine this",
       [&](Vec2D* a, Vec2D*) { return dot.IntersectSegmentLine(good, a); }},
      {"Segment::IntersectSegmentLine other",
       [&](Vec2D* a, Vec2D*) { return good.IntersectSegmentLine(dot, a); }},
      {"Segment::IntersectSegment",
       [&](Vec2D* a, Vec2D*) { return good.IntersectSegment(dot, a); }},
      {"Segment::IntersectCircleOriented",
       [&](Vec2D* a, Vec2D* b) { return dot.IntersectCircleOriented(circle, a, b); }},
      {"Segment::IntersectArc", [&](Vec2D* a, Vec2D* b) { return dot.IntersectArc(arc, a, b); }},
      {"Line::IntersectSegmentLine",
       [&](Vec2D* a, Vec2D*) { return xAxisOriented.IntersectSegmentLine(dot, a); }},
      {"Line::IntersectSegment",
       [&](Vec2D* a, Vec2D*) { return xAxisOriented.IntersectSegment(dot, a); }},
      {"Circle::IntersectSegmentLine",
       [&](Vec2D* a, Vec2D* b) { return circle.IntersectSegmentLine(dot, a, b); }},
      {"Circle::IntersectSegment",
       [&](Vec2D* a, Vec2D* b) { return circle.IntersectSegment(dot, a, b); }},
      {"Arc::IntersectSegmentLine",
       [&](Vec2D* a, Vec2D* b) { return arc.WholeCircle().IntersectSegmentLine(dot, a, b); }},
      {"Arc::IntersectSegment",
       [&](Vec2D* a, Vec2D* b) { return arc.WholeCircle().IntersectSegment(dot, a, b); }},
  };
  for (const auto& [name, call] : calls) {
    // Preset again for each call, so that a write to either output shows up under the name of the
    // call that made it.
    Vec2D a = kUntouched, b = kUntouched;
    EXPECT_EQ(call(&a, &b), 0) << name;
    EXPECT_EQ(a, kUntouched) << name;
    EXPECT_EQ(b, kUntouched) << name;
  }
}

TEST(ElementIntersections, LineComesFirstBeforeACircle) {
  const Circle2DOriented circle(5, Vec2D(0, 0), -1.0);
  const Line2D line(Vec2D(0, 0), 180.0);
  Vec2D a, b;
  ASSERT_EQ(circle.IntersectLine2D(line, &a, &b), 2);
  EXPECT_TRUE(VecNear(a, 5, 0));  // first met going along the line's direction (-x)
  EXPECT_TRUE(VecNear(b, -5, 0));
  // At x = 1 the circle of radius 5 has heights -sqrt(24) and sqrt(24). The line runs upward from
  // (1, -10), so the lower point comes first and the upper one second, whether the line or the
  // circle is asked.
  const Line2DORiented up(Vec2D(1, -10), Vec2D(0, 3));
  ASSERT_EQ(up.IntersectCircleOriented(circle, &a, &b), 2);
  EXPECT_TRUE(VecNear(a, 1, -std::sqrt(24.0)));
  // The lower crossing lies off this quarter arc, so the count of 2 shows that the whole circle is
  // used.
  const Arc2DOriented quarter(Vec2D(5, 0), Vec2D(0, 5), Vec2D(0, 0), 1.0);
  ASSERT_EQ(quarter.WholeCircle().IntersectLineOriented(up, &a, &b), 2);
  EXPECT_TRUE(VecNear(b, 1, std::sqrt(24.0)));
}

// The oriented line is unbounded: only the segment's extent confines the meeting point.
TEST(ElementIntersections, OrientedLineWithSegmentIsBoundedByTheSegmentOnly) {
  const Line2DORiented line(Vec2D(0, 0), Vec2D(1, 0));
  Vec2D p = kUntouched;
  ASSERT_EQ(line.IntersectSegment(Segment2D(Vec2D(7, -1), Vec2D(7, 1)), &p), 1);
  EXPECT_TRUE(VecNear(p, 7, 0));
  ASSERT_EQ(line.IntersectSegment(Segment2D(Vec2D(-3, -1), Vec2D(-3, 1)), &p), 1);
  EXPECT_TRUE(VecNear(p, -3, 0));
  // Reset so that the refusal below can show that it writes nothing: that segment runs from y = 1
  // to y = 2 and never reaches the x axis.
  p = kUntouched;
  EXPECT_EQ(line.IntersectSegment(Segment2D(Vec2D(7, 1), Vec2D(7, 2)), &p), 0);
  EXPECT_EQ(p, kUntouched);
  ASSERT_EQ(line.IntersectSegmentLine(Segment2D(Vec2D(7, 1), Vec2D(7, 2)), &p), 1);
  EXPECT_TRUE(VecNear(p, 7, 0));
  ASSERT_EQ(line.IntersectLine2D(Line2D(Vec2D(3, 3), 90.0), &p), 1);
  EXPECT_TRUE(VecNear(p, 3, 0));
  // Lines with opposite directions are parallel too, so there is no meeting point.
  EXPECT_EQ(line.IntersectLineOriented(Line2DORiented(Vec2D(0, 1), Vec2D(-2, 0)), &p), 0);
}

TEST(ElementIntersections, OrientedCircleCrossingsPickBySense) {
  struct Case {
    double o1, o2;
    int pick;  // 2: IntersectCircleOrientedA, else IntersectCircleOrientedB with this pick
    int result;
    Vec2D point;
  };
  // Both circles have radius 5 and centres 6 apart, so they cross at x = 3 and y = -4 or 4.
  // IntersectCircleOrientedA answers for equal senses, the unset pair included, and returns 0 for
  // the mixed pair. IntersectCircleOrientedB answers for mixed senses, where pick selects the
  // point and swapping the senses swaps the choice; it returns 0 for the equal pair tried here.
  const Case cases[] = {
      {1, 1, 2, 1, Vec2D(3, -4)}, {-1, -1, 2, 1, Vec2D(3, 4)}, {1, -1, 2, 0, kUntouched},
      {0, 0, 2, 1, Vec2D(3, 4)},  {1, -1, 1, 1, Vec2D(3, -4)}, {1, -1, 0, 1, Vec2D(3, 4)},
      {-1, 1, 1, 1, Vec2D(3, 4)}, {-1, 1, 0, 1, Vec2D(3, -4)}, {1, 1, 1, 0, kUntouched}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.o1 << " " << k.o2 << " pick " << k.pick);
    Circle2DOriented a(5, Vec2D(0, 0), k.o1);
    Circle2DOriented b(5, Vec2D(6, 0), k.o2);
    Arc2DOriented arc(Vec2D(5, 0), Vec2D(-5, 0), Vec2D(0, 0), k.o1);
    Vec2D t = kUntouched, u = kUntouched;
    int n =
        k.pick == 2 ? a.IntersectCircleOrientedA(b, &t) : a.IntersectCircleOrientedB(b, &t, k.pick);
    int m = k.pick == 2 ? arc.WholeCircle().IntersectCircleOrientedA(b, &u)
                        : arc.WholeCircle().IntersectCircleOrientedB(b, &u, k.pick);
    EXPECT_EQ(n, k.result);
    EXPECT_EQ(m, k.result);
    // On refusal k.point is kUntouched, so the same check proves that nothing was written.
    EXPECT_TRUE(VecNear(t, k.point));
    EXPECT_TRUE(VecNear(u, k.point));
  }
}

// The crossing reached first from the arc's start in its sense, whichever order the circle
// routine delivers the two points in; the arc's end plays no part.
TEST(ElementIntersections, ArcFromStartTakesTheFirstCrossing) {
  const Vec2D at30 = Polar(5, 30);
  const Vec2D at120 = Polar(5, 120);
  const Vec2D mid = (at30 + at120) / 2.0;
  // The direction halfway between 30 and 120 degrees. Points on the line through mid along it are
  // equally far from at30 and at120, so a cutter centred there and passing through one of them
  // also passes through the other.
  const Vec2D axis = Polar(1, 75);
  for (double shift : {3.0, -8.0}) {  // centres on either side: the two orders of the points
    Vec2D c = mid + axis * shift;
    Circle2DOriented cutter((at30 - c).Length(), c, 1.0);
    // The start stays at 0 degrees. The ends are the start itself, one that a counter-clockwise
    // arc reaches before either crossing, and one beyond both; the answer must be the same for all
    // three.
    for (Vec2D end : {Vec2D(5, 0), Polar(5, 10), Polar(5, 300)}) {
      struct Case {
        double orientation;
        int result;
        Vec2D point;
      };
      // Counter-clockwise from 0 degrees the crossing at 30 comes first. Clockwise, 120 is reached
      // after 240 degrees and 30 after 330, so 120 wins. Without a sense there is no first
      // crossing and the result is 0.
      const Case cases[] = {{1.0, 1, at30}, {-1.0, 1, at120}, {0.0, 0, kUntouched}};
      for (const auto& k : cases) {
        Arc2DOriented arc(Vec2D(5, 0), end, Vec2D(0, 0), k.orientation);
        Vec2D t = kUntouched, u = kUntouched;
        EXPECT_EQ(cutter.IntersectArcFromStart(arc, &t), k.result);
        EXPECT_TRUE(VecNear(t, k.point, 1e-9)) << shift << " " << k.orientation;
        // The start fixes the radius. The end at the origin needn't lie on this circle, since the
        // call goes through the whole circle.
        Arc2DOriented self(Vec2D(c.X() + cutter.GetRadius(), c.Y()), Vec2D(0, 0), c, -1.0);
        EXPECT_EQ(self.WholeCircle().IntersectArcFromStart(arc, &u), k.result);
        EXPECT_TRUE(VecNear(u, k.point, 1e-9));
      }
    }
  }
}

TEST(ElementTangents, CircleAndArcTangentPointsAreOpposite) {
  const Vec2D p(10, 0);
  for (double o : {1.0, -1.0}) {
    Circle2DOriented circle(5, Vec2D(0, 0), o);
    Arc2DOriented arc(Vec2D(5, 0), Vec2D(0, 5), Vec2D(0, 0), o);
    Vec2D fromCircle, fromArc, fromPoint;
    // The tangent points from (10, 0) to a circle of radius 5 have x = 25 / 10 = 2.5, one above
    // the axis and one below. For the same sense the circle's method picks the opposite point to
    // the arc's, and Vec2D::TangentPoint agrees with the arc although it is given the circle.
    ASSERT_EQ(circle.TangentPointFrom(p, &fromCircle), 1);
    ASSERT_EQ(arc.TangentPointFrom(p, &fromArc), 1);
    ASSERT_EQ(p.TangentPoint(circle, &fromPoint), 1);
    EXPECT_TRUE(VecNear(fromArc, 2.5, o * kT));
    EXPECT_TRUE(VecNear(fromPoint, 2.5, o * kT));
    EXPECT_TRUE(VecNear(fromCircle, 2.5, -o * kT));
    Vec2D t1, t2;
    // The pair comes in an order that doesn't depend on the sense: below the axis first, above it
    // second.
    ASSERT_EQ(circle.TangentPointsFrom(p, &t1, &t2), 2);
    EXPECT_TRUE(VecNear(t1, 2.5, -kT));
    ASSERT_EQ(arc.WholeCircle().TangentPointsFrom(p, &t1, &t2), 2);
    EXPECT_TRUE(VecNear(t2, 2.5, kT));
  }
  Vec2D t = kUntouched;
  // A point inside the circle has no tangent. A point on the circle, such as (0, 5) further down,
  // is its own tangent point.
  EXPECT_EQ(Circle2DOriented(5, Vec2D(0, 0), 1.0).TangentPointFrom(Vec2D(1, 1), &t), 0);
  EXPECT_EQ(
      Arc2DOriented(Vec2D(5, 0), Vec2D(0, 5), Vec2D(0, 0), 1.0).TangentPointFrom(Vec2D(1, 1), &t),
      0);
  EXPECT_EQ(t, kUntouched);
  ASSERT_EQ(Circle2DOriented(5, Vec2D(0, 0), 1.0).TangentPointFrom(Vec2D(0, 5), &t), 1);
  EXPECT_EQ(t, Vec2D(0, 5));
}

TEST(ElementTangents, TangentSegmentMatchesBothSenses) {
  struct Case {
    double o1, o2;
    Vec2D start, end;
  };
  // Equal senses take an outer tangent: clockwise circles run along +x at the top,
  // counter-clockwise ones at the bottom. Mixed senses take a crossing tangent, whose start has x
  // = 2 * (2 + 2) / 10 = 0.8 and so y = sqrt(4 - 0.64) in size. The unset pair gives the same
  // segment as the clockwise one.
  const double x = 0.8, y = std::sqrt(4.0 - 0.64);
  const Case cases[] = {{-1, -1, Vec2D(0, 2), Vec2D(10, 2)},
                        {1, 1, Vec2D(0, -2), Vec2D(10, -2)},
                        {-1, 1, Vec2D(x, y), Vec2D(10 - x, -y)},
                        {1, -1, Vec2D(x, -y), Vec2D(10 - x, y)},
                        {0, 0, Vec2D(0, 2), Vec2D(10, 2)}};
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.o1 << " " << k.o2);
    Circle2DOriented a(2, Vec2D(0, 0), k.o1);
    Circle2DOriented b(2, Vec2D(10, 0), k.o2);
    Segment2D s, t;
    ASSERT_EQ(a.TangentSegmentToCircleOriented(b, &s), 1);
    EXPECT_TRUE(SegmentNear(s, k.start, k.end, 1e-9));
    Arc2DOriented arc(Vec2D(2, 0), Vec2D(-2, 0), Vec2D(0, 0), k.o1);
    ASSERT_EQ(arc.WholeCircle().TangentSegmentToCircleOriented(b, &t), 1);
    EXPECT_TRUE(SegmentNear(t, k.start, k.end, 1e-9));
  }
}

TEST(ElementTangents, TangentSegmentRefusesMixedSensesOnOverlappingCircles) {
  const Segment2D before(Vec2D(-1, -1), Vec2D(-2, -2));
  Segment2D s = before;
  Circle2DOriented a(5, Vec2D(0, 0), 1.0);
  // Crossing tangents need the centres at least 5 + 5 = 10 apart and these are 6 apart, so mixed
  // senses give nothing, while equal senses still have outer tangents. In the last call the small
  // circle lies inside the large one and shares no tangent with it.
  EXPECT_EQ(a.TangentSegmentToCircleOriented(Circle2DOriented(5, Vec2D(6, 0), -1.0), &s), 0);
  EXPECT_TRUE(SegmentNear(s, before.GetStart(), before.GetEnd(), 0));
  EXPECT_EQ(a.TangentSegmentToCircleOriented(Circle2DOriented(5, Vec2D(6, 0), 1.0), &s), 1);
  EXPECT_TRUE(SegmentNear(s, Vec2D(0, -5), Vec2D(6, -5), 1e-9));
  EXPECT_EQ(a.TangentSegmentToCircleOriented(Circle2DOriented(1, Vec2D(1, 0), 1.0), &s), 0);
}

TEST(ElementTangents, AllFourSegmentsFromCirclesAndArcs) {
  Circle2DOriented a(2, Vec2D(0, 0), 1.0);
  Arc2DOriented arc(Vec2D(2, 0), Vec2D(0, 2), Vec2D(0, 0), 1.0);
  Segment2D s[4], t[4];
  ASSERT_EQ(a.TangentSegmentsToCircle2D(Circle2D(1, Vec2D(10, 0)), &s[0], &s[1], &s[2], &s[3]), 4);
  ASSERT_EQ(arc.WholeCircle().TangentSegmentsToCircleOriented(
                Circle2DOriented(1, Vec2D(10, 0), -1.0), &t[0], &t[1], &t[2], &t[3]),
            4);
  // Slot 0 holds an outer tangent, whose start has x = 2 * (2 - 1) / 10 = 0.2. Slot 3 holds a
  // crossing one with x = 2 * (2 + 1) / 10 = 0.6, starting below the axis and ending above it.
  EXPECT_TRUE(SegmentNear(s[0], Vec2D(0.2, 1.9900), Vec2D(10.1, 0.9950)));
  EXPECT_TRUE(SegmentNear(t[3], Vec2D(0.6, -1.9079), Vec2D(9.7, 0.9539)));
}
