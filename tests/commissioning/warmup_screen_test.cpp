// The warm-up screen, headless: preselection, the times it shows, and Start, Stop and the OK
// after the tool change as key messages, against a spindle that records its calls.
#include <atomic>
#include <string>
#include <thread>

#include "commissioning/warmup/WarmUpCycle.h"
#include "commissioning/warmup/WarmUpScreen.h"
#include "core/Maintenance.h"
#include "tests/commissioning/EngineMachine.h"
#include "tests/commissioning/RecordingSpindle.h"
#include "tests/rig/ClockPump.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/widgets/ChoiceItems.h"

namespace {

class WarmUpScreenTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    g_CNC.SetWarmUpCheck(&cycle);
    WarmUpData& d = *g_CNC.GetMaintenance()->GetWarmUpData();
    d = WarmUpData{};
    d.enable = 1;
    d.speedLimit = 5000.0;
    const double hours[4] = {1, 2, 3, 0};  // level 4 switched off
    for (int k = 0; k < 4; ++k) d.idleHours[k] = hours[k];
    // Program 1: one step of 30 s and a 15 s pause, twice; program 3: a minute at 500 rpm.
    Step(d.programs[0], 800, 30, 15, 2);
    Step(d.programs[2], 500, 60, 0, 1);
    int32_t now = g_CNC.GetTimeSeconds();
    g_CNC.Time().m_SpindleLastStop = now - 90061;  // 25 h 1 min: level 3 is due
    g_CNC.Time().m_SpindleLastStart = now - 90061 - 60;
  }
  void TearDown() override {
    if (cycle.IsRunning()) {
      std::thread stopper([&] { cycle.Stop(); });
      Clock([&] { return !cycle.IsRunning(); });
      stopper.join();
    }
    g_CNC.SetWarmUpCheck(nullptr);
    ScreenFixture::TearDown();
  }
  static void Step(WarmUpProgram& p, double speed, double run, double pause, double reps) {
    p.speed[0] = speed;
    p.runTime[0] = run;
    p.pauseTime[0] = pause;
    p.repetitions[0] = reps;
  }
  // Moves the machine's time in 50 ms steps, each once the sequence sleeps, until `done`.
  template <typename Done>
  void Clock(Done done) {
    ClockWhileAsleep(done, 50);
  }
  WarmUpScreen* Open() {
    auto* screen = new WarmUpScreen(40, 40, EngineCommissioning(), EngineCommissioning());
    Pm()->Add(screen);
    Run();
    return screen;
  }
  static void Press(WarmUpScreen* s, int key) { s->Message(PegMessage(gui::MSG_KEY, s, int16_t(key))); }
  static void Tick(WarmUpScreen* s) {
    s->Message(PegMessage(gui::MSG_TIMER, s, WarmUpScreen::kRefreshTimer, WarmUpScreen::kRefreshTimer));
  }
  WarmUpStatus Status() {
    WarmUpStatus st;
    return *cycle.GetStatus(&st);
  }

  RecordingSpindle spindle;
  WarmUpCycle cycle{EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), &spindle};
};

bool Enabled(PegThing* t) { return (t->Style() & gui::AF_ENABLED) != 0; }

TEST_F(WarmUpScreenTest, OpensOnTheDueLevelWithItsTimes) {
  WarmUpScreen* s = Open();
  EXPECT_EQ(s->GetChosenLevel(), 3);
  const struct {
    bool enabled, selected;
  } expected[4] = {{false, false}, {false, false}, {true, true}, {false, false}};  // 4: no threshold
  for (int level = 1; level <= 4; ++level) {
    EXPECT_EQ(Enabled(s->Program(level)), expected[level - 1].enabled) << level;
    EXPECT_EQ(s->Program(level)->IsSelected(), expected[level - 1].selected) << level;
  }
  EXPECT_EQ(Text(s->Field(2)), L"25:01");
  const std::wstring first = Text(s->Program(1));
  // The captions say hours: hours, minutes and seconds.
  EXPECT_EQ(first, LS(3686) + L" 0:01:30");
  EXPECT_EQ(Text(s->Program(3)), LS(3690) + L" 0:01:00");
}

// No warm-up due: the first program that can run is chosen, and Start runs it.
TEST_F(WarmUpScreenTest, WithNoneDueTheFirstProgramIsChosenAndStartRunsIt) {
  g_CNC.Time().m_SpindleLastStart = g_CNC.Time().m_SpindleLastStop + 1;  // not due
  WarmUpScreen* s = Open();
  EXPECT_TRUE(s->Program(1)->IsSelected());
  for (int level = 2; level <= 4; ++level) EXPECT_FALSE(s->Program(level)->IsSelected()) << level;
  Press(s, 650);
  ASSERT_TRUE(cycle.IsRunning());
  EXPECT_EQ(cycle.GetLevel(), 1);
}

// Regression: the screen swallowed Tab, so that the keyboard reached no program but the one the
// focus started on. Tab walks the programs that can be chosen; Enter on one chooses it.
TEST_F(WarmUpScreenTest, TabWalksTheProgramsAndEnterChoosesOne) {
  g_CNC.GetMaintenance()->GetWarmUpData()->idleHours[3] = 4;
  g_CNC.Time().m_SpindleLastStart = g_CNC.Time().m_SpindleLastStop + 1;  // not due: all four
  WarmUpScreen* s = Open();
  ASSERT_EQ(s->GetChosenLevel(), 0);
  Pm()->SetFocus(s->Program(1));
  Key(gui::KEY_TAB);
  EXPECT_EQ(Pm()->GetInputFocus(), s->Program(2));
  Key(gui::KEY_TAB);
  Key(gui::KEY_ENTER);
  EXPECT_TRUE(s->Program(3)->IsSelected());
  Press(s, 650);
  ASSERT_TRUE(cycle.IsRunning());
  EXPECT_EQ(cycle.GetLevel(), 3);
}

TEST_F(WarmUpScreenTest, StartAndStopAreKeys) {
  WarmUpScreen* s = Open();
  Press(s, 650);
  ASSERT_TRUE(cycle.IsRunning());
  Clock([&] { return spindle.Calls().size() == 2; });
  Press(s, 650);  // a second Start while it runs does nothing
  Press(s, gui::KEY_ESC);
  Run();
  EXPECT_EQ(spindle.Calls(), (std::vector<std::string>{"M11 500", "M3"}));
  Tick(s);
  EXPECT_EQ(Text(s->Field(7)), L"1");
  EXPECT_EQ(Text(s->Field(6)), L"1");
  EXPECT_EQ(Text(s->Field(11)), L"1:00");
  // Stop returns once the sequence has ended: the machine's time moves on another thread.
  std::atomic<bool> stopped{false};
  std::thread clock([&] { Clock([&] { return stopped.load(); }); });
  Press(s, 657);
  stopped = true;
  clock.join();
  EXPECT_EQ(Status().state, WARMUP_STOPPED);
  EXPECT_EQ(Text(s->Field(4)), LS(3673));
  EXPECT_EQ(spindle.Calls(), (std::vector<std::string>{"M11 500", "M3", "M5"}));
}

TEST_F(WarmUpScreenTest, OkAfterTheToolChangeLetsTheSequenceGoOn) {
  g_CNC.GetMaintenance()->GetWarmUpData()->toolNumber = 4;
  g_CNC.GetMaintenance()->GetWarmUpData()->programs[2].runTime[0] = 1;
  WarmUpScreen* s = Open();
  Press(s, 650);
  Clock([&] { return Status().state == WARMUP_WAIT_OK; });
  Tick(s);
  EXPECT_EQ(Text(s->Field(4)), L"Premre OK per continuare");
  Press(s, 658);
  Clock([&] { return !cycle.IsRunning(); });
  Tick(s);
  EXPECT_EQ(Status().state, WARMUP_COMPLETE);
  EXPECT_EQ(Text(s->Field(4)), LS(3672));
  EXPECT_EQ(spindle.Calls(), (std::vector<std::string>{"T4", "M11 500", "M3", "M5"}));
}

// From the main menu's Utility page (F5, F4) as the operator opens it: F10 on the warm-up window
// closes it and shows the main menu's top row (it did nothing).
class WarmUpFromMenuTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    WarmUpData& d = *g_CNC.GetMaintenance()->GetWarmUpData();
    d = WarmUpData{};
    d.enable = 1;
    g_CNC.SetWarmUpCheck(&cycle);
  }
  void TearDown() override {
    g_CNC.SetWarmUpCheck(nullptr);
    MenuFixture::TearDown();
  }
  RecordingSpindle spindle;
  WarmUpCycle cycle{EngineCommissioning(), EngineCommissioning(), EngineCommissioning(), &spindle};
};

TEST_F(WarmUpFromMenuTest, F10GoesToTheMainMenu) {
  bool opened = false, stayed = false;
  // A turn after F10 (what it queued done), a window still in front is closed with Esc, so that
  // its modal loop ends.
  int turns = 0;
  Probe* self = nullptr;
  Probe after([&] {
    if (++turns < 2) return self->Queue();
    if (!dynamic_cast<WarmUpScreen*>(FrontWindow())) return;
    stayed = true;
    QueueKey(gui::KEY_ESC);
  });
  self = &after;
  Probe f10([&] {
    if (!dynamic_cast<WarmUpScreen*>(FrontWindow())) return;
    opened = true;
    QueueKey(659);
    after.Queue();
  });
  Queue({654, 653});
  f10.Queue();
  Run();
  Run();
  ASSERT_TRUE(opened);
  EXPECT_FALSE(stayed);
  EXPECT_EQ(dynamic_cast<WarmUpScreen*>(FrontWindow()), nullptr);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), g_MainFrame.GetMainMenuWindow());
  EXPECT_EQ(KeyShown(0), LS(165));
}

}  // namespace
