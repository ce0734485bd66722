// The output stage on the headless machine: the analogue loop's clamps, the following-error
// fault with the emergency hold of the same tick, count increments and the drive-step fault,
// count conversions and the hardware-limit edge.
#include <gtest/gtest.h>

#include "motion/AxisSettings.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

class OutputTest : public AxesDriver {};

TEST_F(OutputTest, AnalogueLoopOutputIsClampedToFullScale) {
  g_CNC.Plc().SetAnalogDrive(0, 1);  // analogue set-point
  SetAxisParameter(0, 17, 1000.0);     // following-error limit out of the way
  SetAxisParameter(0, 20, 100000.0);   // proportional gain
  SetAxisParameter(0, 52, 5000.0);     // output offset
  Start();
  ASSERT_EQ(axes().GetAxisParam(0, axs::DRIVE_TYPE), 1.0);
  struct Case {
    double slipCounts;
    int32_t output;
  };
  // The loop is clamped to +-10 V before the offset, the output to +-32767 after it.
  for (const Case& c : {Case{-5000.0, 32767}, Case{5000.0, -27767}, Case{0.0, 5000}}) {
    slip[0] = c.slipCounts;
    Ticks(2);
    EXPECT_EQ(setPoints[0], c.output) << "slip " << c.slipCounts;
  }
  EXPECT_EQ(axes().IsAxisFault(0), 0);
  channel().Axis(0).OutputLimit = 0.0;  // no volt limit: only the converter range is left
  slip[0] = 5000.0;
  Ticks(2);
  EXPECT_EQ(setPoints[0], -32767);
}

// The fault, the hold and the zero outputs all come in the tick that sees the error.
TEST_F(OutputTest, FollowingErrorFaultHoldsTheChannelInTheSameTick) {
  Start();
  ASSERT_EQ(axes().MoveAxes2(0, 1, 3000.0, 0.0, 40.0, 20.0, -1, 0), 1);
  Ticks(60);
  ASSERT_NE(setPoints[0], 0);
  slip[0] = -6000.0;  // the drive lags 6 mm behind, the limit is 4
  Tick();
  EXPECT_EQ(axes().IsAxisFault(0), 1);
  EXPECT_EQ(axes().IsEmergency(), 1);
  for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(setPoints[a], 0) << "axis " << a;
  EXPECT_EQ(SegmentQueue_Count(&channel().Queue()), 0);
  for (int32_t a = 0; a < 2; ++a) {
    const double measured = axes().GetAxisActualMachinePosition(a);
    EXPECT_EQ(channel().Queue().Current[a], measured);
    EXPECT_EQ(channel().Queue().End[a], measured);
    EXPECT_EQ(axes().GetAxisSetPosition(a), measured);
  }
  EXPECT_EQ(axes().MoveAxis(1, 3000.0, 0.0, 0.0, 0.0, -1, 0), 0);
  // Standing still while held: the outputs stay 0.
  Ticks(5);
  EXPECT_EQ(setPoints[0], 0);
  EXPECT_EQ(setPoints[1], 0);
}

// The step leaves as the drive's signed 16-bit count word (set-point 0: the step is minus the
// last counts).
TEST_F(OutputTest, CountIncrementIsTheSignedSixteenBitStep) {
  Start();
  struct Case {
    int32_t lastCounts;
    int32_t output;
  };
  for (const Case& c : {Case{1, 65535}, Case{-32767, 32767}, Case{32768, 32768}, Case{0, 0},
                        Case{-1, 1}}) {
    channel().Axis(0).LastDriveCounts = c.lastCounts;
    Tick();
    EXPECT_EQ(setPoints[0], c.output) << "from " << c.lastCounts;
    EXPECT_EQ(axes().IsAxisFault(0), 0) << "from " << c.lastCounts;
    counts[0] = 0.0;  // the drive stays where it is
    setPoints[0] = 0;
  }
}

// Regression: a step beyond the count word was wrapped (70000 counts went out as 4464), so the
// drive jumped by a wrong amount and the axis lost its position. Now the axis faults, the
// channel is held and nothing is sent.
TEST_F(OutputTest, OverRangeStepIsADriveStepFault) {
  for (int32_t last : {-32768, 32769, -70000, 70000}) {
    SCOPED_TRACE(last);
    Start();
    channel().Axis(0).LastDriveCounts = last;
    Tick();
    EXPECT_EQ(axes().IsAxisFault(0), 1);
    EXPECT_EQ(axes().IsAxisStepFault(0), 1);
    EXPECT_EQ(axes().IsEmergency(), 1);
    EXPECT_EQ(axes().IsAxisStepFault(1), 0);
    for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(setPoints[a], 0) << "axis " << a;
    axes().ResetAxisFault(0);
    axes().SetEmergency(0);
    EXPECT_EQ(axes().IsAxisStepFault(0), 0);
  }
}

TEST_F(OutputTest, DriveCountsRoundHalfAwayFromZero) {
  Start();
  axes().SetAxisParam(0, axs::POSITION_NUMERATOR, 1.0);  // one count per mm
  struct Case {
    double position;
    int32_t counts;
  };
  for (const Case& c : {Case{2.5, 3}, Case{-2.5, -3}, Case{2.4999, 2}, Case{-0.4, 0}}) {
    EXPECT_EQ(axes().PositionToDriveCounts(0, c.position), c.counts) << c.position;
  }
  EXPECT_DOUBLE_EQ(axes().DriveCountsToPosition(0, 1500.0), 1.5);
}

// A count axis without a deadband and without a limit faults on any lag.
TEST_F(OutputTest, CountAxisWithZeroLimitFaultsOnAnyLag) {
  SetAxisParameter(0, 17, 0.0);
  Start();
  Ticks(2);
  EXPECT_EQ(axes().IsAxisFault(0), 0);
  slip[0] = 1.0;
  Ticks(2);
  EXPECT_EQ(axes().IsAxisFault(0), 1);
}

class HardLimitTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    SetAxisParameter(0, 4, 1.0);  // positive hardware limit checked
    Start();
    Free();
  }
  PlcAxisRecord& Record() { return PlcProbe::AxisRecord()[0]; }
  // The PLC runtime has taken the last request: the record is free again.
  void Free() {
    Record().stopRequest = 0;
    Record().status = static_cast<uint8_t>(Record().status | PLC_AXIS_FREE);
  }
};

TEST_F(HardLimitTest, RisingEdgeGivesExactlyOneStop) {
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 50.0, -1, 0), 1);
  Ticks(20);
  input.positiveLimitInput[0] = 1;
  Tick();
  EXPECT_EQ(Record().stopRequest & 1, 1);
  EXPECT_EQ(channel().Queue().Stopping, 1u);
  EXPECT_EQ(axes().IsAnyAxisOnLimit(), 1);
  EXPECT_EQ(axes().IsAxisAtPositiveLimit(0), 1);
  Free();
  RunToStandstill(0);
  EXPECT_LT(axes().GetAxisPosition(0), 50.0);
  // Still on the switch: a move away runs without a further stop or request.
  ASSERT_EQ(channel().MoveAxis(0, 3000.0, 0.0, 0.0, 0.0, -1, 0), 1);
  Ticks(10);
  EXPECT_EQ(channel().Queue().Stopping, 0u);
  EXPECT_EQ(Record().stopRequest, 0);
  RunToStandstill(0);
  EXPECT_NEAR(axes().GetAxisPosition(0), 0.0, 1e-6);
  // Off the switch and on again: one more stop.
  input.positiveLimitInput[0] = 0;
  Tick();
  EXPECT_EQ(axes().IsAnyAxisOnLimit(), 0);
  input.positiveLimitInput[0] = 1;
  Tick();
  EXPECT_EQ(Record().stopRequest & 1, 1);
}

TEST_F(HardLimitTest, UncheckedLimitShowsButStopsNothing) {
  input.negativeLimitInput[0] = 1;  // negative side is not checked
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 5.0, -1, 0), 1);
  Ticks(5);
  EXPECT_TRUE(channel().Axis(0).Status.load() & AXIS_HARD_LIMIT_NEG);
  EXPECT_EQ(axes().IsAnyAxisOnLimit(), 0);
  EXPECT_EQ(Record().stopRequest, 0);
  RunToStandstill(0);
  EXPECT_NEAR(axes().GetAxisPosition(0), 5.0, 1e-6);
}

}  // namespace
}  // namespace axes_test
