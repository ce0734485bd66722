// Random cases checked against plain analytic formulas written here, independently of the code
// under test: points on lines and circles, distances, and directions of travel.
#include <cmath>
#include <random>

#include "geometry/Circle2DOriented.h"
#include "geometry/Intersection2D.h"
#include "geometry/Segment2D.h"
#include "geometry/Tangent2D.h"
#include "geometry/constructions/Fillet2D.h"
#include "tests/geometry/GeometryTestUtil.h"

namespace {

constexpr int kCases = 4000;
constexpr double kTol = 1e-9;

// Keeps the checks free of Vec2D's own operators, so that an error there can't cancel out on both
// sides of a comparison.
struct P {
  double x, y;
};

P Of(const Vec2D& v) { return {v.X(), v.Y()}; }
P Sub(P a, P b) { return {a.x - b.x, a.y - b.y}; }
double Len(P a) { return std::hypot(a.x, a.y); }
// Positive when b points to the left of a, zero when the two are parallel.
double CrossP(P a, P b) { return a.x * b.y - a.y * b.x; }
// Needs a nonzero vector: a zero one gives NaN, which makes the comparison in SameDirection fail.
P Unit(P a) { return {a.x / Len(a), a.y / Len(a)}; }
P Rot90(P a) { return {-a.y, a.x}; }

// Distance of q from the line through a and b.
double LineDistance(P a, P b, P q) {
  return std::fabs(CrossP(Sub(b, a), Sub(q, a))) / Len(Sub(b, a));
}

// The tolerance grows with the distance from the origin: corners of nearly parallel lines lie far
// out, where a double holds fewer decimals.
double TolAt(P a) { return kTol * (1.0 + Len(a) / 100.0); }

// For nearly equal directions the distance between the unit vectors is the angle in radians, so
// about 1e-7 is allowed. Opposite directions give 2, so a reversed tangent fails.
bool SameDirection(P a, P b) { return Len(Sub(Unit(a), Unit(b))) <= 1e-7; }

// Direction of travel at a point of a circle (or arc) of the given sense.
P TravelAt(P centre, P at, double orientation) {
  // The radius turned by a quarter is the direction of counter-clockwise travel, and a sense of -1
  // flips it. At (1, 0) on the unit circle that gives (0, 1) or (0, -1).
  P r = Rot90(Sub(at, centre));
  return {orientation * r.x, orientation * r.y};
}

// Each test creates one with its own seed, so its cases don't depend on which other tests ran. The
// draws share one engine, so adding or dropping a draw shifts the cases that follow.
class Random {
 public:
  explicit Random(unsigned seed) : m_Engine(seed) {}
  double Coord() { return std::uniform_real_distribution<double>(-50, 50)(m_Engine); }
  double Radius() { return std::uniform_real_distribution<double>(0.5, 20)(m_Engine); }
  double Sense() { return std::bernoulli_distribution(0.5)(m_Engine) ? 1.0 : -1.0; }
  int Which() { return std::bernoulli_distribution(0.5)(m_Engine) ? 1 : 0; }
  Vec2D Point() { return Vec2D(Coord(), Coord()); }

 private:
  std::mt19937 m_Engine;
};

// Unbounded; the order of a and b gives the direction used by the travel checks.
struct Line {
  P a, b;
};

struct Circle {
  P c;
  double r;
  double o;
};

// Where the arc touches the line: on the line, a radius from the centre, and (when asked)
// travelling in the line's direction.
testing::AssertionResult TouchesLine(const Arc2DOriented& arc, P t, const Line& l, bool travel) {
  P m = Of(arc.GetCentre());
  double rho = Len(Sub(Of(arc.GetStart()), m));
  // A touching point 1000 from the origin gets 1e-9 * 11 = 1.1e-8.
  double tol = TolAt(t);
  if (LineDistance(l.a, l.b, t) > tol) return testing::AssertionFailure() << "point off the line";
  if (std::fabs(Len(Sub(t, m)) - rho) > tol) return testing::AssertionFailure() << "off the arc";
  // This is the tangency check: a line that stays a full radius from the centre can't cut the
  // arc's circle.
  if (std::fabs(LineDistance(l.a, l.b, m) - rho) > tol)
    return testing::AssertionFailure() << "centre not a radius from the line";
  if (travel && !SameDirection(TravelAt(m, t, arc.GetOrientation()), Sub(l.b, l.a)))
    return testing::AssertionFailure() << "arc runs against the line";
  return testing::AssertionSuccess();
}

// Where the arc touches the circle: on both, tangent there, and (when asked) running with it.
testing::AssertionResult TouchesCircle(const Arc2DOriented& arc, P t, const Circle& c,
                                       bool travel) {
  P m = Of(arc.GetCentre());
  double rho = Len(Sub(Of(arc.GetStart()), m));
  if (std::fabs(Len(Sub(t, c.c)) - c.r) > kTol) return testing::AssertionFailure() << "off circle";
  if (std::fabs(Len(Sub(t, m)) - rho) > kTol) return testing::AssertionFailure() << "off the arc";
  // Where two circles touch, both centres lie on one line with the contact point, so the cross
  // product of the two radii is zero. It has the size of an area, which is why the tolerance is
  // scaled by the radii.
  double cross = CrossP(Sub(t, m), Sub(t, c.c));
  if (std::fabs(cross) > kTol * (rho + c.r)) return testing::AssertionFailure() << "not tangent";
  if (travel && !SameDirection(TravelAt(m, t, arc.GetOrientation()), TravelAt(c.c, t, c.o)))
    return testing::AssertionFailure() << "arc runs against the circle";
  return testing::AssertionSuccess();
}

// The end of the arc that lies on the line (the other one lies on the circle).
P LineEnd(const Arc2DOriented& arc, const Line& l) {
  // The selector and the kind of fillet decide whether an arc begins or ends on the line, so that
  // end is found by distance. A tie goes to the start.
  P s = Of(arc.GetStart());
  P e = Of(arc.GetEnd());
  return LineDistance(l.a, l.b, s) <= LineDistance(l.a, l.b, e) ? s : e;
}

P CircleEnd(const Arc2DOriented& arc, const Line& l) {
  // The same comparison as in LineEnd with the results swapped, ties included, so the two
  // functions pick opposite ends of an arc.
  P s = Of(arc.GetStart());
  return LineDistance(l.a, l.b, s) <= LineDistance(l.a, l.b, Of(arc.GetEnd())) ? Of(arc.GetEnd())
                                                                               : s;
}

}  // namespace

TEST(GeometryProperties, IntersectionPointsLieOnBothElements) {
  Random rnd(11);
  int found = 0;
  for (int i = 0; i < kCases; ++i) {
    Vec2D a = rnd.Point(), b = rnd.Point(), c = rnd.Point(), d = rnd.Point();
    // Doubled to between 1 and 40, so that more of the circles are cut by the lines and by one
    // another.
    double r1 = rnd.Radius() * 2, r2 = rnd.Radius() * 2;
    Vec2D p, q;
    if (Intersection2D::LineLine(a, b, c, d, &p)) {
      // The division allows for meeting points of nearly parallel lines, which lie far from the
      // origin.
      EXPECT_LE(LineDistance(Of(a), Of(b), Of(p)) / (1 + Len(Of(p))), kTol);
      EXPECT_LE(LineDistance(Of(c), Of(d), Of(p)) / (1 + Len(Of(p))), kTol);
    }
    if (Intersection2D::SegmentSegment(a, b, c, d, &p)) {
      EXPECT_LE(LineDistance(Of(a), Of(b), Of(p)), kTol);
      // A point on a segment splits its length: with ends at 0 and 10, a point at 4 gives 4 + 6 =
      // 10, while one at 12 gives 12 + 2 = 14.
      EXPECT_LE(std::fabs(Len(Sub(Of(p), Of(a))) + Len(Sub(Of(p), Of(b))) - Len(Sub(Of(a), Of(b)))),
                kTol);
    }
    int n = Intersection2D::LineCircle(a, b, c, r1, &p, &q);
    // Both outputs are checked for any count but 0, so a single touching point has to be written
    // to p and q alike.
    for (const Vec2D* x : {&p, &q}) {
      if (n == 0) break;
      EXPECT_LE(LineDistance(Of(a), Of(b), Of(*x)), kTol);
      EXPECT_NEAR(Len(Sub(Of(*x), Of(c))), r1, kTol);
    }
    n = Intersection2D::CircleCircle(a, r1, c, r2, &p, &q);
    // Counts points and not pairs: a crossing pair adds 2, so the final bound of 1000 stands for
    // about 500 crossing pairs.
    found += n;
    for (const Vec2D* x : {&p, &q}) {
      if (n == 0) break;
      EXPECT_NEAR(Len(Sub(Of(*x), Of(a))), r1, kTol);
      EXPECT_NEAR(Len(Sub(Of(*x), Of(c))), r2, kTol);
    }
    if (n == 2) {  // the first point lies on the left of the way between the centres
      EXPECT_GT(CrossP(Sub(Of(c), Of(a)), Sub(Of(p), Of(a))), 0.0);
    }
  }
  EXPECT_GT(found, kCases / 4);
}

TEST(GeometryProperties, TangentsTouchTheCircles) {
  Random rnd(12);
  for (int i = 0; i < kCases; ++i) {
    Vec2D p = rnd.Point(), c1 = rnd.Point(), c2 = rnd.Point();
    double r1 = rnd.Radius(), r2 = rnd.Radius();
    Vec2D t1, t2;
    if (Tangent2D::PointCircle(p, c1, r1, &t1, &t2) == 2) {
      for (const Vec2D* t : {&t1, &t2}) {
        EXPECT_NEAR(Len(Sub(Of(*t), Of(c1))), r1, kTol);
        // Crossing the turned vector with the other yields minus their dot product, so 0 means
        // that the tangent is perpendicular to the radius. Dividing by the tangent's length leaves
        // a distance to hold against kTol.
        EXPECT_NEAR(
            CrossP(Rot90(Sub(Of(*t), Of(p))), Sub(Of(*t), Of(c1))) / Len(Sub(Of(*t), Of(p))), 0.0,
            kTol);
      }
    }
    Segment2D s[4];
    int n = Tangent2D::CircleCircle(c1, r1, c2, r2, &s[0], &s[1], &s[2], &s[3]);
    for (int k = 0; k < n; ++k) {
      P a = Of(s[k].GetStart()), b = Of(s[k].GetEnd());
      EXPECT_NEAR(Len(Sub(a, Of(c1))), r1, kTol) << k;
      EXPECT_NEAR(Len(Sub(b, Of(c2))), r2, kTol) << k;
      // Ends on the circles aren't enough, since a secant has them too. A line exactly a radius
      // from the centre is a tangent.
      EXPECT_NEAR(LineDistance(a, b, Of(c1)), r1, kTol) << k;
      EXPECT_NEAR(LineDistance(a, b, Of(c2)), r2, kTol) << k;
    }
  }
}

TEST(GeometryProperties, LineLineArcsTouchBothLinesAndContinueThem) {
  Random rnd(13);
  int found = 0;
  for (int i = 0; i < kCases; ++i) {
    Line l1{Of(rnd.Point()), Of(rnd.Point())}, l2{Of(rnd.Point()), Of(rnd.Point())};
    double r = rnd.Radius();
    Arc2DOriented arc;
    if (!Fillet2D::LineLine(Vec2D(l1.a.x, l1.a.y), Vec2D(l1.b.x, l1.b.y), Vec2D(l2.a.x, l2.a.y),
                            Vec2D(l2.b.x, l2.b.y), r, &arc))
      continue;
    ++found;
    EXPECT_TRUE(TouchesLine(arc, Of(arc.GetStart()), l1, true));
    EXPECT_TRUE(TouchesLine(arc, Of(arc.GetEnd()), l2, true));
    ArcList2D all = Fillet2D::LineLineAll(Vec2D(l1.a.x, l1.a.y), Vec2D(l1.b.x, l1.b.y),
                                          Vec2D(l2.a.x, l2.a.y), Vec2D(l2.b.x, l2.b.y), r);
    // Some of the four corner arcs run against the lines' directions, so travel isn't checked
    // here; starting on the first line and ending on the second still holds.
    for (const auto& a : all) {
      EXPECT_TRUE(TouchesLine(a, Of(a.GetStart()), l1, false));
      EXPECT_TRUE(TouchesLine(a, Of(a.GetEnd()), l2, false));
    }
  }
  EXPECT_GT(found, kCases / 2);
}

TEST(GeometryProperties, LineCircleArcsTouchBothAndContinueThem) {
  Random rnd(14);
  int found = 0;
  for (int i = 0; i < kCases; ++i) {
    Line l{Of(rnd.Point()), Of(rnd.Point())};
    Circle c{Of(rnd.Point()), rnd.Radius() * 2, rnd.Sense()};
    double r = rnd.Radius();
    int which = rnd.Which();
    Vec2D p1(l.a.x, l.a.y), p2(l.b.x, l.b.y), cc(c.c.x, c.c.y);
    Arc2DOriented arc;
    for (bool external : {true, false}) {
      auto fn = external ? Fillet2D::LineCircleExternal : Fillet2D::LineCircleInternal;
      if (!fn(p1, p2, cc, c.r, c.o, r, &arc, which)) continue;
      ++found;
      EXPECT_TRUE(TouchesLine(arc, LineEnd(arc, l), l, true)) << external;
      EXPECT_TRUE(TouchesCircle(arc, CircleEnd(arc, l), c, true)) << external;
    }
    if (Fillet2D::LineCircle2D(p1, p2, cc, c.r, r, &arc, which)) {
      ++found;
      EXPECT_TRUE(TouchesLine(arc, Of(arc.GetStart()), l, true));
      // LineCircle2D isn't given the circle's sense, so the circle is taken to run as the arc
      // does. Two circles of equal sense that share a direction where they touch lie on the same
      // side of the tangent, so one touches the other from inside.
      Circle sameSense{c.c, c.r, arc.GetOrientation()};
      EXPECT_TRUE(TouchesCircle(arc, Of(arc.GetEnd()), sameSense, true));
    }
    for (const auto& a : Fillet2D::LineCircleAll(p1, p2, cc, c.r, r)) {
      // The circle's sense isn't passed to LineCircleAll, so the arcs promise nothing about
      // travel.
      EXPECT_TRUE(TouchesLine(a, LineEnd(a, l), l, false));
      EXPECT_TRUE(TouchesCircle(a, CircleEnd(a, l), c, false));
      EXPECT_GE(
          CrossP(Sub(Of(a.GetStart()), Of(a.GetCentre())), Sub(Of(a.GetEnd()), Of(a.GetCentre()))),
          -kTol);  // at most a half turn, counter-clockwise
    }
  }
  EXPECT_GT(found, kCases / 2);
}

// Every class of circle pair (nested, crossing, apart), both senses, both selectors and both signs
// of the radius.
TEST(GeometryProperties, CircleCircleArcsRunFromCircleToCircleWithBothSenses) {
  Random rnd(15);
  int found[3] = {0, 0, 0};
  for (int i = 0; i < kCases; ++i) {
    Circle a{Of(rnd.Point()), rnd.Radius(), rnd.Sense()};
    Circle b{{0, 0}, rnd.Radius(), rnd.Sense()};
    int kind = i % 3;
    // The kinds are 0 for nested, 1 for crossing and 2 for apart, and lo and hi bound the centre
    // distance for each. With radii 10 and 4 the ranges are 0 to 6, 6 to 14 and 14 to 54.
    double lo = kind == 0 ? 0.0 : kind == 1 ? std::fabs(a.r - b.r) : a.r + b.r;
    double hi = kind == 0 ? std::fabs(a.r - b.r) : kind == 1 ? a.r + b.r : a.r + b.r + 40;
    // The draw from -50 to 50 becomes a share of 0.05 to 0.95 of the range, which keeps the pair
    // away from concentric and touching positions. A nested pair with radii 10 and 4 gets a
    // distance between 0.3 and 5.7.
    double d = lo + (hi - lo) * (0.05 + 0.9 * (rnd.Coord() + 50) / 100);
    P dir = Unit({rnd.Coord(), rnd.Coord()});
    b.c = {a.c.x + dir.x * d, a.c.y + dir.y * d};
    double r = rnd.Radius() * (rnd.Which() ? 1 : -1);
    int which = rnd.Which();
    Arc2DOriented arc;
    if (!Fillet2D::CircleCircle(Vec2D(a.c.x, a.c.y), a.r, a.o, Vec2D(b.c.x, b.c.y), b.r, b.o, r,
                                &arc, which))
      continue;
    ++found[kind];
    SCOPED_TRACE(testing::Message() << "case " << i << " which " << which << " r " << r);
    // A negative radius selects another arc, while the arc's size is the absolute value.
    EXPECT_NEAR(Len(Sub(Of(arc.GetStart()), Of(arc.GetCentre()))), std::fabs(r), kTol);
    EXPECT_NEAR(Len(Sub(Of(arc.GetEnd()), Of(arc.GetCentre()))), std::fabs(r), kTol);
    EXPECT_TRUE(TouchesCircle(arc, Of(arc.GetStart()), a, true));
    EXPECT_TRUE(TouchesCircle(arc, Of(arc.GetEnd()), b, true));
  }
  // Checked per kind, so that a class refused throughout can't hide behind the others. Each has
  // about 1333 cases and needs more than 200 arcs.
  for (int n : found) EXPECT_GT(n, kCases / 20);
}

TEST(GeometryProperties, ChosenTangentSegmentLeavesAndEntersInBothSenses) {
  Random rnd(16);
  for (int i = 0; i < kCases; ++i) {
    Circle a{Of(rnd.Point()), rnd.Radius(), rnd.Sense()};
    Circle b{Of(rnd.Point()), rnd.Radius(), rnd.Sense()};
    Circle2DOriented ca(a.r, Vec2D(a.c.x, a.c.y), a.o);
    Segment2D s;
    // Refused pairs, such as nested circles or mixed senses on overlapping ones, have no segment
    // to check.
    if (!ca.TangentSegmentToCircleOriented(Circle2DOriented(b.r, Vec2D(b.c.x, b.c.y), b.o), &s))
      continue;
    P from = Of(s.GetStart()), to = Of(s.GetEnd());
    // The segment must leave a the way a runs at that point and reach b the way b runs there. A
    // tangent on the wrong side points the opposite way and fails.
    EXPECT_TRUE(SameDirection(Sub(to, from), TravelAt(a.c, from, a.o))) << i;
    EXPECT_TRUE(SameDirection(Sub(to, from), TravelAt(b.c, to, b.o))) << i;
  }
}
