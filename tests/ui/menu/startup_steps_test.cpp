// The main menu's start-up steps on the manual clock: the "PLC Compilation" window on the menu's
// 40 ms timer, the three interruptions, the PLC-program load of the three channels with its
// reports, the main menu picture. Each test steps a main menu of its own, fresh from its
// constructor, beside the one the root window made (whose start-up is over).
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "net/EngineNetMachine.h"
#include "io/plc/PlcBits.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/ui/frame/ScreenMachineFake.h"
#include "tests/ui/menu/ServiceScreenProbe.h"

namespace {

class StartupSteps : public MenuFixture {
 protected:
  std::unique_ptr<ServiceScreen> Fresh() {
    auto s = std::make_unique<ServiceScreen>(0, 35, Root(), net_, ControllerScreenMachine(), CommissioningEngine(),
                                             CommissioningEngine(), CommissioningEngine());
    for (int k : {0, 1, 2}) g_CNC.Iso().Channel(k).SetPlcEnabled(false);
    return s;
  }
  // One timer message of the menu.
  static void Tick(ServiceScreen* m) { m->Message(PegMessage(gui::MSG_TIMER, m, 0, 0)); }
  static bool AllPlc(bool on) {
    for (int k : {0, 1, 2})
      if (g_CNC.Iso().Channel(k).IsPlcEnabled() != on) return false;
    return true;
  }
  EngineNetMachine net_{g_CNC};

  // The machine as the start-up's stop request reads it: the abort input, the abort flag and
  // the panel key word (the fake's words).
  struct StopFake : ScreenMachineFake {
    bool abortInput = false, abortFlag = false;
    static bool Is(const PlcBit& a, const PlcBit& b) { return a.byte == b.byte && a.bit == b.bit; }
    bool Input(const PlcBit& bit) override { return abortInput && Is(bit, plcbit::kAbortInput); }
    bool Flag(const PlcBit& bit) override { return abortFlag && Is(bit, plcbit::kAbortFlag); }
  };
  StopFake fake_;
  // A main menu of its own on the fake.
  std::unique_ptr<ServiceScreen> FreshOnFake() {
    return std::make_unique<ServiceScreen>(0, 35, Root(), net_, fake_, CommissioningEngine(),
                                           CommissioningEngine(), CommissioningEngine());
  }
};

TEST_F(StartupSteps, FortyFourTimerMessagesIgnoringEveryKeyThenTheChannelsLoad) {
  auto m = Fresh();
  for (int step = 1; step <= 44; ++step) {
    ASSERT_TRUE(m->IsStarting()) << step;
    Tick(m.get());
    EXPECT_EQ(g_MainFrame.IsBusy(), step < 44) << step;
    if (step == 44) break;
    m->Message(PegMessage(gui::MSG_KEY, m.get(), int16_t(Soft(8))));
    EXPECT_EQ(m->GetMenuId(), 0) << step;
  }
  EXPECT_FALSE(m->IsStarting());
  EXPECT_NEAR(m->GetStartupProgress(), 101.2, 1e-9);
  EXPECT_TRUE(AllPlc(false));
  RunWithClock();
  EXPECT_TRUE(m->IsStartupComplete());
  EXPECT_TRUE(AllPlc(true));
  EXPECT_TRUE(seen.empty());
}

TEST_F(StartupSteps, EachInterruptionClosesTheWindowAtOnceAndLoadsNothing) {
  struct Case {
    const char* what;
    int input192, flag237, keyboard, panelKey;
    bool interrupts;
  } cases[] = {
      {"input 19.2", 1, 0, 0, 0, true},
      {"flag 23.7", 0, 1, 0, 0, true},
      {"key 44 of keyboard 3", 0, 0, 3, 44, true},
      {"keyboard 3, key 43", 0, 0, 3, 43, false},
      {"key 44, keyboard 2", 0, 0, 2, 44, false},
  };
  // The stop request reads the machine only: the menu's logic runs on the fake.
  for (const Case& c : cases) {
    fake_.abortInput = c.input192 != 0;
    fake_.abortFlag = c.flag237 != 0;
    SetGen(49, c.keyboard);
    fake_.words[PLC_U_PANEL_KEY] = c.panelKey;
    fake_.plcLoads = 0;
    auto m = FreshOnFake();
    Tick(m.get());
    EXPECT_EQ(!m->IsStarting(), c.interrupts) << c.what;
    EXPECT_EQ(g_MainFrame.IsBusy(), !c.interrupts) << c.what;
    if (c.interrupts) {
      RunWithClock();
      ASSERT_EQ(seen.size(), 1u) << c.what;
      EXPECT_EQ(seen[0].title, LS(1123)) << c.what;
      EXPECT_EQ(seen[0].text, LS(448) + L" " + LS(651)) << c.what;
      EXPECT_EQ(fake_.plcLoads, 0) << c.what;
    }
    fake_.abortInput = fake_.abortFlag = false;
    SetGen(49, 0);
    fake_.words[PLC_U_PANEL_KEY] = 0;
    if (!c.interrupts) g_MainFrame.CloseBusyWindow(m.get());
    Run();
  }
}

// An interruption in the step that reaches 100 queues the interruption only.
TEST_F(StartupSteps, AnInterruptionInTheLastStepLoadsNothing) {
  auto m = Fresh();
  for (int step = 1; step < 44; ++step) Tick(m.get());
  ASSERT_TRUE(m->IsStarting());
  SetFlag(23, 7, 1);
  Tick(m.get());
  SetFlag(23, 7, 0);
  EXPECT_FALSE(m->IsStarting());
  RunWithClock();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, LS(448) + L" " + LS(651));
  EXPECT_TRUE(AllPlc(false));
}

TEST_F(StartupSteps, ErrorLinesOfTheStartUpLogBringUpTheReport) {
  g_CNC.WriteStartUpLog(3, "broken axis card");
  ASSERT_TRUE(g_CNC.HasStartupErrors());
  auto m = Fresh();
  for (int step = 1; step <= 44; ++step) Tick(m.get());
  RunWithClock();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, LS(1123));
  EXPECT_NE(seen[0].text.find(L"broken axis card"), std::wstring::npos);
}

TEST_F(StartupSteps, General44ChoosesThePictureAndHoldsTheAnimation) {
  struct Case {
    double value;
    int32_t picture;
  } cases[] = {{-3.7, 3}, {-8, 0}, {0, 0}, {-1, 1}, {-7.9, 7}, {2, 0}};
  for (const Case& c : cases) {
    SetGen(44, c.value);
    auto m = FreshOnFake();
    EXPECT_EQ(m->GetMenuPicture(), c.picture) << c.value;
  }
  SetGen(44, -0.5);
  menu->Message(PegMessage(gui::MSG_TIMER, menu, 0, 0));
  ASSERT_EQ(menu->GetAnimationFrame(), 0);
  SetGen(44, 0);
  for (int i = 0; i < 49; ++i) menu->Message(PegMessage(gui::MSG_TIMER, menu, 0, 0));
  EXPECT_EQ(menu->GetAnimationFrame(), 49);
  menu->Message(PegMessage(gui::MSG_TIMER, menu, 0, 0));
  EXPECT_EQ(menu->GetAnimationFrame(), 0);
  menu->Message(PegMessage(gui::MSG_TIMER, menu, 0, 0));
  EXPECT_EQ(menu->GetAnimationFrame(), 1);
  SetGen(44, -0.5);
  menu->Message(PegMessage(gui::MSG_TIMER, menu, 0, 0));
  EXPECT_EQ(menu->GetAnimationFrame(), 0);
  menu->Message(PegMessage(gui::MSG_TIMER, menu, 0, 0));
  EXPECT_EQ(menu->GetAnimationFrame(), 0);
}

// Two animation frames in a row differ only where the tool was and is: the display looks at a
// few rows of the picture 25 times a second, and at none while general parameter 44 holds it.
TEST_F(StartupSteps, TheAnimationChangesAFewRowsAFrameAndNoneWhileHeld) {
  std::vector<UCHAR> frame(size_t(gui::SCREEN_WIDTH) * gui::SCREEN_HEIGHT);
  std::vector<uint8_t> rows(gui::SCREEN_HEIGHT);
  auto taken = [&] {
    gui::Screen()->TakeDrawnRows(frame.data(), rows.data());
    return int(std::count(rows.begin(), rows.end(), 1));
  };
  Run();
  SetGen(44, 0);
  Tick(menu);
  taken();
  for (int i = 0; i < 50; ++i) {
    Tick(menu);
    const int n = taken();
    EXPECT_GE(n, 1) << "frame " << menu->GetAnimationFrame();
    EXPECT_LE(n, 26) << "frame " << menu->GetAnimationFrame();
  }
  SetGen(44, -0.5);
  Tick(menu);  // the next frame, then frame 0 for good
  Tick(menu);
  taken();
  const uint64_t before = gui::Screen()->Generation();
  for (int i = 0; i < 5; ++i) Tick(menu);
  EXPECT_EQ(taken(), 0);
  EXPECT_EQ(gui::Screen()->Generation(), before);
}

// An M-function program of ISO 2 that does not compile: channels 0 and 1 load and run their
// PLC, channel 2 stays off and its box names the program and the channel.
TEST_F(StartupSteps, AnIso2MFunctionProgramThatDoesNotCompileGetsItsBox) {
  WriteBytes("C:\\PLC\\SYS-M5-2", "G1 X1\n[P1\n");
  Open(CH_ISO2);  // the machine of these tests has one ISO channel: ISO 2 is set up here
  auto m = Fresh();
  for (int step = 1; step <= 44; ++step) Tick(m.get());
  RunWithClock();
  DeleteFileA("C:\\PLC\\SYS-M5-2");
  EXPECT_TRUE(g_CNC.Iso().Channel(0).IsPlcEnabled());
  EXPECT_TRUE(g_CNC.Iso().Channel(1).IsPlcEnabled());
  EXPECT_FALSE(g_CNC.Iso().Channel(2).IsPlcEnabled());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, LS(1123));
  EXPECT_EQ(LS(371), L"SYS-M Compilation Error ");
  EXPECT_EQ(seen[0].text, LS(371) + L" 5 " + LS(3394));
}

// The picture is drawn once a tick: the tick leaves nothing for the next redraw to paint over.
TEST_F(StartupSteps, EachTimerTickDrawsThePictureOnce) {
  Run();
  PegAnimationWindow* picture = ServiceScreenProbe::Animation(menu);
  ASSERT_TRUE(picture->IsVisible());
  const PegRect r = picture->mReal;
  menu->Message(PegMessage(gui::MSG_TIMER, menu, 0, 0));
  EXPECT_GT(CountColor(r, PegColorCyan), 0);  // the frame is on the screen
  const int x = r.wLeft + 5, y = r.wTop + 5;
  gui::Screen()->SetPixel(picture, x, y, PegColor(PegColorRed, PegColorRed, 0));
  ASSERT_EQ(gui::Screen()->GetPixel(x, y), PegColorRed);
  PegThing::Presentation()->Redraw();
  EXPECT_EQ(gui::Screen()->GetPixel(x, y), PegColorRed);
}

}  // namespace
