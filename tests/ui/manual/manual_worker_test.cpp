// The "Cycle Manual" worker and the soft-key pages, on the manual clock: how the screen closes
// through its worker, the jog inhibit, the preset moves, one worker at a time, the page captions,
// the jog selector's steps and the over-travel selector.
#include <chrono>
#include <cstring>

#include "motion/AXES_Module.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "tests/ui/manual/ManualScreenProbe.h"
#include "ui/auto/IsoRunScreen.h"

namespace {

class ManualWorker : public ManualFixture {
 protected:
  std::wstring Caption(int i) { return Text(MainWindowProbe::SoftKey(Root(), i)); }
  int CycleManualThreads() {
    int n = 0;
    for (int32_t s = 0; s < CNC_THREAD_SLOTS; ++s)
      if (g_CNC.GetRegisteredThreadId(s) != 0 &&
          std::strcmp(g_CNC.GetRegisteredThreadName(s), "Cycle Manual") == 0)
        ++n;
    return n;
  }
};

TEST_F(ManualWorker, EscapeGoesBackPageByPageThenCloses) {
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  Key(654);  // Learn
  EXPECT_EQ(ManualScreenProbe::Page(s), 3);
  EXPECT_EQ(ManualScreenProbe::Command(s), 25);
  Key(651);  // Circle|3P
  EXPECT_EQ(ManualScreenProbe::Page(s), 5);
  EXPECT_EQ(Caption(0), LS(181));
  Key(gui::KEY_ESC);
  EXPECT_EQ(ManualScreenProbe::Page(s), 3);
  EXPECT_EQ(Caption(6), LS(195));
  Key(gui::KEY_ESC);
  EXPECT_EQ(ManualScreenProbe::Page(s), 0);
  EXPECT_EQ(Caption(0), LS(221));
  EXPECT_TRUE(ScreenAlive());
  Key(gui::KEY_ESC);
  EXPECT_TRUE(Until([&] { return !ScreenAlive(); }));
  m_Screen = nullptr;
}

TEST_F(ManualWorker, EndingWorkerWaitsForAnOpenDialog) {
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  const HANDLE worker = ManualScreenProbe::Worker();
  ManualScreenProbe::SetModalChildOpen(s, true);
  Key(gui::KEY_ESC);
  for (int i = 0; i < 50; ++i) Tick();
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(worker, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(ScreenAlive());
  ManualScreenProbe::SetModalChildOpen(s, false);
  EXPECT_TRUE(Until([&] { return !ScreenAlive(); }));
  m_Screen = nullptr;
}

TEST_F(ManualWorker, EmergencyEndsTheWorkerAndClosesTheScreen) {
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  g_CNC.SetEmergency(1);
  EXPECT_TRUE(Until([&] { return !ScreenAlive(); }));
  m_Screen = nullptr;
  g_CNC.SetEmergency(0);
}

TEST_F(ManualWorker, WorkerBoxIsShownByTheGuiThreadWhileTheWorkerWaits) {
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  std::atomic<int32_t> result{-1};
  std::atomic<bool> shownOnGui{false};
  std::wstring text;
  const std::thread::id gui = std::this_thread::get_id();
  // A failed line's box, with the refusal's reason after its text.
  std::thread worker([&] { result = ManualScreenProbe::WorkerBox(s, 1123, 424, L"X > 500.000"); });
  // The box comes up on this (the GUI) thread: a probe queued behind it finds it in front.
  while (PegThing::MessageQueue()->IsEmpty()) std::this_thread::yield();
  Probe probe([&] {
    auto* box = dynamic_cast<MessageBox*>(FrontWindow());
    shownOnGui = box != nullptr && std::this_thread::get_id() == gui && result == -1;
    if (box) text = box->GetText();
    QueueKey(gui::KEY_ESC);
  });
  probe.Queue();
  Run();
  worker.join();
  EXPECT_TRUE(shownOnGui);
  EXPECT_EQ(text, std::wstring(PegTextThing::LookupString(424)) + L" X > 500.000");
  EXPECT_NE(result.load(), -1);
  EXPECT_TRUE(ScreenAlive());
}

// The program's stop while a worker waits for the answer to its box: the wait ends without an
// answer, with the clock standing; the screen stays marked as showing a box (the worker holds it
// open) until the box, still shown by the GUI thread, has been answered and the screen goes.
TEST_F(ManualWorker, TheStopEndsTheWorkersWaitForItsBox) {
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  std::atomic<int32_t> result{-1};
  std::thread worker([&] { result = ManualScreenProbe::WorkerBox(s, 1123, 424); });
  while (PegThing::MessageQueue()->IsEmpty()) std::this_thread::yield();  // the box asked for
  const uint64_t tick = krn::TickCount();
  CNC::RequestStop();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (result == -1 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(krn::TickCount(), tick);
  EXPECT_TRUE(ManualScreenProbe::ModalChildOpen(s));
  Probe answer([&] { QueueKey(gui::KEY_ESC); });
  answer.Queue();
  Run();
  worker.join();
  krn::ResetStopRequest();
}

// The screen goes while its worker waits for the answer to the box of a failed line: closed while
// the box is up, or before the GUI thread has taken the worker's request for it. The worker's
// wait ends without an answer, the destructor's wait for the worker ends without a tick, and a
// request left in the queue shows no box.
TEST_F(ManualWorker, AScreenClosedWhileItsWorkerWaitsForABoxEndsTheWorker) {
  for (bool boxUp : {true, false}) {
    SCOPED_TRACE(boxUp ? "closed while the box is up" : "closed before the box came");
    ManualScreen* s = Open();
    ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
    const HANDLE worker = ManualScreenProbe::Worker();
    if (!boxUp) PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, s));
    IsoChannelProbe::Immediate(g_CNC.Iso().Channel(1)).m_ImmediateLineState = -1;
    // Ticks without the GUI until the worker's turn has asked for the box and waits.
    for (int i = 0; i < 100 && !ManualScreenProbe::ModalChildOpen(s); ++i) {
      krn::AdvanceTicks(1);
      const uint64_t t = krn::TickCount();
      for (int k = 0; k < 5'000'000 && !ManualScreenProbe::ModalChildOpen(s) && !krn::PolledSinceTick(worker, t); ++k)
        std::this_thread::yield();
    }
    ASSERT_TRUE(ManualScreenProbe::ModalChildOpen(s));
    const uint64_t tick = krn::TickCount();
    bool shown = false, seen = false;
    Probe after([&] { seen = dynamic_cast<MessageBox*>(FrontWindow()) != nullptr; });
    int looks = 0;
    Probe during([&] {
      shown = dynamic_cast<MessageBox*>(FrontWindow()) != nullptr;
      if (!shown && ++looks < 100000) {  // the request follows the flag at once
        std::this_thread::yield();
        during.Queue();
        return;
      }
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, s));
      QueueKey(gui::KEY_ESC);
      after.Queue();
    });
    (boxUp ? during : after).Queue();
    Run();
    EXPECT_EQ(shown, boxUp);
    EXPECT_FALSE(seen);
    EXPECT_FALSE(ScreenAlive());
    EXPECT_EQ(ManualScreenProbe::Worker(), 0u);  // waited for and its handle closed
    EXPECT_EQ(krn::TickCount(), tick);
    m_Screen = nullptr;
    IsoChannelProbe::Immediate(g_CNC.Iso().Channel(1)).m_ImmediateLineState = 0;
  }
}

TEST_F(ManualWorker, JogInhibitSetsCommand47UntilTheSelectorChanges) {
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 2; }));
  SetGen(93, kP93 | 0x100);  // jogs need input 3.0, which is off
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 47; }));
  const double before = Target(0);
  SetFlagBit(23, 0, 1);  // X+
  for (int i = 0; i < 300; ++i) Tick();
  SetFlagBit(23, 0, 0);
  EXPECT_EQ(Target(0), before);
  SetGen(93, kP93);  // the enable is back: 47 stays
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(ManualScreenProbe::Command(s), 47);
  Key(gui::KEY_TAB);  // selector 8 -> 9: handwheel
  EXPECT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 4; }));
}

TEST_F(ManualWorker, IncrementalPresetEndsAtTargetPlusValueAndStopKeyEndsIt) {
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 2; }));
  IsoChannel& ch = g_CNC.Iso().Channel(1);
  ch.ManualMoveAxis(1, 0, 3000, 0.01, 0.01, 5.0);
  ASSERT_TRUE(Until([&] { return !g_CNC.Axes().IsAxisMoving(0) && Target(0) == 5.0; }));
  ManualScreenProbe::SetPreset(s, 10.0, 3000, 1, 32);
  EXPECT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 0; }));
  EXPECT_EQ(Target(0), 15.0);
  // A long slow one, stopped by the stop key (flag 23.7).
  ManualScreenProbe::SetPreset(s, 1000.0, 100, 0, 32);
  ASSERT_TRUE(Until([&] { return g_CNC.Axes().IsAxisMoving(0) != 0; }));
  SetFlagBit(23, 7, 1);
  EXPECT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 0; }));
  SetFlagBit(23, 7, 0);
  EXPECT_TRUE(Until([&] { return !g_CNC.Axes().IsAxisMoving(0); }));
  EXPECT_LT(Target(0), 1015.0);
}

TEST_F(ManualWorker, ReopenedScreenStartsItsWorkerAfterTheOldOneIsGone) {
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  EXPECT_EQ(CycleManualThreads(), 1);
  Close();
  // The ended worker was waited for, unregistered and its handle closed.
  EXPECT_EQ(ManualScreenProbe::Worker(), 0u);
  EXPECT_EQ(CycleManualThreads(), 0);
  s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  EXPECT_NE(ManualScreenProbe::Worker(), 0u);
  EXPECT_EQ(CycleManualThreads(), 1);
}

TEST_F(ManualWorker, PageZeroCaptionsFollowTheModes) {
  SetGen(105, 42);
  Open();
  EXPECT_EQ(Caption(0), LS(221));
  EXPECT_EQ(Caption(3), LS(224));
  EXPECT_EQ(Caption(4), LS(226));
  EXPECT_EQ(Caption(5), LS(229));
  EXPECT_EQ(Caption(6), LS(651));
  EXPECT_EQ(Caption(7), LS(235));
  EXPECT_EQ(Text(MainWindowProbe::TitleField(Root())), LS(642));
}

TEST_F(ManualWorker, OverTravelShowsOnlyMdiUnderItsTitle) {
  ManualScreen* s = Open(0, 1);
  EXPECT_EQ(ManualScreenProbe::Page(s), 6);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Caption(i), LS(651)) << i;
  EXPECT_EQ(Caption(7), LS(235));
  EXPECT_EQ(Text(MainWindowProbe::TitleField(Root())), LS(643));
  Key(gui::KEY_F9);  // does not close in this mode
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_TRUE(ScreenAlive());
}

TEST_F(ManualWorker, Parameter214SkipsTheLargeSteps) {
  struct Case {
    int gen214, from;
    bool shift;
    int to;
  };
  const Case cases[] = {{1, 3, false, 7}, {1, 7, true, 3}, {10, 4, false, 7},
                        {10, 6, true, 4}, {100, 5, false, 7}, {0, 5, false, 6}};
  for (const Case& c : cases) {
    SetGen(214, c.gen214);
    ManualScreen* s = Open();
    ManualScreenProbe::SetJogSelector(s, c.from);
    Key(gui::KEY_TAB, c.shift ? gui::KEY_SHIFT_FLAG : 0);
    EXPECT_EQ(ManualScreenProbe::JogSelector(s), c.to) << c.gen214 << " from " << c.from;
    Close();
  }
}

TEST_F(ManualWorker, OverTravelSelectorsOneToSevenDoNothingAndNineIsTheHandwheel) {
  ManualScreen* s = Open(0, 1);
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 2; }));
  Key(gui::KEY_TAB, gui::KEY_SHIFT_FLAG);  // not below 8
  EXPECT_EQ(ManualScreenProbe::JogSelector(s), 8);
  ManualScreenProbe::SetJogSelector(s, 3);
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(ManualScreenProbe::Command(s), 2);
  ManualScreenProbe::SetJogSelector(s, 9);
  EXPECT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 4; }));
}

// Regression: a close whose safety limits could not be saved used to leave the screen without its
// worker, jogging nothing and impossible to close.
TEST_F(ManualWorker, UnsavedSafetyLimitsKeepTheScreenOpenWithItsWorker) {
  ManualScreen* s = Open();
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 2; }));
  ManualScreenProbe::SetLimitsChanged(s);
  // The AXIS file of axis 0 cannot be replaced: a folder stands in its place.
  const char* kBlocked = "C:\\PAR\\0AXEPAR.TXT";
  DeleteFileA(kBlocked);
  ASSERT_TRUE(CreateDirectoryA(kBlocked, nullptr));
  // Follows the close on the GUI thread: the worker stops, the close is refused (its failure
  // box, when one comes up, closed by the operator) and the worker runs again.
  bool stopped = false, refused = false;
  PegThing* answered = nullptr;
  Probe watch([&] {
    if (!ScreenAlive()) return;
    // One Esc for the box: a second one would reach the screen and close it again.
    if (auto* box = dynamic_cast<MessageBox*>(FrontWindow()); box && box != answered) {
      answered = box;
      QueueKey(gui::KEY_ESC);
    }
    if (!ManualScreenProbe::Running(s)) stopped = true;
    if (stopped && ManualScreenProbe::Running(s)) {
      refused = true;
      return;
    }
    watch.Queue();
  });
  watch.Queue();
  Key(gui::KEY_ESC);
  RemoveDirectoryA(kBlocked);
  ASSERT_TRUE(ScreenAlive());
  EXPECT_TRUE(refused);
  // Still usable: a step jog moves the axis.
  ManualScreenProbe::SetJogSelector(s, 4);
  ASSERT_TRUE(Until([&] { return ManualScreenProbe::Command(s) == 1; }));
  const double before = Target(0);
  SetFlagBit(23, 0, 1);
  EXPECT_TRUE(Until([&] { return Target(0) == before + 1.0 && !g_CNC.Axes().IsAxisMoving(0); }));
  SetFlagBit(23, 0, 0);
  for (int i = 0; i < 5; ++i) Tick();
  ManualScreenProbe::SetLimitsChanged(s, false);
}

TEST_F(ManualWorker, RepositioningShowsItsFourKeysRefusesF10F11AndSends4035) {
  auto* run = new IsoRunScreen(0, 35, Root(), nullptr, " ", 0, 0, 0, 0, ControllerScreenMachine());  // not shown
  ManualScreen* s = Open(0, 0, 0, [&](ManualScreen* m) { m->SetReturnScreen(run); });
  const int32_t keys[8] = {651, 651, 651, 651, 228, 231, 234, 235};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Caption(i), LS(keys[i])) << i;
  Key(659);
  Key(660);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), s);
  Close();
  Run();
  // The automatic screen took over again on 0x4035.
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), run);
  delete run;
}

}  // namespace
