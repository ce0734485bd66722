// Encoder ranges and wraps, and the unwrapping of remote and drive counters into position counts.
#include "motion/AxisSettings.h"
#include "tests/core/CncProbe.h"
#include "tests/core/realtime_rig.h"
#include "tests/rig/FieldBusSetup.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

class RealTimeEncoder : public RealTimeRig {};

struct WrapCase {
  int32_t previous, current, range, direction;
};

TEST_F(RealTimeEncoder, WrapDirectionAtTheCounterEnds) {
  const WrapCase cases[] = {
      {32760, 5, 32768, 1},       {5, 32760, 32768, -1},     {10000, 20000, 32768, 0},
      {24577, 8191, 32768, 1},    {24576, 8191, 32768, 0},   {24577, 8192, 32768, 0},
      {8191, 24577, 32768, -1},   {8192, 24577, 32768, 0},   {0, 30000, 32768, -1},
      {1073741800, 3, 1 << 30, 1}, {3, 1073741800, 1 << 30, -1}, {20000, 20000, 32768, 0},
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(cnc().EncoderWrapDirection(0, c.previous, c.current, c.range), c.direction)
        << c.previous << " -> " << c.current << " in " << c.range;
    if (c.range == 32768) {  // axis 0 has no station: the 15-bit range of the remote counters
      EXPECT_EQ(cnc().CountEncoderWrap(0, c.previous, c.current), c.direction);
    }
  }
}

struct RangeCase {
  uint32_t flags, station;
  int32_t p75;
  double pulses;
  int32_t range, bits;
};

TEST_F(RealTimeEncoder, RangeOfRemoteAndStationAxes) {
  const RangeCase cases[] = {
      {0, 0, 0, 0, 32768, 15},          {0, 3, 0, 0, 32768, 15},          // no network
      {1, 3, 0, 0, 1 << 30, 30},        {2, 3, 0, 0, 1 << 30, 30},
      {4, 3, 0, 0, 32768, 15},          {1, 3 | 32 | 64, 0, 0, 32768, 15},  // panel feedback
      {1, 0, 0, 0, 32768, 15},          {1, 3, 8, 10000, 10000, 30},      // drive's pulses
      {1, 3, 0, 10000, 1 << 30, 30},    {1, 3, 8, 0, 1 << 30, 30},        // no usable pulses
  };
  for (const RangeCase& c : cases) {
    FieldBusSetup::Configure(c.flags, {{5, c.station}});
    SetAppliedAxis(5, 75, c.p75);
    axes().SetAxisParam(5, axs::POSITION_NUMERATOR, c.pulses);
    EXPECT_EQ(cnc().GetEncoderRange(5), c.range) << c.flags << " " << c.station << " " << c.p75;
    EXPECT_EQ(cnc().GetEncoderBits(5), c.bits);
  }
}

TEST_F(RealTimeEncoder, RemoteCounterUnwrapsIntoPositionCounts) {
  struct Step {
    uint16_t reading;
    double counts;
  };
  const Step steps[] = {
      {30000, 30000 - 32768.0},  // the first reading above three quarters counts a wrap down
      {32760, 32760 - 32768.0}, {5, 5.0},         {20000, 20000.0}, {10000, 10000.0},
      {5, 5.0},                  {32760, -8.0},   {100, 100.0},     {32700, -68.0},
  };
  for (const Step& s : steps) {
    unit().encoder[0] = s.reading;
    Cycle();
    EXPECT_EQ(CncProbe::Encoder()[0].positionCounts, s.counts) << s.reading;
    EXPECT_EQ(U(PLC_U_ENCODER_COUNT), static_cast<int32_t>(s.counts));
    EXPECT_EQ(PlcProbe::RemoteEncoder()[0], s.reading);
    EXPECT_EQ(PlcProbe::RemoteEncoderCount()[0], static_cast<int32_t>(s.counts));
  }
}

TEST_F(RealTimeEncoder, ChannelModeRoutesAnAxisToAnotherRemoteEncoder) {
  axes().Init_Module(1, 1.0);
  unit().encoder[2] = 1234;
  unit().encoder[1] = 77;
  axes().SetAxisParam(1, axs::FEEDBACK_AXIS, -3.0);  // encoder 2
  axes().SetAxisParam(4, axs::FEEDBACK_AXIS, -9.0);  // encoder 8: none
  unit().encoder[4] = 55;
  Cycle();
  EXPECT_EQ(PlcProbe::RemoteEncoder()[1], 1234);
  EXPECT_EQ(PlcProbe::RemoteEncoder()[4], 0);
  axes().Init_Module(0, 1.0);  // direct mode: no routing
  Cycle();
  EXPECT_EQ(PlcProbe::RemoteEncoder()[1], 77);
  EXPECT_EQ(PlcProbe::RemoteEncoder()[4], 55);
}

// A station axis: after the start of the network the counts continue from the drive's
// absolute position, and they follow the drive across the wrap of its 30-bit counter.
TEST_F(RealTimeEncoder, StationAxisContinuesFromTheDrivesPosition) {
  FieldBusSetup::Configure(1, {{3, 1}});
  axes().SetAxisParam(3, axs::STATION_WORD, 1.0);  // as the start-up hands it to the axes
  axes().SetAxisParam(3, axs::COUNTS_NUMERATOR, 1.0);       // units per revolution
  axes().SetAxisParam(3, axs::COUNTS_DENOMINATOR, 1000.0);  // the drive's counts per revolution
  MLINK_NetStatus& status = driverStatus();
  status.stationCount = 1;
  status.station[0].axis = 3;
  const int32_t start = (1 << 30) + 100;
  status.station[0].feedbackPosition = start;
  CncProbe::MLinkStarted() = 1;
  Cycle();
  EXPECT_EQ(CncProbe::Encoder()[3].raw, 100);
  EXPECT_EQ(CncProbe::DrivePositionOffset()[3], 1 << 30);
  EXPECT_EQ(CncProbe::Encoder()[3].positionCounts, start);
  EXPECT_DOUBLE_EQ(axes().GetAxisSetPosition(3), start * 0.001);  // the axis takes it over
  EXPECT_EQ(CncProbe::MLinkStarted(), 0);

  const int32_t steps[] = {(1 << 30) + (1 << 29), (1 << 30) + 805306468, 2147483000};
  for (int32_t feedback : steps) {
    status.station[0].feedbackPosition = feedback;
    Cycle();
    EXPECT_EQ(CncProbe::Encoder()[3].positionCounts, feedback);
  }
  // Past the i32 range of the drive: the count goes on, the PLC word keeps its low 32 bits.
  status.station[0].feedbackPosition = static_cast<int32_t>(0x80000000u + 1000u);
  Cycle();
  EXPECT_EQ(CncProbe::Encoder()[3].positionCounts, 2147483648.0 + 1000.0);
  EXPECT_EQ(U(PLC_U_ENCODER_COUNT + 3), static_cast<int32_t>(0x80000000u + 1000u));
}

TEST_F(RealTimeEncoder, StationWithPanelFeedbackKeepsTheRemoteCounter) {
  FieldBusSetup::Configure(1, {{0, 1 | 32 | 64}});
  driverStatus().stationCount = 1;
  driverStatus().station[0].axis = 0;
  driverStatus().station[0].feedbackPosition = 999999;
  unit().encoder[0] = 4321;
  Cycle();
  EXPECT_EQ(CncProbe::Encoder()[0].raw, 4321);
  EXPECT_EQ(CncProbe::Encoder()[0].positionCounts, 4321.0);
}

TEST_F(RealTimeEncoder, StationsOutsideTheRecordOrAxesAreIgnored) {
  FieldBusSetup::Configure(1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}});
  driverStatus().stationCount = 1000;
  for (auto& station : driverStatus().station) station.axis = 9;
  Cycles(2);
  for (int32_t a = 0; a < CNC_AXES; ++a) EXPECT_EQ(CncProbe::Encoder()[a].positionCounts, 0.0);
}

}  // namespace
