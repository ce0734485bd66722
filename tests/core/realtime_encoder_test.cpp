// Encoder ranges and wraps, and the unwrapping of remote and drive counters into position counts.
#include "io/can/CAN_Module.h"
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
      {65530, 5, 65536, 1},       {5, 65530, 65536, -1},     {32767, 32768, 65536, 0},
      {32768, 32767, 65536, 0},   {49153, 16383, 65536, 1},  {16383, 49153, 65536, -1},
  };
  for (const WrapCase& c : cases) {
    EXPECT_EQ(cnc().EncoderWrapDirection(0, c.previous, c.current, c.range), c.direction)
        << c.previous << " -> " << c.current << " in " << c.range;
    if (c.range == 65536) {  // axis 0 has no station: the 16-bit range of the remote counters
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
      {0, 0, 0, 0, 65536, 16},          {0, 3, 0, 0, 65536, 16},          // no network
      {1, 3, 0, 0, 1 << 30, 30},        {2, 3, 0, 0, 1 << 30, 30},
      {4, 3, 0, 0, 65536, 16},          {1, 3 | 32 | 64, 0, 0, 65536, 16},  // panel feedback
      {1, 0, 0, 0, 65536, 16},          {1, 3, 8, 10000, 10000, 30},      // drive's pulses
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

// Each remote counter has the width of the unit that delivers it: the small card's 15 bits, the
// full-size unit's and the serial panel's 16; channel mode gives an axis the width of the counter
// it is routed to. The fault: every remote counter was unwrapped at 16 bits, so that the small
// card's 32760 -> 5 counted no wrap.
TEST_F(RealTimeEncoder, EachRemoteCounterHasTheWidthOfItsUnit) {
  CAN_Module& can = cnc().Can();
  can.m_Nodes[1].kind = 1;  // a full-size unit: counters 0-4
  can.m_Nodes[1].encoderOffset = 0;
  can.m_Nodes[2].kind = 11;  // a small card: counter 5
  can.m_Nodes[2].encoderOffset = 5;
  struct Case {
    int32_t axis, bits;
  };
  for (const Case& c : {Case{0, 16}, Case{4, 16}, Case{5, 15}, Case{6, 16}, Case{7, 16}}) {
    EXPECT_EQ(cnc().GetEncoderBits(c.axis), c.bits) << c.axis;
    EXPECT_EQ(cnc().GetEncoderRange(c.axis), 1 << c.bits) << c.axis;
  }
  EXPECT_EQ(cnc().CountEncoderWrap(5, 32760, 5), 1);
  EXPECT_EQ(cnc().CountEncoderWrap(5, 5, 32760), -1);
  EXPECT_EQ(cnc().CountEncoderWrap(0, 32760, 5), 0);  // bit 15 counts on the full-size unit
  EXPECT_EQ(cnc().CountEncoderWrap(0, 65530, 5), 1);
  axes().Init_Module(1, 1.0);
  axes().SetAxisParam(1, axs::FEEDBACK_AXIS, -6.0);  // axis 1 reads counter 5
  EXPECT_EQ(cnc().GetEncoderBits(1), 15);
  axes().SetAxisParam(5, axs::FEEDBACK_AXIS, -2.0);  // and axis 5 reads counter 1
  EXPECT_EQ(cnc().GetEncoderBits(5), 16);
  axes().Init_Module(0, 1.0);
  can.m_SerialPort = 1;  // the panel on the serial line: its counters are 16 bits
  EXPECT_EQ(cnc().GetEncoderBits(5), 16);
  can.m_SerialPort = 0;
}

// A small card's counter at both ends of its 15 bits (32760 -> 5 is a wrap up, 5 -> 32760 one
// down) and through a move of 100000 counts and back: the position counts and the PLC's
// extended count follow it across every wrap (the card sends bit 15 as 0).
TEST_F(RealTimeEncoder, FifteenBitCounterFollowsALongMove) {
  cnc().Can().m_Nodes[2].kind = 11;
  cnc().Can().m_Nodes[2].encoderOffset = 5;
  auto follows = [&](int64_t count) {
    unit().encoder[5] = static_cast<uint16_t>(count & 0x7FFF);
    Cycle();
    return CncProbe::Encoder()[5].positionCounts == static_cast<double>(count) &&
           PlcProbe::RemoteEncoderCount()[5] == count;
  };
  for (int64_t c : {0, -5, 5, 8000, 16000, 24000, 32760, 32773, 32760, 32773, 26000, 18000, 10000, 2000, 5, -5})
    ASSERT_TRUE(follows(c)) << c << ": " << CncProbe::Encoder()[5].positionCounts;
  for (int64_t c = -5; c <= 100000; c += 1999) ASSERT_TRUE(follows(c)) << c;
  for (int64_t c = 100000; c >= -100000; c -= 2003) ASSERT_TRUE(follows(c)) << c;
}

TEST_F(RealTimeEncoder, RemoteCounterUnwrapsIntoPositionCounts) {
  struct Step {
    uint16_t reading;
    double counts;
  };
  const Step steps[] = {
      {60000, 60000 - 65536.0},  // the first reading above three quarters counts a wrap down
      {65530, 65530 - 65536.0}, {5, 5.0},         {40000, 40000.0}, {20000, 20000.0},
      {5, 5.0},                  {65530, -6.0},   {100, 100.0},     {65500, -36.0},
      {32767, -32769.0},         {32768, -32768.0},  // bit 15 is a count, not a wrap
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

// A 1 µm scale over a slide of more than 500 mm: its 16-bit counter wraps every 65.536 mm, and
// the position counts follow the slide exactly there and back, through every wrap and across 0.
TEST_F(RealTimeEncoder, SixteenBitCounterFollowsTheWholeTravel) {
  auto check = [&](int64_t count) {
    unit().encoder[4] = static_cast<uint16_t>(count & 0xFFFF);
    Cycle();
    ASSERT_EQ(CncProbe::Encoder()[4].positionCounts, static_cast<double>(count)) << count;
    ASSERT_EQ(PlcProbe::RemoteEncoderCount()[4], count) << count;
  };
  for (int64_t c = 0; c >= -5000; c -= 997) check(c);
  for (int64_t c = -5000; c <= 505000; c += 997) check(c);
  // Back, and at each wrap the counts on either side of it, across it and back again.
  for (int64_t c = 505000; c >= -5000; c -= 1009) {
    check(c);
    const int64_t wrap = (c - 1) / 65536 * 65536;
    if (c > 0 && wrap > c - 1009)
      for (int64_t d : {wrap + 1, wrap, wrap - 1, wrap, wrap - 1}) check(d);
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

// A restart of the network (the power start after an emergency) keeps the counts: they go on
// from where they stood by the counter's short way to the new reading, whatever width the drive's
// counter has, so a kept homing stays exact. Counts at the ends of the 30-bit counter (a count
// below 0 of a 30-bit drive reads near 2^30) and of the 32-bit count.
TEST_F(RealTimeEncoder, RestartOfTheNetworkKeepsTheCounts) {
  struct Case {
    int32_t start;     // the drive's reading at the first start
    int32_t before;    // its reading before the emergency
    int32_t after;     // its reading at the restart
    double counts;     // the position counts after the restart
  };
  constexpr int32_t kTop = 1 << 30;
  const Case cases[] = {
      {0, kTop - 1500000, kTop - 1500000, -1500000.0},   // 30-bit counter below 0, kept
      {0, kTop - 1500000, kTop - 1499000, -1499000.0},   // and moved by a hand meanwhile
      {0, 20, kTop - 30, -30.0},                         // crossed 0 during the stop
      {0, kTop - 30, 20, 20.0},                          // and back the other way
      {0, 2500000, 2500000, 2500000.0},                  // above 0: as it was
      {INT32_MAX - 100, INT32_MAX - 10, INT32_MIN + 10,  // a 32-bit count past its top
       static_cast<double>(INT32_MAX) + 11.0},
      {INT32_MIN + 100, INT32_MIN + 10, INT32_MAX - 10,  // and below its bottom
       static_cast<double>(INT32_MIN) - 11.0},
  };
  for (const Case& c : cases) {
    CncProbe::Encoder()[3] = EncoderState{};  // a count with no start yet
    FieldBusSetup::Configure(1, {{3, 1}});
    axes().SetAxisParam(3, axs::STATION_WORD, 1.0);
    axes().SetAxisParam(3, axs::COUNTS_NUMERATOR, 1.0);
    axes().SetAxisParam(3, axs::COUNTS_DENOMINATOR, 10000.0);
    MLINK_NetStatus& status = driverStatus();
    status.stationCount = 1;
    status.station[0].axis = 3;
    status.station[0].feedbackPosition = c.start;
    CncProbe::MLinkStarted() = 1;
    Cycle();
    const double first = CncProbe::Encoder()[3].positionCounts;
    EXPECT_EQ(first, c.start);
    // Moved as a 30-bit drive counts: from the start by the short way to the reading before.
    status.station[0].feedbackPosition = c.before;
    Cycle();
    const double before = CncProbe::Encoder()[3].positionCounts;
    status.station[0].feedbackPosition = c.after;
    CncProbe::MLinkStarted() = 1;
    Cycle();
    EXPECT_EQ(CncProbe::Encoder()[3].positionCounts, c.counts)
        << c.start << " " << c.before << " " << c.after << " (before " << before << ")";
    EXPECT_DOUBLE_EQ(axes().GetAxisSetPosition(3), c.counts / 10000.0);
  }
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

// A network whose start failed leaves its stations' axes without feedback: they keep their counts
// rather than take the remote counter of their index, which is another device's (a count there
// would move the axis away from its set-point: a following error of an axis standing still). An
// axis without a station, or one fed by the remote units, reads its remote counter as before.
TEST_F(RealTimeEncoder, AStationsAxisOfANetworkThatDidNotStartKeepsItsCount) {
  FieldBusSetup::Configure(1, {{0, 1}, {2, 1 | 32}});
  CncProbe::MLinkFlags() = 0;  // as the failed start leaves them
  CncProbe::MLinkStartError() = -1;
  unit().encoder[0] = 5000;
  unit().encoder[1] = 6000;
  unit().encoder[2] = 7000;
  Cycles(2);
  EXPECT_EQ(CncProbe::Encoder()[0].positionCounts, 0.0);
  EXPECT_EQ(CncProbe::Encoder()[1].positionCounts, 6000.0);
  EXPECT_EQ(CncProbe::Encoder()[2].positionCounts, 7000.0);
  CncProbe::MLinkStartError() = 0;  // no network at all: the remote counter is the axis's
  FieldBusSetup::Configure(0, {{0, 1}});
  Cycle();
  EXPECT_EQ(CncProbe::Encoder()[0].positionCounts, 5000.0);
}

TEST_F(RealTimeEncoder, StationsOutsideTheRecordOrAxesAreIgnored) {
  FieldBusSetup::Configure(1, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}});
  driverStatus().stationCount = 1000;
  for (auto& station : driverStatus().station) station.axis = 9;
  Cycles(2);
  for (int32_t a = 0; a < CNC_AXES; ++a) EXPECT_EQ(CncProbe::Encoder()[a].positionCounts, 0.0);
}

}  // namespace
