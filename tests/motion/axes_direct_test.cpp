// The direct axis controller: output stage and its supervision, slave axes, limits, couplings
// and special moves; and the axes object's direct-mode moves.
#include <gtest/gtest.h>

#include <cmath>

#include "motion/AxisSettings.h"
#include "tests/motion/axes_direct_rig.h"
#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

class DirectTest : public DirectRig {
 protected:
  // Axis 0 commanded to `position` for one cycle: its output.
  int32_t OutputAt(double position) {
    ctl.SetCommandPosition(0, position);
    Cycle();
    return out[0];
  }
};

// A following error equal to the maximum is a fault: emergency, and on the next cycle every
// group idle, every output 0 and every command on its measured position.
TEST_F(DirectTest, FollowingErrorAtTheMaximumFaultsAndResetsAll) {
  ctl.SetParam(0, 3, 5.0);
  Drive(0, 0.0);
  Cycle();
  ctl.SetCommandPosition(0, 4.99);
  Cycle();
  EXPECT_EQ(ctl.GetAxisStatus(0) & 1, 0);
  EXPECT_EQ(ctl.IsEmergency(), 0);
  EXPECT_EQ(out[0], 4990);
  ctl.MoveAxis(1, 10.0, 0, 0, 50.0);
  ctl.SetCommandPosition(0, 5.0);
  Cycle();
  EXPECT_EQ(ctl.GetAxisStatus(0) & 1, 1);
  EXPECT_EQ(ctl.IsEmergency(), 1);
  EXPECT_EQ(out[0], 5000);  // the loop still computed this cycle
  Cycle();
  for (int32_t a = 0; a < 8; ++a) {
    EXPECT_EQ(out[a], 0) << a;
    EXPECT_EQ(ctl.GetCommandPosition(a), ctl.GetMeasuredPosition(a)) << a;
    EXPECT_EQ(ctl.GetLastTarget(a), ctl.GetCommandPosition(a)) << a;
  }
  EXPECT_EQ(ctl.GetGroupMode(1), 0);
  EXPECT_EQ(ctl.IsGroupBusy(1), 0);
  ctl.SetEmergency(0);
  ctl.ResetAxis(0);
  EXPECT_EQ(ctl.GetAxisStatus(0) & 1, 0);
  Cycle();
  EXPECT_EQ(ctl.IsEmergency(), 0);
}

TEST_F(DirectTest, DeadBandGivesExactlyZeroAndNoIntegral) {
  Drive(0, 0.0);
  ctl.SetParam(0, 4, 0.01);
  ctl.SetParam(0, 7, 1.0);
  ctl.SetParam(0, 8, 100.0);
  ctl.SetCommandPosition(0, 0.005);
  Cycle(5);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(OutputAt(0.02), static_cast<int32_t>(0.02 * 1000.0 + 0.02));  // P plus one integral step
}

// Counts output: 16-bit increments, and counts held back by the dead band go out at once.
TEST_F(DirectTest, CountsAxisSendsIncrements) {
  Drive(0, 0.0);
  ctl.SetParam(0, 41, 0.0);     // drive counts
  ctl.SetParam(0, 44, 4000.0);  // 1000 counts per unit
  ctl.SetParam(0, 3, 100.0);
  Cycle();
  EXPECT_EQ(OutputAt(0.001), 1);
  EXPECT_EQ(OutputAt(0.0), 65535);
  ctl.SetParam(0, 4, 0.01);
  EXPECT_EQ(OutputAt(0.005), 0);
  EXPECT_EQ(OutputAt(0.02), 20);
}

TEST_F(DirectTest, SlaveLinkKeepsItsDistance) {
  ctl.SetPosition(0, 5.0);
  ctl.SetPosition(1, 15.0);
  ctl.SetParam(1, 24, -1.0);
  EXPECT_EQ(ctl.GetParam(1, 25), 10.0);
  ctl.SetPosition(0, 7.0);
  ctl.SetParam(1, 24, -1.0);  // the same link again: the offset stays
  EXPECT_EQ(ctl.GetParam(1, 25), 10.0);
  Cycle();
  EXPECT_EQ(ctl.GetCommandPosition(1), 17.0);
}

// Limit + at 100, deceleration time 400 ms at 50 per second: the state sets 10 before the limit
// when the target lies beyond it, only on the limit when the target lies below it.
TEST_F(DirectTest, SoftLimitStateLeadsByTheBrakingDistance) {
  g_CNC.Plc().SetFlagBit(1, 7, 1);
  ctl.EnableSoftLimits(1);
  ctl.SetParam(0, 32, 1.0);
  ctl.SetParam(0, 34, 100.0);
  for (double target : {200.0, 95.0}) {
    g_CNC.Plc().SetFlagBit(1, 7, 0);  // the latched state drops
    ctl.SetPosition(0, 80.0);
    Cycle();
    g_CNC.Plc().SetFlagBit(1, 7, 1);
    ctl.MoveAxis(0, 50.0, 0, 400, target);
    double at = -1.0;
    for (int32_t i = 0; i < 1000 && at < 0.0; ++i) {
      Cycle();
      if (ctl.IsAxisAtPositiveLimit(0)) at = ctl.GetCommandPosition(0);
      if (ctl.GetGroupMode(0) == 0) break;
    }
    if (target > 100.0) {
      EXPECT_NEAR(at, 90.0, 0.21);
    } else {
      EXPECT_EQ(at, -1.0);
      EXPECT_EQ(ctl.GetCommandPosition(0), 95.0);
    }
    ctl.StopAxis(0);
    Cycle(200);
  }
}

TEST_F(DirectTest, HardLimitHoldsTheAxisAndStopsItsGroup) {
  ctl.SetParam(0, 30, 1.0);
  ctl.MoveAxis(0, 50.0, 0, 0, 100.0);
  Cycle(50);
  in.positiveLimitInput[0] = 1;
  Cycle();
  const double held = ctl.GetCommandPosition(0);
  EXPECT_EQ(ctl.IsAnyAxisOnLimit(), 1);
  EXPECT_EQ(ctl.IsAxisAtPositiveLimit(0), 1);
  Cycle(10);
  EXPECT_LE(ctl.GetCommandPosition(0), held + 1e-9);
  EXPECT_EQ(ctl.GetGroupMode(0), 0);
}

// Each side's state reads its own switch, and only once that switch is enabled (30 +, 31 -).
TEST_F(DirectTest, LimitStateOfASideReadsOnlyItsEnabledSwitch) {
  struct Case {
    int32_t setting;
    bool positiveInput;
    int32_t positive, negative;
  };
  const Case cases[] = {
      {0, true, 0, 0}, {0, false, 0, 0}, {30, true, 1, 0},
      {30, false, 0, 0}, {31, false, 0, 1}, {31, true, 0, 0},
  };
  for (const Case& c : cases) {
    ctl.SetParam(0, 30, c.setting == 30 ? 1.0 : 0.0);
    ctl.SetParam(0, 31, c.setting == 31 ? 1.0 : 0.0);
    in.positiveLimitInput[0] = c.positiveInput ? 1 : 0;
    in.negativeLimitInput[0] = c.positiveInput ? 0 : 1;
    Cycle();
    EXPECT_EQ(ctl.IsAxisAtPositiveLimit(0), c.positive) << c.setting << c.positiveInput;
    EXPECT_EQ(ctl.IsAxisAtNegativeLimit(0), c.negative) << c.setting << c.positiveInput;
  }
  EXPECT_EQ(ctl.IsAxisAtPositiveLimit(8), 0);
  EXPECT_EQ(ctl.IsAxisAtNegativeLimit(-1), 0);
}

// Open loop, backlash 0.1, reversal towards smaller positions seen at 5.0: the reported position
// stands at 5.0 while the drive takes up the backlash down to 4.9, and moves again below.
TEST_F(DirectTest, OpenLoopBacklashHoldsTheReportedPosition) {
  ctl.SetParam(0, 3, 0.0);
  ctl.SetParam(0, 16, 0.1);
  for (double u : {4.0, 4.5, 5.02, 5.0}) {
    Drive(0, u);
    Cycle();
  }
  for (double u : {4.98, 4.95, 4.92, 4.9}) {
    Drive(0, u);
    Cycle(2);
    EXPECT_NEAR(ctl.GetMeasuredPosition(0), 5.0, 1e-9) << u;
  }
  Drive(0, 4.8);
  Cycle(2);
  EXPECT_NEAR(ctl.GetMeasuredPosition(0), 4.9, 1e-9);
}

// ---- Couplings -----------------------------------------------------------------------------------

TEST_F(DirectTest, HandwheelCouplingMovesFourUnitsForFourCounts) {
  ctl.SetParam(2, 50, 0.0);  // no coupling acceleration: the slave copies every change
  ASSERT_EQ(ctl.StartCoupling(0, 2, 1, 1.0, 1.0), 1);
  EXPECT_EQ(ctl.IsAxisCoupled(2), 1);
  in.handwheelCounts[0] = 4;
  Cycle();
  EXPECT_EQ(ctl.GetCommandPosition(2), 4.0);
  EXPECT_EQ(ctl.GetLastTarget(2), 4.0);
}

// With its acceleration the slave reaches the goal within speed and acceleration limits.
TEST_F(DirectTest, CouplingFollowsWithinItsLimits) {
  ctl.SetParam(2, 50, 200.0);
  ctl.SetParam(2, 2, 20.0);
  ASSERT_EQ(ctl.StartCoupling(1, 2, 2, 1.0, 1.0), 1);
  in.handwheelCounts[1] = 10;
  double prev = 0.0, prevSpeed = 0.0, top = 0.0;
  for (int32_t i = 0; i < 3000 && ctl.GetCommandPosition(2) != 10.0; ++i) {
    Cycle();
    const double x = ctl.GetCommandPosition(2), v = (x - prev) / 0.004;
    ASSERT_LE(x, 10.0);
    ASSERT_LE(v, 20.0 + 1e-9);
    if (x != 10.0) {
      ASSERT_LE(std::fabs(v - prevSpeed) / 0.004, 200.0 + 1e-6) << i;
    }
    top = std::max(top, v);
    prev = x;
    prevSpeed = v;
  }
  EXPECT_EQ(ctl.GetCommandPosition(2), 10.0);
  EXPECT_NEAR(top, 20.0, 1e-9);
  ctl.StopCoupling(1, 2);
  EXPECT_EQ(ctl.IsAxisCoupled(2), 0);
}

TEST_F(DirectTest, CouplingSources) {
  in.handwheelCounts[2] = 7;
  Drive(5, 0.25);
  Cycle();
  EXPECT_EQ(ctl.GetCouplingSource(3), 7.0);
  EXPECT_EQ(ctl.GetCouplingSource(-6), 250.0);
  EXPECT_EQ(ctl.GetCouplingSource(0), 0.0);
  EXPECT_EQ(ctl.GetCouplingSource(5), 0.0);
  EXPECT_EQ(ctl.StartCoupling(4, 2, 1, 1.0, 1.0), 0);
  EXPECT_EQ(ctl.StartCoupling(0, 2, 1, 1.0, 0.0), 0);
}

// ---- Special moves -------------------------------------------------------------------------------

const double kRatios[4] = {0.01, 1.0, 0.0, 1.0};
const double kNoRunOut[4] = {0.0, 1.0, 0.0, 1.0};

// P = 360, direction +1: the thread axes move first in the cycle in which the spindle's position
// within the turn wraps from above 270 to below 90.
TEST_F(DirectTest, TurningThreadStartsOnTheSpindleMark) {
  Drive(3, 100.0);
  Cycle();
  ASSERT_EQ(ctl.StartTurningThread(3, 0, 1, 360.0, 1, 0.0, 0.0, 50.0, 50.0, 0.0, kRatios,
                                   kNoRunOut), 1);
  EXPECT_EQ(ctl.IsTurningThreadActive(0), 1);
  for (double s : {100.0, 200.0, 269.0, 300.0, 350.0}) {
    Drive(3, s);
    Cycle();
    EXPECT_EQ(ctl.GetCommandPosition(0), 0.0) << s;
  }
  Drive(3, 362.0);
  Cycle();
  EXPECT_DOUBLE_EQ(ctl.GetCommandPosition(0), 0.02);
  Drive(3, 400.0);
  Cycle();
  EXPECT_DOUBLE_EQ(ctl.GetCommandPosition(0), 0.4);
}

TEST_F(DirectTest, TurningThreadWithItsEndOnItsStartRunsUntilStopped) {
  Drive(3, 300.0);
  Cycle();
  ASSERT_EQ(ctl.StartTurningThread(3, 0, 1, 360.0, 1, 0.0, 0.0, 0.0, 0.0, 0.0, kRatios,
                                   kNoRunOut), 1);
  for (double s = 300.0; s < 900.0; s += 20.0) {
    Drive(3, s);
    Cycle();
  }
  EXPECT_EQ(ctl.IsTurningThreadActive(0), 1);
  ctl.StopTurningThread();
  EXPECT_EQ(ctl.IsTurningThreadActive(0), 0);
}

TEST_F(DirectTest, StartsWithoutADefinedLawAreRefused) {
  const double zeroDen[4] = {1.0, 0.0, 0.0, 1.0};
  EXPECT_EQ(ctl.StartTurningThread(3, 0, 1, 0.0, 1, 0, 0, 5, 5, 0, kRatios, kNoRunOut), 0);
  EXPECT_EQ(ctl.StartTurningThread(3, 0, 1, 360.0, 1, 0, 0, 5, 5, 0, zeroDen, kNoRunOut), 0);
  EXPECT_EQ(ctl.StartTurningThread(3, 0, 1, 360.0, 1, 0, 0, 5, 5, 0, kRatios, zeroDen), 0);
  EXPECT_EQ(ctl.StartThreadMilling(0, 1, 2, 0, 0, 5, 0, 1, 0.0), 0);
  EXPECT_EQ(ctl.StartThreadMilling(0, 1, 2, 0, 0, 5, 1, 0.0, 2.0), 0);
  EXPECT_EQ(ctl.StartLevelling(3, 0, NAN, 0, 0, 0), 0);
  EXPECT_EQ(ctl.IsTurningThreadActive(0) + ctl.IsThreadMillingActive(0) + ctl.IsLevellingActive(0),
            0);
}

TEST_F(DirectTest, LevellingAtZeroAngleGivesStartPlusDistance) {
  ctl.SetPosition(3, 30.0);
  ASSERT_EQ(ctl.StartLevelling(3, 0, 25.0, 30.0, 5.0, 7.0), 1);
  Cycle();
  EXPECT_DOUBLE_EQ(ctl.GetCommandPosition(0), 25.0);
  EXPECT_EQ(ctl.IsLevellingActive(0), 1);
  EXPECT_EQ(ctl.IsLevellingActive(3), 0);
}

TEST_F(DirectTest, ThreadMillingWithRadiusNumeratorZeroKeepsItsRadius) {
  ctl.SetPosition(0, 5.0);
  ASSERT_EQ(ctl.StartThreadMilling(0, 1, 2, 0.0, 0.0, 5.0, 0.0, 1.0, 2.0), 1);
  for (double z : {0.5, 1.0, 1.5, 2.0, 3.0}) {
    ctl.SetPosition(2, z);
    Cycle();
    const double a = z == 2.0 ? 6.2831854820251465 : std::fmod(z, 2.0) * 3.1415927410125732;
    EXPECT_NEAR(ctl.GetCommandPosition(0), 5.0 * std::cos(a), 1e-9) << z;
    EXPECT_NEAR(ctl.GetCommandPosition(1), 5.0 * std::sin(a), 1e-9) << z;
  }
}

TEST_F(DirectTest, SignedModulo) {
  EXPECT_EQ(DirectAxisController::SignedModulo(5.0, 2.0), 1.0);
  EXPECT_EQ(DirectAxisController::SignedModulo(-5.0, 2.0), -1.0);
  EXPECT_EQ(DirectAxisController::SignedModulo(2.0, 2.0), 2.0);
  EXPECT_EQ(DirectAxisController::SignedModulo(3.0, 0.0), 0.0);
}

// ---- The axes object in direct mode --------------------------------------------------------------

class DirectModuleTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    ASSERT_EQ(axes().Init_Module(0, 4.0), 1);
  }
  DirectAxisController& direct() { return axes().Direct(); }
};

TEST_F(DirectModuleTest, FiveAxisMoveIsRefused) {
  EXPECT_EQ(axes().MoveAxes5(0, 1, 2, 3, 4, 600.0, 0.0, 1, 2, 3, 4, 5, -1, 0), 0);
  EXPECT_EQ(axes().MoveAxes4(0, 1, 2, 3, 600.0, 0.0, 1, 2, 3, 4, -1, 0), 1);
  EXPECT_EQ(direct().HasPendingMove(0), 1);
}

// Limit + at 100, command at 90, feed 6000 per minute, acceleration time 200 ms: the ramp's
// distance 10 twice reaches past the limit, so the feed becomes 10 / 2 * 120000 / 200 = 3000.
TEST_F(DirectModuleTest, FeedIsLoweredNearASoftLimit) {
  axes().EnableSoftLimits(1);
  axes().SetAxisParam(0, axs::SW_LIMIT_PLUS_ON, 1.0);
  axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, 100.0);
  axes().SetAxisActualPosition(0, 90.0);
  ASSERT_EQ(axes().MoveAxis(0, 6000.0, 200.0, 200.0, 95.0, -1, 0), 1);
  EXPECT_DOUBLE_EQ(direct().Axis(0).RequestedFeed * 60.0, 3000.0);
  // Far from the limit the feed stays.
  axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, 1000.0);
  ASSERT_EQ(axes().MoveAxis(0, 6000.0, 200.0, 200.0, 96.0, -1, 0), 1);
  EXPECT_DOUBLE_EQ(direct().Axis(0).RequestedFeed * 60.0, 6000.0);
}

TEST_F(DirectModuleTest, MoveToTheCurrentPositionIsAcceptedWithoutAMove) {
  EXPECT_EQ(axes().MoveAxis(0, 600.0, 0.0, 0.0, 0.0, -1, 0), 1);
  EXPECT_EQ(direct().HasPendingMove(0), 0);
}

TEST_F(DirectModuleTest, TimedMoveIsRefusedAndCouplingRunsOneToOne) {
  EXPECT_EQ(axes().StartTimedTwoAxisMove(0, 1, 10.0, 1.0, 2.0, 1.0, 1.0), 0);
  EXPECT_EQ(axes().IsTimedTwoAxisMoveActive(0), 0);
  direct().SetParam(2, 50, 0.0);
  ASSERT_EQ(axes().StartAxisCoupling(0, 2, 1, 9.0, 0.0), 1);
  EXPECT_EQ(axes().IsAxisCoupled(2), 1);
  input.handwheel[0] = 4;
  Tick();
  EXPECT_EQ(axes().GetAxisPosition(2), 4.0);
  g_CNC.SetParam(PAR_AXIS, 2, 61, 1.0);
  g_CNC.SetParam(PAR_AXIS, 2, 62, 1.0);
  g_CNC.SetParam(PAR_AXIS, 2, 63, 1.0);
  EXPECT_EQ(axes().GetHandwheelDisplacement(2), 4.0);
}

}  // namespace
}  // namespace axes_test
