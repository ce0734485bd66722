// The real-time sub-cycle: trace recorder, I/O analyser and speed estimation.
#include <limits>

#include "core/params/AxisParams.h"
#include "motion/AxisSettings.h"
#include "tests/core/CncProbe.h"
#include "tests/core/realtime_rig.h"
#include "tests/rig/FieldBusSetup.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

// Each test steps the real-time cycle by hand: it arms a recorder or sets axis positions, calls
// RealTimeSubCycle() once per simulated tick, and reads the result from the rings, the PLC words
// or the state that CncProbe exposes. Nothing runs between two calls, so slot numbers and elapsed
// times are exact. Time moves only where a test sets it, and the speed tests depend on that.
class SubCycle : public RealTimeRig {
 protected:
  // The analyser on input 0.0 (I1) as its trigger channel.
  IoAnalyzerSettings TriggerOnInput1(int32_t edge, int32_t startsReading, double delayMs) {
    // Edge 1 triggers on the rising input and 0 on the falling one. With startsReading 0 the delay
    // counts samples kept after the trigger; with 1 it counts samples kept before it. Channel slot
    // 0 appears as bit 0 of the recorded word.
    IoAnalyzerSettings settings;
    settings.triggerEdge = edge;
    settings.triggerStartsReading = startsReading;
    settings.delayMs = delayMs;
    settings.channelType[0] = 'I';
    settings.channelBit[0] = 1;
    return settings;
  }
  // Writes the whole input byte, so inputs 2 to 8 go off as well.
  void SetInput1(bool on) { plc().SetInputByte(0, on ? 1 : 0); }
  void SetTimeMs(uint32_t ms) { CncProbe::TickCount() = ms; }
};

// ---- Trace recorder -----------------------------------------------------------------------------

TEST_F(SubCycle, ArmingFillsTheRecordedAxesWithTheirPresentPositions) {
  Place(2, 5.0, 4.5);
  Place(6, -1.0, -1.25);
  // A mark in the third ring, which a two-axis trace must not fill.
  CncProbe::TraceSamples()[2][17].idealPos = 42.0;
  cnc().StartTrace2(2, 6);
  EXPECT_EQ(CncProbe::Trace().active, 1);
  EXPECT_EQ(CncProbe::Trace().index, 0);
  EXPECT_EQ(CncProbe::Trace().axis3, -1);
  // First, middle and last slot: arming must fill the whole ring, so that a screen drawing it
  // before the first lap shows a flat line instead of old samples.
  for (int i : {0, 5000, 9999}) {
    EXPECT_EQ(CncProbe::TraceSamples()[0][i].idealPos, 5.0);
    EXPECT_EQ(CncProbe::TraceSamples()[0][i].realPos, 4.5);
    EXPECT_EQ(CncProbe::TraceSamples()[0][i].refSpeed, 0.0);
    EXPECT_EQ(CncProbe::TraceSamples()[1][i].idealPos, -1.0);
    EXPECT_EQ(CncProbe::TraceSamples()[1][i].realPos, -1.25);
  }
  EXPECT_EQ(CncProbe::TraceSamples()[2][17].idealPos, 42.0);  // the unused array stays
}

// The screens read the rings by slot: the slot the cycle writes next, each axis's sample, and
// no sample for a slot outside the ring.
TEST_F(SubCycle, RingsReadBySlot) {
  Place(2, 5.0, 4.5);
  Place(6, -1.0, -1.25);
  cnc().StartTrace3(2, 6, 7);
  IoAnalyzerSettings settings;
  settings.channelType[3] = 'F';
  settings.channelBit[3] = 9;  // flag 1.0
  cnc().StartIoAnalyzer(settings);
  SetFlag(1, 0);
  // Moved after arming, so that slot 0, written by the cycle, differs from slot 1, which still
  // holds the armed 5.0.
  StandAt(2, 7.0);
  cnc().RealTimeSubCycle();
  EXPECT_EQ(cnc().GetTraceWriteIndex(), 1);
  ASSERT_NE(cnc().GetTraceSample(0), nullptr);
  EXPECT_EQ(cnc().GetTraceSample(0)->idealPos, 7.0);
  EXPECT_EQ(cnc().GetTraceSample(1)->idealPos, 5.0);  // as armed
  EXPECT_EQ(cnc().GetTraceSample2(9999)->realPos, -1.25);
  EXPECT_EQ(cnc().GetTraceSample3(0), &CncProbe::TraceSamples()[2][0]);
  ASSERT_NE(cnc().GetIoAnalyzerSample(0), nullptr);
  // Channel slot 3 maps to bit 3 of the word, so the one active channel gives 8.
  EXPECT_EQ(*cnc().GetIoAnalyzerSample(0), 1 << 3);
  // TRACE_SAMPLES is the first slot past the end; the two extremes catch a range check that would
  // overflow.
  for (int32_t slot : {-1, TRACE_SAMPLES, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(cnc().GetTraceSample(slot), nullptr) << slot;
    EXPECT_EQ(cnc().GetTraceSample2(slot), nullptr) << slot;
    EXPECT_EQ(cnc().GetTraceSample3(slot), nullptr) << slot;
    EXPECT_EQ(cnc().GetIoAnalyzerSample(slot), nullptr) << slot;
  }
}

TEST_F(SubCycle, ArmingWithAxesOutsideTheMachine) {
  // Axis 1 is valid, so the trace arms, while 8 and -4 are stored as -1, the mark of an unused
  // ring.
  cnc().StartTrace3(1, 8, -4);
  EXPECT_EQ(CncProbe::Trace().active, 1);
  EXPECT_EQ(CncProbe::Trace().axis2, -1);
  EXPECT_EQ(CncProbe::Trace().axis3, -1);
  // Without this stop, the active flag of the first trace would hide whether StartTrace(8) is
  // refused.
  cnc().StopTrace();
  cnc().StartTrace(8);
  EXPECT_EQ(CncProbe::Trace().active, 0);
}

// One drive setup and the reference speed expected in the sample: fullSpeed * set point / 32767,
// with the sign of the gain. An axis without an analogue output records 0. The station word counts
// only while bit 0 of flags is set, and its bit 64 then marks an analogue output.
struct RefSpeedCase {
  const char* what;
  double fullSpeed, gain, analogDrive;
  uint32_t flags, station;
  double refSpeed;
};

TEST_F(SubCycle, TraceSampleOfAnAxis) {
  const RefSpeedCase cases[] = {
      {"analogue drive", 600.0, 20.0, 1.0, 0, 0, 600.0 * 16383 / 32767.0},
      {"negative gain", 600.0, -20.0, 1.0, 0, 0, -600.0 * 16383 / 32767.0},
      {"not analogue", 600.0, 20.0, 0.0, 0, 0, 0.0},
      {"station without analogue", 600.0, 20.0, 1.0, 1, 3, 0.0},
      {"station with analogue", 600.0, 20.0, 1.0, 1, 3 | 64, 600.0 * 16383 / 32767.0},
      {"station word, no network", 600.0, 20.0, 1.0, 0, 3, 600.0 * 16383 / 32767.0},
  };
  Place(3, 12.5, 12.25);
  // About half of the full scale 32767, so 600.0 gives roughly 299.99.
  CncProbe::SetPoints()[3] = 16383;
  U(PLC_U_DRIVE_MONITOR + 3) = -77;
  for (const RefSpeedCase& c : cases) {
    axes().SetAxisParam(3, axs::REFERENCE_SPEED, c.fullSpeed);
    axes().SetAxisParam(3, axs::PID_GAIN, c.gain);
    axes().SetAxisParam(3, axs::DRIVE_TYPE, c.analogDrive);
    FieldBusSetup::Configure(c.flags, {{3, c.station}});
    // Arming again for each case rewinds the ring, so the new sample is in slot 0 and the index
    // ends at 1.
    cnc().StartTrace(3);
    cnc().RealTimeSubCycle();
    const TraceSample& s = CncProbe::TraceSamples()[0][0];
    EXPECT_DOUBLE_EQ(s.refSpeed, c.refSpeed) << c.what;
    EXPECT_EQ(s.idealPos, 12.5);
    EXPECT_EQ(s.realPos, 12.25);
    EXPECT_EQ(s.driveMonitor, -77.0);
    EXPECT_EQ(CncProbe::Trace().index, 1);
  }
}

TEST_F(SubCycle, TraceIsARingUntilStopped) {
  cnc().StartTrace3(0, 1, 2);
  // Set by hand to save 9998 cycles: the next two write slots 9998 and 9999, and the index wraps
  // to 0.
  CncProbe::Trace().index = 9998;
  // Placed after arming, so the 3.0 checked in slot 9999 comes from the cycle and not from the
  // arming fill.
  Place(1, 3.5, 3.0);
  cnc().RealTimeSubCycle();
  cnc().RealTimeSubCycle();
  EXPECT_EQ(CncProbe::Trace().index, 0);
  EXPECT_EQ(CncProbe::TraceSamples()[1][9999].realPos, 3.0);
  cnc().RealTimeSubCycle();
  EXPECT_EQ(CncProbe::Trace().index, 1);
  cnc().StopTrace();
  cnc().RealTimeSubCycle();
  EXPECT_EQ(CncProbe::Trace().index, 1);
}

// ---- I/O analyser -------------------------------------------------------------------------------

TEST_F(SubCycle, AnalyserTriggeredNearTheEndOfTheRingStopsAfterThePostTrigger) {
  cnc().StartIoAnalyzer(TriggerOnInput1(1, 0, 20.0));
  // States seen in these tests: 0 stopped, 1 running free, 2 waiting for the trigger, 3 triggered
  // and recording up to stopIndex, 4 finished.
  ASSERT_EQ(CncProbe::Analyzer().state, 2);
  CncProbe::Analyzer().index = 9990;
  SetInput1(true);
  cnc().RealTimeSubCycle();
  EXPECT_EQ(CncProbe::Analyzer().state, 3);
  EXPECT_EQ(CncProbe::Analyzer().stopIndex, 11);  // 9990 + 1 + 20 - 10000
  // The cycle that saw the trigger has already recorded one sample.
  int samples = 1;
  // The limit of 100 ends the loop if the analyser never reaches its stop slot.
  while (CncProbe::Analyzer().active && samples < 100) {
    cnc().RealTimeSubCycle();
    ++samples;
  }
  EXPECT_EQ(samples, 22);  // slots 9990-9999 and 0-11
  EXPECT_EQ(CncProbe::Analyzer().state, 4);
  EXPECT_EQ(CncProbe::Analyzer().index, 12);
  // Input 1 is still on, so the last slot written holds 1, while slot 12 was never reached.
  EXPECT_EQ(CncProbe::AnalyzerSamples()[11], 1);
  EXPECT_EQ(CncProbe::AnalyzerSamples()[12], 0);
}

TEST_F(SubCycle, AnalyserKeepingThePreTrigger) {
  cnc().StartIoAnalyzer(TriggerOnInput1(0, 1, 100.0));
  // The rising cycle uses slot 49, which puts the falling edge in slot 50.
  CncProbe::Analyzer().index = 49;
  SetInput1(true);
  cnc().RealTimeSubCycle();  // rising: no trigger on a falling edge
  EXPECT_EQ(CncProbe::Analyzer().state, 2);
  SetInput1(false);
  cnc().RealTimeSubCycle();  // the trigger at slot 50
  EXPECT_EQ(CncProbe::Analyzer().state, 3);
  // Recording goes on from slot 50 round to 9949. Slots 9950-9999 and 0-49 are left alone, and
  // these are the 100 samples before the trigger.
  EXPECT_EQ(CncProbe::Analyzer().stopIndex, 9949);  // 50 - 1 - 100 + 10000
}

TEST_F(SubCycle, AnalyserNeedsARealEdgeAfterArming) {
  // The input is on before arming: a level that was already there must not count as a rising edge,
  // however many cycles pass.
  SetInput1(true);
  cnc().StartIoAnalyzer(TriggerOnInput1(1, 0, 0.0));
  for (int i = 0; i < 5; ++i) cnc().RealTimeSubCycle();
  EXPECT_EQ(CncProbe::Analyzer().state, 2);
  // The off state has to be seen by a cycle of its own; setting the input off and on between two
  // cycles would show no edge.
  SetInput1(false);
  cnc().RealTimeSubCycle();
  SetInput1(true);
  cnc().RealTimeSubCycle();
  EXPECT_EQ(CncProbe::Analyzer().state, 3);
}

TEST_F(SubCycle, AnalyserWithoutTriggerRunsFreeAroundTheRing) {
  IoAnalyzerSettings settings;
  settings.channelType[3] = 'F';
  settings.channelBit[3] = 9;  // flag 1.0
  cnc().StartIoAnalyzer(settings);
  EXPECT_EQ(CncProbe::Analyzer().state, 1);
  SetFlag(1, 0);
  // 10000 cycles make one lap and 5 more leave the index at 5, with slot 4 written last. Without a
  // trigger the analyser stays active past the lap.
  for (int i = 0; i < 10005; ++i) cnc().RealTimeSubCycle();
  EXPECT_EQ(CncProbe::Analyzer().active, 1);
  EXPECT_EQ(CncProbe::Analyzer().index, 5);
  EXPECT_EQ(CncProbe::AnalyzerSamples()[4], 1 << 3);
  cnc().StopIoAnalyzer();
  EXPECT_EQ(CncProbe::Analyzer().state, 0);
  cnc().RealTimeSubCycle();
  EXPECT_EQ(CncProbe::Analyzer().index, 5);
}

TEST_F(SubCycle, AnalyserDelayIsLimitedToFiveThousandTicks) {
  // At 2 ms per tick, 5000 ticks are 10000 ms. A limit applied to the milliseconds instead of the
  // ticks would cut the third case to 5000.
  CncProbe::TickPeriod() = 2.0;
  const struct {
    double delay, kept;
  } cases[] = {{-5.0, 0.0}, {12000.0, 10000.0}, {10000.0, 10000.0}, {30.0, 30.0}};
  for (const auto& c : cases) {
    cnc().StartIoAnalyzer(TriggerOnInput1(1, 0, c.delay));
    EXPECT_EQ(CncProbe::Analyzer().settings.delayMs, c.kept) << c.delay;
  }
}

// Channel numbers count from 1: number n is byte (n - 1) / 8, bit (n - 1) % 8. Input 192 is
// therefore byte 23, bit 7. The last valid numbers are 192 for inputs, 160 for outputs and 400 for
// flags.
struct ChannelCase {
  char type;
  int32_t bit;
  int image;  // 0 input, 1 logical output, 2 flag, 3 physical output
  int byte, bitInByte;
  // False where the channel must read 0 although the marked bit is set. For the numbers just past
  // a limit the mark is on the last valid bit, so clamping 161 to 160 would show up.
  bool recorded;
};

TEST_F(SubCycle, AnalyserChannelsReadInputsOutputsAndFlags) {
  const ChannelCase cases[] = {
      {'I', 1, 0, 0, 0, true},    {'I', 192, 0, 23, 7, true},  {'O', 9, 1, 1, 0, true},
      {'O', 160, 1, 19, 7, true}, {'O', 9, 3, 1, 0, false},    {'F', 400, 2, 49, 7, true},
      {'O', 161, 1, 19, 7, false}, {'I', 193, 0, 23, 7, false}, {'F', 401, 2, 49, 7, false},
      {'X', 1, 0, 0, 0, false},   {'I', 0, 0, 0, 0, false},    {'I', -7, 0, 0, 0, false},
  };
  for (const ChannelCase& c : cases) {
    // Clears the marks of earlier cases. Output 9 needs this: its logical bit is set by the third
    // case, and the fifth expects 0 with just the physical image set.
    plc().Init_Module();
    uint8_t* images[] = {PlcProbe::Input(), PlcProbe::LogicalOutput(), PlcProbe::Flag(),
                         PlcProbe::PhysicalOutput()};
    images[c.image][c.byte] = static_cast<uint8_t>(1u << c.bitInByte);
    IoAnalyzerSettings settings;
    settings.channelType[7] = c.type;
    settings.channelBit[7] = c.bit;
    cnc().StartIoAnalyzer(settings);
    uint16_t word = 0;
    // Read directly, without a cycle, so neither the ring nor the trigger takes part.
    cnc().ReadIoAnalyzerChannels(&word);
    EXPECT_EQ(word, c.recorded ? 1 << 7 : 0) << c.type << c.bit;
  }
}

// ---- Speed estimation ---------------------------------------------------------------------------

TEST_F(SubCycle, SpeedsEveryFiftyMilliseconds) {
  // Each encoder line gives four counts: 90000 * 4 / 360 = 1000 counts per unit.
  axes().SetAxisParam(0, axs::COUNTS_NUMERATOR, 360.0);  // units per revolution
  axes().SetAxisParam(0, axs::COUNTS_DENOMINATOR,
                      90000.0);  // encoder lines per revolution: 1000 counts per unit
  // This pair is the gear, 2 / 1: the motor turns twice per axis revolution.
  axes().SetAxisParam(0, axs::POSITION_DENOMINATOR2, 1.0);
  axes().SetAxisParam(0, axs::POSITION_NUMERATOR2, 2.0);
  SetAppliedAxis(0, 16, 360.0);         // rotary
  axes().SetAxisParam(1, axs::DRIVE_CONSTANT, 0.0);  // axis 1: linear, no motor
  Place(0, 1000.5, 1000.0);             // far from 0 at the start, lagging its command
  // The first cycle takes the time and position from which the first interval is measured.
  SetTimeMs(1000);
  cnc().RealTimeSubCycle();
  // 49 ms is one short of the interval, so no speed is worked out yet.
  SetTimeMs(1049);
  cnc().RealTimeSubCycle();
  EXPECT_EQ(U(PLC_U_AXIS_SPEED), 0);
  SetTimeMs(1050);
  cnc().RealTimeSubCycle();
  EXPECT_EQ(U(PLC_U_AXIS_SPEED), 0);  // no jump from 0 to the position held at the start
  // The real position moves from 1000.0 to 1010.0 in 50 ms: 10 * 60000 / 50 = 12000 units per
  // minute. Measured from the commanded 1000.5 it would be 11400.
  StandAt(0, 1010.0);
  StandAt(1, -10.0);
  SetTimeMs(1100);
  cnc().RealTimeSubCycle();
  EXPECT_EQ(U(PLC_U_AXIS_SPEED), 12000);
  // 12000 / 360 = 33.3, truncated. The motor value is worked out before truncation: 12000 * 2 /
  // 360 = 66.7 gives 66.
  EXPECT_EQ(U(PLC_U_AXIS_RPM), 33);
  EXPECT_EQ(U(PLC_U_MOTOR_SPEED), 66);
  // Despite its name, this returns the motor speed and not the 33 of the axis.
  EXPECT_EQ(cnc().GetAxisRpm(0), 66);
  EXPECT_EQ(U(PLC_U_AXIS_SPEED + 1), -12000);
  EXPECT_EQ(U(PLC_U_AXIS_RPM + 1), 0);  // linear, no motor
  EXPECT_EQ(U(PLC_U_MOTOR_SPEED + 1), 0);
  EXPECT_EQ(cnc().GetAxisRpm(1), 0);
}

// The clock passes 0x7FFFFFFF between the two cycles. The difference must still be 60 ms, giving 5
// * 60000 / 60 = 5000 units per minute, 5000 / 4 = 1250 axis revolutions and 1250 * 3 / 2 = 1875
// motor revolutions.
TEST_F(SubCycle, SpeedEstimateSpansTheWrapOfTheTimeBase) {
  // A linear axis gets revolutions only with a motor constant other than 0; compare axis 1 in the
  // test above, which reports 0.
  axes().SetAxisParam(5, axs::DRIVE_CONSTANT, 3000.0);      // a motor: revolutions counted
  axes().SetAxisParam(5, axs::COUNTS_NUMERATOR, 4.0);       // units per revolution
  axes().SetAxisParam(5, axs::COUNTS_DENOMINATOR, 4000.0);  // encoder lines per revolution
  axes().SetAxisParam(5, axs::POSITION_DENOMINATOR2, 2.0);  // gear 3:2
  axes().SetAxisParam(5, axs::POSITION_NUMERATOR2, 3.0);
  SetTimeMs(0x7FFFFFE0u);
  cnc().RealTimeSubCycle();
  StandAt(5, 5.0);
  SetTimeMs(0x7FFFFFE0u + 60u);
  cnc().RealTimeSubCycle();
  EXPECT_EQ(U(PLC_U_AXIS_SPEED + 5), 5000);
  EXPECT_EQ(U(PLC_U_AXIS_RPM + 5), 1250);
  EXPECT_EQ(U(PLC_U_MOTOR_SPEED + 5), 1875);
  EXPECT_EQ(cnc().GetAxisRpm(5), 1875);
}

// AXIS 25 and 85 divide in the speed step. A 0 stored for them (the parameter editor stores
// without the start-up's range check) never reaches it: both motion engines refuse a 0 for
// their conversion denominators and keep the ratio the axis runs with, so the speeds stay
// finite and measured with that ratio.
TEST_F(SubCycle, ZeroRatioParametersNeverReachTheSpeedStep) {
  // Read before the zeros are stored, since these are the values the axis must keep. They are
  // divisors in the expectations below, hence the two asserts.
  const double perTurn = axes().GetAxisParam(3, axs::COUNTS_NUMERATOR);
  const double gearIn = axes().GetAxisParam(3, axs::POSITION_DENOMINATOR2);
  ASSERT_NE(perTurn, 0.0);
  ASSERT_NE(gearIn, 0.0);
  cnc().SetParam(PAR_AXIS, 3, axp::DEGREES_PER_REV, 360.0);  // rotary: revolutions counted
  cnc().SetParam(PAR_AXIS, 3, axp::UNITS_PER_REV, 0.0);
  cnc().SetParam(PAR_AXIS, 3, axp::MOTOR_PULLEY, 0.0);
  // Valid values stored beside the zeros: this 2.0 is taken over and appears as the factor in the
  // motor speed below.
  cnc().SetParam(PAR_AXIS, 3, axp::SCREW_PULLEY_MOTOR, 2.0);
  cnc().SetParam(PAR_AXIS, 3, axp::ENCODER_PULLEY, 1.0);
  cnc().SetParam(PAR_AXIS, 3, axp::SCREW_PULLEY_ENCODER, 1.0);
  plc().SetAnalogDrive(3, 1);  // as the start-up sets the drive words
  plc().SetAxisDirection(3, 1);
  // SetParam only stores the values; this call hands them to the motion side, where the zeros are
  // refused.
  cnc().ApplyAxisParams(3);
  EXPECT_EQ(axes().GetAxisParam(3, axs::COUNTS_NUMERATOR), perTurn);
  EXPECT_EQ(axes().GetAxisParam(3, axs::POSITION_DENOMINATOR2), gearIn);
  StandAt(3, 0.0);
  SetTimeMs(2000);
  cnc().RealTimeSubCycle();
  StandAt(3, 1.0);
  SetTimeMs(2060);
  cnc().RealTimeSubCycle();
  // One unit in 60 ms, 1000 units per minute.
  const double v = 1.0 * 60000.0 / 60.0;
  EXPECT_EQ(U(PLC_U_AXIS_SPEED + 3), 1000);
  EXPECT_EQ(U(PLC_U_AXIS_RPM + 3), int32_t(v / perTurn));
  EXPECT_EQ(U(PLC_U_MOTOR_SPEED + 3), int32_t(v * 2.0 / (gearIn * perTurn)));
  EXPECT_EQ(cnc().GetAxisRpm(3), int32_t(v * 2.0 / (gearIn * perTurn)));
}

// The speed value read by the screens and cycles: truncated toward zero, and standstill for a
// value that is no finite number.
TEST_F(SubCycle, AxisRpmIsTheSpeedTruncatedAndZeroWhenNotFinite) {
  // 1e12 does not fit in 32 bits and is held at INT32_MAX, whereas an infinity reads as
  // standstill.
  const struct {
    double speed;
    int32_t rpm;
  } cases[] = {
      {2999.7, 2999}, {-2999.7, -2999}, {-0.5, 0}, {0.9, 0}, {1e12, INT32_MAX},
      {std::numeric_limits<double>::infinity(), 0}, {-std::numeric_limits<double>::infinity(), 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    // Written straight into the estimate with no cycle afterwards, which could replace it.
    CncProbe::Speed().speed[6] = c.speed;
    EXPECT_EQ(cnc().GetAxisRpm(6), c.rpm) << c.speed;
  }
  // The last case leaves a NaN in the speed state, so it is put back to 0.
  CncProbe::Speed().speed[6] = 0.0;
}

}  // namespace
