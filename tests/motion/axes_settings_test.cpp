// Axis settings by id through the axes object: conversions and round trips, the routing ids and
// their lock, refused values, the preset-offset rules, direct mode and the compensation tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/math/MathPi.h"
#include "core/params/AxisParams.h"
#include "motion/AxisSettings.h"
#include "platform/kernel/files.h"
#include "tests/motion/axes_driver.h"

namespace axes_test {
namespace {

class AxesSettingsTest : public AxesDriver {
 protected:
  // Sets an axis's position where its simulated drive stands too.
  void Place(int32_t axis, double x) {
    axes().SetAxisActualPosition(axis, x);
    counts[axis] = x * kCountsPerMm;
    channel().Axis(axis).LastDriveCounts = static_cast<int32_t>(counts[axis]);
  }
};

TEST_F(AxesSettingsTest, ConvertedSettingsReadBackAsSet) {
  Start();
  AXES_Module& ax = axes();
  ax.SetAxisParam(0, axs::CORNER_VALUE, 0.0);
  EXPECT_EQ(channel().Control().CornerValue, 0.002);
  EXPECT_DOUBLE_EQ(ax.GetAxisParam(0, axs::CORNER_VALUE),
                   90.0 - std::acos(0.002) * 180.0 / MATH_PI);
  ax.SetAxisParam(0, axs::CORNER_VALUE, 45.0);
  EXPECT_NEAR(channel().Control().CornerValue, std::cos(45.0 * MATH_PI / 180.0), 1e-12);
  ax.SetAxisParam(0, axs::TOLERANCE, 0.0);
  EXPECT_EQ(channel().Control().Tolerance, 0.02);

  struct Case {
    int32_t id;
    double value, readBack;
  };
  const Case cases[] = {
      {79, 31.0, 31.0},  {79, 5.0, 5.0},      {31, 3000.0, 3000.0}, {29, 600.0, 600.0},
      {8, 40.0, 40.0},   {39, -2.5, -2.5},    {40, -3.0, 3.0},      {44, 250.0, 250.0},
      {83, 12.0, 12.0},  {90, -50.0, -50.0},  {93, -1.0, -1.0},     {28, 5.0, 0.0},
      {75, 1.0, 0.0},    {94, 1.0, 0.0},      {18, 2.0, 2.0},
  };
  for (const Case& c : cases) {
    ax.SetAxisParam(0, c.id, c.value);
    EXPECT_NEAR(ax.GetAxisParam(0, c.id), c.readBack, 1e-9) << "id " << c.id;
  }
  const MotionAxisRecord& r = channel().Axis(0);
  EXPECT_EQ(r.MaxSpeed, 50.0);  // per second
  EXPECT_EQ(r.PitchEnable + r.ThermalEnable + r.DeviationEnable + r.ToolAxisThermal, 2u);
}

TEST_F(AxesSettingsTest, ChannelSpeedIsTheLargestMaximumSpeed) {
  Start();
  axes().SetAxisParam(3, axs::MAX_SPEED, 12000.0);
  EXPECT_EQ(channel().Timing().ChannelMaxSpeed, 200.0);
  axes().SetAxisParam(3, axs::MAX_SPEED, 600.0);
  EXPECT_EQ(channel().Timing().ChannelMaxSpeed, 80.0);  // the others' 4800 mm/min
  EXPECT_EQ(channel().Queue().SpeedCeiling, 80.0);
}

TEST_F(AxesSettingsTest, QueueJerkIsTheSmallestNonZeroQueueConstant) {
  Start();  // every axis 30000
  axes().SetAxisParam(2, axs::JERK, 12000.0);
  EXPECT_EQ(channel().Queue().Jerk, 12000.0);
  axes().SetAxisParam(2, axs::JERK, 0.0);
  EXPECT_EQ(channel().Queue().Jerk, 30000.0);
  for (int32_t a = 0; a < 8; ++a) axes().SetAxisParam(a, axs::JERK, 0.0);
  EXPECT_EQ(channel().Queue().Jerk, 0.0);
}

// Smoothing steps: smoothing time / tick, at least 1, the largest of the channel for all axes.
TEST_F(AxesSettingsTest, SmoothingStepsFollowTheLongestSmoothingTime) {
  for (int32_t a = 0; a < 8; ++a) SetAxisParameter(a, 11, 1.0);  // 0.5 ms, shorter than a tick
  Start();
  EXPECT_EQ(channel().Axis(0).SmoothingSteps, 1);
  axes().SetAxisParam(4, axs::SMOOTHING_MS, 40.0);  // 20 ms: 5 ticks of 4 ms
  for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(channel().Axis(a).SmoothingSteps, 5) << a;
  ASSERT_EQ(axes().MoveAxis(0, 600.0, 0.0, 0.0, 50.0, -1, 0), 1);
  Tick();
  axes().SetAxisParam(4, axs::SMOOTHING_MS, 80.0);  // dropped while the channel moves
  EXPECT_EQ(axes().GetAxisParam(4, axs::SMOOTHING_MS), 40.0);
}

TEST_F(AxesSettingsTest, RoutingIdsAreFrozenByTheLock) {
  Start();
  for (int32_t id : {0, 1, 3, 4}) {
    const double before = axes().GetAxisParam(2, id);
    axes().SetAxisParam(2, id, 3.0);
    EXPECT_EQ(axes().GetAxisParam(2, id), before) << "id " << id;
  }
  EXPECT_EQ(axes().GetAxisChannel(2), 1);
  EXPECT_EQ(axes().GetAxisSlot(2), 2);
}

// Values from the parameter files that would index outside an array or make positions
// infinite are refused; the previous value stays.
TEST_F(AxesSettingsTest, OutOfRangeRoutingAndZeroDenominatorsAreRefused) {
  ASSERT_EQ(axes().Init_Module(1, 4.0), 1);
  struct Case {
    int32_t id;
    double value;
  };
  const Case routing[] = {{0, 4.0}, {0, -1.0}, {1, 8.0}, {1, -1.0}};
  for (const Case& c : routing) {
    axes().SetAxisParam(5, c.id, c.value);
    EXPECT_EQ(axes().GetAxisParam(5, c.id), 0.0) << "id " << c.id << " = " << c.value;
  }
  const Case ratios[] = {{20, 0.0}, {21, 0.0}, {24, 0.0}, {27, 0.0}, {21, NAN}};
  for (const Case& c : ratios) {
    const double before = axes().GetAxisParam(5, c.id);
    axes().SetAxisParam(5, c.id, c.value);
    EXPECT_EQ(axes().GetAxisParam(5, c.id), before) << "id " << c.id;
  }
  EXPECT_TRUE(std::isfinite(axes().DriveCountsToPosition(5, 1234.0)));
  axes().SetAxisParam(5, axs::GANTRY_LINK,
                      -12.0);  // slave of a channel axis 11 that does not exist
  EXPECT_EQ(axes().GetAxisParam(5, axs::GANTRY_LINK), 0.0);
  axes().SetAxisParam(5, axs::OVERRIDE, 9.0);  // override selector outside 0..5
  EXPECT_EQ(axes().GetAxisParam(5, axs::OVERRIDE), 0.0);
}

TEST_F(AxesSettingsTest, GantryLinkMeasuresTheOffsetOnce) {
  Start();
  Place(2, 5.0);
  axes().SetAxisParam(2, axs::GANTRY_LINK, -1.0);  // slave of axis 0
  EXPECT_EQ(channel().Axis(2).GantryOffset, 5.0);
  Place(0, 1.0);
  axes().SetAxisParam(2, axs::GANTRY_LINK, -1.0);
  EXPECT_EQ(channel().Axis(2).GantryOffset, 5.0);
  EXPECT_EQ(axes().GetAxisParam(2, axs::GANTRY_LINK), -1.0);
  // The slave follows its master at the measured distance.
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 11.0, -1, 0), 1);
  RunToStandstill(0);
  EXPECT_NEAR(axes().GetAxisPosition(2), 16.0, 1e-6);
}

TEST_F(AxesSettingsTest, PositionIdsCarryThePresetOffset) {
  Start();
  axes().PresetAxisPosition(0, 10.0);
  axes().PresetAxisPosition(2, 3.0);
  EXPECT_EQ(axes().GetPresetOffset(0), 10.0);
  EXPECT_EQ(axes().GetAxisPosition(0), 10.0);
  EXPECT_EQ(axes().GetAxisSetPosition(0), 0.0);
  axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, 100.0);
  EXPECT_EQ(channel().Axis(0).PositiveSoftLimit, 90.0);
  EXPECT_EQ(axes().GetAxisParam(0, axs::SW_LIMIT_PLUS), 100.0);
  axes().SetAxisParam(0, axs::ZONE0_AXIS, 3.0);  // zone 0 follows machine axis 2
  axes().SetAxisParam(0, axs::ZONE0_FIRST, 50.0);
  EXPECT_EQ(channel().Axis(0).Zones[0].RangeALow, 47.0);
  EXPECT_EQ(axes().GetAxisParam(0, axs::ZONE0_FIRST), 50.0);
  axes().SetAxisParam(0, axs::ZONE1_AXIS, 9.0);  // no such axis: zone 1 coordinates are dropped
  axes().SetAxisParam(0, axs::ZONE1_FIRST, 50.0);
  EXPECT_EQ(channel().Axis(0).Zones[1].RangeALow, 0.0);
  EXPECT_EQ(axes().GetAxisParam(0, axs::ZONE1_FIRST), 0.0);
}

TEST_F(AxesSettingsTest, ModeIsChosenAtInit) {
  struct Case {
    int32_t mode, channel;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 0}}) {
    axes().Init_Module(c.mode, 4.0);
    EXPECT_EQ(axes().IsChannelMode(), c.channel) << "mode " << c.mode;
    EXPECT_EQ(axes().IsRoutingLocked(), 0);
  }
}

TEST_F(AxesSettingsTest, DirectModeStoresSpeedsPerSecond) {
  ASSERT_EQ(axes().Init_Module(0, 4.0), 1);
  axes().SetAxisParam(1, axs::MIN_SPEED, 600.0);
  EXPECT_EQ(axes().Direct().GetParam(1, 1), 10.0);
  EXPECT_EQ(axes().GetAxisParam(1, axs::MIN_SPEED), 600.0);
  axes().SetAxisParam(1, axs::REFERENCE_DIAMETER, 12.0);
  EXPECT_EQ(axes().GetAxisParam(1, axs::REFERENCE_DIAMETER), 0.0);
  axes().SetAxisParam(1, axs::COUNTS_DENOMINATOR, 1000.0);
  axes().SetAxisParam(1, axs::COUNTS_DENOMINATOR, 0.0);  // a zero denominator is refused here too
  EXPECT_EQ(axes().GetAxisParam(1, axs::COUNTS_DENOMINATOR), 1000.0);
  double v[3];
  axes().GetFrameToolVector(v, 1);
  EXPECT_EQ(v[2], 1.0);
  EXPECT_EQ(axes().AddFrameTransform(1, 2, 1, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(axes().GetAxisCompensationSum(1), 0.0);
}

// The tick converts a drive's counts with the station word the axis settings gave the
// controller: a station with its own feedback counts whole units, an encoder (no station, or a
// station whose feedback comes from elsewhere) its four edges.
TEST_F(AxesSettingsTest, DirectModeCountsByTheStationWordOfTheSettings) {
  ASSERT_EQ(axes().Init_Module(0, 4.0), 1);
  for (int32_t id : {axs::COUNTS_NUMERATOR, axs::COUNTS_DENOMINATOR, axs::COUNTS_NUMERATOR2,
                     axs::COUNTS_DENOMINATOR2, axs::DRIVE_TYPE})
    axes().SetAxisParam(2, id, 1.0);
  struct Case {
    uint32_t word;
    double position;
  };
  const Case cases[] = {{0, 100.0}, {3, 400.0}, {3 | axp::kStationOtherFeedback, 100.0}};
  for (const Case& c : cases) {
    axes().SetAxisParam(2, axs::STATION_WORD, static_cast<double>(c.word));
    EXPECT_EQ(axes().DriveCountsToPosition(2, 400.0), c.position) << "word " << c.word;
  }
}

// ---- Compensation tables -------------------------------------------------------------------

class AxesCompensationTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    _mkdir("C:\\PAR");
  }
  const MotionAxisRecord& Rec(int32_t a) { return channel().Axis(a); }
};

TEST_F(AxesCompensationTest, PitchErrorFilesLoadUpToTheirLimits) {
  Start();
  std::string big;
  for (int32_t i = 0; i < 600; ++i) big += std::to_string(i) + ";0.001\n";
  struct Case {
    std::string text;
    int32_t count;
  };
  const Case cases[] = {
      {big, 500}, {"0;0.1\n1;0.2\n2 0.3\n3;0.4\n", 2}, {"0;0.1\n", 0}, {"", 0},
      {"x;y\n5;1\n6;2\n", 2},
  };
  for (const Case& c : cases) {
    WriteText("C:\\PAR\\0AXEPERR.TXT", c.text);
    axes().SetAxisParam(0, axs::COMPENSATIONS, 1.0);  // re-reads the files
    EXPECT_EQ(axes().GetPitchErrorCount(0), c.count) << c.text.substr(0, 30);
  }
  EXPECT_EQ(Rec(0).Pitch.Position[0], 5.0);  // the line "x;y" is left out, not read as 0
  EXPECT_EQ(Rec(0).Pitch.Direction, 1);
}

TEST_F(AxesCompensationTest, TablePositionsAreMachineCoordinates) {
  Start();
  axes().PresetAxisPosition(0, 5.0);
  axes().PresetAxisPosition(2, 2.0);
  WriteText("C:\\PAR\\0AXEPERR.TXT", "0;0.01\n10;0.02\n");
  WriteText("C:\\PAR\\0AXEMAP1.TXT", "20;0.5\n10;0.6\n0;0.7\n");
  WriteText("C:\\PAR\\0AXETCMP.TXT", "30;1\n20;2\n");
  g_CNC.SetParam(PAR_AXIS, 0, 125, 3.0);  // map 1 follows machine axis 2
  axes().SetAxisParam(0, axs::COMPENSATIONS, 19.0);
  EXPECT_EQ(Rec(0).Pitch.Position[0], -5.0);
  EXPECT_EQ(Rec(0).Pitch.Position[1], 5.0);
  EXPECT_EQ(Rec(0).Pitch.Direction, 1);
  EXPECT_EQ(Rec(0).Map[0].Count, 3);
  EXPECT_EQ(Rec(0).Map[0].Position[0], 18.0);
  EXPECT_EQ(Rec(0).Map[0].Direction, -1);
  EXPECT_EQ(Rec(0).MapSource[0], 3);  // slot 2 plus one
  EXPECT_EQ(Rec(0).Map[1].Count, 0);  // no source axis
  EXPECT_EQ(Rec(0).Thermal.Count, 2);
  EXPECT_EQ(Rec(0).Thermal.Position[0], 30.0);
  EXPECT_EQ(axes().GetAxisParam(0, axs::COMPENSATIONS), 19.0);
}

TEST_F(AxesCompensationTest, DirectModeReadsNoTable) {
  ASSERT_EQ(axes().Init_Module(0, 4.0), 1);
  WriteText("C:\\PAR\\0AXEPERR.TXT", "0;0.01\n10;0.02\n");
  axes().SetAxisParam(0, axs::COMPENSATIONS, 1.0);
  EXPECT_EQ(axes().GetPitchErrorCount(0), 0);
  EXPECT_EQ(axes().GetPitchErrorCorrection(0), 0.0);
  EXPECT_EQ(axes().GetMapCorrection(0), 0.0);
  EXPECT_EQ(axes().GetCorrectionTermC(0), 0.0);
}

}  // namespace
}  // namespace axes_test
