// SIGINT on the running machine, in the states an operator leaves it in: idle, during the
// homing, during a program's run, and after a program's M30. The signal takes the program's own
// road (the stop signals' thread, then the controller's stop); the controller must end with
// status 0, its closing line and no thread left, before the stop's time limit ends the process.
//
// One state per process (the machine starts once per test program): ctest runs each test with
// its own filter, headless and, with CNC_E2E_WINDOW=1, in the window under a virtual X server.
// A test that finds the machine stopped already (the whole program run at once) is skipped.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "app/stop_signals.h"
#include "motion/AxisHoming.h"
#include "tests/app/E2eOperator.h"
#include "ui/frame/GuiStartUp.h"
#include "ui/menu/ServiceScreen.h"

// In the window the GL driver's threads run where no sanitizer sees their locks (and the X
// libraries keep their allocations to the end: the window's runs leave leak checks off).
extern "C" const char* __tsan_default_suppressions() { return "race:swrast_dri.so\n"; }

namespace {

using e2e::ConfirmHomingFromMainMenu;
using e2e::RunningMachine;

// The program's own stop signals, as main installs them, before the machine starts.
const bool kSignals = [] {
  app::InstallStopSignals(&RequestControllerStop);
  const char* window = std::getenv("CNC_E2E_WINDOW");
  e2e::WindowedMachine() = window && std::string(window) == "1";
  return true;
}();

// The console as the operator reads it, kept for the closing line.
struct Console {
  std::mutex lock;
  std::string text;
  static void Sink(const char* line, void* self) {
    auto* c = static_cast<Console*>(self);
    std::fputs(line, stdout);
    std::lock_guard<std::mutex> hold(c->lock);
    c->text += line;
  }
};

class Stop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::Machine().IsUp() || e2e::Machine().MainEnded())
      GTEST_SKIP() << "the machine is not running";
    // GEN 70 = 0: this machine starts a cycle without the homing (which takes a minute here).
    g_CNC.SetParam(PAR_GENERAL, 0, 70, 0);
  }
  // The signals' thread ends once the controller has stopped, or its time limit would end
  // the test program.
  void TearDown() override { app::EndStopSignals(); }

  // SIGINT to the process; the controller's end on the real clock, in ms (-1: not within the
  // stop's time limit, which would have ended the process anyway).
  static double Interrupt(Console& console) {
    krn::SetConsoleSink(&Console::Sink, &console);
    const auto start = std::chrono::steady_clock::now();
    kill(getpid(), SIGINT);
    const bool ended = RunningMachine::WaitFor([] { return e2e::Machine().MainEnded(); }, 5.0);
    const auto end = std::chrono::steady_clock::now();
    // As main's frame does once the controller returns: the time limit is the stop's, not the
    // checks' that follow (under load they outlast it and the limit would end the program).
    if (ended) app::EndStopSignals();
    krn::SetConsoleSink(nullptr, nullptr);
    return ended ? std::chrono::duration<double, std::milli>(end - start).count() : -1.0;
  }

  // What every stop must leave: status 0, the closing line, no thread of the controller.
  static void ExpectCleanStop(Console& console, double ms) {
    ASSERT_GE(ms, 0.0) << "the controller did not stop";
    ::testing::Test::RecordProperty("stop_ms", std::to_string(static_cast<int>(ms)));
    std::printf("\nstopped in %.0f ms\n", ms);
    EXPECT_EQ(e2e::Machine().ExitCode(), 0);
    std::lock_guard<std::mutex> hold(console.lock);
    EXPECT_NE(console.text.find("\nCNC stopped\n"), std::string::npos) << console.text;
    EXPECT_EQ(console.text.find("did not end"), std::string::npos) << console.text;
    std::string running;
    EXPECT_TRUE(krn::WaitForOtherThreads(0, &running)) << running;
  }

  static void WriteProgram(const char* path, const char* text) {
    FILE* f = krn::fopen(path, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }

  // A run that holds for the manual tool change is started again, as the operator does.
  static bool RunsOn(const std::function<bool()>& until, double seconds) {
    return RunningMachine::WaitFor(
        [&] {
          if (RunningMachine::HeldBeforeEnd()) RunningMachine::Restart();
          return until();
        },
        seconds);
  }

  static bool AnyAxisMoving() {
    for (int a = 0; a < 3; ++a)
      if (g_CNC.Axes().IsAxisMoving(a)) return true;
    return false;
  }
};

TEST_F(Stop, Idle) {
  Console console;
  ExpectCleanStop(console, Interrupt(console));
}

// Regression: the homing threads were never waited for and read the axes while the controller
// was destroyed at the program's end (a crash now and then).
TEST_F(Stop, DuringTheHoming) {
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));
  ASSERT_TRUE(ConfirmHomingFromMainMenu(10.0));
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::PlcFlag(3, 5) && AnyAxisMoving(); }, 30.0));
  Console console;
  ExpectCleanStop(console, Interrupt(console));
}

// Regression: the stop switched the real-time cycle off and then waited for ever for ISO 1's
// thread, which waited for its move; the stop's time limit ended the process (status 1).
TEST_F(Stop, DuringARun) {
  ASSERT_TRUE(RunningMachine::Compile("LONG.ISO", true));
  ASSERT_TRUE(RunningMachine::CycleStart());
  ASSERT_TRUE(RunsOn([] { return AnyAxisMoving() && RunningMachine::Iso1().IsCycleStarted(); }, 60.0));
  Console console;
  ExpectCleanStop(console, Interrupt(console));
}

// The same after M30, where the run stands rewound waiting for the next cycle start.
TEST_F(Stop, AfterM30) {
  WriteProgram("C:\\ISO\\SHORT.ISO", "G90 G0 X50 Y50\nG1 X60 F3000\nM30\n");
  ASSERT_TRUE(RunningMachine::Compile("SHORT.ISO"));
  ASSERT_TRUE(RunningMachine::CycleStart());
  ASSERT_TRUE(RunsOn([] { return RunningMachine::AtProgramEnd(); }, 60.0));
  Console console;
  ExpectCleanStop(console, Interrupt(console));
}

}  // namespace
