// Couplings, handwheel and special moves of the axes object in channel mode: the laws the tick
// evaluates, their refusals, and the handwheel selection.
#include <gtest/gtest.h>

#include <cmath>

#include "motion/AxisSettings.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

class SpecialMoveTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    for (int32_t a = 0; a < 8; ++a) SetAxisParameter(a, 2, a);  // slot = axis
    Start();
    for (int32_t a = 2; a <= 3; ++a) channel().Axis(a).MaxFollowingError = 1e9;  // placed by hand
    channel().Axis(0).TickConstant1 = 1000.0;
    Ticks(2);
  }

  double Queue(int32_t axis) { return channel().Queue().Current[axis]; }

  // Spindle (or rotary axis) at a position of our choosing: its drive slips by the difference.
  void PlaceAxis(int32_t axis, double position) {
    slip[axis] = position * kCountsPerMm - counts[axis];
  }
  // The spindle (axis 2) placed at a position the cycle then reads, and the thread on axis 0
  // started from there: P = 360, direction +1, 50 mm to go; whether the start was taken.
  bool ThreadFromSpindleAt(double spindle) {
    PlaceAxis(2, spindle);
    Tick();
    return axes().StartTurningThreadMove(2, 0, 1, 360.0, 1, 0.0, 0.0, 50.0, 50.0, 0.0, 0.01, 1.0, 0.0, 1.0,
                                         0.0, 1.0, 0.0, 1.0) == 1;
  }
};

// The slave closes a jump of its master within its maximum speed and acceleration, slows down
// and stops on the new goal without overshooting it.
TEST_F(SpecialMoveTest, CouplingCatchesAMasterJumpWithinSpeedAndAcceleration) {
  MotionAxisRecord& r = channel().Axis(0);
  r.MaxSpeed = 20.0;
  r.MaxAccel = 400.0;
  r.TickConstant2 = 400.0;
  ASSERT_EQ(axes().StartAxisCoupling(0, 0, 1, 1.0, 1.0), 1);
  EXPECT_EQ(axes().IsAxisCoupled(0), 1);
  Tick();
  EXPECT_EQ(Queue(0), 0.0);  // master at rest: slave at its base
  input.handwheel[0] = 10;
  const double T = 0.004;
  double prev = Queue(0), prevSpeed = 0.0, top = 0.0;
  int32_t ticks = 0;
  while (Queue(0) != 10.0 && ticks < 5000) {
    Tick();
    ++ticks;
    const double x = Queue(0);
    const double v = (x - prev) / T;
    ASSERT_GE(x, prev) << "tick " << ticks;
    ASSERT_LE(x, 10.0);
    EXPECT_LE(v, 20.0 + 1e-9);
    if (x != 10.0) {
      EXPECT_LE(std::fabs(v - prevSpeed) / T, 400.0 + 1e-6) << "tick " << ticks;
    }
    top = std::max(top, v);
    prev = x;
    prevSpeed = v;
  }
  EXPECT_EQ(Queue(0), 10.0);
  EXPECT_NEAR(top, 20.0, 1e-9);  // the long gap is run at full speed
  Ticks(20);
  EXPECT_EQ(Queue(0), 10.0);
}

TEST_F(SpecialMoveTest, CouplingWithZeroDenominatorRunsOneToOne) {
  channel().Axis(1).MaxAccel = 0.0;  // no dynamics: the slave copies the master
  ASSERT_EQ(axes().StartAxisCoupling(1, 1, 2, 7.0, 0.0), 1);
  input.handwheel[1] = 3;
  Tick();
  EXPECT_DOUBLE_EQ(Queue(1), 3.0);
}

// An enabled software limit holds the slave on the limit; it follows again as soon as the master
// turns back.
TEST_F(SpecialMoveTest, CouplingStopsAtTheSoftwareLimit) {
  MotionAxisRecord& r = channel().Axis(0);
  r.MaxSpeed = 1000.0;
  r.MaxAccel = 1e6;
  r.TickConstant2 = 1e6;
  axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, 5.0);
  axes().SetAxisParam(0, axs::SW_LIMIT_PLUS_ON, 1.0);
  axes().EnableSoftLimits(1);
  ASSERT_EQ(axes().StartAxisCoupling(0, 0, 1, 1.0, 10.0), 1);
  for (int32_t k = 1; k <= 100; ++k) {
    input.handwheel[0] = k;
    Tick();
    ASSERT_LE(Queue(0), 5.0 + 1e-9) << k;
  }
  EXPECT_NEAR(Queue(0), 5.0, 1e-9);
  input.handwheel[0] = 90;
  Ticks(3);
  EXPECT_NEAR(Queue(0), 4.0, 1e-9);
}

TEST_F(SpecialMoveTest, CouplingRefusals) {
  EXPECT_EQ(axes().StartAxisCoupling(4, 0, 1, 1.0, 1.0), 0);
  EXPECT_EQ(axes().StartAxisCoupling(-1, 0, 1, 1.0, 1.0), 0);
  EXPECT_EQ(axes().StartAxisCoupling(0, 8, 1, 1.0, 1.0), 0);
  EXPECT_EQ(axes().StartAxisCoupling(0, 0, 1, NAN, 1.0), 0);
  axes().SetEmergency(1);
  EXPECT_EQ(axes().StartAxisCoupling(0, 0, 1, 1.0, 1.0), 0);
  axes().SetEmergency(0);
}

TEST_F(SpecialMoveTest, MasterSourcesOutsideTheRangeReadZero) {
  input.handwheel[0] = 5;
  input.positionCounts[3] = 0;
  Tick();
  MotionChannel& c = channel();
  EXPECT_EQ(c.GetMasterValue(1), 5.0);
  EXPECT_EQ(c.GetMasterValue(0), 0.0);
  EXPECT_EQ(c.GetMasterValue(5), 0.0);
  EXPECT_EQ(c.GetMasterValue(-9), 0.0);
  slip[3] = 1234.0;
  Tick();
  EXPECT_EQ(c.GetMasterValue(-4), c.Input()->feedback[3]);
  c.Axis(0).MaxAccel = 0.0;
  ASSERT_EQ(axes().StartAxisCoupling(0, 0, 5, 1.0, 1.0), 1);
  input.handwheel[3] = 50;
  Ticks(3);
  EXPECT_EQ(Queue(0), 0.0);
}

TEST_F(SpecialMoveTest, SignedRemainder) {
  EXPECT_EQ(MotionChannel::SignedRemainder(5.0, 2.0), 1.0);
  EXPECT_EQ(MotionChannel::SignedRemainder(-5.0, 2.0), -1.0);
  EXPECT_EQ(MotionChannel::SignedRemainder(2.0, 2.0), 2.0);
  EXPECT_EQ(MotionChannel::SignedRemainder(7.0, 0.0), 0.0);
}

// P = 360, direction +1: the thread waits for the position within the turn to wrap from above
// 270 to below 90, and starts on that tick.
TEST_F(SpecialMoveTest, TurningThreadStartsOnTheSpindleMark) {
  ASSERT_TRUE(ThreadFromSpindleAt(100.0));
  EXPECT_EQ(axes().IsTurningThreadMoveActive(0), 1);
  EXPECT_EQ(axes().IsTurningThreadMoveActive(2), 0);
  for (double spindle : {100.0, 200.0, 260.0, 300.0, 350.0}) {
    PlaceAxis(2, spindle);
    Tick();
    EXPECT_EQ(Queue(0), 0.0) << "spindle " << spindle;
  }
  EXPECT_EQ(channel().m_TurningThread.Phase, 2);
  PlaceAxis(2, 365.0);
  Tick();
  EXPECT_EQ(channel().m_TurningThread.Phase, 3);
  EXPECT_GT(Queue(0), 0.0);
}

TEST_F(SpecialMoveTest, TurningThreadDoesNotStartWithoutAWrap) {
  ASSERT_TRUE(ThreadFromSpindleAt(10.0));
  for (double spindle : {10.0, 80.0, 200.0, 280.0, 100.0, 300.0}) {
    PlaceAxis(2, spindle);
    Tick();
  }
  EXPECT_EQ(Queue(0), 0.0);
  EXPECT_EQ(channel().m_TurningThread.Phase, 2);
  // With direction -1 and the spindle at a positive position the turn offset makes u negative.
  ASSERT_EQ(axes().StartTurningThreadMove(2, 0, 1, 360.0, -1, 0.0, 0.0, 50.0, 50.0, 0.0, 0.01,
                                          1.0, 0.0, 1.0, 0.0, 1.0, 0.0, 1.0),
            1);
  Tick();
  EXPECT_EQ(channel().m_TurningThread.TurnOffset, -720.0);
  EXPECT_LT(channel().m_TurningThread.PhaseValue, 0.0);
}

// A thread whose end equals its final position ends in phase 3 at the final position.
TEST_F(SpecialMoveTest, TurningThreadWithoutRunOutEndsOnItsFinalPosition) {
  MotionAxisRecord& r = channel().Axis(0);
  r.TickConstant1 = 1e9;  // the thread axis follows the law without acceleration limit
  r.MaxSpeed = 1e9;
  PlaceAxis(2, 350.0);
  Tick();
  ASSERT_EQ(axes().StartTurningThreadMove(2, 0, 1, 360.0, 1, 0.0, 0.0, 1.0, 1.0, 0.0, 0.01, 1.0,
                                          0.0, 1.0, 0.01, 1.0, 0.0, 1.0),
            1);
  Tick();
  for (double s = 355.0; s < 600.0 && channel().m_TurningThread.Phase != 0; s += 5.0) {
    EXPECT_NE(channel().m_TurningThread.Phase, 4);
    PlaceAxis(2, s);
    Tick();
  }
  EXPECT_EQ(channel().m_TurningThread.Phase, 0);
  EXPECT_EQ(Queue(0), 1.0);
}

// Turn length, ratio denominators, pitch and the logarithm's argument must give a defined law.
TEST_F(SpecialMoveTest, StartsWithoutADefinedLawAreRefused) {
  AXES_Module& m = axes();
  EXPECT_EQ(m.StartTurningThreadMove(2, 0, 1, 0.0, 1, 0, 0, 5, 5, 0, 1, 1, 0, 1, 0, 1, 0, 1), 0);
  EXPECT_EQ(m.StartTurningThreadMove(2, 0, 1, -360.0, 1, 0, 0, 5, 5, 0, 1, 1, 0, 1, 0, 1, 0, 1), 0);
  EXPECT_EQ(m.StartTurningThreadMove(2, 0, 1, 360.0, 1, 0, 0, 5, 5, 0, 1, 0, 0, 1, 0, 1, 0, 1), 0);
  EXPECT_EQ(m.StartTurningThreadMove(2, 0, 1, 360.0, 1, 0, 0, 5, 5, 0, 1, 1, 0, 0, 0, 1, 0, 1), 0);
  EXPECT_EQ(m.StartTurningThreadMove(2, 0, 1, 360.0, 1, 0, 0, 5, 5, 0, 1, 1, 0, 1, 0, 0, 0, 1), 0);
  EXPECT_EQ(m.StartTurningThreadMove(2, 0, 1, 360.0, 0, 0, 0, 5, 5, 0, 1, 1, 0, 1, 0, 1, 0, 1), 0);
  EXPECT_EQ(m.IsTurningThreadMoveActive(0), 0);
  EXPECT_EQ(m.StartThreadMillingMove(0, 1, 2, 0, 0, 5, 0, 1, 0.0), 0);
  EXPECT_EQ(m.StartThreadMillingMove(0, 1, 2, 0, 0, 5, 1, 0.0, 2.0), 0);
  EXPECT_EQ(m.IsThreadMillingMoveActive(0), 0);
  EXPECT_EQ(m.StartTimedTwoAxisMove(0, 1, 10.0, 0.0, 2.0, 1.0, 1.0), 0);
  EXPECT_EQ(m.StartTimedTwoAxisMove(0, 1, 10.0, -1.0, 2.0, 1.0, 1.0), 0);
  EXPECT_EQ(m.StartTimedTwoAxisMove(0, 1, 10.0, 1.0, -2.0, 1.0, 1.0), 0);
  EXPECT_EQ(m.StartTimedTwoAxisMove(0, 1, 0.0, 1.0, 2.0, 1.0, 1.0), 0);
  EXPECT_EQ(m.IsTimedTwoAxisMoveActive(0), 0);
  // A sound start of each is accepted.
  EXPECT_EQ(m.StartTurningThreadMove(2, 0, 1, 360.0, 1, 0, 0, 5, 5, 0, 1, 1, 0, 1, 0, 1, 0, 1), 1);
  EXPECT_EQ(m.StartThreadMillingMove(0, 1, 2, 0, 0, 5, 1, 1, 2.0), 1);
  EXPECT_EQ(m.StartTimedTwoAxisMove(3, 4, 10.0, 1.0, 2.0, 1.0, 1.0), 1);
  EXPECT_EQ(m.StartTimedTwoAxisMove(3, 4, 10.0, 1.0, 2.0, 1.0, 1.0), 0);  // one at a time
}

// u falls below 0 once the leading axis runs past the travel: the follower holds, finite.
TEST_F(SpecialMoveTest, TimedMoveHoldsItsFollowerWhereTheLawEnds) {
  ASSERT_EQ(axes().StartTimedTwoAxisMove(0, 1, 2.0, 1.0, 0.5, 1.0, 1.0), 1);
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 10.0, -1, 0), 1);
  double last = 0.0;
  for (int32_t i = 0; i < 400; ++i) {
    Tick();
    ASSERT_TRUE(std::isfinite(Queue(1)));
    ASSERT_TRUE(std::isfinite(channel().Axis(1).OutputValue));
    last = Queue(1);
  }
  EXPECT_EQ(Queue(0), 10.0);
  // The law's last defined value: u = 1 - 0.25 * 4 reaches 0 at 4 mm; the follower is beyond
  // start + ln(0.5) / -0.25 at the end of the travel and stands still afterwards.
  EXPECT_GT(last, 2.0);
  Tick();
  EXPECT_EQ(Queue(1), last);
}

TEST_F(SpecialMoveTest, LevellingAtZeroAngleGivesStartPlusDistance) {
  PlaceAxis(3, 30.0);
  Tick();
  ASSERT_EQ(axes().StartLevellingMove(3, 0, 25.0, 30.0, 5.0, 7.0), 1);
  EXPECT_EQ(axes().IsLevellingMoveActive(0), 1);
  EXPECT_EQ(axes().IsLevellingMoveActive(3), 0);
  Tick();
  EXPECT_DOUBLE_EQ(Queue(0), 25.0);
  PlaceAxis(3, 75.0);  // 45 degrees
  Tick();
  const double t = 45.0 * 3.1415927410125732 / 180.0;
  EXPECT_NEAR(Queue(0), 5.0 + 7.0 * std::tan(t) + 20.0 / std::cos(t), 1e-9);
  axes().StopLevellingMove(0);
  EXPECT_EQ(axes().IsLevellingMoveActive(0), 0);
}

// Radius numerator 0: the radius stays; one full turn per pitch of axial travel.
TEST_F(SpecialMoveTest, ThreadMillingKeepsItsRadiusAndTurnsOncePerPitch) {
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 5.0, -1, 0), 1);
  RunToStandstill(0);
  ASSERT_EQ(axes().StartThreadMillingMove(0, 1, 2, 0.0, 0.0, 5.0, 0.0, 1.0, 2.0), 1);
  EXPECT_EQ(axes().IsThreadMillingMoveActive(1), 1);
  EXPECT_EQ(axes().IsThreadMillingMoveActive(2), 0);
  ASSERT_EQ(axes().MoveAxis(2, 600.0, 0.0, 0.0, 3.0, -1, 0), 1);
  for (int32_t i = 0; i < 1000; ++i) {
    Tick();
    const double d = Queue(2);
    const double a = MotionChannel::SignedRemainder(d, 2.0) * 6.2831854820251465 / 2.0;
    ASSERT_NEAR(std::hypot(Queue(0), Queue(1)), 5.0, 1e-9);
    ASSERT_NEAR(Queue(0), 5.0 * std::cos(a), 1e-9);
    ASSERT_NEAR(Queue(1), 5.0 * std::sin(a), 1e-9);
  }
  EXPECT_EQ(Queue(2), 3.0);
}

TEST_F(SpecialMoveTest, EmergencySwitchesEveryBlockOff) {
  ASSERT_EQ(axes().StartAxisCoupling(0, 0, 1, 1.0, 1.0), 1);
  ASSERT_EQ(axes().StartLevellingMove(3, 1, 0.0, 0.0, 0.0, 0.0), 1);
  axes().SetEmergency(1);
  Tick();
  EXPECT_EQ(axes().IsAxisCoupled(0), 0);
  EXPECT_EQ(axes().IsLevellingMoveActive(1), 0);
}

TEST_F(SpecialMoveTest, SpecialMovesAreRefusedWhileAnAxisStandsOnALimit) {
  axes().SetAxisParam(4, axs::HW_LIMIT_PLUS_ON, 1.0);
  input.positiveLimitInput[4] = 1;
  Tick();
  ASSERT_EQ(axes().IsAnyAxisOnLimit(), 1);
  EXPECT_EQ(axes().StartLevellingMove(3, 0, 1.0, 0.0, 0.0, 0.0), 0);
  EXPECT_EQ(axes().StartThreadMillingMove(0, 1, 2, 0, 0, 5, 0, 1, 2.0), 0);
}

// ---- Handwheel ---------------------------------------------------------------------------------

TEST_F(SpecialMoveTest, HandwheelDisplacementBySelector) {
  input.handwheel[1] = 8;
  Tick();
  EXPECT_EQ(axes().GetHandwheelDisplacement(0), 0.0);  // no selector anywhere
  EXPECT_EQ(axes().IsHandwheelEnabled(0), 0);
  g_CNC.SetParam(PAR_AXIS, 0, 61, 2.0);
  g_CNC.SetParam(PAR_AXIS, 0, 62, 1.0);
  g_CNC.SetParam(PAR_AXIS, 0, 63, 4.0);
  EXPECT_EQ(axes().GetHandwheelDisplacement(0), 2.0);
  g_CNC.SetParam(PAR_AXIS, 0, 63, 0.0);
  EXPECT_EQ(axes().GetHandwheelDisplacement(0), 0.0);
  PlcProbe::ModeWord() = 9;
  EXPECT_EQ(axes().IsHandwheelEnabled(0), 1);
  PlcProbe::ModeWord() = 1;
  EXPECT_EQ(axes().IsHandwheelEnabled(0), 0);
}

TEST_F(SpecialMoveTest, SharedHandwheelFollowsTheOperatorsAxisChoice) {
  g_CNC.SetParam(PAR_GENERAL, 0, 54, 1.0);
  g_CNC.SetParam(PAR_GENERAL, 0, 55, 1.0);
  g_CNC.SetParam(PAR_GENERAL, 0, 56, 1.0);
  PlcProbe::ModeWord() = 9;
  const int32_t y = 1;
  g_CNC.SetAxisLetters();  // Y on axis 1, as the start-up names the axes
  EXPECT_EQ(axes().IsHandwheelEnabled(y), 0);
  g_CNC.Plc().SetFlagBit(42, 1, 1);
  EXPECT_EQ(axes().IsHandwheelEnabled(y), 1);
  PlcProbe::ModeWord() = 0;
  EXPECT_EQ(axes().IsHandwheelEnabled(y), 0);
}

}  // namespace
}  // namespace axes_test
