// The spindle warm-up on the manual clock: the due decision from the idle time and the sequence
// of a program against a spindle that records its calls.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "commissioning/warmup/WarmUpCycle.h"
#include "core/CNC.h"
#include "core/MachineTime.h"
#include "core/Maintenance.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/core/CncFixture.h"
#include "tests/core/CncProbe.h"
#include "tests/core/RecordingDisplay.h"
#include "tests/commissioning/RecordingSpindle.h"
#include "tests/rig/ClockPump.h"

namespace {

struct Step {
  double speed, run, pause, repetitions;
};

class WarmUp : public CncFixture {
 protected:
  void SetUp() override {
    CncFixture::SetUp();
    ManualClockMachine::StartTimeBase();
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    display().m_Shown.clear();
    display().m_LinesCleared = 0;
    data() = WarmUpData{};
    data().enable = 1;
    data().speedLimit = 10000.0;
    data().idleHours[0] = 1.0;
  }
  void TearDown() override {
    if (cycle.IsRunning()) StopAndWait();
    CncFixture::TearDown();
  }

  static RecordingDisplay& display() { return RecordingDisplay::Installed(); }
  static WarmUpData& data() { return *g_CNC.GetMaintenance()->GetWarmUpData(); }
  static MachineTime& times() { return g_CNC.Time(); }

  // The spindle stopped `idle` seconds ago after a run.
  void IdleFor(int32_t idle) {
    int32_t now = g_CNC.GetTimeSeconds();
    times().m_SpindleLastStop = now - idle;
    times().m_SpindleLastStart = now - idle - 60;
  }
  void Program(int level, std::vector<Step> steps) {
    WarmUpProgram& p = data().programs[level - 1];
    p = WarmUpProgram{};
    for (size_t i = 0; i < steps.size(); ++i) {
      p.speed[i] = steps[i].speed;
      p.runTime[i] = steps[i].run;
      p.pauseTime[i] = steps[i].pause;
      p.repetitions[i] = steps[i].repetitions;
    }
  }
  WarmUpStatus Status() {
    WarmUpStatus s;
    return *cycle.GetStatus(&s);
  }
  // Moves the machine's time in 50 ms steps while the sequence waits on it, until `done`.
  template <typename Done>
  void RunUntil(Done done) {
    ClockWhileAsleep(done, 50);
  }
  void RunToEnd() {
    RunUntil([&] { return !cycle.IsRunning(); });
  }
  // The operator's Stop blocks until the sequence has ended: here on a helper thread while
  // this one moves the clock.
  void StopAndWait() {
    std::thread stopper([&] { cycle.Stop(); });
    RunToEnd();
    stopper.join();
  }

  RecordingSpindle spindle;
  WarmUpCycle cycle{EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), &spindle};
};

TEST_F(WarmUp, DueLevelFromTheIdleTime) {
  const struct {
    const char* what;
    int32_t enable;
    double hours[4];
    int32_t idle;
    bool due;
    int32_t level;
  } cases[] = {
      {"switched off", 0, {1, 2, 3, 4}, 100000, false, 0},
      {"equal to the threshold", 1, {1, 0, 0, 0}, 3600, false, 0},
      {"one second more", 1, {1, 0, 0, 0}, 3601, true, 1},
      {"half an hour is no threshold", 1, {0.5, 0, 0, 0}, 100000, false, 0},
      {"highest level that qualifies", 1, {0, 2, 0, 4}, 4 * 3600 + 1, true, 4},
      {"between two levels", 1, {0, 2, 0, 4}, 4 * 3600, true, 2},
      {"negative hours count by size", 1, {-2, 0, 0, 0}, 7201, true, 1},
  };
  for (const auto& c : cases) {
    display().m_Shown.clear();
    data().enable = c.enable;
    for (int n = 0; n < 4; ++n) data().idleHours[n] = c.hours[n];
    IdleFor(c.idle);
    EXPECT_EQ(cycle.CheckDue(1), c.due) << c.what;
    EXPECT_EQ(cycle.GetLevel(), c.level) << c.what;
    std::vector<std::string> expected;
    if (c.due) expected.push_back("W40 ");
    EXPECT_EQ(display().m_Shown, expected) << c.what;
    // Asked without notice (the screen's preselection), nothing is shown.
    display().m_Shown.clear();
    EXPECT_EQ(cycle.CheckDue(0), c.due) << c.what;
    EXPECT_TRUE(display().m_Shown.empty()) << c.what;
  }
}

TEST_F(WarmUp, RunningSpindleLeavesTheLevel) {
  IdleFor(7200);
  ASSERT_TRUE(cycle.CheckDue(0));
  times().m_SpindleLastStart = times().m_SpindleLastStop.load();
  data().enable = 0;
  EXPECT_FALSE(cycle.CheckDue(1));
  EXPECT_EQ(cycle.GetLevel(), 1);
}

TEST_F(WarmUp, CompletedProgramRunsEveryRepetitionAndRestartsTheIdleTime) {
  data().speedLimit = -600.0;  // its size counts
  Program(1, {{-800, 1, 0, 0}, {500, 1, 1, -3}});
  IdleFor(7200);
  ASSERT_TRUE(cycle.CheckDue(0));
  int32_t begin = g_CNC.GetTimeSeconds();
  ASSERT_TRUE(cycle.Start(1));
  RunToEnd();
  ASSERT_FALSE(cycle.IsRunning());
  const std::vector<std::string> expected = {
      "M11 600", "M4",                                    // limited, reversed, run once
      "M11 500", "M3", "M5", "M11 500", "M3", "M5", "M11 500", "M3", "M5",
      "M5",  // the end stops the spindle
  };
  EXPECT_EQ(spindle.Calls(), expected);
  WarmUpStatus s = Status();
  EXPECT_EQ(s.state, WARMUP_COMPLETE);
  EXPECT_EQ(s.finished, 1);
  EXPECT_EQ(s.totalSeconds, 7u);
  EXPECT_EQ(s.stepCount, 2);
  EXPECT_EQ(s.currentStep, 2);
  EXPECT_EQ(s.commandedSpeed, 500.0);
  EXPECT_GE(s.elapsedSeconds, 7u);
  EXPECT_EQ(display().m_Shown, std::vector<std::string>{"W"});
  EXPECT_EQ(display().m_LinesCleared, 1);
  EXPECT_EQ(times().GetSpindleLastAbsStartTime(), begin);  // the first start of the sequence
  EXPECT_GE(times().GetSpindleLastAbsStopTime(), begin + 7);
  EXPECT_FALSE(cycle.CheckDue(1));
}

TEST_F(WarmUp, EndsWithoutACompletion) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    int32_t toolChangeResult;
    bool stands;
    int32_t state;
    std::vector<std::string> calls;
    bool stopRecorded;
    bool emergency = false;
  } cases[] = {
      {"tool change refused", {{500, 1, 0, 1}}, 2, false, WARMUP_TOOL_FAILED, {"T7"}, false},
      // An empty program says so, and still restarts the idle time so that it cannot lock
      // the spindle out for good.
      {"no step", {}, 0, false, WARMUP_NO_STEP, {"M5"}, true},
      // Regression: a spindle whose drive never turned it completed its warm-up. It fails once
      // the settling time has passed, long before the step's minute.
      {"the spindle stands", {{500, 60, 0, 1}, {800, 60, 0, 1}}, 0, true, WARMUP_START_FAILED,
       {"M11 500", "M3", "M5"}, false},
      // Regression: the emergency seen before a step began left the ended run "running".
      {"the emergency", {{500, 60, 0, 1}}, 0, false, WARMUP_STOPPED, {"M5"}, false, true},
  };
  for (const auto& c : cases) {
    g_CNC.SetEmergency(c.emergency ? 1 : 0);
    RecordingSpindle calls;
    calls.toolChangeResult = c.toolChangeResult;
    calls.stands = c.stands;
    data().toolNumber = c.toolChangeResult ? 7 : 0;
    Program(1, c.steps);
    IdleFor(7200);
    int32_t stop = times().GetSpindleLastAbsStopTime();
    WarmUpCycle run(EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), &calls);
    ASSERT_TRUE(run.Start(1));
    RunUntil([&] { return !run.IsRunning(); });
    WarmUpStatus s;
    run.GetStatus(&s);
    EXPECT_EQ(s.state, c.state) << c.what;
    EXPECT_EQ(calls.Calls(), c.calls) << c.what;
    EXPECT_EQ(times().GetSpindleLastAbsStopTime() != stop, c.stopRecorded) << c.what;
    EXPECT_TRUE(display().m_Shown.empty()) << c.what;
    EXPECT_LE(s.elapsedSeconds, 3u) << c.what;
  }
}

TEST_F(WarmUp, OperatorStopRecordsNothing) {
  Program(1, {{500, 60, 0, 1}});
  IdleFor(7200);
  int32_t stop = times().GetSpindleLastAbsStopTime();
  ASSERT_TRUE(cycle.Start(1));
  RunUntil([&] { return spindle.Calls().size() == 2; });  // turning
  EXPECT_FALSE(cycle.Start(2));  // one sequence at a time
  StopAndWait();
  EXPECT_EQ(Status().state, WARMUP_STOPPED);
  EXPECT_EQ(Status().finished, 1);
  EXPECT_EQ(spindle.Calls(), (std::vector<std::string>{"M11 500", "M3", "M5"}));
  EXPECT_EQ(times().GetSpindleLastAbsStopTime(), stop);
  EXPECT_TRUE(cycle.CheckDue(0));
}

// The program's stop: a sequence waiting for the operator's OK after the tool change, or turning
// its spindle, ends with the clock standing (the spindle stopped), and the stop waits for it.
TEST_F(WarmUp, TheStopEndsTheSequenceInEitherWait) {
  for (bool toolChange : {true, false}) {
    SCOPED_TRACE(toolChange ? "waiting for the OK" : "turning");
    data().toolNumber = toolChange ? 3 : 0;
    spindle.activeTool = 1;
    Program(1, {{500, 60, 0, 1}});
    IdleFor(7200);
    ASSERT_TRUE(cycle.Start(1));
    RunUntil([&] {
      if (toolChange) return Status().state == WARMUP_WAIT_OK;
      return !spindle.Calls().empty() && spindle.Calls().back() == "M3";
    });
    const uint64_t tick = krn::TickCount();
    CNC::RequestStop();
    std::atomic<bool> ended{false};
    std::thread stop([&] {
      cycle.EndWithStop();
      ended = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(krn::TickCount(), tick);
    RunUntil([&] { return ended.load(); });
    stop.join();
    EXPECT_FALSE(cycle.IsRunning());
    EXPECT_EQ(Status().state, WARMUP_STOPPED);
    EXPECT_EQ(spindle.Calls().back(), toolChange ? "T3" : "M5");
    krn::ResetStopRequest();
  }
}

TEST_F(WarmUp, ToolChangeWaitsForTheOperatorsOk) {
  data().toolNumber = 3;
  spindle.activeTool = 1;
  Program(1, {{500, 1, 0, 1}});
  IdleFor(7200);
  cycle.ClearWaitIfArmed();  // outside the wait: no effect
  ASSERT_TRUE(cycle.Start(1));
  RunUntil([&] { return Status().state == WARMUP_WAIT_OK; });
  ASSERT_EQ(Status().state, WARMUP_WAIT_OK);
  krn::AdvanceTicks(200);
  EXPECT_EQ(spindle.Calls(), std::vector<std::string>{"T3"});  // the spindle waits as well
  cycle.ClearWaitIfArmed();
  RunToEnd();
  EXPECT_EQ(Status().state, WARMUP_COMPLETE);
  EXPECT_EQ(spindle.Calls(), (std::vector<std::string>{"T3", "M11 500", "M3", "M5"}));
}

TEST_F(WarmUp, LevelZeroStartsNothing) {
  IdleFor(7200);
  ASSERT_TRUE(cycle.CheckDue(0));
  EXPECT_FALSE(cycle.Start(0));
  EXPECT_EQ(cycle.GetLevel(), 0);
  EXPECT_FALSE(cycle.IsRunning());
}

TEST_F(WarmUp, SecondsSinceTheSpindleStopped) {
  IdleFor(90061);
  EXPECT_EQ(times().GetSecondsSinceSpindleStop(), 90061);
  times().m_SpindleLastStart = times().m_SpindleLastStop.load();  // running
  EXPECT_EQ(times().GetSecondsSinceSpindleStop(), 0);
}

}  // namespace
