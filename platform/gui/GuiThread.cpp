#include "platform/gui/GuiThread.h"

#include <atomic>

#include "platform/gui/Keyboard.h"
#include "platform/gui/PegFont.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"

namespace gui {

namespace {

struct GuiThreadState {
  GuiStartRoutine start = nullptr;
  void* arg = nullptr;
  HANDLE handle = 0;
  std::atomic<bool> stop{false};
  std::atomic<DWORD> threadId{0};
};
GuiThreadState g_gui;

// Set and read by the thread that drives the kit in a test.
struct ModalIdleBound {
  int turns = 0;
  void (*ended)(void*) = nullptr;
  void* context = nullptr;
};
ModalIdleBound g_modalBound;

// The loop sleeps until a message, a redraw request or the next timer; a stop asked for by a
// signal handler cannot wake it, so no sleep is longer than this. On the manual clock (tests)
// timers fall due as the test moves the clock: the loop looks every few milliseconds.
constexpr int kLongestWaitMs = 50;
constexpr int kManualClockWaitMs = 5;

unsigned GuiThreadMain(void*) {
  g_gui.threadId = GetCurrentThreadId();
  if (g_gui.start) g_gui.start(g_gui.arg);
  PegMessageQueue* queue = PegThing::MessageQueue();
  while (!g_gui.stop) {
    if (krn::IsManualClock())
      RunOnce(kManualClockWaitMs);
    else
      RunUntil(queue->NextWakeUs(kLongestWaitMs));
  }
  // The screens go with the loop, while the machine still runs: a screen's worker (the manual
  // screen's, a refresh or drawing thread) ends with its screen, not after the controller.
  PegThing::Presentation()->CloseAll();
  return 0;
}

}  // namespace

namespace {

// One turn of the loop: the due timers, one message (waiting for it as `pop` does), the redraw.
template <class Pop>
int Turn(Pop pop) {
  PegMessageQueue* queue = PegThing::MessageQueue();
  PegPresentationManager* pm = PegThing::Presentation();
  queue->TimerTick();
  PegMessage message;
  int dispatched = 0;
  if (pop(*queue, message)) {
    pm->DispatchMessage(message);
    dispatched = 1;
  }
  pm->FlushDestroyed();
  if (queue->IsEmpty()) pm->Redraw();
  return dispatched;
}

}  // namespace

int RunOnce(int waitMs) {
  return Turn([waitMs](PegMessageQueue& q, PegMessage& m) { return q.Pop(m, waitMs); });
}

int RunUntil(int64_t deadlineUs) {
  return Turn([deadlineUs](PegMessageQueue& q, PegMessage& m) { return q.PopUntil(m, deadlineUs); });
}

int RunPending() {
  // Timers fall due once a call: with a clock that moves while the messages are dispatched (a
  // test's clock thread), a periodic timer would otherwise keep the queue from ever emptying.
  PegMessageQueue* queue = PegThing::MessageQueue();
  PegPresentationManager* pm = PegThing::Presentation();
  queue->TimerTick();
  PegMessage message;
  int count = 0;
  while (queue->Pop(message, 0)) {
    pm->DispatchMessage(message);
    pm->FlushDestroyed();
    ++count;
  }
  pm->FlushDestroyed();
  pm->Redraw();
  return count;
}

HANDLE StartGuiThread(GuiStartRoutine start, void* arg, bool suspended) {
  BuildFonts();
  InstallKeyboard();
  g_gui.start = start;
  g_gui.arg = arg;
  g_gui.stop = false;
  g_gui.handle = krn::CreateNamedThread("Main", 0, 0, GuiThreadMain, nullptr, suspended);
  if (g_gui.handle) krn::KeepOnMachineCore(g_gui.handle);  // its timers fall due on the tick
  return g_gui.handle;
}

void StopGuiThread() {
  if (!g_gui.handle) return;
  g_gui.stop = true;
  PegThing::MessageQueue()->Wake();
  WaitForSingleObject(g_gui.handle, INFINITE);
  CloseHandle(g_gui.handle);
  g_gui.handle = 0;
  g_gui.threadId = 0;
}

void EndGuiLoop() { g_gui.stop = true; }

bool IsGuiLoopEnding() { return g_gui.stop && IsGuiThread(); }

bool IsGuiThread() { return g_gui.threadId != 0 && g_gui.threadId == GetCurrentThreadId(); }

void SetModalIdleBound(int turns, void (*ended)(void* context), void* context) {
  g_modalBound = {turns, ended, context};
}

bool ModalIdleBoundReached(int idleTurns) {
  if (IsGuiThread()) return false;
  const ModalIdleBound b = g_modalBound;
  if (b.turns <= 0 || idleTurns < b.turns) return false;
  if (b.ended) b.ended(b.context);
  return true;
}

}  // namespace gui
