/*
 * Checks the names and type codes that the geometry classes share through Object2D, how objects
 * are copied, and the arithmetic, normalisation, angles and tangent points of Vec2D. Exact
 * comparison is used where a result must not be rounded or adjusted, and a small tolerance where
 * square roots or trigonometry come in.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "geometry/Arc2DOriented.h"
#include "geometry/Circle2D.h"
#include "geometry/Circle2DOriented.h"
#include "geometry/Line2D.h"
#include "geometry/Line2DORiented.h"
#include "geometry/Segment2D.h"
#include "tests/geometry/GeometryTestUtil.h"

TEST(Object2D, NameIsCutTo49Characters) {
  std::string sixty(60, 'a');
  Vec2D v;
  v.SetName(sixty.c_str());
  EXPECT_EQ(std::string(v.GetName()), std::string(49, 'a'));
  std::string fortyNine(49, 'b');
  v.SetName(fortyNine.c_str());
  EXPECT_EQ(std::string(v.GetName()), fortyNine);
  Object2D o(sixty.c_str(), 42);
  EXPECT_EQ(std::string(o.GetName()), std::string(49, 'a'));
  EXPECT_EQ(o.GetType(), 42);
}

TEST(Object2D, EveryClassCarriesItsNameAndTypeCode) {
  struct Case {
    // A reference, so the table shows the objects themselves; they must be declared before it and
    // outlive it.
    const Object2D& object;
    const char* name;
    int type;
  };
  Vec2D v;
  Line2D l;
  Line2DORiented lo;
  Segment2D s;
  Circle2D c;
  Circle2DOriented co;
  Arc2DOriented a;
  const Case cases[] = {{v, "Vec2D", 1},        {l, "Line2D", 2},   {lo, "Line2DORiented", 3},
                        {s, "Segment2D", 4},    {c, "Circle2D", 5}, {co, "Circle2DOriented", 6},
                        {a, "Arc2DOriented", 8}};
  for (const auto& k : cases) {
    EXPECT_STREQ(k.object.GetName(), k.name);
    EXPECT_EQ(k.object.GetType(), k.type);
  }
}

TEST(Object2D, AssignmentCopiesTheWholeNameBuffer) {
  Vec2D source(1, 2);
  source.SetName("a long name for the source point");
  source.SetName("short");  // leaves the old tail behind the terminator
  source.SetType(77);
  Vec2D target(3, 4);
  target = source;
  // A string comparison would stop at the terminator and miss the bytes beyond it, so the whole
  // buffer is compared.
  EXPECT_EQ(std::memcmp(target.GetName(), source.GetName(), Object2D::kNameSize), 0);
  EXPECT_EQ(target.GetType(), 77);
  EXPECT_EQ(target, Vec2D(1, 2));
  Vec2D copy(source);
  EXPECT_STREQ(copy.GetName(), "short");
  EXPECT_EQ(copy.GetType(), 77);
}

TEST(Object2D, CircleAssignmentCopiesOrientationAndNames) {
  Circle2DOriented a(3.0, Vec2D(1, 1), -1.0);
  a.SetName("outer");
  // Default-constructed first, so that the next line runs the assignment and not the copy
  // constructor.
  Circle2DOriented b;
  b = a;
  EXPECT_EQ(b.GetOrientation(), -1.0);
  EXPECT_EQ(b.GetRadius(), 3.0);
  EXPECT_STREQ(b.GetName(), "outer");
  Circle2D c(2.0, Vec2D(5, 6));
  Circle2D d;
  d = c;
  EXPECT_EQ(d.GetRadius(), 2.0);
  EXPECT_EQ(d.GetCentre(), Vec2D(5, 6));
}

TEST(Vec2D, ArithmeticGivesFreshPoints) {
  Vec2D a(1, 2);
  a.SetName("operand");
  Vec2D b(3, 4);
  EXPECT_EQ(a + b, Vec2D(4, 6));
  EXPECT_EQ(a - b, Vec2D(-2, -2));
  EXPECT_EQ(a * 0.5, Vec2D(0.5, 1));
  EXPECT_EQ(b / 2.0, Vec2D(1.5, 2));
  // The sum is a new point with the default name; the operand's name is not carried over.
  EXPECT_STREQ((a + b).GetName(), "Vec2D");
  Vec2D c(1, -1);
  c *= 3.0;
  EXPECT_EQ(c, Vec2D(3, -3));
}

TEST(Vec2D, EqualityIsExact) {
  EXPECT_FALSE(Vec2D(1, 2) == Vec2D(1, 2.0000000001));
  EXPECT_TRUE(Vec2D(1, 2) != Vec2D(1, 2.0000000001));
  EXPECT_TRUE(Vec2D(1, 2) == Vec2D(1, 2));
  EXPECT_TRUE(Vec2D(0, 0).IsZero());
  // The square of 1e-300 underflows to 0, so a test on the squared length would take this point
  // for zero.
  EXPECT_FALSE(Vec2D(1e-300, 0).IsZero());
}

TEST(Vec2D, Normalisation) {
  struct Case {
    Vec2D v;
    Vec2D copy;
    Vec2D inPlace;
  };
  const double nearUnitX = std::sqrt(1.0 + 5e-13);
  // A squared length of 1 + 5e-13 already counts as unit, so that vector stays as it is. For
  // (1e-7, 0) the two methods differ: Normalized gives (0, 0), while Normalize leaves the vector
  // alone.
  const Case cases[] = {
      {Vec2D(0.5, 0), Vec2D(1, 0), Vec2D(1, 0)},
      {Vec2D(3, 4), Vec2D(0.6, 0.8), Vec2D(0.6, 0.8)},
      {Vec2D(nearUnitX, 0), Vec2D(nearUnitX, 0), Vec2D(nearUnitX, 0)},
      {Vec2D(0, 0), Vec2D(0, 0), Vec2D(0, 0)},
      {Vec2D(1e-7, 0), Vec2D(0, 0), Vec2D(1e-7, 0)},
      {Vec2D(1, 1e-7), Vec2D(1, 1e-7), Vec2D(1, 1e-7)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "(" << k.v.X() << ", " << k.v.Y() << ")");
    EXPECT_TRUE(VecNear(k.v.Normalized(), k.copy, 1e-15));
    Vec2D w = k.v;
    w.Normalize();
    EXPECT_TRUE(VecNear(w, k.inPlace, 1e-15));
  }
  EXPECT_EQ(Vec2D(nearUnitX, 0).Normalized().X(), nearUnitX);  // returned unchanged, bit for bit
}

TEST(Vec2D, LengthsProductsAndNormals) {
  EXPECT_EQ(Vec2D(3, 4).Length(), 5.0);
  EXPECT_EQ(Vec2D(3, 4).SquaredLength(), 25.0);
  EXPECT_EQ(Vec2D::Dot(Vec2D(1, 2), Vec2D(3, 4)), 11.0);
  EXPECT_EQ(Vec2D::Cross(Vec2D(1, 0), Vec2D(0, 1)), 1.0);
  EXPECT_EQ(Vec2D::Cross(Vec2D(0, 1), Vec2D(1, 0)), -1.0);
  EXPECT_TRUE(VecNear(Vec2D::LeftNormal(Vec2D(2, 0)), 0, 1, 0));
  // From (1, 1) to (1, 3) the direction is (0, 2); turned left and scaled to length 1 it gives
  // (-1, 0).
  EXPECT_TRUE(VecNear(Vec2D::LeftNormalOf(Vec2D(1, 1), Vec2D(1, 3)), -1, 0, 0));
  EXPECT_TRUE(Vec2D::LeftNormal(Vec2D(0, 0)).IsZero());
}

TEST(Vec2D, Angles) {
  struct Case {
    Vec2D a;
    Vec2D b;
    double between;
  };
  // Angles are in degrees, counter-clockwise from a to b, so (1, 0) to (0, -1) is 270 and not 90;
  // swapping the two would change the result.
  const Case cases[] = {{Vec2D(1, 0), Vec2D(0, -1), 270.0},
                        {Vec2D(2, 3), Vec2D(2, 3), 0.0},
                        {Vec2D(1, 0), Vec2D(-1, 0), 180.0},
                        {Vec2D(1, 0), Vec2D(1, 1), 45.0}};
  for (const auto& k : cases) EXPECT_NEAR(Vec2D::AngleBetween(k.a, k.b), k.between, 1e-12);
  EXPECT_NEAR(Vec2D::Angle(Vec2D(0, -2)), 270.0, 1e-12);
  EXPECT_EQ(Vec2D::Angle(Vec2D(0, 0)), 0.0);
  EXPECT_NEAR(Vec2D::Angle(Vec2D(-1, -1)), 225.0, 1e-12);
  Vec2D up = Vec2D::FromAngle(90.0);
  // The cosine of the rounded pi / 2 is about 6.1e-17, and it is kept instead of being snapped to
  // 0.
  EXPECT_NE(up.X(), 0.0);
  EXPECT_NEAR(up.X(), 6.123233995736766e-17, 1e-30);
  EXPECT_EQ(up.Y(), 1.0);
}

TEST(Vec2D, PseudoAngleOrdersDirectionsCounterClockwise) {
  struct Case {
    Vec2D d;
    double expected;
  };
  // The values rise counter-clockwise from just past (0, 1), with (-1, 1) at 1.5, through 2, 3 and
  // 4 to (0, 1) itself at 5; equal points give -1.
  const Case cases[] = {{Vec2D(1, 0), 4.0},  {Vec2D(0, 1), 5.0},  {Vec2D(-1, 0), 2.0},
                        {Vec2D(0, -1), 3.0}, {Vec2D(-1, 1), 1.5}, {Vec2D(0, 0), -1.0},
                        {Vec2D(1, 1), 4.5},  {Vec2D(1, -1), 3.5}};
  const Vec2D from(2, 3);
  for (const auto& k : cases)
    EXPECT_EQ(Vec2D::PseudoAngle(from, from + k.d), k.expected) << k.d.X() << "," << k.d.Y();
}

TEST(Vec2D, TangentPointFollowsTheCircleSense) {
  Vec2D p(10, 0);
  Vec2D t1, t2;
  ASSERT_EQ(p.TangentPoints(Circle2D(5, Vec2D(0, 0)), &t1, &t2), 2);
  EXPECT_TRUE(VecNear(t1, 2.5, -4.330127018922193));
  EXPECT_TRUE(VecNear(t2, 2.5, 4.330127018922193));
  Vec2D t;
  // Moving from p to the upper point runs counter-clockwise at the contact, so orientation 1.0
  // picks it and -1.0 picks the lower one.
  ASSERT_EQ(p.TangentPoint(Circle2DOriented(5, Vec2D(0, 0), 1.0), &t), 1);
  EXPECT_TRUE(VecNear(t, 2.5, 4.330127018922193));
  ASSERT_EQ(p.TangentPoint(Circle2DOriented(5, Vec2D(0, 0), -1.0), &t), 1);
  EXPECT_TRUE(VecNear(t, 2.5, -4.330127018922193));
  Vec2D untouched(7, 7);
  EXPECT_EQ(Vec2D(1, 0).TangentPoint(Circle2DOriented(5, Vec2D(0, 0), 1.0), &untouched), 0);
  EXPECT_EQ(untouched, Vec2D(7, 7));
}
