// The PLC cycle on the manual clock: input conditioning and filtering, timers, edges,
// M-function requests, output forcing, the axis standstill watch, the applied parameters the
// cycle reads, and the synchronous PLC.
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "tests/io/plc/PlcRig.h"
#include "tests/core/CncProbe.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

class PlcCycle : public PlcRig {};

// ---- Input filter -------------------------------------------------------------------------------

struct FilterCase {
  int32_t phase;  // cycles of 0 seen before the change, counted from the start of a window
  int32_t takenAfter;  // cycles from the change (the change's cycle counts 1)
};

// With N = 3 a change is taken at the end of the first window of three equal samples.
TEST_F(PlcCycle, FilterOfThreeTakesAStableChangeAfterThreeToFiveCycles) {
  const FilterCase cases[] = {{0, 3}, {1, 5}, {2, 4}};
  for (const FilterCase& c : cases) {
    plc().Init_Module();
    plc().SetInputFilterSamples(3);
    Raw(4, 2, false);
    Ticks(3 + c.phase);
    Raw(4, 2, true);
    int32_t cycles = 0;
    while (I(4, 2) == 0 && cycles < 10) {
      Tick();
      ++cycles;
    }
    EXPECT_EQ(cycles, c.takenAfter) << "phase " << c.phase;
  }
}

TEST_F(PlcCycle, FilterNeverTakesAFlicker) {
  // Repeated, none of them holds a value for three samples in a row.
  const char* patterns[] = {"10", "110", "011", "1100"};
  for (const char* pattern : patterns) {
    plc().Init_Module();
    plc().SetInputFilterSamples(3);
    size_t n = std::strlen(pattern);
    for (int32_t i = 0; i < 60; ++i) {
      Raw(7, 5, pattern[i % n] == '1');
      Tick();
      ASSERT_EQ(I(7, 5), 0) << pattern << " cycle " << i;
    }
  }
}

TEST_F(PlcCycle, WithoutFilterAnInputFollowsAtOnceThroughItsInversion) {
  plc().SetInputInversion(6, 0x81);
  Raw(6, 0, true);
  Tick();
  EXPECT_EQ(plc().GetInputByte(6), 0x80);
  Raw(6, 0, false);
  Tick();
  EXPECT_EQ(plc().GetInputByte(6), 0x81);
}

// The probe's byte bypasses the filter while the probe is armed to trigger on 0, or with its
// filter word (U325) 0 whatever its level: the touch is seen in the cycle it comes. A filter word
// with a probe triggering on 1 keeps the byte filtered.
TEST_F(PlcCycle, ArmedProbeByteFollowsAtOnceWhateverTheFilter) {
  struct Case {
    int32_t polarity, filterWord;
    bool raw;
  } cases[] = {{0, 0, true}, {0, 1, true}, {1, 0, true}, {1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "polarity " << c.polarity << " filter word " << c.filterWord);
    plc().SetInputFilterSamples(3);
    U(323) = 0;
    const bool before = c.polarity == 0;  // the level it waits to leave
    Raw(2, 1, before);
    Raw(3, 1, before);
    Ticks(6);
    ASSERT_EQ(I(2, 1), before ? 1 : 0);
    U(323) = 1;
    U(324) = 18;  // byte 2, bit 1
    U(325) = c.filterWord;
    U(326) = c.polarity;
    Raw(2, 1, !before);
    Raw(3, 1, !before);
    Tick();
    EXPECT_EQ((PlcProbe::HardwareInput()[2] & 0x02) != 0, c.raw ? !before : before);
    EXPECT_EQ((PlcProbe::HardwareInput()[3] & 0x02) != 0, before);  // other bytes still filtered
    U(323) = 0;
    Ticks(6);
  }
}

// A window shortened while samples are collected starts again instead of running past it.
TEST_F(PlcCycle, FilterWindowShortenedMidWindowStartsAnew) {
  plc().SetInputFilterSamples(50);
  Ticks(40);
  plc().SetInputFilterSamples(3);
  Raw(9, 0, true);
  Ticks(3);
  EXPECT_EQ(I(9, 0), 1);
}

// ---- Timers and records -------------------------------------------------------------------------

TEST_F(PlcCycle, ThousandMillisecondTimerAtTwoMillisecondsRunsFiveHundredCycles) {
  SetCycleTime(2.0);
  plc().StartTimer(4, 1000);
  Tick();
  EXPECT_EQ(PlcProbe::Timer()[4].status & PLC_STARTED, PLC_STARTED);
  EXPECT_EQ(plc().GetTimerValue(4), 998);
  Ticks(498);
  EXPECT_EQ(plc().GetTimerStatus(4), 1);
  EXPECT_EQ(PlcProbe::Timer()[4].status & PLC_ENDED, 0);
  Tick();  // the 500th cycle
  EXPECT_EQ(plc().GetTimerStatus(4), 0);
  EXPECT_EQ(plc().GetTimerValue(4), 0);
  EXPECT_EQ(PlcProbe::Timer()[4].status & PLC_ENDED, PLC_ENDED);
  Tick();
  EXPECT_EQ(PlcProbe::Timer()[4].status & PLC_ENDED, 0);
}

// Regression: a timer started between cycles has no running bit in its previous-cycle copy,
// so one that ran out in its first cycle reported no expiry, and a program waiting for it hung.
TEST_F(PlcCycle, TimerStartedWithZeroExpiresInTheNextCycle) {
  plc().StartTimer(6, 0);
  EXPECT_EQ(plc().GetTimerStatus(6), 1);
  Tick();
  EXPECT_EQ(plc().GetTimerStatus(6), 0);
  EXPECT_EQ(PlcProbe::Timer()[6].status & (PLC_STARTED | PLC_ENDED), PLC_ENDED);
  Tick();
  EXPECT_EQ(PlcProbe::Timer()[6].status & PLC_ENDED, 0);
  plc().StartTimer(6, 1);  // runs out in its first cycle as well
  Tick();
  EXPECT_EQ(PlcProbe::Timer()[6].status & (PLC_STARTED | PLC_ENDED), PLC_ENDED);
}

// A flag set between cycles shows its rising edge for one cycle, the cycle after the next.
TEST_F(PlcCycle, FlagEdgesDescribeTheLastCompleteCycle) {
  Tick();
  SetF(30, 6);
  Tick();
  EXPECT_EQ(PlcProbe::FlagSnapshotA()[30] & 0x40, 0x40);
  EXPECT_EQ(PlcProbe::FlagRising()[30] & 0x40, 0);
  Tick();
  EXPECT_EQ(PlcProbe::FlagRising()[30] & 0x40, 0x40);
  Tick();
  EXPECT_EQ(PlcProbe::FlagRising()[30] & 0x40, 0);
  SetF(30, 6, 0);
  Ticks(2);
  EXPECT_EQ(PlcProbe::FlagFalling()[30] & 0x40, 0x40);
}

TEST_F(PlcCycle, MFunctionRequestBecomesActiveWithItsEdges) {
  plc().PresetMFunction(4, 77);
  EXPECT_EQ(plc().GetMFunctionStatus(4), 0);
  Tick();
  EXPECT_EQ(plc().GetMFunctionStatus(4), 1);
  EXPECT_EQ(PlcProbe::MFunction()[4].request, 0u);
  EXPECT_EQ(PlcProbe::MFunction()[4].status & PLC_STARTED, PLC_STARTED);
  Tick();
  EXPECT_EQ(PlcProbe::MFunction()[4].status & PLC_STARTED, 0);
  plc().SetMFunctionStatus(4, 0);
  Tick();
  EXPECT_EQ(PlcProbe::MFunction()[4].status & PLC_ENDED, PLC_ENDED);
}

TEST_F(PlcCycle, HardwareAndOutputEdges) {
  Raw(12, 3, true);
  SetO(9, 1);
  Tick();
  EXPECT_EQ(PlcProbe::HardwareInputRising()[12], 0x08);
  EXPECT_EQ(PlcProbe::LogicalOutputRising()[9], 0x02);
  Tick();
  EXPECT_EQ(PlcProbe::HardwareInputRising()[12], 0);
  EXPECT_EQ(PlcProbe::PhysicalOutputRising()[9], 0x02);  // the copy of the previous cycle
  Raw(12, 3, false);
  Tick();
  EXPECT_EQ(PlcProbe::HardwareInputFalling()[12], 0x08);
}

// ---- Outputs ------------------------------------------------------------------------------------

TEST_F(PlcCycle, ForcedOutputHoldsAgainstTheLogicalImage) {
  SetO(4, 2);
  Tick();
  ASSERT_EQ(PO(4, 2), 1);
  plc().ForceOutputBit(1, 4, 2, 0);
  EXPECT_EQ(PO(4, 2), 0);  // at once
  Ticks(3);
  EXPECT_EQ(PO(4, 2), 0);
  EXPECT_EQ(O(4, 2), 1);
  plc().ForceOutputBit(0, 4, 2, 0);
  Tick();
  EXPECT_EQ(PO(4, 2), 1);
}

struct ForceCase {
  int32_t byte;
  bool f8;
  uint8_t enable;
  int32_t physical;
};

// With F8 set, forcing on in bytes 1-19 is limited by the enable mask; byte 0 never is.
TEST_F(PlcCycle, EmergencyFlagLimitsForcingOnInBytesOneToNineteen) {
  const ForceCase cases[] = {
      {0, true, 0x00, 1}, {1, true, 0x00, 0}, {1, true, 0x08, 1},
      {19, true, 0x00, 0}, {19, false, 0x00, 1}, {10, true, 0xF7, 0},
  };
  for (const ForceCase& c : cases) {
    plc().Init_Module();
    plc().SetOutputEnableMask(c.byte, c.enable);
    plc().ForceOutputBit(1, c.byte, 3, 1);
    if (c.f8) SetF(0, 7);
    Tick();
    EXPECT_EQ(PO(c.byte, 3), c.physical) << "byte " << c.byte << " F8 " << c.f8;
  }
}

TEST_F(PlcCycle, RefusedAddressesChangeNothingInTheCycle) {
  plc().SetOutputBit(2, 8, 1);
  plc().SetInputInversion(24, 0xFF);
  plc().SetOutputEnableMask(20, 0xFF);
  plc().ForceOutputBit(1, 20, 0, 1);
  Ticks(2);
  for (int32_t n = 0; n < 20; ++n) {
    EXPECT_EQ(PlcProbe::PhysicalOutput()[n], 0) << n;
    EXPECT_EQ(PlcProbe::OutputEnable()[n], 0) << n;
  }
  for (int32_t n = 0; n < 24; ++n) EXPECT_EQ(plc().GetInputByte(n), 0) << n;
}

// ---- Axis standstill watch ----------------------------------------------------------------------

class StandstillWatch : public PlcCycle {
 protected:
  void SetUp() override {
    PlcCycle::SetUp();
    for (int32_t n : {25, 26, 87, 88}) Axis(2, n, 1.0);
    Axis(2, 81, 3);    // counter word U182
    Axis(2, 82, 500);  // ms
  }
  // The encoder of axis 2 creeps by 5 counts a cycle; returns the cycle of the first alarm.
  int32_t CreepUntilAlarm(int32_t limit, bool commanded) {
    for (int32_t i = 1; i <= limit; ++i) {
      U(122) += 5;
      if (commanded) ++U(182);
      Tick();
      if (F(0, 7)) return i;
    }
    return -1;
  }
};

TEST_F(StandstillWatch, EncoderCreepingWithoutCommandRaisesTheAlarm) {
  int32_t at = CreepUntilAlarm(700, false);
  // The first step records the position at 0 ms; the alarm comes once 500 ms have passed.
  EXPECT_EQ(at, 502);
  EXPECT_EQ(U(3), PLC_ALARM_STANDSTILL);
  EXPECT_EQ(U(188), 2);
}

TEST_F(StandstillWatch, EarlierAlarmCodeIsKept) {
  U(3) = 259;
  EXPECT_EQ(CreepUntilAlarm(700, false), 502);
  EXPECT_EQ(U(3), 259);
  EXPECT_EQ(F(0, 7), 1);
}

TEST_F(StandstillWatch, CommandedMoveOrStandingAxisRaisesNothing) {
  EXPECT_EQ(CreepUntilAlarm(1000, true), -1);
  Ticks(1000);  // the move ends: encoder and counter stand
  EXPECT_EQ(F(0, 7), 0);
  EXPECT_EQ(U(3), 0);
}

// A jump of the encoder with no command is caught even when the axis then stands again.
TEST_F(StandstillWatch, UncommandedJumpIsCaughtAfterTheTimeOut) {
  EXPECT_EQ(CreepUntilAlarm(10, true), -1);
  U(122) += 50;
  Ticks(500);
  EXPECT_EQ(U(3), 0);
  Ticks(2);
  EXPECT_EQ(U(3), PLC_ALARM_STANDSTILL);
}

TEST_F(StandstillWatch, AxisWithoutSettingsIsNotWatched) {
  Axis(2, 82, 0);
  EXPECT_EQ(CreepUntilAlarm(1000, false), -1);
}

// A counter selector past the temporaries reads a counter of 0: the axis is still watched.
TEST_F(StandstillWatch, CounterSelectorOutsideTheTemporariesReadsZero) {
  Axis(2, 81, 1000);
  U(399) = 7;
  EXPECT_EQ(CreepUntilAlarm(700, false), 502);
  EXPECT_EQ(U(3), PLC_ALARM_STANDSTILL);
}

// Regression: a count ratio with a zero divisor made the position NaN, which never matched
// its record, so a standing axis raised the alarm after the time-out.
TEST_F(StandstillWatch, AxisWithAZeroCountRatioIsNotWatched) {
  for (int32_t n : {26, 88}) {
    plc().Init_Module();
    Axis(2, n, 0.0);
    U(122) = 1000;
    Ticks(1000);
    EXPECT_EQ(U(3), 0) << "AXIS " << n;
    EXPECT_EQ(F(0, 7), 0) << "AXIS " << n;
    Axis(2, n, 1.0);
  }
}

// ---- Applied parameters -------------------------------------------------------------------------

// The cycle keeps its own copy of the applied parameters; a change through each write path of
// the applied copies (the apply of a file, of one axis) must reach the very next cycle, also
// after a long rest without one.
class AppliedParams : public PlcCycle {
 protected:
  void SetUp() override {
    PlcCycle::SetUp();
    // An apply takes the whole store: the emergency chain and the spindle-input watch stay out.
    g_CNC.SetParam(PAR_GENERAL, 0, gen::PLC_EMERGENCY, 0);
    g_CNC.SetParam(PAR_GENERAL, 0, gen::ALARM_INPUT_MASK, 3);
    g_CNC.SetParam(PAR_GENERAL, 0, gen::ABS_ENCODER_BITS, 8);
    g_CNC.SetParam(PAR_GENERAL, 0, gen::ABS_ENCODER_INPUT, 6);
    g_CNC.ApplyParamFile(PAR_GENERAL);
    channel.spindleAxis = 2;  // its set-point is the analogue offset while it stands
    raw[6] = 0x5A;
    Ticks(2000);
  }
  int32_t SpindleSetPoint() { return plc().GetAxisRecord(2).setPoint; }
};

enum class ApplyPath { File, OneAxis };

struct AppliedCase {
  const char* name;
  int32_t file, axis, number;
  double value;
  ApplyPath path;
};

TEST_F(AppliedParams, AChangeReachesTheNextCycle) {
  const AppliedCase cases[] = {
      {"general file", PAR_GENERAL, 0, gen::ABS_ENCODER_TYPE, 1, ApplyPath::File},
      {"axis file", PAR_AXIS, 2, axp::ANALOG_OFFSET, 123, ApplyPath::File},
      {"one axis", PAR_AXIS, 2, axp::ANALOG_OFFSET, -77, ApplyPath::OneAxis},
  };
  for (const AppliedCase& c : cases) {
    bool general = c.file == PAR_GENERAL;
    int32_t before = general ? U(8) : SpindleSetPoint();
    g_CNC.SetParam(c.file, c.axis, c.number, c.value);
    Tick();
    EXPECT_EQ(general ? U(8) : SpindleSetPoint(), before) << c.name << ": stored, not applied";
    if (c.path == ApplyPath::File)
      g_CNC.ApplyParamFile(c.file);
    else
      g_CNC.ApplyAxisParams(c.axis);
    Tick();
    EXPECT_EQ(general ? U(8) : SpindleSetPoint(), general ? 0x5A : static_cast<int32_t>(c.value))
        << c.name;
    Ticks(500);
  }
}

// ---- Synchronous PLC and the kernel's tick ------------------------------------------------------

TEST_F(PlcCycle, SynchronousPlcChannelIsResumedEveryCycle) {
  Ticks(3);
  EXPECT_EQ(channel.resumes, 0);
  g_CNC.SetParam(PAR_GENERAL, 0, gen::SYNC_PLC, 1);  // taken as the start-up takes it
  g_CNC.CorrectGeneralParams();
  Ticks(3);
  EXPECT_EQ(channel.resumes, 3);
}

// The kernel's real-time cycle runs the PLC cycle on every tick but its first.
TEST_F(PlcCycle, KernelTickRunsTheCycle) {
  SetCycleTime(2.0);
  g_CNC.StartMachineCycle();
  krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
  krn::AdvanceTicks(1);
  plc().StartTimer(2, 1000);
  krn::AdvanceTicks(499);
  EXPECT_EQ(plc().GetTimerStatus(2), 1);
  krn::AdvanceTicks(1);
  EXPECT_EQ(plc().GetTimerStatus(2), 0);
  EXPECT_DOUBLE_EQ(PlcProbe::ElapsedTime(), 1000.0);
}

}  // namespace
