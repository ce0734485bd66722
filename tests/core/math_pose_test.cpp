// Pose segments: straight moves with a turning orientation, arcs and helices.
#include <gtest/gtest.h>

#include <cmath>

#include "core/math/PoseSegment.h"
#include "tests/core/math_checks.h"

namespace {

Quat AboutZ(double angle) { return {std::cos(angle / 2), 0, 0, std::sin(angle / 2)}; }

void ExpectTurnedAboutZ(Quat q, double angle) {
  EXPECT_NEAR(q.w, std::cos(angle / 2), 1e-12);
  EXPECT_NEAR(q.x, 0, 1e-12);
  EXPECT_NEAR(q.y, 0, 1e-12);
  EXPECT_NEAR(q.z, std::sin(angle / 2), 1e-12);
}

TEST(PoseSegmentTest, LineTurnsTheOrientationWithTheDistance) {
  PoseSegment seg;
  ASSERT_EQ(PoseSegment_InitLine(&seg, {{0, 0, 0}, AboutZ(0)}, {{10, 0, 0}, AboutZ(kPi / 2)}),
            MATH_OK);
  EXPECT_DOUBLE_EQ(seg.length, 10);
  EXPECT_NEAR(seg.angle, kPi / 2, 1e-12);
  ExpectVec(seg.direction, 1, 0, 0);
  EXPECT_EQ(seg.noTranslation, 0);
  EXPECT_EQ(seg.noRotation, 0);
  for (double u : {0.0, 2.5, 5.0, 10.0}) {
    Pose p;
    ASSERT_EQ(PoseSegment_EvalLine(&seg, u, &p), MATH_OK);
    ExpectVec(p.position, u, 0, 0);
    ExpectTurnedAboutZ(p.orientation, kPi / 2 * u / 10);
  }
}

// A rotation in place takes the angle itself as its length; a move without rotation keeps the
// end orientation.
TEST(PoseSegmentTest, RotationInPlaceAndMoveWithoutRotation) {
  const struct {
    const char* name;
    Pose from, to;
    int noTranslation, noRotation;
    Vec3 direction;
    double along;
    Vec3 position;
    double angle;
  } cases[] = {
      {"rotation in place", {{1, 2, 3}, AboutZ(0.2)}, {{1, 2, 3}, AboutZ(1.2)}, 1, 0, {1, 0, 0}, 0.25, {1, 2, 3}, 0.45},
      {"move without rotation", {{0, 0, 0}, AboutZ(1)}, {{0, 3, 4}, AboutZ(1)}, 0, 1, {0, 0.6, 0.8}, 2.5, {0, 1.5, 2}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PoseSegment seg;
    ASSERT_EQ(PoseSegment_InitLine(&seg, c.from, c.to), MATH_OK);
    EXPECT_EQ(seg.noTranslation, c.noTranslation);
    EXPECT_EQ(seg.noRotation, c.noRotation);
    ExpectVec(seg.direction, c.direction.x, c.direction.y, c.direction.z);
    Pose p;
    ASSERT_EQ(PoseSegment_EvalLine(&seg, c.along, &p), MATH_OK);
    ExpectVec(p.position, c.position.x, c.position.y, c.position.z);
    ExpectTurnedAboutZ(p.orientation, c.angle);
  }
}

// Regression: an orientation that is not a unit quaternion left the angle unset.
TEST(PoseSegmentTest, LineRefusesOrientationsThatAreNotUnit) {
  PoseSegment seg;
  EXPECT_EQ(PoseSegment_InitLine(&seg, {{0, 0, 0}, {2, 0, 0, 0}}, {{1, 0, 0}, {}}),
            MATH_E_NORMALIZE);
  EXPECT_EQ(PoseSegment_InitLine(nullptr, {}, {}), MATH_E_NULL);
  EXPECT_EQ(PoseSegment_EvalLine(nullptr, 0, nullptr), MATH_E_NULL);
}

TEST(PoseSegmentTest, ArcSweepsCounterClockwiseAboutTheNormal) {
  struct Case {
    const char* what;
    Vec3 end;
    int turns;
    double angle;
  };
  const Case cases[] = {
      {"quarter", {0, 10, 0}, 0, kPi / 2},
      {"three quarters", {0, -10, 0}, 0, 3 * kPi / 2},
      {"clockwise quarter", {0, -10, 0}, -1, kPi / 2},
      {"full circle", {10, 0, 0}, 0, 2 * kPi},
      {"quarter plus two turns", {0, 10, 0}, 2, kPi / 2 + 4 * kPi},
      {"clockwise quarter plus a turn", {0, -10, 0}, -2, kPi / 2 + 2 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PoseArcSegment arc;
    ASSERT_EQ(PoseSegment_InitArc(&arc, {{10, 0, 0}, {}}, {c.end, {}}, {0, 0, 0}, {0, 0, 2},
                                  c.turns),
              MATH_OK);
    EXPECT_NEAR(arc.angle, c.angle, 1e-12);  // the exact pi, not the machine's
    EXPECT_DOUBLE_EQ(arc.radius, 10);
    Vec3 p;
    ASSERT_EQ(PoseSegment_EvalArc(&arc, arc.angle, &p), MATH_OK);
    ExpectVec(p, c.end.x, c.end.y, c.end.z, 1e-9);
  }
}

TEST(PoseSegmentTest, HelixRisesAndSpiralGrowsInProportionToTheSweep) {
  PoseArcSegment arc;
  // Centre given below the start plane: it is moved up into it.
  ASSERT_EQ(PoseSegment_InitArc(&arc, {{10, 0, 0}, {}}, {{0, 12, 6}, {}}, {0, 0, -3}, {0, 0, 1},
                                0),
            MATH_OK);
  ExpectVec(arc.centre, 0, 0, 0);
  ExpectVec(arc.rHelix, 0, 0, 6);
  EXPECT_DOUBLE_EQ(arc.spiral, 2);
  Vec3 p;
  ASSERT_EQ(PoseSegment_EvalArc(&arc, kPi / 4, &p), MATH_OK);
  const double r = 11 / std::sqrt(2.0);
  ExpectVec(p, r, r, 3);
  ASSERT_EQ(PoseSegment_EvalArc(&arc, kPi / 2, &p), MATH_OK);
  ExpectVec(p, 0, 12, 6);
}

TEST(PoseSegmentTest, ArcRefusesDegenerateSetUps) {
  PoseArcSegment arc;
  const Pose start{{10, 0, 0}, {}};
  EXPECT_EQ(PoseSegment_InitArc(&arc, start, {{0, 10, 0}, {}}, {0, 0, 0}, {0, 0, 0}, 0),
            MATH_E_NULL);  // no normal
  // A start on the axis has no radius, an end on the axis no angle: refused, not NaN.
  EXPECT_EQ(PoseSegment_InitArc(&arc, {{0, 0, 5}, {}}, {{0, 10, 0}, {}}, {0, 0, 0}, {0, 0, 1}, 0),
            MATH_E_DIV_ZERO);
  EXPECT_EQ(PoseSegment_InitArc(&arc, start, {{0, 0, 5}, {}}, {0, 0, 0}, {0, 0, 1}, 0),
            MATH_E_NORMALIZE);
  EXPECT_EQ(PoseSegment_InitArc(nullptr, start, start, {}, {0, 0, 1}, 0), MATH_E_NULL);

  PoseArcSegment flat;
  flat.rTan = {1, 0, 0};
  Vec3 p;
  EXPECT_EQ(PoseSegment_EvalArc(&flat, 0.5, &p), MATH_E_DIV_ZERO);
  EXPECT_EQ(PoseSegment_EvalArc(&flat, 0.5, nullptr), MATH_E_NULL);
}

}  // namespace
