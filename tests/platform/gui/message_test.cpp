#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "GuiTestFixture.h"
#include "platform/kernel/kernel.h"

using namespace gui;

using MessageTest = GuiTest;

namespace {

// A target that reports the thread its message arrived on.
class ThreadProbe : public PegThing {
 public:
  SIGNED Message(const PegMessage& mesg) override {
    if (mesg.wType == MSG_USER + 0x2F) arrived.set_value(GetCurrentThreadId());
    return 0;
  }
  std::promise<DWORD> arrived;
};

// A dialog that ends itself as the dialogs do: posting the OK or Cancel signal to itself.
class Dialog : public PegDecoratedWindow {
 public:
  explicit Dialog(bool* alive) : PegDecoratedWindow(PegRect(100, 175, 699, 374)), m_alive(alive) {
    *m_alive = true;
    Add(new PegTitle(L"Warning!"));
  }
  ~Dialog() override { *m_alive = false; }
  SIGNED Message(const PegMessage& mesg) override {
    if (mesg.wType == MSG_KEY && mesg.iData == KEY_F9) {
      MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
      return 0;
    }
    if (mesg.wType == MSG_KEY && mesg.iData == KEY_ESC) {
      MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return 0;
    }
    return PegDecoratedWindow::Message(mesg);
  }

 private:
  bool* m_alive;
};

}  // namespace

TEST_F(MessageTest, MessageFromAnotherThreadReachesItsTargetOnTheGuiThread) {
  ThreadProbe probe;
  std::future<DWORD> arrived = probe.arrived.get_future();
  HANDLE gui = StartGuiThread(nullptr, nullptr);
  ASSERT_NE(gui, 0u);
  std::thread worker([&] { PegThing::MessageQueue()->Push(PegMessage(MSG_USER + 0x2F, &probe)); });
  worker.join();
  ASSERT_EQ(arrived.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  DWORD on = arrived.get();
  StopGuiThread();
  EXPECT_NE(on, GetCurrentThreadId());
}

TEST_F(MessageTest, TimerOfCount25FiresEveryHalfSecond) {
  RecordingWindow w(PegRect(0, 0, 10, 10));
  w.SetTimer(3, 25, 25);
  krn::AdvanceTimeUs(480000);
  RunPending();
  EXPECT_EQ(w.Count(MSG_TIMER), 0);
  krn::AdvanceTimeUs(20000);
  RunPending();
  ASSERT_EQ(w.Count(MSG_TIMER), 1);
  EXPECT_EQ(w.received.back().iData, 3);
  for (int i = 0; i < 4; ++i) {
    krn::AdvanceTimeUs(500000);
    RunPending();
  }
  EXPECT_EQ(w.Count(MSG_TIMER), 5);
  w.KillTimer(3);
  krn::AdvanceTimeUs(2000000);
  RunPending();
  EXPECT_EQ(w.Count(MSG_TIMER), 5);
}

// The GUI thread sleeps until its earliest timer; a wake (a stop, a redraw asked for by another
// thread, a new timer) ends the sleep at once, however long it was to be.
TEST_F(MessageTest, TheLoopSleepsUntilTheNextTimerOrAWake) {
  PegMessageQueue* queue = PegThing::MessageQueue();
  RunPending();
  const int64_t start = krn::NowUs();  // on the 20 ms grid
  EXPECT_EQ(queue->NextWakeUs(50), start + 40000);  // no timer: the limit, down to the grid
  RecordingWindow w(PegRect(0, 0, 10, 10));
  w.SetTimer(4, 3, 0);  // due 60 ms on
  EXPECT_EQ(queue->NextWakeUs(500), start + 60000);
  EXPECT_EQ(queue->NextWakeUs(50), start + 40000);
  krn::AdvanceTimeUs(45500);
  EXPECT_EQ(queue->NextWakeUs(500), start + 60000);  // not woken before it is due
  EXPECT_EQ(queue->NextWakeUs(10), start + 55500);   // the grid's point would lie behind
  krn::AdvanceTimeUs(14500);
  EXPECT_EQ(queue->NextWakeUs(500), start + 60000);  // due now
  RunPending();
  EXPECT_EQ(w.Count(MSG_TIMER), 1);
  PegMessage message;
  queue->Wake();
  EXPECT_FALSE(queue->Pop(message, 600000));  // returns at once, without a message
  w.SetTimer(5, 1, 0);
  EXPECT_FALSE(queue->Pop(message, 600000));
  std::thread other([] { PegThing::Presentation()->InvalidateArea(PegRect(0, 0, 5, 5)); });
  other.join();
  EXPECT_FALSE(queue->Pop(message, 600000));
  w.KillTimer(5);
}

TEST_F(MessageTest, OneShotTimerFiresOnceAndALateLoopGetsOneMessage) {
  RecordingWindow once(PegRect(0, 0, 10, 10)), late(PegRect(0, 0, 10, 10));
  once.SetTimer(1, 2, 0);
  late.SetTimer(2, 1, 1);
  krn::AdvanceTimeUs(1000000);  // 50 ticks pass before the loop turns
  RunPending();
  EXPECT_EQ(once.Count(MSG_TIMER), 1);
  EXPECT_EQ(late.Count(MSG_TIMER), 1);
  krn::AdvanceTimeUs(1000000);
  RunPending();
  EXPECT_EQ(once.Count(MSG_TIMER), 1);
}

TEST_F(MessageTest, ModalDialogReturnsTheValueItEndsWithAndTheCallerResumes) {
  struct Case { int key; SIGNED result; } cases[] = {{KEY_F9, ID_OK}, {KEY_ESC, ID_CANCEL}};
  for (const Case& c : cases) {
    Pm()->Reset();
    auto* screen = new RecordingWindow(PegRect(0, 35, 799, 529));
    Pm()->Add(screen);
    bool alive = false;
    auto* dialog = new Dialog(&alive);
    PegThing::MessageQueue()->Push(PegMessage(MSG_KEY, nullptr, int16_t(c.key)));
    EXPECT_EQ(dialog->Execute(), c.result);
    EXPECT_FALSE(alive);  // the kit destroyed the dialog
    EXPECT_EQ(screen->Count(MSG_KEY), 0);  // the screen below got no input meanwhile
    Pm()->MoveFocusTree(screen);
    Key('A');
    EXPECT_EQ(screen->Count(MSG_KEY), 1);
  }
}

// The program's stop while a modal window runs (a tool's dialog waiting for its run): the loop
// ends unanswered at once, as on the GUI loop's stop, and leaves the window where it is.
TEST_F(MessageTest, TheProgramsStopEndsAModalLoop) {
  bool alive = false;
  auto* dialog = new Dialog(&alive);
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    krn::RequestStop();
  });
  const SIGNED result = dialog->Execute();
  stopper.join();
  krn::ResetStopRequest();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(alive);
  delete dialog;
}

// A test's bound on the modal runs it drives itself: a box that nothing answers ends unanswered
// after the bound's turns without a message, and the test is told; without the bound it would
// wait for ever (here the program's stop, asked late, ends it).
TEST_F(MessageTest, ATestsBoundEndsAModalRunThatNothingAnswers) {
  int told = 0;
  SetModalIdleBound(5, [](void* count) { ++*static_cast<int*>(count); }, &told);
  bool alive = false;
  auto* dialog = new Dialog(&alive);
  std::atomic<bool> ended{false};
  std::thread net([&] {
    for (int i = 0; i < 3000 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!ended) krn::RequestStop();
  });
  const SIGNED result = dialog->Execute();
  ended = true;
  net.join();
  SetModalIdleBound(0, nullptr, nullptr);
  EXPECT_FALSE(krn::IsStopRequested());
  krn::ResetStopRequest();
  EXPECT_EQ(told, 1);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(alive);
  delete dialog;
}

// A stop of the GUI loop (SIGINT, the operator's shut-down) while a box waits for its answer on
// the GUI thread: the box's modal loop ends unanswered and the thread ends; it used to wait for a
// key that no one would press. The windows go with the loop, on the GUI thread (a screen's
// worker ends with its screen, before the controller stops).
TEST_F(MessageTest, AStopOfTheGuiLoopEndsTheModalBoxItRuns) {
  bool alive = false;
  std::promise<void> entered;
  std::promise<SIGNED> returned;
  // Runs the box on the GUI thread, as a screen does from one of its messages.
  class Opener : public PegThing {
   public:
    Opener(bool* alive, std::promise<void>* entered, std::promise<SIGNED>* returned)
        : m_alive(alive), m_entered(entered), m_returned(returned) {}
    SIGNED Message(const PegMessage& mesg) override {
      if (mesg.wType != MSG_USER + 1) return 0;
      auto* dialog = new Dialog(m_alive);
      m_entered->set_value();
      m_returned->set_value(dialog->Execute());
      return 0;
    }
    bool* m_alive;
    std::promise<void>* m_entered;
    std::promise<SIGNED>* m_returned;
  } opener(&alive, &entered, &returned);
  std::future<SIGNED> result = returned.get_future();
  ASSERT_NE(StartGuiThread(nullptr, nullptr), 0u);
  PegThing::MessageQueue()->Push(PegMessage(MSG_USER + 1, &opener));
  ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EndGuiLoop();
  const bool ended = result.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the box still waits for its answer";
  if (!ended) PegThing::MessageQueue()->Push(PegMessage(MSG_KEY, nullptr, int16_t(KEY_ESC)));
  StopGuiThread();
  if (ended) {
    EXPECT_EQ(result.get(), 0);  // unanswered: neither OK nor Cancel
  }
  EXPECT_FALSE(alive);
}

TEST_F(MessageTest, CloseMessageRemovesAndDeletesTheWindowAndItsPendingMessages) {
  bool alive = false;
  auto* dialog = new Dialog(&alive);
  Pm()->Add(dialog);
  PegThing::MessageQueue()->Push(PegMessage(MSG_CLOSE, dialog));
  PegThing::MessageQueue()->Push(PegMessage(MSG_USER + 1, dialog));
  dialog->SetTimer(1, 1, 1);
  RunPending();
  EXPECT_FALSE(alive);
  krn::AdvanceTimeUs(100000);
  EXPECT_EQ(RunPending(), 0);  // nothing left for the dead window
  EXPECT_EQ(Pm()->First(), nullptr);
}

// A watch kept across a run of the loop: cleared when its object dies (closed through the loop,
// or deleted), kept while the object lives, on the screen or not; lost only once an object
// given to it died (a watch of none is never lost).
TEST_F(MessageTest, AWatchIsClearedWhenItsObjectDies) {
  bool alive = false;
  auto* closed = new Dialog(&alive);
  auto* kept = new RecordingWindow(PegRect(0, 35, 799, 529));
  auto* detached = new RecordingWindow(PegRect(0, 35, 799, 529));
  auto* deleted = new PegThing();
  Pm()->Add(closed);
  Pm()->Add(kept);
  PegPresentationManager::Watch watchClosed(closed), watchKept(kept), watchDetached(detached),
      watchDeleted(deleted);
  {
    PegPresentationManager::Watch gone(kept);  // a watch may end before its object
  }
  PegThing::MessageQueue()->Push(PegMessage(MSG_CLOSE, closed));
  RunPending();
  delete deleted;
  EXPECT_FALSE(alive);
  EXPECT_EQ(watchClosed.Get(), nullptr);
  EXPECT_EQ(watchDeleted.Get(), nullptr);
  EXPECT_EQ(watchKept.Get(), kept);
  EXPECT_EQ(watchDetached.Get(), detached);
  EXPECT_TRUE(watchClosed.Lost());
  EXPECT_TRUE(watchDeleted.Lost());
  EXPECT_FALSE(watchKept.Lost());
  EXPECT_FALSE(watchDetached.Lost());
  PegPresentationManager::Watch none(nullptr);
  EXPECT_FALSE(none.Lost());
  delete detached;
  EXPECT_EQ(watchDetached.Get(), nullptr);
  EXPECT_TRUE(watchDetached.Lost());
}

TEST_F(MessageTest, ShowAndHideArriveWhenAddedToAndRemovedFromTheScreen) {
  auto* root = new PegWindow(PegRect(0, 0, 799, 599), FF_NONE);
  auto* screen = new RecordingWindow(PegRect(0, 35, 799, 529));
  root->Add(screen);
  EXPECT_EQ(screen->Count(MSG_SHOW), 0);  // not on the screen yet
  Pm()->Add(root);
  EXPECT_EQ(screen->Count(MSG_SHOW), 1);
  root->Remove(screen);
  EXPECT_EQ(screen->Count(MSG_HIDE), 1);
  delete screen;
}

TEST_F(MessageTest, MoveFocusTreeBringsAScreenToTheFrontAndDrawsIt) {
  auto* root = new PegWindow(PegRect(0, 0, 799, 599), FF_NONE);
  auto* a = new PegWindow(PegRect(0, 35, 799, 529), FF_NONE);
  auto* b = new PegWindow(PegRect(0, 35, 799, 529), FF_NONE);
  a->SetColor(0, 63);
  b->SetColor(0, 168);
  root->Add(a);
  root->Add(b);
  Pm()->Add(root);
  EXPECT_EQ(Scr()->GetPixel(400, 300), 168);
  Pm()->MoveFocusTree(a);
  EXPECT_EQ(root->First(), a);
  EXPECT_TRUE(a->HasFocus());
  EXPECT_FALSE(b->HasFocus());
  EXPECT_EQ(Scr()->GetPixel(400, 300), 63);
}

TEST_F(MessageTest, WorkerThreadDrawsUnderTheOneDrawingLock) {
  auto* w = new PegWindow(PegRect(0, 0, 799, 599), FF_NONE);
  Pm()->Add(w);
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i) {
      w->BeginDraw();
      w->Rectangle(PegRect(0, 0, 99, 99), PegColor(PegColorRed, PegColorRed, CF_FILL), 0);
      w->EndDraw();
    }
  });
  for (int i = 0; i < 200; ++i) {
    w->BeginDraw();
    w->Rectangle(PegRect(0, 0, 99, 99), PegColor(PegColorBlue, PegColorBlue, CF_FILL), 0);
    int blue = CountColor(PegRect(0, 0, 99, 99), PegColorBlue);
    w->EndDraw();
    ASSERT_EQ(blue, 100 * 100);  // no half-drawn rectangle while this thread holds the lock
  }
  worker.join();
}
