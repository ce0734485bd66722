// The ISO module and its channel threads: run control, the synchronous PLC mode's watchdog, the
// channel loop's end of a run and the module's stop.
#include "core/GENM_Module.h"
#include "io/plc/PLC_Module.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

class ChannelThreads : public RunFixture {
 protected:
  static PLC_Module& Plc() { return g_CNC.Plc(); }
  // The clock moved on to the time base's `ms`.
  static void SetTimeMs(uint32_t ms) {
    ASSERT_GE(ms, g_CNC.GetTickCount());
    krn::AdvanceTicks(ms - g_CNC.GetTickCount());
  }
  static void SetSynchronousPlc(int on) {
    SetGen(gen::SYNC_PLC, on);
    g_CNC.CorrectGeneralParams();
  }
};

// ---- Synchronous PLC mode -------------------------------------------------------------------------

struct WatchdogCase {
  const char* what;
  int32_t state;      // PLC state when the tick comes
  int32_t scanStart;  // ms
  int32_t prevStart;  // ms
  uint32_t now;       // ms
  bool fault;
  int32_t lateness;  // recorded when the start came late, else -1
};

TEST_F(ChannelThreads, SynchronousPlcWatchdogAtTenMilliseconds) {
  const WatchdogCase cases[] = {
      {"scan still running after 5 ms", 2, 1000, 990, 1005, false, -1},
      {"scan still running after 6 ms", 2, 1000, 990, 1006, true, -1},
      {"resume 20 ms after the previous start", 1, 1000, 1000, 1020, false, -1},
      {"resume 21 ms after the previous start", 1, 1000, 1000, 1021, true, 21},
      {"first scan after start-up", 1, 0, 0, 5000, false, -1},
  };
  SetSynchronousPlc(1);
  SetGen(100, 10);
  IsoChannel& plc = g_CNC.Iso().Channel(CH_PLC);
  ASSERT_EQ(plc.Init(CH_PLC, 0, 0), 1);
  ASSERT_TRUE(plc.HasThread());
  EXPECT_EQ(plc.GetPlcPeriod(), 10);
  for (const WatchdogCase& c : cases) {
    SCOPED_TRACE(c.what);
    Plc().SetTemporary(PLC_U_ALARM, 0);
    Plc().SetFlagBit(0, 7, 0);
    Plc().SetFlagBit(40, 0, 0);
    // Slot 90 holds no program: a resumed scan ends at once and leaves the state as it was.
    IsoChannelProbe::PlcScan(plc).m_PlcState = c.state;
    IsoChannelProbe::PlcScan(plc).m_PlcScanStart = c.scanStart;
    IsoChannelProbe::PlcScan(plc).m_PlcPrevScanStart = c.prevStart;
    IsoChannelProbe::PlcScan(plc).m_PlcLateness = -1;
    SetTimeMs(c.now);
    plc.ResumeSyncPlcThread();
    EXPECT_EQ(Plc().GetTemporary(PLC_U_ALARM), c.fault ? 0x10003 : 0);
    EXPECT_EQ(Plc().GetFlagBit(0, 7), c.fault ? 1 : 0);
    EXPECT_EQ(Plc().GetFlagBit(40, 0), c.fault ? 1 : 0);
    EXPECT_EQ(plc.GetPlcLatency(), c.lateness);
  }
  // An earlier emergency cause stays, and a raised fault is raised again on every tick.
  Plc().SetTemporary(PLC_U_ALARM, 7);
  Plc().SetFlagBit(0, 7, 0);
  Plc().SetFlagBit(40, 0, 1);
  plc.SetPlcEnabled(true);  // a scan asked for
  plc.ResumeSyncPlcThread();
  EXPECT_EQ(Plc().GetTemporary(PLC_U_ALARM), 7);
  EXPECT_EQ(Plc().GetFlagBit(0, 7), 1);
  plc.SetPlcEnabled(false);
}

// Free mode: the watchdog belongs to the synchronous mode only.
TEST_F(ChannelThreads, FreePlcModeHasNoWatchdog) {
  IsoChannel& plc = Open(CH_PLC);
  IsoChannelProbe::PlcScan(plc).m_PlcState = 2;
  IsoChannelProbe::PlcScan(plc).m_PlcScanStart = 1000;
  SetTimeMs(2000);
  plc.ResumeSyncPlcThread();
  EXPECT_EQ(Plc().GetTemporary(PLC_U_ALARM), 0);
  EXPECT_EQ(Plc().GetFlagBit(40, 0), 0);
}

TEST_F(ChannelThreads, ModuleStopReturnsInBothPlcModes) {
  for (int sync : {0, 1}) {
    SCOPED_TRACE(sync);
    SetSynchronousPlc(sync);
    ASSERT_EQ(g_CNC.Iso().Init_Module(), 1);
    for (int k : {0, 1, 3}) EXPECT_TRUE(g_CNC.Iso().Channel(k).HasThread()) << k;
    g_CNC.Iso().Stop();
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(g_CNC.Iso().Channel(k).HasThread()) << k;
  }
}

TEST_F(ChannelThreads, SecondChannelWithoutAxesStartsNoThreadAndStillInitialises) {
  SetGen(500, 0);
  ASSERT_EQ(g_CNC.Iso().Init_Module(), 1);
  EXPECT_FALSE(g_CNC.Iso().Channel(CH_ISO2).HasThread());
  EXPECT_TRUE(g_CNC.Iso().Channel(CH_ISO1).HasThread());
}

// ---- Run control ------------------------------------------------------------------------------------

TEST_F(ChannelThreads, HoldOrStepFirstHaltsThenStepsOneBlock) {
  IsoChannel& ch = Open(CH_ISO1);
  ch.CycleStart();
  EXPECT_EQ(ch.IsCycleStarted(), 1);
  EXPECT_EQ(ch.IsContinuous(), 1);
  EXPECT_EQ(Plc().GetFlagBit(3, 3), 1);
  EXPECT_EQ(Plc().GetFlagBit(3, 4), 1);
  ch.HoldOrStep();
  EXPECT_EQ(ch.IsContinuous(), 0);
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_StepRequest, 0);
  EXPECT_EQ(Plc().GetFlagBit(3, 4), 0);
  ch.HoldOrStep();
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_StepRequest, 1);
  ch.CycleStop();
  EXPECT_EQ(ch.IsCycleStarted(), 0);
  EXPECT_EQ(Plc().GetFlagBit(3, 3), 0);
}

TEST_F(ChannelThreads, CycleStartAtTheProgramStartRecordsTheRunStart) {
  IsoChannel& ch = Open(CH_ISO1);
  ch.SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  // A time measured by G38 and ended.
  SetUpLine(ch, "G38 V0");
  krn::AdvanceTicks(2000);
  SetUpLine(ch, "G38 V1");
  ASSERT_NE(IsoChannelProbe::Run(ch).m_RunEndTime, 0);
  krn::AdvanceTicks(2000);
  ch.CycleStart();
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_RunStartTime, g_CNC.GetTimeSeconds());
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_RunEndTime, 0);
  // Within the program a cycle start resumes: the start time stays.
  ch.SetExecutionPosition(4, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  SetUpLine(ch, "G38 V0");
  const int32_t started = IsoChannelProbe::Run(ch).m_RunStartTime;
  krn::AdvanceTicks(2000);
  ASSERT_NE(g_CNC.GetTimeSeconds(), started);
  ch.CycleStart();
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_RunStartTime, started);
}

// The run's time waits for the operator's start: a run handed over by the compile and waiting
// for its cycle start has used nothing (USED counted while it waited).
TEST_F(ChannelThreads, ARunCountsItsTimeFromItsCycleStart) {
  IsoChannel& ch = Open(CH_ISO1);
  ch.StartRun(-1, 0, 0, 0, 0, 0, 0, nullptr);
  krn::AdvanceTicks(5000);
  EXPECT_EQ(ch.GetElapsedTime(), 0);
  ch.CycleStart();
  krn::AdvanceTicks(3000);
  EXPECT_EQ(ch.GetElapsedTime(), 3);
}

TEST_F(ChannelThreads, AbortStopsTheCycleAndMarksIt) {
  IsoChannel& ch = Open(CH_ISO1);
  ch.CycleStart();
  g_CNC.Iso().AbortIsoChannels();
  EXPECT_EQ(ch.IsAbortRequested(), 1);
  EXPECT_EQ(ch.IsCycleStarted(), 0);
  EXPECT_EQ(Plc().GetFlagBit(4, 6), 1);
}

TEST_F(ChannelThreads, ProgressWithoutWindowKeepsOnlyStageOne) {
  IsoChannel& g = Open(CH_GRAPHIC, 1);
  g.ReportCompileProgress(1, 42, nullptr);
  EXPECT_EQ(g.GetProgressValue(), 42.0);
  g.ReportCompileProgress(-5, 0, nullptr);
  EXPECT_EQ(g.GetProgressValue(), 42.0);
}

// ---- The channel loop ---------------------------------------------------------------------------

// The loop maps a run that ended without an error code to 9, 10 or 11 on the machine channels.
TEST_F(ChannelThreads, RunEndsWithResultAndPositionBackAtTheProgramStart) {
  IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
  ASSERT_EQ(ch.Init(CH_ISO1, 1, 0), 1);
  Load(ch, SLOT_MAIN, {"[P1]=7", "M30"});
  ASSERT_EQ(ch.CompileProgram(SLOT_MAIN, 0, 0), 0);
  ch.StartRun(-1, 0, 0, 0, 0, 0, 0, nullptr);
  ch.CycleStart();
  Drive([&] {
    while (ch.IsProgramActive()) Sleep(0);
  }, [&] { return Plc().GetFlagBit(0, 6) == 1; }, [&] { ch.Abort(); });
  EXPECT_EQ(ch.GetResult(), 11);
  ExecutionPosition pos;
  ch.GetExecutionPosition(&pos);
  EXPECT_EQ(pos.block, 0);
  EXPECT_EQ(pos.slot, SLOT_MAIN);
  EXPECT_EQ(pos.inMacro, 0);
  EXPECT_EQ(pos.callKind, 0);
  EXPECT_EQ(IsoChannelProbe::Position(ch).m_CallDepth, 0);
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_StreamedMode, 0);
  EXPECT_EQ(IsoChannelProbe::Run(ch).m_DncMode, 0);
  // "Free Memory" frees the finished main program.
  ch.WaitFreeMemory();
  EXPECT_EQ(ch.Source(SLOT_MAIN).GetLineCount(), 0);
  EXPECT_EQ(ch.Program(SLOT_MAIN).GetBlockCount(), 0);
  ch.Close();
}

// A run request waits while a call is being returned from (call kind other than 0).
TEST_F(ChannelThreads, RunRequestWaitsForTheMainLevel) {
  IsoChannel& ch = g_CNC.Iso().Channel(CH_ISO1);
  ASSERT_EQ(ch.Init(CH_ISO1, 1, 0), 1);
  Load(ch, SLOT_MAIN, {"[P1]=7"});
  ASSERT_EQ(ch.CompileProgram(SLOT_MAIN, 0, 0), 0);
  // Request and level set together, as the channel loop reads them.
  EnterCriticalSection(&IsoChannelProbe::PlcScan(ch).m_ExecuteLock);
  EnterCriticalSection(&IsoChannelProbe::Position(ch).m_PositionLock);
  ch.StartRun(-1, 0, 0, 0, 0, 0, 0, nullptr);
  ch.SetExecutionPosition(0, SLOT_MAIN, 0, 1, 0, nullptr, 0, 0);
  LeaveCriticalSection(&IsoChannelProbe::Position(ch).m_PositionLock);
  LeaveCriticalSection(&IsoChannelProbe::PlcScan(ch).m_ExecuteLock);
  ch.CycleStart();
  for (int i = 0; i < 2000; ++i) Sleep(0);
  EXPECT_EQ(ch.IsProgramActive(), 1);
  EXPECT_EQ(ch.GetResult(), 0);
  ch.Close();
}

TEST_F(ChannelThreads, ToolTimerAddsTheMinutesWorked) {
  IsoChannel& ch = Open(CH_ISO1);
  ch.SetToolNumber(3);
  ToolRecord& t = *g_CNC.GetToolRecord(2);
  t.TWORK = 1.0;
  t.WorkStart = 0;
  g_CNC.Iso().StopToolTimer(CH_ISO1);  // never started: nothing added
  EXPECT_EQ(t.TWORK, 1.0);
  t.WorkStart = 1000;
  g_CNC.Iso().StartToolTimer(CH_ISO1);
  int32_t start = t.WorkStart;
  ASSERT_GT(start, 0);
  t.WorkStart = start - 90;
  g_CNC.Iso().StopToolTimer(CH_ISO1);
  EXPECT_DOUBLE_EQ(t.TWORK, 2.5);
  EXPECT_EQ(t.WorkStart, 0);
}

}  // namespace
