// Built-in machine logic, units with their own state: touch probe, counting units,
// lubrication, blink clock and absolute encoder.
#include "tests/io/plc/PlcRig.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

class LogicUnits : public PlcRig {};

// ---- Touch probe --------------------------------------------------------------------------------

class TouchProbe : public LogicUnits {
 protected:
  void Arm(int32_t input, int32_t polarity) {
    U(324) = input;
    U(326) = polarity;
    U(327) = 2;  // axis 1
    U(328) = 0;
    U(329) = 4;  // axis 3
    U(323) = 1;
  }
};

// Armed to trigger on 0, the probe's byte is read unfiltered: the first 0 triggers.
TEST_F(TouchProbe, TriggersOnZeroInTheFirstCycleUnfiltered) {
  plc().SetInputFilterSamples(5);
  Raw(3, 2, true);
  Ticks(10);
  axes.actualPosition[1] = 12.5;
  axes.actualPosition[3] = -4.0;
  Arm(27, 0);  // byte 3, bit 2
  Ticks(3);
  EXPECT_EQ(U(323), 1);
  Raw(3, 2, false);
  Tick();
  EXPECT_EQ(U(323), 2);
  EXPECT_EQ(channel.variables[400], 12.5);
  EXPECT_EQ(channel.variables[401], 0.0);
  EXPECT_EQ(channel.variables[402], -4.0);
  EXPECT_EQ(axes.stops, std::vector<int32_t>{1});
}

TEST_F(TouchProbe, TriggersOnOneWithAPolarity) {
  Arm(1, 1);
  Ticks(2);
  EXPECT_EQ(U(323), 1);
  Raw(0, 0, true);
  Tick();
  EXPECT_EQ(U(323), 2);
}

// An input or axis number outside the machine is never read nor moved.
TEST_F(TouchProbe, NumbersOutsideTheMachineAreIgnored) {
  Arm(0, 0);
  Ticks(3);
  EXPECT_EQ(U(323), 1);
  Arm(193, 0);
  Ticks(3);
  EXPECT_EQ(U(323), 1);
  Arm(1, 0);
  U(327) = 9;
  U(328) = -1;
  U(329) = 3;
  Tick();
  EXPECT_EQ(U(323), 2);
  EXPECT_EQ(axes.stops, std::vector<int32_t>{2});
  EXPECT_TRUE(axes.badAxes.empty());
}

// ---- Stop on an input edge ----------------------------------------------------------------------

// The cycle that first sees the input at the level stops the axis and keeps where it was, once;
// an input already at the level when armed, or a level never reached, stops nothing.
TEST_F(LogicUnits, InputStopStopsTheAxisInTheCycleThatSeesTheLevel) {
  const struct {
    int32_t level;
    bool before, after;  // the input when armed, and after the edge
    bool trips;
  } cases[] = {{1, false, true, true}, {0, true, false, true}, {1, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    axes.stops.clear();
    Raw(5, 0, c.before);
    Ticks(2);
    axes.actualPosition[2] = 100.0;
    plc().ArmInputStop(5, 0, c.level, 2);
    Ticks(3);
    EXPECT_EQ(plc().GetInputStopState(), 1);
    EXPECT_TRUE(axes.stops.empty());
    Raw(5, 0, c.after);
    axes.actualPosition[2] = 485.25;
    Tick();
    axes.actualPosition[2] = 486.0;
    Ticks(3);
    EXPECT_EQ(plc().GetInputStopState(), c.trips ? 2 : 1);
    if (c.trips) {
      EXPECT_EQ(plc().GetInputStopPosition(), 485.25);
      EXPECT_EQ(axes.stops, std::vector<int32_t>{2});
    } else {
      EXPECT_TRUE(axes.stops.empty());
    }
    plc().DisarmInputStop();
    Raw(5, 0, !c.after);
    Ticks(2);
    EXPECT_EQ(plc().GetInputStopState(), 0);
  }
}

// ---- Counting units -----------------------------------------------------------------------------

struct CountingCase {
  int32_t unit;
  int32_t base;              // its first word
  int32_t earlyByte, earlyBit;
  bool early;
  int32_t pulses;            // pulses after which the after-run starts
};

// The output (switched on by the program) stays until the counted pulses have come, and then
// for the after-run time.
TEST_F(LogicUnits, CountingUnitsKeepTheirOutputForTheAfterRun) {
  const CountingCase cases[] = {
      {1, 30, 14, 3, false, 3}, {2, 39, 7, 7, false, 3}, {3, 104, 14, 4, false, 3},
      {1, 30, 14, 3, true, 1},  {2, 39, 7, 7, true, 1},  {3, 104, 14, 4, true, 1},
  };
  for (const CountingCase& c : cases) {
    plc().Init_Module();
    std::memset(raw, 0, sizeof raw);
    U(c.base + 1) = 3;    // remaining
    U(c.base + 2) = 200;  // after-run ms
    U(c.base + 3) = 10;   // input I 1.1
    U(c.base + 4) = 42;   // output O 5.1
    SetO(5, 1);
    if (c.early) SetF(c.earlyByte, c.earlyBit);
    plc().SetMFunction(c.unit, 1);
    Ticks(2);
    for (int32_t p = 0; p < c.pulses; ++p) {
      Raw(1, 1, true);
      Ticks(2);
      Raw(1, 1, false);
      Ticks(2);
    }
    // The last rising edge was seen 3 cycles ago; the after-run ends 200 ms after it.
    Ticks(196);
    EXPECT_EQ(O(5, 1), 1) << "unit " << c.unit << " early " << c.early;
    Tick();
    EXPECT_EQ(O(5, 1), 0) << "unit " << c.unit << " early " << c.early;
    EXPECT_EQ(plc().GetMFunctionStatus(c.unit), 0);
    EXPECT_EQ(U(c.base + 1), 0);
    EXPECT_EQ(U(c.base), c.pulses);
  }
}

TEST_F(LogicUnits, PulsesDuringTheAfterRunAreNotCounted) {
  U(31) = 1;
  U(32) = 50;
  U(33) = 10;
  U(34) = 42;
  SetO(5, 1);
  plc().SetMFunction(1, 1);
  Ticks(2);
  for (int32_t p = 0; p < 5; ++p) {
    Raw(1, 1, p % 2 == 0);
    Ticks(5);
  }
  EXPECT_EQ(U(30), 1);
}

// Input and output numbers come from PLC programs: outside the image the input reads 0 and
// no output is touched, and the unit still ends.
TEST_F(LogicUnits, CountingUnitNumbersOutsideTheImage) {
  for (int32_t byte = 0; byte < PLC_OUTPUT_BYTES; ++byte) plc().SetOutputByte(byte, 0xFF);
  std::memset(raw, 0xFF, sizeof raw);
  U(31) = 1;
  U(33) = 193;  // past I 192
  U(34) = 161;  // past O 160
  plc().SetMFunction(1, 1);
  Ticks(5);
  EXPECT_EQ(U(30), 0);
  EXPECT_EQ(plc().GetMFunctionStatus(1), 1);
  U(31) = 0;
  U(34) = 0;
  Tick();
  EXPECT_EQ(plc().GetMFunctionStatus(1), 0);
  // Bytes 0-3 carry the standard outputs of the logic; the rest is the program's alone.
  for (int32_t n = 4; n < 20; ++n) EXPECT_EQ(PlcProbe::LogicalOutput()[n], 0xFF) << n;
}

// ---- Lubrication --------------------------------------------------------------------------------

class Lubrication : public LogicUnits {
 protected:
  void SetUp() override {
    LogicUnits::SetUp();
    Gen(140, 2);
    Gen(141, 1e9);
    Gen(142, 300);
  }
  // The on-time timer runs: the pump runs its 300 ticks (GEN 142), then stops without an alarm.
  void ExpectThePumpRunsItsOnTime() {
    EXPECT_EQ(plc().GetTimerStatus(0), 1);
    Ticks(299);
    EXPECT_EQ(O(2, 5), 1);
    Tick();
    EXPECT_EQ(O(2, 5), 0);
    EXPECT_EQ(M(1, 1), 0);
  }
};

TEST_F(Lubrication, WithoutPressureWatchThePumpRunsItsTimeAtOnce) {
  SetF(6, 0);
  Tick();
  EXPECT_EQ(O(2, 5), 1);
  EXPECT_EQ(F(6, 0), 0);
  ExpectThePumpRunsItsOnTime();
}

TEST_F(Lubrication, MissingPressureSwitchesThePumpOffAfterGen143) {
  Gen(143, 2000);
  SetF(6, 0);
  Tick();
  Ticks(1999);
  EXPECT_EQ(O(2, 5), 1);
  EXPECT_EQ(M(1, 1), 0);
  Tick();
  EXPECT_EQ(O(2, 5), 0);
  EXPECT_EQ(M(1, 1), 1);
}

TEST_F(Lubrication, PressureStartsTheOnTime) {
  Gen(143, 2000);
  SetF(6, 0);
  Ticks(100);
  Raw(3, 5, true);
  Tick();
  EXPECT_EQ(plc().GetTimerStatus(4), 0);
  ExpectThePumpRunsItsOnTime();
}

TEST_F(Lubrication, RunningTimeAndTravelStartTheCycle) {
  Gen(141, 500);
  Ticks(500);
  EXPECT_EQ(O(2, 5), 0);
  Tick();
  EXPECT_EQ(O(2, 5), 1);
  Ticks(400);  // the on-time ends
  ASSERT_EQ(O(2, 5), 0);
  Gen(140, 4 | 1);  // by travel only (axes 0-3 stand)
  Gen(144, 2);      // 2000 counts
  axes.settings[1][35] = 1.0;
  U(311) = 2000;
  Tick();
  EXPECT_EQ(O(2, 5), 0);
  U(311) = 2001;
  Tick();
  EXPECT_EQ(O(2, 5), 1);
}

TEST_F(Lubrication, SecondCycleAlarmsOrMarksAMissingPressure) {
  const int32_t modes[][2] = {{1 | 8, 8195}, {1, 0}};
  for (const auto& mode : modes) {
    plc().Init_Module();
    Gen(140, 0);
    Gen(145, mode[0]);
    Gen(146, 1e9);
    Gen(147, 300);
    Gen(148, 500);
    SetO(1, 6);  // the spindle turns
    Ticks(2);
    SetF(6, 1);
    Tick();
    EXPECT_EQ(O(3, 1), 1);
    Ticks(499);
    EXPECT_EQ(O(3, 1), 1);
    Tick();
    EXPECT_EQ(O(3, 1), 0);
    EXPECT_EQ(U(3), mode[1]);
    EXPECT_EQ(M(1, 1), mode[1] == 0 ? 1 : 0);
  }
}

// ---- Blink clock --------------------------------------------------------------------------------

TEST_F(LogicUnits, BlinkClockHasAPeriodOfOneSecond) {
  Tick();
  EXPECT_EQ(F(1, 5), 0);
  Ticks(499);
  EXPECT_EQ(F(1, 5), 0);
  Tick();
  EXPECT_EQ(F(1, 5), 1);
  Ticks(500);
  EXPECT_EQ(F(1, 5), 0);
}

// ---- Absolute encoder ---------------------------------------------------------------------------

struct EncoderCase {
  int32_t type, bits;
  uint8_t bytes[4];
  int32_t value;
};

TEST_F(LogicUnits, AbsoluteEncoder) {
  const EncoderCase cases[] = {
      {1, 12, {0xFF, 0xFF, 0xFF, 0xFF}, 4095},
      {2, 12, {0xFF, 0xFF, 0xFF, 0xFF}, 2730},
      {3, 12, {0x00, 0x00, 0x00, 0x00}, 2730},
      {0, 12, {0xFF, 0xFF, 0xFF, 0xFF}, 0},
      {1, 16, {0x34, 0x12, 0xFF, 0xFF}, 0x1234},
      {1, 20, {0x34, 0x12, 0x56, 0xFF}, 0x61234},
      {1, 32, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
      {2, 4, {0x0C, 0, 0, 0}, 8},
      {1, 0, {0xFF, 0xFF, 0, 0}, 0},
  };
  Gen(98, 6);
  for (const EncoderCase& c : cases) {
    Gen(96, c.type);
    Gen(97, c.bits);
    std::memcpy(&raw[6], c.bytes, 4);
    Tick();
    EXPECT_EQ(U(8), c.value) << "type " << c.type << " bits " << c.bits;
  }
  Gen(96, 1);
  Gen(98, 22);  // past the inputs: the missing bytes read 0
  raw[22] = 0x01;
  raw[23] = 0x02;
  Gen(97, 32);
  Tick();
  EXPECT_EQ(U(8), 0x0201);
}

}  // namespace
