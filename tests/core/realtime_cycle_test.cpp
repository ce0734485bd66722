// The real-time cycle as a whole: its order and first cycle, the clocks that run it, the tick
// statistics, the remote units' silence, the travel odometer, what it hands to the axes and the
// drives, and what the body must never do (allocate, wait for a lock).
#include <atomic>
#include <thread>

#include "io/can/CAN_Module.h"
#include "motion/AxisSettings.h"
#include "tests/core/realtime_rig.h"
#include "tests/rig/FieldBusSetup.h"
#include "tests/core/CncProbe.h"
#include "tests/core/realtime_rig.h"
#include "tests/io/plc/PlcProbe.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime calls these hooks on every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, size_t), void (*free_hook)(const volatile void*));
#endif

namespace {

class RealTimeCycle : public RealTimeRig {
 protected:
  // Every step of the cycle with work to do: a field bus with eight stations, analogue drives,
  // a reference search, the trace recorder and the I/O analyser.
  void EngageEveryStep() {
    FieldBusSetup::Configure(1, {{0, 1 | 64}, {1, 2 | 2048}, {2, 3 | 64}, {3, 4 | 2048},
                                 {4, 5 | 64}, {5, 6 | 2048}, {6, 7 | 64}, {7, 8 | 2048}});
    driverStatus().stationCount = CNC_AXES;
    for (int32_t a = 0; a < CNC_AXES; ++a) {
      driverStatus().station[a].axis = a;
      driverStatus().station[a].feedbackPosition = 1000 * a;
      plc().SetAnalogDrive(a, a < 4 ? 1 : 0);
    }
    cnc().Reference().axis = 0;
    cnc().Reference().state = 1;
    cnc().RemoteOutput().commandBits = 1;
    cnc().StartTrace3(0, 1, 2);
    IoAnalyzerSettings settings;
    settings.channelType[0] = 'I';
    settings.channelBit[0] = 1;
    cnc().StartIoAnalyzer(settings);
  }
};

TEST_F(RealTimeCycle, FirstCycleExchangesButSkipsPlcAndAxes) {
  SetPhysicalOutputs(0, 0x01);
  SetPhysicalOutputs(1, 0x5A);
  Cycles(3);
  EXPECT_FALSE(log[0].axesStepRan);
  EXPECT_FALSE(log[0].plcCycleRan);
  EXPECT_EQ(log[0].toUnits.panelOutput0, 0x80);
  EXPECT_EQ(log[0].toUnits.digitalOutput[0], 0x5A);
  EXPECT_TRUE(log[1].axesStepRan);
  EXPECT_TRUE(log[1].plcCycleRan);
  EXPECT_TRUE(log[2].axesStepRan);
  EXPECT_EQ(PlcProbe::FirstCycle(), 0u);
  CncProbe::FirstCycle() = 1;  // as after the "Bios" initialisation
  Cycle();
  EXPECT_FALSE(log[3].axesStepRan);
  EXPECT_FALSE(log[3].plcCycleRan);
}

TEST_F(RealTimeCycle, NodeTimesOfTheCycleStartAtZeroAndTheMaximaStay) {
  for (CanNode& node : cnc().Can().m_Nodes) {
    node.times[CAN_TIME_TX] = node.times[CAN_TIME_RX] = 5;
    node.times[CAN_TIME_TX_MAX] = node.times[CAN_TIME_RX_MAX] = 9;
  }
  Cycle();
  for (const CanNode& node : cnc().Can().m_Nodes) {
    EXPECT_EQ(node.times[CAN_TIME_TX], 0);
    EXPECT_EQ(node.times[CAN_TIME_RX], 0);
    EXPECT_EQ(node.times[CAN_TIME_TX_MAX], 9);
    EXPECT_EQ(node.times[CAN_TIME_RX_MAX], 9);
  }
}

TEST_F(RealTimeCycle, NothingHappensWhileTheCycleIsDisabled) {
  cnc().StopMachineCycle();
  SetPhysicalOutputs(0, 0x01);
  unit().encoder[0] = 500;
  Cycles(2);
  EXPECT_FALSE(log[1].axesStepRan);
  EXPECT_EQ(log[1].toUnits.panelOutput0, 0);
  EXPECT_EQ(CncProbe::Encoder()[0].raw, 0);
  EXPECT_EQ(CncProbe::FirstCycle(), 1);
}

struct ClockCase {
  uint32_t flags;
  double period;
  uint64_t ticks;
  int32_t ms;
  bool bodyRuns;
};

// The field bus's driver runs the body itself; the kernel's tick then only counts the time.
TEST_F(RealTimeCycle, TimeBaseAdvancesByTheTickPeriodUnderEitherClock) {
  const ClockCase cases[] = {
      {0, 1.0, 10, 10, true},   {4, 1.0, 10, 10, true},   {1, 1.0, 10, 10, false},
      {2, 2.0, 5, 10, false},   {3, 2.5, 3, 7, false},    {0, 1.5, 3, 4, true},
  };
  HookTick();
  for (const ClockCase& c : cases) {
    CncProbe::MLinkFlags() = c.flags;
    CncProbe::TickPeriod() = c.period;
    CncProbe::TickCount() = 0;
    int32_t axesSteps = axes().GetCycleCount();
    krn::AdvanceTicks(c.ticks);
    EXPECT_EQ(cnc().GetTickCount(), c.ticks);
    EXPECT_EQ(cnc().GetTimeMs(), c.ms) << c.flags << " " << c.period;
    EXPECT_EQ(axes().GetCycleCount() != axesSteps, c.bodyRuns) << c.flags;
  }
}

struct TickStep {
  int64_t t0, t1;
  uint32_t durationMs, fraction;
  int32_t exec, execMax, latency, latencyMax, latencyMin;
};

TEST_F(RealTimeCycle, TickStatisticsFollowTheCounter) {
  const TickStep steps[] = {
      {1000, 1250, 1, 0x80000000u, 250, 250, 0, 0, 1000000000},
      {1900, 1950, 1, 0x80000000u, 50, 250, 900, 900, 900},
      {3000, 3400, 1, 0, 400, 400, 1100, 1100, 900},
  };
  for (const TickStep& s : steps) {
    krn::TickEvent event{krn::EVENT_TIMER_TICK, s.durationMs, s.fraction, 0, 0};
    cnc().UpdateTickStatistics(event, s.t0, s.t1);
    EXPECT_EQ(cnc().GetCycleExecTime(), s.exec);
    EXPECT_EQ(cnc().GetCycleExecTimeMax(), s.execMax);
    EXPECT_EQ(cnc().GetTickLatency(), s.latency);
    EXPECT_EQ(cnc().GetTickLatencyMax(), s.latencyMax);
    EXPECT_EQ(cnc().GetTickLatencyMin(), s.latencyMin);
  }
  cnc().ResetTickLatencyMin();
  cnc().ResetTickLatencyMax();
  cnc().ResetCycleExecTimeMax();
  EXPECT_EQ(cnc().GetTickLatencyMin(), 1000000000);
  EXPECT_EQ(cnc().GetTickLatencyMax(), 0);
  EXPECT_EQ(cnc().GetCycleExecTimeMax(), 0);
  krn::TickEvent event{krn::EVENT_TIMER_TICK, 1, 0, 0, 0};
  cnc().UpdateTickStatistics(event, 4000, 4010);
  EXPECT_EQ(cnc().GetTickLatencyMin(), 1000);
  EXPECT_EQ(cnc().GetTickLatencyMax(), 1000);
  EXPECT_EQ(cnc().GetCycleExecTimeMax(), 10);
  // Events of 1.5, 1.5, 1 and 1 ms: 5 whole ms once the two halves carry.
  CncProbe::TickCount() = 4;
  EXPECT_EQ(cnc().GetTickEventAverage(), 1250);
}

TEST_F(RealTimeCycle, TickEventAverageOverLongRunsAndBeforeTheFirstTick) {
  EXPECT_EQ(cnc().GetTickEventAverage(), 0);
  CncProbe::Stats().eventSumHigh = 5000000;  // 83 minutes of 1 ms ticks: × 1000 exceeds 32 bits
  CncProbe::TickCount() = 5000000;
  EXPECT_EQ(cnc().GetTickEventAverage(), 1000);
}

TEST_F(RealTimeCycle, KernelTicksFeedTheStatistics) {
  HookTick();
  krn::AdvanceTicks(4);
  EXPECT_EQ(cnc().GetTickCount(), 4u);
  EXPECT_EQ(cnc().GetTickLatency(), 1000);  // counter microseconds at a 1 ms timer period
  EXPECT_EQ(cnc().GetTickLatencyMin(), 1000);
  EXPECT_EQ(cnc().GetTickEventAverage(), 1000);
  EXPECT_EQ(cnc().GetCycleExecTime(), 0);  // the manual clock stands still inside a tick
}

TEST_F(RealTimeCycle, SilentRemoteUnitRunsUpItsSilenceTime) {
  cnc().AddRemoteReceived(0, 5);
  Cycle();  // the first cycle clears the counts
  EXPECT_EQ(CncProbe::RemoteReceived()[0], 0);
  // What bus 0 delivered of the 2 messages it owes, counted afresh as the CAN module counts.
  auto received = [&](int32_t n) {
    cnc().ResetRemoteCounts(0);
    cnc().SetRemoteExpected(0, 2);
    cnc().AddRemoteReceived(0, n);
  };
  cnc().SetParam(PAR_GENERAL, 0, 21, 2.0);
  struct Step {
    int32_t received, silence, maximum;
  };
  const Step steps[] = {{1, 4, 2}, {0, 8, 4}, {1, 12, 6}, {2, 0, 6}, {0, 4, 6}};
  for (const Step& s : steps) {
    received(s.received);
    Cycle();
    EXPECT_EQ(U(PLC_U_SILENCE_BUS0), s.silence);
    EXPECT_EQ(U(PLC_U_SILENCE_BUS0 + 1), s.maximum);
    EXPECT_EQ(U(PLC_U_SILENCE_BUS0 + 2), 0);  // bus 1 expects nothing and gets it
  }
  EXPECT_EQ(CncProbe::RemoteReceived()[0], 0);
  U(PLC_U_SILENCE_BUS0) = INT32_MAX - 1;  // a unit silent for weeks stays at the limit
  Cycle();
  EXPECT_EQ(U(PLC_U_SILENCE_BUS0), INT32_MAX);
  EXPECT_EQ(U(PLC_U_SILENCE_BUS0 + 1), INT32_MAX / 2);
}

TEST_F(RealTimeCycle, TravelGathersUntilItReachesOneUnit) {
  // The axes object's own conversion of a remote counter: 1000 counts make 1.0.
  struct Step {
    uint16_t counts;
    double travel;
    int32_t word;
  };
  const Step steps[] = {{0, 0.0, 0},    {400, 0.0, 0},  {800, 0.0, 0},   {1200, 1.2, 1},
                        {1000, 1.2, 1}, {100, 2.3, 2},  {3000, 5.2, 5},  {3000, 5.2, 5}};
  for (const Step& s : steps) {
    unit().encoder[6] = s.counts;
    Cycle();
    EXPECT_NEAR(CncProbe::Encoder()[6].travel, s.travel, 1e-9) << s.counts;
    EXPECT_EQ(U(PLC_U_TRAVEL + 6), s.word);
  }
  unit().encoder[6] = 9000;
  CncProbe::MLinkStarted() = 1;  // a start of the network takes a new reference
  Cycle();
  EXPECT_NEAR(CncProbe::Encoder()[6].travel, 5.2, 1e-9);
}

TEST_F(RealTimeCycle, AxesInputCarriesPanelAndPlcWords) {
  unit().panelExtension[0] = 7;  // handwheel 1
  unit().potentiometer1 = 225;
  for (int32_t h = 0; h < 3; ++h) U(PLC_U_HANDWHEEL2 + h) = 8 + h;
  PlcProbe::AxisWord1()[2] = -5;
  PlcProbe::AxisWord2()[7] = 9;
  PlcProbe::AxisTenths()[4] = 15;
  plc().SetRapidRampStep(0);
  plc().SetRapidRampValue(500);
  PlcProbe::Override1Scale() = 50;
  cnc().SetOverride(3, 120.0);
  const AxesInputRecord& in = Cycle().toAxes;
  EXPECT_EQ(in.handwheel[0], 7);
  EXPECT_EQ(in.handwheel[1], 8);
  EXPECT_EQ(in.handwheel[3], 10);
  EXPECT_EQ(in.plcAxisWord1[2], -5);
  EXPECT_EQ(in.plcAxisWord2[7], 9);
  EXPECT_DOUBLE_EQ(in.plcAxisTenths[4], 1.5);
  EXPECT_DOUBLE_EQ(in.rapidRamp, 50.0);
  EXPECT_DOUBLE_EQ(in.overrideSelector[0], 100.0);
  EXPECT_DOUBLE_EQ(in.overrideSelector[1], 100.0);
  EXPECT_DOUBLE_EQ(in.overrideSelector[5], 0.0);
  EXPECT_DOUBLE_EQ(in.overrideMax[3], 120.0);
  SetFlag(6, 2);
  EXPECT_DOUBLE_EQ(Cycle().toAxes.overrideSelector[1], 100.0);  // needs both flags
  SetFlag(6, 3);
  EXPECT_DOUBLE_EQ(Cycle().toAxes.overrideSelector[1], 50.0);
}

// The decisions the axes' cycle must not ask for itself come with its input, for every motion
// channel: flag 41.3 substitutes selector 1's programmed override, automatic mode (1.7) brings
// the alternate selector, and without manual mode (1.6) puts the PLC program in charge.
TEST_F(RealTimeCycle, AxesInputCarriesEachChannelsDecisions) {
  struct Case {
    int32_t flag41_3, manual, automatic;
    int32_t substitute, alternate, inCharge;
  } cases[] = {
      {0, 0, 0, 0, 0, 0},
      {1, 0, 0, 1, 0, 0},
      {0, 0, 1, 0, 1, 1},
      {0, 1, 1, 0, 1, 0},
      {1, 1, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SetFlag(41, 3, c.flag41_3);
    SetFlag(1, 6, c.manual);
    SetFlag(1, 7, c.automatic);
    const AxesInputRecord& in = Cycle().toAxes;
    for (const AxesChannelStates& ch : in.channel) {
      for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(ch.overrideSubstitute[k], k == 1 ? c.substitute : 0) << c.flag41_3;
      EXPECT_EQ(ch.alternateOverride, c.alternate) << c.automatic;
      EXPECT_EQ(ch.plcInCharge, c.inCharge) << c.manual << c.automatic;
    }
  }
}

// The PLC's words that the drive outputs and the limits follow come with the axes' input, as the
// PLC's turn of the cycle left them: flag bytes 5 and 42 and flag 1.7, the command records'
// open-loop request and value, the analogue words.
TEST_F(RealTimeCycle, AxesInputCarriesThePlcsOutputWordsAndZoneSwitches) {
  SetFlag(5, 2);
  SetFlag(5, 6);
  SetFlag(42, 1);
  SetFlag(1, 7);
  plc().SetAxisSetPointEnable(3, 7);
  plc().SetAxisSetPoint(3, -44);
  PlcProbe::SetPointValue()[6] = 1234;
  const AxesPlcOutputs& plc = Cycle().toAxes.plc;
  EXPECT_EQ(plc.plcOutputAxes, (1u << 2) | (1u << 6));
  EXPECT_EQ(plc.zonesOffAxes, 1u << 1);
  EXPECT_EQ(plc.openLoopAxes, 1u << 3);
  EXPECT_EQ(plc.openLoopOutput[3], -44);
  EXPECT_EQ(plc.analogueWord[6], 1234);
  EXPECT_EQ(plc.automatic, 1);
  SetFlag(42, 1, 0);
  SetFlag(1, 7, 0);
  g_CNC.Plc().SetAxisSetPointEnable(3, 0);
  EXPECT_EQ(Cycle().toAxes.plc.zonesOffAxes, 0u);
  EXPECT_EQ(log.back().toAxes.plc.openLoopAxes, 0u);
  EXPECT_EQ(log.back().toAxes.plc.automatic, 0);
}

// The stop request of an axis that reaches a travel limit reaches its PLC command record in the
// cycle whose axes' step saw the limit.
TEST_F(RealTimeCycle, LimitStopOfTheAxesStepReachesThePlcRecordInTheSameCycle) {
  DirectAxisController& direct = axes().Direct();
  direct.EnableSoftLimits(1);
  direct.SetParam(2, 32, 1.0);  // axis 2's positive software limit at 10 is checked
  direct.SetParam(2, 34, 10.0);
  Cycle();  // the first cycle skips the axes
  PlcAxisRecord& record = PlcProbe::AxisRecord()[2];
  record.stopRequest = 0;
  record.status = static_cast<uint8_t>(record.status | PLC_AXIS_FREE);
  direct.SetPosition(2, 20.0);
  Cycle();
  ASSERT_EQ(direct.IsAxisAtPositiveLimit(2), 1);
  EXPECT_EQ(record.stopRequest & 1, 1);
  EXPECT_EQ(record.status & PLC_AXIS_FREE, 0);
  EXPECT_EQ(PlcProbe::AxisRecord()[1].stopRequest, 0);
}

TEST_F(RealTimeCycle, StationsGetPositionSetPointAndPlcRequests) {
  FieldBusSetup::Configure(2, {{1, 2 | 2048}, {4, 3}});
  driverStatus().stationCount = 2;
  driverStatus().station[0].axis = 1;
  driverStatus().station[1].axis = 4;
  for (int32_t a : {1, 4}) {
    axes().SetAxisParam(a, axs::COUNTS_NUMERATOR, 2.0);  // units per revolution
    axes().SetAxisParam(a, axs::POSITION_NUMERATOR,
                        2000.0);  // motor counts per revolution: 1000 per unit
  }
  axes().SetAxisActualPosition(1, 1.5);
  axes().SetAxisActualPosition(4, -0.25);
  CncProbe::SetPoints()[1] = 77;
  CncProbe::SetPoints()[4] = -9;
  U(PLC_U_TORQUE_REQUEST + 1) = 11;
  U(PLC_U_SPEED_LIMIT + 1) = 22;
  U(PLC_U_TORQUE_REQUEST + 4) = 33;
  Cycle();
  const MLINK_StationData& data = cnc().MLinkStations();
  EXPECT_EQ(data.station[0].positionCommand, 1500);
  EXPECT_EQ(data.station[0].setPoint, 77);
  EXPECT_EQ(data.station[0].extra[0], 11);
  EXPECT_EQ(data.station[0].extra[1], 22);
  EXPECT_EQ(data.station[1].positionCommand, -250);
  EXPECT_EQ(data.station[1].setPoint, -9);
  EXPECT_EQ(data.station[1].extra[0], 0);  // no torque request without bit 11
}

TEST_F(RealTimeCycle, BodyTakesNoLockThatAnotherThreadHolds) {
  EngageEveryStep();
  std::atomic<int> stage{0};
  std::thread holder([&] {
    CRITICAL_SECTION* locks[] = {&CncProbe::StatsLock(), &CncProbe::ParamLock(),
                                 &CncProbe::EmergencyTextLock(), &CncProbe::PendingMessageLock(),
                                 &PlcProbe::IoLock()};
    for (CRITICAL_SECTION* lock : locks) EnterCriticalSection(lock);
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    for (CRITICAL_SECTION* lock : locks) LeaveCriticalSection(lock);
  });
  while (stage != 1) std::this_thread::yield();
  Cycles(3);  // blocks here if the body waits for any of them
  stage = 2;
  holder.join();
  EXPECT_TRUE(log[2].axesStepRan);
}

#if defined(__SANITIZE_ADDRESS__)
thread_local bool t_countAllocations = false;
std::atomic<int> g_allocations{0};
void CountMalloc(const volatile void*, size_t) {
  if (t_countAllocations) ++g_allocations;
}
void IgnoreFree(const volatile void*) {}
#endif

TEST_F(RealTimeCycle, BodyAllocatesNothing) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "counts allocations through the sanitizer's allocator hooks";
#else
  static const int installed = __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree);
  ASSERT_NE(installed, 0);
  EngageEveryStep();
  Cycle();
  krn::TickEvent event{krn::EVENT_TIMER_TICK, 1, 0, 0, 0};
  CncProbe::MLinkFlags() = 0;
  g_allocations = 0;
  t_countAllocations = true;
  for (int i = 0; i < 200; ++i) cnc().OnRealTimeTick(event);
  CncProbe::MLinkFlags() = 1;
  for (int i = 0; i < 200; ++i) cnc().RealTimeCycle();
  t_countAllocations = false;
  EXPECT_EQ(g_allocations.load(), 0);
  EXPECT_EQ(cnc().GetTraceWriteIndex(), 401);
#endif
}

}  // namespace

namespace {

// The limit switches the machine logic fed reach the axes object's input record, per axis.
TEST_F(RealTimeCycle, LimitWordsOfTheMachineLogicReachTheAxesInput) {
  PLC_Module& plc = g_CNC.Plc();
  plc.SetPositiveLimitWord(2, 1);
  plc.SetNegativeLimitWord(5, 1);
  g_CNC.FillAxesInput();
  for (int32_t a = 0; a < 8; ++a) {
    EXPECT_EQ(CncProbe::AxesInput().positiveLimitInput[a], a == 2 ? 1 : 0) << a;
    EXPECT_EQ(CncProbe::AxesInput().negativeLimitInput[a], a == 5 ? 1 : 0) << a;
  }
  plc.SetPositiveLimitWord(2, 0);
  g_CNC.FillAxesInput();
  EXPECT_EQ(CncProbe::AxesInput().positiveLimitInput[2], 0);
}

}  // namespace
