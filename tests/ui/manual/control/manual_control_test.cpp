// Manual-mode machine control without a window: the control's turns run on a worker in step with
// the manual clock, the panel's keys and selectors are PLC flags, and the axes move on the played
// real-time cycle.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/CNC.h"
#include "motion/AXES_Module.h"
#include "tests/core/CncProbe.h"
#include "tests/iso/IsoFixture.h"
#include "tests/ui/manual/control/RecordingCouplings.h"
#include "app/EngineScreenMachine.h"
#include "ui/manual/control/ManualControl.h"
#include "io/plc/PLC_Module.h"

class ManualControlProbe {
 public:
  static void SetSelector(ManualControl& c, int32_t s) { c.m_JogSelector = s; }
  static int32_t JogMode(ManualControl& c) { return c.m_JogMode; }
  static double JogStep(ManualControl& c) { return c.m_JogStep; }
  static void SetPreset(ManualControl& c, double value, double feed, int32_t mode) {
    c.m_PresetValue = value;
    c.m_PresetFeed = feed;
    c.m_PresetMoveMode = mode;
  }
  static bool CouplingActive(ManualControl& c) {
    std::lock_guard<std::recursive_mutex> lock(c.m_HandwheelLock);
    return c.m_CouplingActive;
  }
};

namespace {

// The screen's side, recorded: step texts and refreshes.
class RecordingView : public ManualControlView {
 public:
  void SetStepText(const wchar_t* text) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_StepTexts.push_back(text);
  }
  void Refresh() override { ++m_Refreshes; }
  std::wstring LastStepText() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_StepTexts.empty() ? L"" : m_StepTexts.back();
  }
  std::atomic<int> m_Refreshes{0};

 private:
  std::mutex m_Lock;
  std::vector<std::wstring> m_StepTexts;
};

class ManualControlTest : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    IsoFixture::Open(1);
    for (int k = 0; k < 3; ++k) g_CNC.Iso().Channel(k).SetPlcEnabled(false);
    ManualClockMachine::StartTimeBase();
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    g_CNC.StartMachineCycle();
    g_CNC.Plc().SetLogicOption50(0);
    krn::AdvanceTicks(2);
    g_CNC.Plc().SetFlagBit(40, 0, 0);
    g_CNC.Plc().SetFlagBit(0, 7, 0);
    for (int b = 0; b < 8; ++b) g_CNC.Plc().SetFlagBit(10, b, 0);
    for (int a = 0; a < 8; ++a) {
      // Jog feed 1000, rapid 3000; the bench's axes run on their set-points: no following alarm.
      SetAxisValues(a, {{28, 1000}, {29, 3000}, {30, 0.01}, {31, 0.01}, {59, 0.01}, {17, 1e6}});
      g_CNC.ApplyAxisParams(a);
    }
    SetGen(93, 0x8800);  // the jog keys and the handwheel selection are PLC flags
    g_CNC.ApplyParamFile(PAR_GENERAL);
    g_CNC.SetEmergency(0);
    krn::AdvanceTicks(2);
    const int32_t channelAxis[3] = {0, 1, 2}, machineAxis[3] = {0, 1, 2}, visible[3] = {1, 1, 1};
    control.SetShownAxes(3, channelAxis, machineAxis, visible);
    control.Configure(1, 0, 0);
    worker = _beginthreadex(nullptr, 32768, &WorkerEntry, this, 0, nullptr);
    // The worker's first turns choose the jog mode of the selector: a command a test sets
    // before them would be overwritten.
    Tick();
    Tick();
  }

  void TearDown() override {
    StopWorker();
    CloseHandle(worker);
    {
      std::lock_guard<std::recursive_mutex> lock(control.HandwheelLock());
      control.LeaveHandwheel();
    }
    ManualControl::SetCouplings(nullptr);
    krn::SetEventHook(krn::EVENT_TIMER_TICK, nullptr, nullptr, 1);
    IsoFixture::TearDown();
  }

  void StopWorker() {
    running = false;
    while (WaitForSingleObject(worker, 0) != WAIT_OBJECT_0) krn::AdvanceTicks(1);
  }

  // The worker's loop as the screen runs it, less the readouts.
  static unsigned WorkerEntry(void* self) {
    auto* t = static_cast<ManualControlTest*>(self);
    while (t->running) {
      t->control.ComputeJogInhibit();
      t->control.Turn();
      ManualControl::WaitNextTick();
    }
    return 0;
  }

  // One tick of the machine, then the worker's next full turn.
  void Tick() {
    krn::AdvanceTicks(1);
    const uint64_t t = krn::TickCount();
    for (int i = 0; i < 5'000'000 && !krn::PolledSinceTick(worker, t); ++i) std::this_thread::yield();
  }
  bool Until(const std::function<bool()>& cond, int limit = 20000) {
    for (int i = 0; i < limit; ++i) {
      if (cond()) return true;
      Tick();
    }
    return cond();
  }
  bool AxesStand() {
    for (int a = 0; a < 3; ++a)
      if (g_CNC.Axes().IsAxisMoving(a)) return false;
    return true;
  }
  void Tap(int byte, int bit, int ticks) {
    g_CNC.Plc().SetFlagBit(byte, bit, 1);
    for (int i = 0; i < ticks; ++i) Tick();
    g_CNC.Plc().SetFlagBit(byte, bit, 0);
    // The worker sees the release (its jog ends with every jog key up), then the axes stand.
    Tick();
    Tick();
    EXPECT_TRUE(Until([&] { return AxesStand(); }));
  }
  void Select(int selector, int command) {
    ManualControlProbe::SetSelector(control, selector);
    ASSERT_TRUE(Until([&] {
      return ManualControlProbe::JogMode(control) == selector && control.GetManualCommand() == command;
    }));
  }
  static double Target(int axis) { return g_CNC.Iso().Channel(1).GetTargetPosition(axis); }

  RecordingView view;
  RecordingCouplings couplings;  // outlives the worker
  EngineScreenMachine machine{g_CNC};
  ManualControl control{machine, machine, view};
  std::atomic<bool> running{true};
  HANDLE worker = 0;
};

TEST_F(ManualControlTest, SelectorSetsTheJogModeAndTheStepKeysMoveByTheStep) {
  struct Case {
    int selector, command;
    double step;
    const wchar_t* text;
  };
  const Case cases[] = {{2, 1, 0.01, L".010"}, {4, 1, 1.0, L"1"}, {5, 1, 10.0, L"10"}};
  for (const Case& c : cases) {
    Select(c.selector, c.command);
    EXPECT_EQ(ManualControlProbe::JogMode(control), c.selector);
    EXPECT_DOUBLE_EQ(ManualControlProbe::JogStep(control), c.step);
    EXPECT_EQ(view.LastStepText(), c.text);
    const double before = Target(0);
    Tap(23, 0, 20);  // X+
    EXPECT_NEAR(Target(0) - before, c.step, 1e-9) << "selector " << c.selector;
    Tap(23, 1, 20);  // X-
    EXPECT_NEAR(Target(0), before, 1e-9) << "selector " << c.selector;
  }
  // A jog refreshes the screen's displays while it holds the worker.
  EXPECT_GT(view.m_Refreshes.load(), 0);
}

TEST_F(ManualControlTest, PresetMovesGoToTheValueOrByIt) {
  Select(4, 1);
  ManualControlProbe::SetPreset(control, 2.5, 600.0, 1);
  control.SetManualCommand(31);  // absolute
  ASSERT_TRUE(Until([&] { return control.GetManualCommand() == 0 && AxesStand(); }));
  EXPECT_NEAR(Target(0), 2.5, 1e-9);
  control.SetManualCommand(32);  // incremental
  ASSERT_TRUE(Until([&] { return control.GetManualCommand() == 0 && AxesStand(); }));
  EXPECT_NEAR(Target(0), 5.0, 1e-9);
}

TEST_F(ManualControlTest, PointMoveTakesThePlaneAxesOneAfterTheOther) {
  control.SetPointTargets(3.0, -4.0);
  control.SetManualCommand(35);
  ASSERT_TRUE(Until([&] { return control.GetManualCommand() == 0 && AxesStand(); }));
  EXPECT_NEAR(Target(0), 3.0, 1e-9);
  EXPECT_NEAR(Target(1), -4.0, 1e-9);
}

TEST_F(ManualControlTest, HandwheelCouplesTheCurrentAxisAndLetsItGoOnLeaving) {
  ManualControl::SetCouplings(&couplings);
  SetGen(53, 1);  // the shared handwheel's coupling slot
  SetGen(54, 2);  // its counter
  SetGen(55, 1);
  SetGen(56, 1);
  SetGen(93, 0x8800 | 0x2000);  // the handwheel's axis and multiplier chosen on the screen
  for (int a = 0; a < 3; ++a) SetAxis(a, 27, 1);
  g_CNC.ApplyParamFile(PAR_GENERAL);
  Select(9, 4);
  ASSERT_TRUE(Until([&] { return ManualControlProbe::CouplingActive(control); }));
  EXPECT_EQ(couplings.Calls().back().axis, 0);
  // The letter key of Y: X lets go, Y takes the handwheel.
  control.SelectShownAxis(1);
  const auto calls = couplings.Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_TRUE(calls.back().start);
  EXPECT_EQ(calls.back().axis, 1);
  EXPECT_EQ(calls.back().slot, 1);
  EXPECT_EQ(calls.back().master, 2);
  EXPECT_TRUE(ManualControlProbe::CouplingActive(control));
  // The screen lets go once its worker has ended: a running worker would couple again.
  StopWorker();
  {
    std::lock_guard<std::recursive_mutex> lock(control.HandwheelLock());
    control.LeaveHandwheel();
  }
  EXPECT_FALSE(ManualControlProbe::CouplingActive(control));
  EXPECT_FALSE(couplings.Calls().back().start);
}

}  // namespace
