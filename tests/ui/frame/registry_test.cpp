// The main frame's registry of open screens, its posts and its small queries, on the headless
// GUI with the root window built as at start.
#include <thread>

#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"

namespace {

class Registry : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    menu = g_MainFrame.GetMainMenuScreen();
    ASSERT_NE(menu, nullptr);
  }
  ServiceScreen* menu = nullptr;
};

TEST_F(Registry, MainMenuRegistersItsTopMenuOnTheFirstShow) {
  EXPECT_EQ(g_MainFrame.GetScreenCount(), 1);
  EXPECT_TRUE(g_MainFrame.IsGuiStarted());
  EXPECT_EQ(TitleShown(), LS(644));
  EXPECT_EQ(KeyShown(0), LS(165));
  EXPECT_EQ(KeyShown(7), LS(172));
  EXPECT_EQ(KeyShown(5), LS(651));  // bit 0 of GEN 217 clear
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
}

// At 19 screens a new screen is refused and the limit check shows its box; a registered screen
// still changes its captions (a page change must never leave the old keys on show).
TEST_F(Registry, NineteenScreensFillTheTableButARegisteredOneStillUpdatesItsKeys) {
  std::vector<TestScreen> screens(18);
  for (TestScreen& s : screens) g_MainFrame.RegisterScreen(&s, 1060, 651, 651, 651, 651, 651, 651, 651, 651);
  ASSERT_EQ(g_MainFrame.GetScreenCount(), 19);

  std::wstring boxText, boxTitle;
  Probe probe([&] {
    auto* box = dynamic_cast<MessageBox*>(FrontWindow());
    if (box) {
      boxText = box->GetText();
      boxTitle = Text(box->Title());
    }
    QueueKey(27);
  });
  probe.Queue();
  EXPECT_TRUE(g_MainFrame.CheckWindowLimit(menu));
  EXPECT_EQ(boxTitle, LS(1060));
  EXPECT_EQ(boxText, LS(421) + L" " + LS(651));
  // Back to the screen given: its title and keys again.
  EXPECT_EQ(TitleShown(), LS(644));

  TestScreen extra;
  g_MainFrame.RegisterScreen(&extra, 3410, 653, 653, 653, 653, 653, 653, 653, 653);
  EXPECT_EQ(g_MainFrame.GetScreenCount(), 19);
  EXPECT_FALSE(g_MainFrame.IsScreenRegistered(&extra));
  EXPECT_EQ(TitleShown(), LS(644));

  g_MainFrame.RegisterScreen(&screens[3], 981, 653, 166, 651, 651, 651, 651, 651, 651);
  EXPECT_EQ(TitleShown(), LS(981));
  EXPECT_EQ(KeyShown(0), LS(653));
  EXPECT_EQ(MainWindowProbe::SoftKey(Root(), 0)->GetColor(0), 82);
  EXPECT_EQ(g_MainFrame.GetScreenCount(), 19);
  for (TestScreen& s : screens) g_MainFrame.UnregisterScreen(&s, 0);
  EXPECT_EQ(g_MainFrame.GetScreenCount(), 1);
  EXPECT_FALSE(g_MainFrame.CheckWindowLimit(menu));
}

// Closing the newest screen gives the focus back to the one registered before it, whatever
// their places in the table.
TEST_F(Registry, ClosingTheNewestScreenReactivatesThePreviousEvenFromAHigherEntry) {
  auto* a = new TestScreen(166);
  auto* b = new TestScreen(167);
  auto* c = new TestScreen(168);
  Root()->Add(a);
  Root()->Add(b);
  Run();
  // b leaves entry 2 free for c; d takes entry 3.
  g_MainFrame.UnregisterScreen(b, 0);
  Root()->Remove(b);
  delete b;
  Root()->Add(c);
  Run();
  auto* d = new TestScreen(169);
  Root()->Add(d);
  Run();
  // Registration order: menu, a, c, d; table: menu 0, a 1, c 2, d 3. Closing d gives c back.
  a->received.clear();
  c->received.clear();
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, d));
  Run();
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), c);
  EXPECT_EQ(c->Count(gui::MSG_CURRENT), 1);
  EXPECT_EQ(Text(MainWindowProbe::TitleField(Root())), LS(168));

  // Re-registered in a lower entry than the one closing: menu 0, e 1 (a's), c 2.
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, a));
  Run();
  auto* e = new TestScreen(170);
  Root()->Add(e);
  Run();
  // e's predecessor is c, in the higher entry 2.
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, e));
  c->received.clear();
  Run();
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), c);
  EXPECT_EQ(c->Count(gui::MSG_CURRENT), 1);
  EXPECT_EQ(g_MainFrame.GetScreenCount(), 2);
}

TEST_F(Registry, SwitchWithOnlyTheSkippedScreenOnlyAdvancesTheCycleIndex) {
  g_MainFrame.UnregisterScreen(menu, 0);
  TestScreen only;
  g_MainFrame.RegisterScreen(&only, 166, 651, 651, 651, 651, 651, 651, 651, 651);
  ASSERT_TRUE(g_MainFrame.IsScreenRegistered(&only));
  const int32_t at = g_MainFrame.GetCycleIndex();
  g_MainFrame.SetCurrentScreen(nullptr);
  g_MainFrame.SwitchToNextScreen(&only);
  EXPECT_EQ(g_MainFrame.GetCycleIndex(), (at + 1) % 20);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), nullptr);
  EXPECT_EQ(only.Count(gui::MSG_CURRENT), 0);
  g_MainFrame.UnregisterScreen(&only, 0);
}

TEST_F(Registry, SwitchGoesToTheNextScreenInTableOrder) {
  TestScreen a, b;
  g_MainFrame.RegisterScreen(&a, 166, 651, 651, 651, 651, 651, 651, 651, 651);
  g_MainFrame.RegisterScreen(&b, 167, 651, 651, 651, 651, 651, 651, 651, 651);
  g_MainFrame.SwitchToNextScreen(menu);  // from entry 0: menu skipped, a chosen
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), &a);
  g_MainFrame.SwitchToNextScreen(&a);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), &b);
  Pm()->Reset();  // a and b are not the kit's
  g_MainFrame.ResetForTest();
}

// Enter's key up follows its key down after 100 ms of the machine's time base.
TEST_F(Registry, PostKeyOfEnterPostsTheKeyUpAHundredMillisecondsLater) {
  krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
  g_CNC.StopMachineCycle();
  PegMessageQueue* q = PegThing::MessageQueue();
  q->Clear();
  g_MainFrame.PostKey(5, 7);
  PegMessage m;
  ASSERT_TRUE(q->Pop(m, 0));
  EXPECT_EQ(m.wType, gui::MSG_KEY);
  EXPECT_EQ(m.iData, 5);
  EXPECT_EQ(m.lData, 7);
  EXPECT_FALSE(q->Pop(m, 0));

  std::atomic<bool> done{false};
  std::thread poster([&] {
    g_MainFrame.PostKey(13, 0);
    done = true;
  });
  while (q->IsEmpty()) std::this_thread::yield();
  ASSERT_TRUE(q->Pop(m, 0));
  EXPECT_EQ(m.wType, gui::MSG_KEY);
  EXPECT_EQ(m.iData, 13);
  krn::AdvanceTicks(99);
  EXPECT_FALSE(done);
  EXPECT_TRUE(q->IsEmpty());
  while (!done) krn::AdvanceTicks(1);
  poster.join();
  ASSERT_TRUE(q->Pop(m, 0));
  EXPECT_EQ(m.wType, gui::MSG_KEY_RELEASE);
  EXPECT_EQ(m.iData, 13);
  krn::SetEventHook(krn::EVENT_TIMER_TICK, nullptr, nullptr, 1);
}

TEST_F(Registry, MachineTypeReducesTheMachineKind) {
  const struct {
    double gen49, kind;
  } cases[] = {{4, 4}, {10, 1}, {0, 0}, {3, 0}, {9, 0}, {6, 1}, {8, 1}, {2, 2}, {3.5, 3.5}};
  for (const auto& c : cases) {
    SetGen(49, c.gen49);
    EXPECT_EQ(g_MainFrame.GetMachineType(), c.kind) << c.gen49;
  }
}

TEST_F(Registry, EscAtTheRootFocusesTheMainMenuAndLeavesTheKeys) {
  TestScreen* other = new TestScreen(981);
  Root()->Add(other);
  Run();
  g_MainFrame.RegisterScreen(other, 981, 653, 651, 651, 651, 651, 651, 651, 651);
  Pm()->SetFocus(Root());
  Key(27);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
  EXPECT_TRUE(menu->HasFocus());
  EXPECT_EQ(Text(MainWindowProbe::SoftKey(Root(), 0)), LS(653));
  EXPECT_EQ(Text(MainWindowProbe::TitleField(Root())), LS(981));
}

// The kernel's 0x402D reaches the main menu, which asks for the tool in the spindle.
TEST_F(Registry, MainMenuPostsReachTheMainMenuScreen) {
  std::wstring title;
  Probe look([&] {
    if (auto* w = dynamic_cast<PegDecoratedWindow*>(FrontWindow())) title = Text(w->Title());
    QueueKey(27);
  });
  g_MainFrame.PostMainMenuMessage402D();
  look.Queue();
  Run();
  EXPECT_EQ(title, LS(957));
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
}

}  // namespace
