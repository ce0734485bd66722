// The "Manual Test" screen on the headless GUI: its table, the override it shows, the moves of
// the selected axis (single, loop, jog) on the manual clock, and its closing rules. The screen's
// own timer is stopped: each timer step is given by the test, after the machine's ticks.
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "commissioning/axistest/ManualTestScreen.h"
#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/commissioning/CommissioningBench.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/frame/ScreenRegistry.h"

namespace {

class ManualTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    g_CNC.SetAxisLetters();
    g_CNC.Plc().SetLogicOption50(0);
    for (int a = 0; a < 8; ++a) {
      // Nothing follows the set-points on the bench: no following-error alarm.
      g_CNC.SetParam(PAR_AXIS, a, 17, 1e6);
      g_CNC.ApplyAxisParams(a);
    }
    g_CNC.SetEmergency(0);
    krn::AdvanceTicks(2);
    screen = new ManualTestScreen(0, 35, Root(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), EngineCommissioning());
    ShowAsCurrent(screen);  // as its opener does
    screen->KillTimer(17);
  }
  void TearDown() override {
    g_CNC.Plc().SetInputByte(18, 0);
    if (ManualTestScreen::GetInstanceCount() > 0) Stopping([&] {
        screen->Message(PegMessage(gui::MSG_CLOSE, screen));
        Run();
      });
    ScreenFixture::TearDown();
  }
  // One timer step of the screen after `ticks` ticks of the machine.
  void Step(int ticks = 1) {
    krn::AdvanceTicks(ticks);
    screen->Message(PegMessage(gui::MSG_TIMER, screen));
    Run();
  }
  // A stop waits until the axis stands: it runs while a clock moves the machine's time.
  static void Stopping(const std::function<void()>& fn) { WithClock(fn); }
  std::wstring Shown(uint16_t id) { return Text(screen->Prompt(id)); }
  bool Moving(int axis) { return g_CNC.Axes().IsAxisMoving(axis) != 0; }
  double Position(int axis) { return g_CNC.Axes().GetAxisPosition(axis); }
  // Steps until the axis stands again (at most `limit` steps); the steps taken.
  int UntilStanding(int axis, int limit = 5000) {
    int n = 0;
    while (Moving(axis) && n < limit) {
      Step();
      ++n;
    }
    return n;
  }
  ManualTestScreen* screen = nullptr;
};

TEST_F(ManualTest, TheTableFollowsEveryAxisAndTheOverrideIsCappedAtFullSpeed) {
  EXPECT_EQ(Shown(5), L"0.000000");
  EXPECT_EQ(Shown(4), L"100.00");
  EXPECT_EQ(Shown(3), L"0");
  EXPECT_EQ(Shown(2), L"0");
  for (int a = 0; a < 8; ++a) g_CNC.Axes().PresetAxisPosition(a, 1.5 * a - 2.0);
  Step(2);
  for (int a = 0; a < 8; ++a) {
    wchar_t expected[32];
    std::swprintf(expected, 32, L"%.6f", 1.5 * a - 2.0);
    EXPECT_EQ(Shown(uint16_t(49 - a)), expected) << a;
    EXPECT_EQ(Shown(uint16_t(79 - a)), L"0") << a;
    EXPECT_EQ(std::wstring(1, wchar_t(g_CNC.GetAxisLetter(a))), Shown(uint16_t(17 - a))) << a;
  }
  EXPECT_EQ(screen->Prompt(17)->GetColor(0), 82);
  EXPECT_EQ(screen->Prompt(16)->GetColor(0), 195);

  struct Case {
    double override;
    double speed;
    const wchar_t* percent;
    const wchar_t* effective;
  };
  const Case cases[] = {{120.0, 100.0, L"100.00%", L"100.00"},
                        {120.0, 80.0, L"100.00%", L"80.00"},
                        {50.0, 100.0, L"50.00%", L"50.00"}};
  g_CNC.Axes().SetAxisParam(0, axs::OVERRIDE, 0.0);  // the axis follows selector 0
  for (const Case& c : cases) {
    g_CNC.SetOverride(0, c.override);
    screen->SetSettings(0.0, c.speed, 0, 0);
    Step();
    EXPECT_EQ(Shown(80), c.percent) << c.override;
    EXPECT_EQ(Shown(81), c.effective) << c.override << " " << c.speed;
  }

  // The selection stops at both ends.
  Key(606);
  EXPECT_EQ(screen->GetSelectedAxis(), 0);
  for (int k = 0; k < 9; ++k) Key(607);
  EXPECT_EQ(screen->GetSelectedAxis(), 7);
  Step();
  EXPECT_EQ(screen->Prompt(10)->GetColor(0), 82);
  EXPECT_EQ(screen->Prompt(17)->GetColor(0), 195);
}

TEST_F(ManualTest, TheLoopSwingsBackWithItsDwellAndEscStopsItBeforeClosing) {
  screen->SetSettings(-5.0, 3000.0, 0, 120);
  Step();
  const double start = Position(0);
  Key(654);
  ASSERT_TRUE(screen->IsLoopActive());
  EXPECT_EQ(Text(screen->StateLabel(0)), L"");
  EXPECT_EQ(screen->StateLabel(0)->Parent(), screen);
  Step();
  EXPECT_EQ(Text(screen->StateLabel(0)), L"Loop");
  UntilStanding(0);
  EXPECT_NEAR(Position(0), start - 5.0, 1e-6);
  // The dwell of 120 counts 50 per standing step: the reversal comes at the third.
  int standing = 1;  // the step that saw the axis stand
  while (!Moving(0) && standing < 10) {
    Step();
    ++standing;
  }
  EXPECT_EQ(standing, 3);
  UntilStanding(0);
  EXPECT_NEAR(Position(0), start, 1e-6);
  for (int k = 0; k < 3 && !Moving(0); ++k) Step();
  UntilStanding(0);
  EXPECT_NEAR(Position(0), start - 5.0, 1e-6);

  // A single move while the loop's move runs is not taken.
  for (int k = 0; k < 3 && !Moving(0); ++k) Step();
  ASSERT_TRUE(Moving(0));
  const double target = start;
  Key(652);
  Stopping([] { Key(gui::KEY_ESC); });
  EXPECT_FALSE(screen->IsLoopActive());
  EXPECT_FALSE(Moving(0));
  EXPECT_EQ(screen->StateLabel(0)->Parent(), nullptr);
  EXPECT_EQ(ManualTestScreen::GetInstanceCount(), 1);
  EXPECT_GT(std::fabs(Position(0) - target), 0.0);
  Key(gui::KEY_ESC);
  EXPECT_EQ(ManualTestScreen::GetInstanceCount(), 0);
}

// A test move (single or the loop) whose span from where the axis stands would pass a software
// limit is refused with the axis and the limit; one that ends on the limit moves.
TEST_F(ManualTest, AMovePastASoftwareLimitIsRefusedBeforeItMoves) {
  screen->SetSettings(50.0, 600.0, 0, 0);
  Step();
  const double start = Position(0);
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_PLUS, start + 20.0);
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_PLUS_ON, 1.0);
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_MINUS, start - 50.0);
  g_CNC.Axes().SetAxisParam(0, axs::SW_LIMIT_MINUS_ON, 1.0);
  g_CNC.Axes().EnableSoftLimits(1);
  wchar_t past[120];
  std::swprintf(past, 120, L"Axis X would travel to %.3f, past its software limit + %.3f: nothing was moved.",
                start + 50.0, start + 20.0);
  struct Case {
    int key;
    const wchar_t* box;  // none: it moves
  };
  for (const Case c : {Case{652, past}, Case{654, past}, Case{653, nullptr}}) {
    SCOPED_TRACE(c.key);
    BoxWatch box;
    box.patience = 3;
    box.Queue();
    Key(c.key);
    Run();
    if (c.box) {
      EXPECT_NE(box.text.find(c.box), std::wstring::npos) << std::string(box.text.begin(), box.text.end());
      EXPECT_FALSE(Moving(0));
      EXPECT_FALSE(screen->IsLoopActive());
    } else {
      EXPECT_TRUE(box.text.empty());
      Step();
      EXPECT_TRUE(Moving(0));
      UntilStanding(0);
      EXPECT_NEAR(Position(0), start - 50.0, 1e-6);
    }
  }
  g_CNC.Axes().EnableSoftLimits(0);
}

TEST_F(ManualTest, AnEmergencyStopsTheLoop) {
  screen->SetSettings(50.0, 600.0, 0, 0);
  Step();
  Key(654);
  Step();
  ASSERT_TRUE(Moving(0));
  g_CNC.SetEmergency(1);
  Stopping([&] { Step(); });
  EXPECT_FALSE(screen->IsLoopActive());
  EXPECT_FALSE(Moving(0));
  for (int k = 0; k < 5; ++k) Step();
  EXPECT_FALSE(Moving(0));
}

TEST_F(ManualTest, AHeldJogInputMovesTheAxisAndItsReleaseOrTheClosingStopsIt) {
  screen->SetSettings(0.0, 600.0, 0, 0);
  Key(607);  // axis 1
  Step();
  const double start = Position(1);
  g_CNC.Plc().SetInputByte(18, 0x80);
  Step();
  EXPECT_TRUE(Moving(1));
  for (int k = 0; k < 20; ++k) Step();
  const double moved = Position(1);
  EXPECT_GT(moved, start);
  g_CNC.Plc().SetInputByte(18, 0);
  Stopping([&] { Step(); });
  EXPECT_FALSE(Moving(1));
  EXPECT_LT(Position(1), 10000.0);

  // Held again, and the screen goes: the jog stops with it.
  g_CNC.Plc().SetInputByte(18, 0x80);
  Step();
  ASSERT_TRUE(Moving(1));
  Stopping([&] {
    screen->Message(PegMessage(gui::MSG_CLOSE, screen));
    Run();
  });
  EXPECT_EQ(ManualTestScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(Moving(1));
}

TEST_F(ManualTest, TheParameterListOpensOnceAndKeepsTheScreenOpen) {
  Key(607);
  Key(607);
  Key(657);
  ASSERT_EQ(screens::LiveCount("params.list"), 1);
  EXPECT_EQ(screen->IsParamListOpen(), 1);
  // The list has the keyboard now (its own 657 changes the axis): the key goes to the screen.
  screen->Message(PegMessage(gui::MSG_KEY, screen, int16_t(657)));
  Run();
  EXPECT_EQ(screens::LiveCount("params.list"), 1);
  // Esc and the confirm key on the screen itself leave it open while its list lives.
  screen->Message(PegMessage(gui::MSG_KEY, screen, int16_t(gui::KEY_ESC)));
  Run();
  EXPECT_EQ(ManualTestScreen::GetInstanceCount(), 1);
  screen->Message(PegMessage(gui::MSG_KEY, screen, int16_t(658)));
  Run();
  EXPECT_EQ(ManualTestScreen::GetInstanceCount(), 1);
}

// The search runs on the "AxeReference" thread and its start waits for the machine's time (the
// marker latch is armed first): the key and every step that may end the search (joining that
// thread) run while a clock moves time. The search move is long: it ends when the test stops it.
TEST_F(ManualTest, ZeroPointSearchThatFindsNoMarkerShowsNothingAndAnEmergencyShowsAbort) {
  screen->SetSettings(1000.0, 600.0, 0, 0);
  Step();
  Stopping([&] { Key(655); });
  ASSERT_TRUE(screen->IsSearchActive());
  Step();
  EXPECT_EQ(Text(screen->StateLabel(0)), L"Search");
  EXPECT_EQ(screen->StateLabel(0)->Parent(), screen);
  Stopping([&] { g_CNC.Axes().StopAxis(0); });
  for (int k = 0; k < 2000 && screen->IsSearchActive(); ++k) Stopping([&] { Step(); });
  EXPECT_FALSE(screen->IsSearchActive());
  EXPECT_EQ(Text(screen->StateLabel(0)), L"Nothing");

  Stopping([&] { Key(655); });
  ASSERT_TRUE(screen->IsSearchActive());
  Step();
  EXPECT_EQ(Text(screen->StateLabel(0)), L"Search");
  g_CNC.SetEmergency(1);
  Stopping([&] { Step(); });
  EXPECT_FALSE(screen->IsSearchActive());
  EXPECT_EQ(Text(screen->StateLabel(0)), L"Abort");
  EXPECT_FALSE(Moving(0));
}

// A zero-point search still running when the screen closes is aborted with it: the axis stands
// (it went on searching with nobody to watch it).
TEST_F(ManualTest, ClosingTheScreenAbortsItsZeroPointSearch) {
  screen->SetSettings(1000.0, 600.0, 0, 0);
  Step();
  Stopping([&] { Key(655); });
  ASSERT_TRUE(screen->IsSearchActive());
  Step(20);
  ASSERT_TRUE(Moving(0));
  Stopping([&] {
    screen->Message(PegMessage(gui::MSG_CLOSE, screen));
    Run();
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Moving(0) && std::chrono::steady_clock::now() < guard) std::this_thread::yield();
  });
  EXPECT_EQ(ManualTestScreen::GetInstanceCount(), 0);
  EXPECT_FALSE(Moving(0));
  EXPECT_EQ(EngineCommissioning().AxisReferenceState(), 0);  // aborted
}

// The marker of axis 0's encoder lies 2 mm on: the search finds it, presets the axis on it and
// goes back there. The clock keeps pace with the search thread, which stops the axis.
TEST_F(ManualTest, ZeroPointSearchThatFindsTheMarkerShowsSearchThenDone) {
  CommissioningBench bench;
  bench.Follow(0);
  bench.SetMarker(0, 2.0);
  bench.Install();
  screen->SetSettings(5.0, 60.0, 0, 0);
  Step();
  {
    PacedClock clock({"AxeReference"});
    Key(655);
    screen->Message(PegMessage(gui::MSG_TIMER, screen));
    EXPECT_EQ(Text(screen->StateLabel(0)), L"Search");
    for (int k = 0; k < 1000000 && screen->IsSearchActive(); ++k) {
      screen->Message(PegMessage(gui::MSG_TIMER, screen));
      Run();
    }
  }
  EXPECT_EQ(Text(screen->StateLabel(0)), L"Done");
  EXPECT_FALSE(Moving(0));
  EXPECT_NEAR(Position(0), 0.0, 1e-3);
  EXPECT_NEAR(CommissioningBench::MachinePosition(0), 2.0, 1e-3);
  bench.Remove();
}

}  // namespace
