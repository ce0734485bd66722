// Head and table transforms: their properties, and activation through the pipeline without an
// output jump.
#include <gtest/gtest.h>

#include <cmath>

#include "motion/planner/AxisConfiguration.h"
#include "tests/motion/MotionHarness.h"

using namespace motion_test;

namespace {

HeadInputs Inputs(double a, double b) {
  HeadInputs in;
  in.A = a, in.B = b;
  in.P1 = 3.5, in.P2 = 120.0, in.P3 = -7.25, in.P4 = 80.0, in.P5 = 12.0;
  return in;
}

TEST(HeadTransform, AllRolesAreZeroAtZeroAngles) {
  for (int32_t type = 0; type < 5; ++type) {
    double roles[3];
    AxisConfiguration::HeadTransform(type, Inputs(0, 0), roles);
    for (double r : roles) EXPECT_NEAR(r, 0.0, 1e-12) << "type " << type;
  }
}

TEST(HeadTransform, OrthogonalHeadReducesAnglesByWholeTurns) {
  double a[3], b[3];
  AxisConfiguration::HeadTransform(0, Inputs(370.0, -725.0), a);
  AxisConfiguration::HeadTransform(0, Inputs(10.0, -5.0), b);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-9);
}

// Of the inclined head only the B rotation of roles 0 and 2 is known for sure: the pair
// (role 0 + P3, role 2 + P4) is the same vector at every B, turned by B, and role 1 does not
// depend on B at all.
TEST(HeadTransform, InclinedHeadRolesZeroAndTwoTurnTogetherWithB) {
  for (double a : {0.0, 25.0, 90.0, 200.0}) {
    HeadInputs rest = Inputs(a, 0.0);
    double r0[3];
    AxisConfiguration::HeadTransform(1, rest, r0);
    for (double b : {15.0, -70.0, 180.0}) {
      double r[3];
      AxisConfiguration::HeadTransform(1, Inputs(a, b), r);
      double t = b * M_PI / 180.0, x = r0[0] + rest.P3, z = r0[2] + rest.P4;
      EXPECT_NEAR(r[0] + rest.P3, std::cos(t) * x + std::sin(t) * z, 1e-4) << a << " " << b;
      EXPECT_NEAR(r[2] + rest.P4, std::cos(t) * z - std::sin(t) * x, 1e-4) << a << " " << b;
      EXPECT_NEAR(r[1], r0[1], 1e-12);
    }
  }
}

// A fork head turning the tool about X with 100 mm from the pivot to the tool tip.
TEST(HeadTransform, OrthogonalHeadKeepsTheToolTipOfAPivotingTool) {
  HeadInputs in;
  in.P2 = 100.0;
  for (double a : {30.0, 90.0, -45.0}) {
    in.A = a;
    double r[3], t = a * M_PI / 180.0;
    AxisConfiguration::HeadTransform(0, in, r);
    EXPECT_NEAR(r[0], 0.0, 1e-9);
    EXPECT_NEAR(r[1], -100.0 * std::sin(t), 1e-4);
    EXPECT_NEAR(r[2], -100.0 * (1.0 - std::cos(t)), 1e-4);
  }
}

// Five axes: X, Y, Z and the rotary axes A (3) and B (4).
MotionConfig FiveAxes() {
  MotionConfig c = DefaultConfig(5);
  HeadRecord& h = c.AxisConfiguration.Heads[0];
  h.Type = 0;
  h.Configuration = 11;
  h.LinearAxes[0] = 0, h.LinearAxes[1] = 1, h.LinearAxes[2] = 2;
  h.DrivenIndex = 3;
  h.DrivenArm0 = 100.0;
  TableRecord& t = c.AxisConfiguration.Tables[0];
  t.Type = 1;
  t.LinearAxes[0] = 0, t.LinearAxes[1] = 1, t.LinearAxes[2] = 2;
  t.ToolVector[0] = 5.0, t.ToolVector[1] = 3.0, t.ToolVector[2] = -2.0;
  t.DrivenIndex = 3, t.DriverIndex = 4;
  t.DrivenFlag = t.DriverFlag = 0;
  t.DrivenArm = 40.0, t.DrivenDist = 10.0, t.DriverArm = 25.0, t.DriverDist = -8.0;
  return c;
}

// Ticks until the preparation has seen its command carried out, checking that the output
// positions never move.
void CarryOut(MotionHarness& h, const double* still) {
  for (int i = 0; i < 2000 && h.prep.Status().State == 1; ++i) {
    h.Tick();
    for (int a = 0; a < 5; ++a) ASSERT_NEAR(h.out.OutPosition[a], still[a], 1e-9) << i << " " << a;
  }
  ASSERT_NE(h.prep.Status().State, 1);
}

// Head 0 activated on a machine standing still, no move given after it.
void ActivateHead(MotionHarness& h, const double* still) {
  h.endInput = false;
  h.prep.RequestHead(0);
  CarryOut(h, still);
}

TEST(TableActivation, OutputDoesNotJumpAndOffsetsFollowTheAngles) {
  struct Case {
    double a, b;
    bool offsets;
  };
  const Case cases[] = {{30.0, -20.0, true}, {0.0, 0.0, false}};
  for (const Case& c : cases) {
    const double start[kMotionAxes] = {12.0, -4.0, 30.0, c.a, c.b};
    MotionHarness h(FiveAxes(), start);
    h.endInput = false;
    EXPECT_EQ(h.prep.RequestTable(0).State, 1);
    CarryOut(h, start);
    EXPECT_EQ(h.prep.Status().State, 0);
    EXPECT_EQ(h.out.TableActive, 1);
    const AxisConfiguration& axes = h.pipe.GetRing().Axes();
    double size = std::fabs(axes.TableOffset[0]) + std::fabs(axes.TableOffset[1]) +
                  std::fabs(axes.TableOffset[2]);
    if (c.offsets) {
      EXPECT_GT(size, 1.0) << c.a;
    } else {
      EXPECT_EQ(size, 0.0);
    }
    for (int i = 0; i < 5; ++i) h.Tick();
    for (int a = 0; a < 5; ++a) EXPECT_NEAR(h.out.OutPosition[a], start[a], 1e-9);
  }
}

TEST(HeadActivation, OffsetsOfThePivotWithoutJumpAndDeactivationKeepsTheMachineStill) {
  const double start[kMotionAxes] = {0.0, 0.0, 50.0, 90.0, 0.0};
  MotionHarness h(FiveAxes(), start);
  ActivateHead(h, start);
  const AxisConfiguration& axes = h.pipe.GetRing().Axes();
  EXPECT_NEAR(axes.HeadOffset[1], -100.0, 1e-4);
  EXPECT_NEAR(axes.HeadOffset[2], -100.0, 1e-4);
  EXPECT_NEAR(h.out.InterpPosition[2], 150.0, 1e-4);
  // A second activation is refused by the preparation and leaves the machine where it is.
  h.prep.RequestHead(0);
  CarryOut(h, start);
  EXPECT_EQ(h.prep.Status().ErrorKind, 4);
  EXPECT_NEAR(axes.HeadOffset[2], -100.0, 1e-4);
}

TEST(HeadActivation, DeactivationClearsEveryOffsetWithoutMovingTheMachine) {
  const double start[kMotionAxes] = {1.0, 2.0, 50.0, 90.0, 0.0};
  MotionHarness h(FiveAxes(), start);
  ActivateHead(h, start);
  h.prep.RequestDeactivate();
  CarryOut(h, start);
  EXPECT_EQ(h.prep.Status().State, 0);
  EXPECT_EQ(h.out.HeadActive, 0);
  const AxisConfiguration& axes = h.pipe.GetRing().Axes();
  for (int a = 0; a < kMotionAxes; ++a) {
    EXPECT_EQ(axes.HeadOffset[a], 0.0);
    EXPECT_EQ(h.out.OutPosition[a], h.out.InterpPosition[a]);
  }
  // The program goes on from where the machine stands.
  h.Add(Line(1.0, 2.0, 60.0, 3000, 1));
  h.endInput = true;
  ASSERT_TRUE(h.Run(20000));
  EXPECT_NEAR(h.out.OutPosition[2], 60.0, 1e-9);
}

}  // namespace

namespace {

// With the head active, turning A moves Y and Z on a circle round the tool tip; the move is
// cut into one block per degree and no axis runs faster than its limit.
TEST(HeadActivation, TurningTheHeadKeepsTheToolTipStill) {
  const double start[kMotionAxes] = {0.0, 0.0, 50.0, 0.0, 0.0};
  MotionHarness h(FiveAxes(), start);
  ActivateHead(h, start);
  MoveEntry turn = Line(0.0, 0.0, 50.0, 3000, 1);
  turn.Target[3] = 90.0;
  turn.AxisMask = 0xF;
  h.Add(turn);
  h.endInput = true;
  double peak = 0.0;
  ASSERT_TRUE(h.Run(100000, [&] {
    double y = h.out.OutPosition[1], z = h.out.OutPosition[2];
    ASSERT_NEAR(y * y + (z + 50.0) * (z + 50.0), 10000.0, 0.05);
    for (int a = 0; a < 3; ++a) peak = std::max(peak, std::fabs(h.out.AxisSpeed[a]));
  }));
  // Within what the machine's single-precision pi gives at 90 degrees.
  EXPECT_NEAR(h.out.OutPosition[1], -100.0, 1e-5);
  EXPECT_NEAR(h.out.OutPosition[2], -50.0, 1e-5);
  EXPECT_EQ(h.out.OutPosition[3], 90.0);
  EXPECT_LE(peak, 9000.0 * (1 + 1e-6));
  // The command block, 90 pieces of one degree, then the closing blocks.
  std::vector<PreparedBlock> b = h.Blocks(92);
  EXPECT_EQ(b[1].End[3], 1.0);
  EXPECT_EQ(b[90].End[3], 90.0);
}

}  // namespace
