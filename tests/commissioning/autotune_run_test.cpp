// The autotuning run against the simulated analogue axis X: its phases in order with their
// reports, every axis's settings back at the end whatever way the run ends, the drive outputs,
// the refusals and the faults it mends (a thread that cannot be created, a move longer than the
// recorder).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "commissioning/autotune/AutotuneRun.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/commissioning/TuningRig.h"
#include "tests/ui/ScreenFixture.h"

namespace {

class StatusLog : public AutotuneReport {
 public:
  struct Entry {
    int16_t status;
    int32_t d1, d2;
  };
  void PostAutotuneStatus(int16_t status, int32_t d1, int32_t d2) override {
    std::lock_guard<std::mutex> g(m_Lock);
    m_Entries.push_back({status, d1, d2});
    ++m_Count;
  }
  size_t Count() const { return m_Count.load(); }
  std::vector<Entry> Entries() {
    std::lock_guard<std::mutex> g(m_Lock);
    return m_Entries;
  }
  bool Has(int16_t status) {
    for (const Entry& e : Entries())
      if (e.status == status) return true;
    return false;
  }
  // The phases in the order they started (each start reports 0).
  std::vector<int> Phases() {
    std::vector<int> out;
    int last = 0;
    for (const Entry& e : Entries())
      if (e.status >= 1 && e.status <= 8 && e.status != last) out.push_back(last = e.status);
    return out;
  }

 private:
  std::mutex m_Lock;
  std::vector<Entry> m_Entries;
  std::atomic<size_t> m_Count{0};
};

class AutotuneRunTest : public TuningRig {
 protected:
  void SetUp() override {
    TuningRig::SetUp();
    settings.acceleration = 500.0;
    for (int a = 0; a < 8; ++a)
      for (int k = 0; k < AutotuneRun::kBackupIds; ++k) before[a][k] = Setting(AutotuneRun::kBackup[k], a);
    g_CNC.Axes().SetMoveObserver(&RecordMove, this);
  }
  void TearDown() override {
    g_CNC.Axes().SetMoveObserver(nullptr, nullptr);
    TuningRig::TearDown();
  }
  static void RecordMove(void* context, const AxesMoveRequest& r) {
    auto* self = static_cast<AutotuneRunTest*>(context);
    std::lock_guard<std::mutex> g(self->moveLock);
    self->targets.push_back(r.targets[0]);
  }
  std::vector<double> Targets() {
    std::lock_guard<std::mutex> g(moveLock);
    return targets;
  }
  void OnlyPhases(std::initializer_list<int> phases) {
    for (int& e : settings.phaseEnable) e = 0;
    for (int p : phases) settings.PhaseEnable(p) = 1;
  }
  // Starts the run and plays the machine until it has ended.
  void RunToEnd(int limit = 400000) {
    ASSERT_TRUE(run.StartAutotuning());
    ASSERT_GE(Pump([&] { return !run.IsRunning(); }, limit), 0);
  }
  void ExpectEveryAxisBack() {
    for (int a = 0; a < 8; ++a)
      for (int k = 0; k < AutotuneRun::kBackupIds; ++k)
        EXPECT_EQ(Setting(AutotuneRun::kBackup[k], a), before[a][k]) << "axis " << a << " id " << AutotuneRun::kBackup[k];
    EXPECT_EQ(Setting(axs::OVERRIDE), g_CNC.GetParam(PAR_AXIS, kAxis, axp::POTENTIOMETER));
  }
  static int Force(int byte, int bit) { return g_CNC.Plc().GetOutputForce(byte, bit); }

  AutotuneSettings settings;
  StatusLog log;
  AutotuneRun run{&settings, &log, EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning()};
  double before[8][AutotuneRun::kBackupIds] = {};
  std::mutex moveLock;
  std::vector<double> targets;
};

// The run the technician starts with the defaults: every phase of 1-7 in turn on this drive
// (the velocity feed-forward ends on an instability, so acceleration, jerk and KD follow), then
// the axes as they were and the tuned values only in the results.
TEST_F(AutotuneRunTest, AFullRunGoesThroughEveryPhaseAndPutsEveryAxisBack) {
  MachineOn();
  // At the start of each phase the other axes run without gains or following-error alarm.
  bool gainsCleared = true;
  size_t seen = 0, phasesSeen = 0;
  onTick = [&] {
    if (log.Count() == seen) return;
    seen = log.Count();
    const size_t phases = log.Phases().size();
    if (phases == phasesSeen) return;
    phasesSeen = phases;
    for (int a = 1; a < 8; ++a)
      gainsCleared = gainsCleared && Setting(axs::PID_GAIN, a) == 0.0 && Setting(axs::FOLLOWING_ALARM, a) == 0.0;
  };
  RunToEnd();
  onTick = nullptr;
  const std::vector<StatusLog::Entry> e = log.Entries();
  ASSERT_GE(e.size(), 3u);
  EXPECT_EQ(e.front().status, AutotuneRun::kStatusBusy);
  EXPECT_EQ(e.back().status, AutotuneRun::kStatusDone);
  EXPECT_EQ(log.Phases(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(gainsCleared);
  // The KV search: a ratio far below 85 % at the starting KV, one step, a ratio within 80-90 %.
  std::vector<int32_t> kvReports;
  for (const StatusLog::Entry& x : e)
    if (x.status == PHASE_KV && x.d1 != 0) kvReports.push_back(x.d1);
  ASSERT_EQ(kvReports.size(), 2u);
  EXPECT_LT(kvReports[0], 8000);
  EXPECT_GE(kvReports[1], 8000);
  EXPECT_LE(kvReports[1], 9000);
  const double* r = settings.results;
  EXPECT_EQ(r[TUNE_KV], 1000.0);
  EXPECT_GT(r[TUNE_FFV], 0.0);
  EXPECT_LT(r[TUNE_FFV], 100.0);
  EXPECT_GT(r[TUNE_FFA], 0.0);
  EXPECT_GT(r[TUNE_FFJ], 0.0);
  EXPECT_EQ(r[TUNE_KD], 0.0);
  EXPECT_GT(r[TUNE_ALARM], 0.0);
  EXPECT_EQ(r[TUNE_FEEDBACK_SCALE], 4.0);
  EXPECT_EQ(r[TUNE_OFFSET], 0.0);
  ExpectEveryAxisBack();
  EXPECT_EQ(Force(1, 0), 0);  // the drive enable back to the machine logic
  EXPECT_EQ(Force(1, 1), 0);
  EXPECT_EQ(settings.runEnd, 1);  // for the report
}

// Phase 1 alone: an encoder that counts against the motion is found on the move out and the move
// back then passes, so one try (two moves) corrects it; a right one is left as it is.
TEST_F(AutotuneRunTest, TheFeedbackDirectionIsSetRightInTheFirstTry) {
  struct Case {
    bool inverted;
    double scale;
  } cases[] = {{false, 4.0}, {true, -4.0}};
  for (const Case& c : cases) {
    sim.SetInvertedFeedback(kAxis, c.inverted);
    sim.SetPosition(kAxis, 0.0);
    WithClock([] { g_CNC.Axes().ResetAxis(kAxis); });
    OnlyPhases({PHASE_AXIS_IN_PHASE});
    MachineOn();
    RunToEnd();
    EXPECT_EQ(log.Entries().back().status, AutotuneRun::kStatusDone) << c.inverted;
    EXPECT_EQ(settings.results[TUNE_FEEDBACK_SCALE], c.scale) << c.inverted;
    EXPECT_EQ(Targets(), (std::vector<double>{5.0, -5.0})) << c.inverted;
    // The phases that did not run leave the values in force.
    EXPECT_EQ(settings.results[TUNE_KV], before[kAxis][0]);
    EXPECT_EQ(settings.results[TUNE_FFV], before[kAxis][4]);
    EXPECT_EQ(settings.results[TUNE_ALARM], before[kAxis][7]);
    ExpectEveryAxisBack();
    std::lock_guard<std::mutex> g(moveLock);
    targets.clear();
  }
}

// Every way that ends a run without success goes through the whole end sequence: each axis gets
// its settings back and the outputs are released.
TEST_F(AutotuneRunTest, ARunWithoutSuccessStillPutsEveryAxisBack) {
  // No phase enabled: nothing runs, the result stays "failed".
  OnlyPhases({});
  MachineOn();
  RunToEnd();
  auto last = log.Entries().back();
  EXPECT_EQ(last.status, AutotuneRun::kStatusFailed);
  EXPECT_EQ(last.d1, AutotuneRun::kAbort);
  EXPECT_EQ(last.d2, -1);
  EXPECT_TRUE(Targets().empty());
  ExpectEveryAxisBack();
  EXPECT_EQ(Force(1, 0), 0);
  // The report's record of it: failed, before any phase, no abort and no emergency.
  EXPECT_EQ(settings.runEnd, AutotuneRun::kAbort);
  EXPECT_EQ(settings.runEndPhase, 0);
  EXPECT_EQ(settings.runEndCause, TUNE_END_PHASE);
}

// The power as the run found it: a machine already on and powered is left so at the end (its
// power stop left every drive off without a word, and the next jog ran into the following-error
// alarm); one the run's own power start switched on gets the power stop back. Either way the
// drive enable is the machine logic's again.
TEST_F(AutotuneRunTest, TheRunLeavesThePowerAsItFoundIt) {
  struct Case {
    bool onAtStart;
    bool powerStop;  // event 10012 posted to ISO 1
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onAtStart);
    IsoChannel& iso1 = g_CNC.Iso().Channel(1);
    while (iso1.TakeEvent() != 0) {
    }
    for (PlcBit b : {plcbit::kMachineOnOutput, plcbit::kPowerOutput}) g_CNC.Plc().SetOutputBit(b.byte, b.bit, 0);
    OnlyPhases({PHASE_AXIS_IN_PHASE});
    if (c.onAtStart) MachineOn();
    ASSERT_TRUE(run.StartAutotuning());
    if (!c.onAtStart) MachineOn();  // the machine logic's answer to the run's power start
    ASSERT_GE(Pump([&] { return !run.IsRunning(); }, 400000), 0);
    std::vector<int32_t> events;
    for (int32_t e = iso1.TakeEvent(); e != 0; e = iso1.TakeEvent()) events.push_back(e);
    EXPECT_EQ(events.front(), 10011);
    EXPECT_EQ(std::count(events.begin(), events.end(), 10012), c.powerStop ? 1 : 0);
    EXPECT_EQ(log.Entries().back().status, AutotuneRun::kStatusDone);
    EXPECT_EQ(Force(1, 0), 0);
    ExpectEveryAxisBack();
  }
}

TEST_F(AutotuneRunTest, AnAbortInTheStartUpWaitStillRestoresEveryAxis) {
  // The machine logic never answers the drive request: only the abort ends the wait.
  ASSERT_TRUE(run.StartAutotuning());
  EXPECT_EQ(Force(1, 0), -1);  // the drive enable held off from the start
  for (int a = 0; a < 8; ++a) EXPECT_EQ(Setting(axs::PID_GAIN, a), 0.0) << a;
  ASSERT_GE(Pump([&] { return log.Has(AutotuneRun::kStatusBusy); }, 1000), 0);
  Ticks(50);
  EXPECT_TRUE(run.IsRunning());
  EXPECT_FALSE(run.StartAutotuning());  // a second start is refused
  run.Abort();
  ASSERT_GE(Pump([&] { return !run.IsRunning(); }, 100000), 0);
  auto last = log.Entries().back();
  EXPECT_EQ(last.status, AutotuneRun::kStatusFailed);
  EXPECT_EQ(last.d1, AutotuneRun::kAbort);
  EXPECT_TRUE(log.Phases().empty());
  ExpectEveryAxisBack();
  EXPECT_EQ(Force(1, 0), 0);
  EXPECT_EQ(settings.runEnd, AutotuneRun::kAbort);
  EXPECT_EQ(settings.runEndCause, TUNE_END_ABORT);
}

// The tuning screen asks for the abort when it sees the emergency: the report's record names the
// emergency, not the operator.
TEST_F(AutotuneRunTest, AnEmergencyWithTheScreensAbortIsRecordedAsTheEmergency) {
  ASSERT_TRUE(run.StartAutotuning());
  ASSERT_GE(Pump([&] { return log.Has(AutotuneRun::kStatusBusy); }, 1000), 0);
  WithClock([] { g_CNC.SetEmergency(1); });
  run.Abort();
  ASSERT_GE(Pump([&] { return !run.IsRunning(); }, 100000), 0);
  WithClock([] { g_CNC.SetEmergency(0); });
  EXPECT_EQ(log.Entries().back().status, AutotuneRun::kStatusFailed);
  EXPECT_EQ(settings.runEndCause, TUNE_END_EMERGENCY);
  ExpectEveryAxisBack();
}

// The program's stop in the start-up wait (which has no time-out of its own): the run ends with
// the clock standing and puts every axis back.
TEST_F(AutotuneRunTest, TheStopEndsARunAndStillRestoresEveryAxis) {
  ASSERT_TRUE(run.StartAutotuning());
  ASSERT_GE(Pump([&] { return log.Has(AutotuneRun::kStatusBusy); }, 1000), 0);
  Ticks(50);
  ASSERT_TRUE(run.IsRunning());
  const uint64_t tick = krn::TickCount();
  CNC::RequestStop();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (run.IsRunning() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_FALSE(run.IsRunning());
  EXPECT_EQ(krn::TickCount(), tick);
  if (run.IsRunning()) run.Abort();
  ASSERT_GE(Pump([&] { return !run.IsRunning(); }, 100000), 0);
  krn::ResetStopRequest();
  EXPECT_EQ(log.Entries().back().status, AutotuneRun::kStatusFailed);
  ExpectEveryAxisBack();
}

TEST_F(AutotuneRunTest, AnAxisOutsideTheMachineIsRefusedBeforeAnythingChanges) {
  settings.axis = 8;
  EXPECT_FALSE(run.StartAutotuning());
  EXPECT_FALSE(run.IsRunning());
  ExpectEveryAxisBack();
  EXPECT_EQ(Setting(axs::PID_GAIN), 500.0);
  EXPECT_EQ(Force(1, 0), 0);
  EXPECT_EQ(ThreadNamed("AUTOTUNING"), 0u);
}

// A run whose thread cannot be created has nothing to put the axes back: the start does it.
TEST_F(AutotuneRunTest, AThreadThatCannotBeCreatedLeavesTheAxesAsTheyWere) {
  krn::SetThreadCreateFilter([](void*) { return false; });
  const bool started = run.StartAutotuning();
  krn::SetThreadCreateFilter(nullptr);
  EXPECT_FALSE(started);
  EXPECT_FALSE(run.IsRunning());
  ExpectEveryAxisBack();
  EXPECT_EQ(Force(1, 0), 0);
  // The next start works.
  OnlyPhases({});
  MachineOn();
  RunToEnd();
  EXPECT_EQ(log.Entries().back().status, AutotuneRun::kStatusFailed);
}

TEST_F(AutotuneRunTest, OutputNumbersDecodeToTheirByteAndBit) {
  struct Case {
    int32_t n, byte, bit;
  } cases[] = {{1, 1, 0}, {7, 1, 6}, {8, 2, -1}, {9, 2, 0}, {16, 3, -1}, {152, 20, -1}};
  for (const Case& c : cases) {
    int32_t byte = 0, bit = 0;
    AutotuneRun::DecodeOutput(c.n, &byte, &bit);
    EXPECT_EQ(byte, c.byte) << c.n;
    EXPECT_EQ(bit, c.bit) << c.n;
  }
  // The brake output is raised to a bit of its own; 0 is no brake output.
  struct Brake {
    int32_t enable, brake;
    int32_t enableByte, enableBit, brakeByte, brakeBit;
  } brakes[] = {{1, 16, 1, 0, 3, 0}, {16, 152, 3, -1, 20, 0}, {1, 0, 1, 0, -1, -1}};
  for (const Brake& b : brakes) {
    settings.enableOutput = b.enable;
    settings.brakeOutput = b.brake;
    ASSERT_TRUE(run.StartAutotuning());
    EXPECT_EQ(run.GetEnableByte(), b.enableByte) << b.enable;
    EXPECT_EQ(run.GetEnableBit(), b.enableBit) << b.enable;
    EXPECT_EQ(run.GetBrakeByte(), b.brakeByte) << b.brake;
    EXPECT_EQ(run.GetBrakeBit(), b.brakeBit) << b.brake;
    // An output on a multiple of 8 or past the image is never forced.
    EXPECT_EQ(Force(3, 7), 0);
    EXPECT_EQ(Force(1, 0), b.enable == 1 ? -1 : 0) << b.enable;
    run.Abort();
    ASSERT_GE(Pump([&] { return !run.IsRunning(); }, 100000), 0);
  }
}

// The brake waits: a positive wait releases the brake that long after the drive enable, a
// negative one that long before it; without a brake output the drive is enabled at once.
TEST_F(AutotuneRunTest, TheBrakeIsReleasedAroundTheDriveEnableAsItsWaitSays) {
  struct Case {
    int32_t brake, wait;
    int32_t gap;  // ms from the enable to the brake; brake forced 0: none
  } cases[] = {{16, 200, 200}, {16, -300, -300}, {0, 1000, 0}};
  for (const Case& c : cases) {
    settings.brakeOutput = c.brake;
    settings.brakeWaitMs = c.wait;
    OnlyPhases({PHASE_AXIS_IN_PHASE});
    int32_t enableAt = -1, brakeAt = -1, moveAt = -1;
    onTick = [&] {
      const int32_t now = g_CNC.GetTimeMs();
      if (enableAt < 0 && Force(1, 0) == 1) enableAt = now;
      if (brakeAt < 0 && Force(3, 0) == 1) brakeAt = now;
      if (moveAt < 0 && g_CNC.Axes().IsAxisMoving(kAxis)) moveAt = now;
    };
    MachineOn();
    RunToEnd();
    onTick = nullptr;
    ASSERT_GE(enableAt, 0) << c.wait;
    if (c.brake == 0) {
      EXPECT_EQ(brakeAt, -1);
      EXPECT_LT(moveAt - enableAt, 10) << "no wait without a brake";
    } else {
      EXPECT_NEAR(brakeAt - enableAt, c.gap, 2) << c.wait;
    }
    EXPECT_EQ(Force(3, 0), 0);
    EXPECT_EQ(Force(1, 0), 0);
  }
}

// The recorder keeps 10000 samples: a move out and back that needs more is refused by the phase
// instead of being analysed on samples that overwrote its own start.
TEST_F(AutotuneRunTest, AMoveLongerThanTheRecorderFailsThePhase) {
  OnlyPhases({PHASE_KV});
  settings.maxLength = 5.0;
  settings.maxSpeed = 50.0;  // 6 s each way at 1 ms per sample
  MachineOn();
  RunToEnd();
  auto last = log.Entries().back();
  EXPECT_EQ(last.status, AutotuneRun::kStatusFailed);
  EXPECT_EQ(last.d1, AutotuneRun::kAbort);
  EXPECT_EQ(Targets(), (std::vector<double>{5.0, 0.0}));  // one recording, no second try
  ExpectEveryAxisBack();
}

// Phase 8 runs alone whatever the others say, moves until it is stopped, and is cleared.
TEST_F(AutotuneRunTest, TheDriveLoopRunsAloneUntilAbortedAndIsCleared) {
  settings.PhaseEnable(PHASE_DRIVE_LOOP) = 1;
  MachineOn();
  ASSERT_TRUE(run.StartAutotuning());
  ASSERT_GE(Pump([&] { return Targets().size() >= 3; }, 200000), 0);
  run.Abort();
  ASSERT_GE(Pump([&] { return !run.IsRunning(); }, 100000), 0);
  EXPECT_EQ(log.Phases(), std::vector<int>{PHASE_DRIVE_LOOP});
  EXPECT_EQ(log.Entries().back().status, AutotuneRun::kStatusFailed);
  EXPECT_EQ(settings.PhaseEnable(PHASE_DRIVE_LOOP), 0);
  ExpectEveryAxisBack();
}

}  // namespace
