// The main menu screen on the headless GUI, started as the program starts it (start-up steps
// done), driven by key messages. Keys queued together are dispatched in order: the keys after a
// soft key reach the modal dialogs that the soft key opens. The watcher records every modal
// window that comes up (title and text) and closes each message box with Esc; a text entry that a
// box refused stays open on its text, and the watcher then leaves it with Esc as well.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/menu/ServiceScreen.h"

class MenuFixture : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    SetGen(gen::ISO_OPTIONS, 0);
    BeforeGui();
    if (HasFatalFailure()) return;
    ASSERT_NE(StartGui(), nullptr);
    menu = g_MainFrame.GetMainMenuScreen();
    ASSERT_NE(menu, nullptr);
    g_MainFrame.SetAccessLevel(0);
  }

  // What a rig sets up on the machine before the program's GUI starts (the remote units).
  virtual void BeforeGui() {}

  static void Queue(const std::vector<int>& keys) {
    for (int k : keys) PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(k)));
  }
  static std::vector<int> Typed(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }
  static std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // The test screens' refresh: their 40 ms timer (two kit ticks) expires; no real-time cycle runs.
  static void Refresh() {
    for (int i = 0; i < 2; ++i) {
      krn::AdvanceTimeUs(20'000);
      Run();
    }
  }
  // Soft key n (1..8) of the current menu.
  static int Soft(int n) { return 649 + n; }
  // Presses the keys in order and dispatches everything they lead to.
  void Press(const std::vector<int>& keys) {
    Queue(keys);
    Run();
  }
  // The same, then the frame's current screen as T (null when it is another).
  template <class T>
  T* PressTo(const std::vector<int>& keys) {
    Press(keys);
    return dynamic_cast<T*>(g_MainFrame.GetCurrentScreen());
  }
  // At access level 3 (no password asked): the screen the keys open, which must be a T.
  template <class T>
  T* PressToAtLevel3(const std::vector<int>& keys) {
    g_MainFrame.SetAccessLevel(3);
    T* s = PressTo<T>(keys);
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Delivers a user message to the main menu as another screen or thread would post it.
  void Post(uint16_t type, int32_t data = 0) {
    PegThing::MessageQueue()->Push(PegMessage(type, menu, 0, data));
    Run();
  }


  // The modal windows seen: the probe looks at the front window whenever the queue reaches it
  // and queues itself again while modal windows keep coming.
  struct Seen {
    std::wstring title, text;
  };
  std::vector<Seen> seen;
  Probe watcher{[this] {
    PegThing* front = FrontWindow();
    auto* window = dynamic_cast<PegWindow*>(front);
    if (!window || !window->IsModal()) {
      // A box may still come from a message queued behind this look: look a few times more.
      if (++idle < 4) watcher.Queue();
      return;
    }
    idle = 0;
    Seen s;
    if (auto* box = dynamic_cast<MessageBox*>(front)) {
      s.title = Text(box->Title());
      s.text = box->GetText();
    } else if (auto* confirm = dynamic_cast<ConfirmDialog*>(front)) {
      s.title = Text(confirm->Title());
      s.text = confirm->GetText();
    } else if (auto* decorated = dynamic_cast<PegDecoratedWindow*>(front)) {
      s.title = Text(decorated->Title());
    }
    const bool box = dynamic_cast<MessageBox*>(front) != nullptr;
    if (box && escPending) {
      // Its Esc is still on its way (other looks were queued before it).
      watcher.Queue();
      return;
    }
    // The entry the box refused, in front again once the box's Esc has reached it: not a new
    // window; Esc leaves it.
    if (front == refusedEntry) {
      if (!escPending) {
        refusedEntry = nullptr;
        QueueKey(27);
      }
      lastFront = front;
      lastKind = &typeid(*front);
      lastText = s.text;
      watcher.Queue();
      return;
    }
    // Once the Esc has reached the box that was answered, a box in front is another one, even
    // where it took the closed one's memory; so is a window of another kind in that memory (a
    // box opened by the answer to a question, before this look came round).
    if (lastFront != front || lastKind != &typeid(*front) || (box && escAnswered) ||
        s.text != lastText) {
      seen.push_back(s);
      escAnswered = false;
      // A box over the entry that was in front: its refusal, the entry open under it.
      // (lastFront may be gone: only the live window under the box is looked at.)
      if (box && front->Next() == lastFront && dynamic_cast<TextEntryDialog*>(front->Next())) refusedEntry = lastFront;
      if (box) {
        QueueKey(27);
        escPending = true;
        escDone.Queue();
      }
    }
    lastFront = front;
    lastKind = &typeid(*front);
    lastText = s.text;
    watcher.Queue();
  }};
  // Runs after the Esc, then once more after the cancel that the Esc queued for the box.
  Probe escDone{[this] {
    if (++escSteps < 2) {
      escDone.Queue();
      return;
    }
    escSteps = 0;
    escPending = false;
    escAnswered = true;
  }};
  int escSteps = 0;
  PegThing* lastFront = nullptr;
  PegThing* refusedEntry = nullptr;  // a text entry under the refusal box in front
  const std::type_info* lastKind = nullptr;
  std::wstring lastText;  // a question in the answered one's memory asks another thing
  bool escPending = false, escAnswered = false;
  int idle = 0;
  // The watcher's notes cleared for the next keys: nothing seen, no window in front, no idle look.
  void RestartWatch() {
    seen.clear();
    lastFront = nullptr;
    refusedEntry = nullptr;
    idle = 0;
  }
  // Keys with the watcher running between each of them.
  void PressWatched(const std::vector<int>& keys) {
    seen.clear();
    lastFront = nullptr;
    lastKind = nullptr;
    lastText.clear();
    refusedEntry = nullptr;
    idle = 0;
    for (int k : keys) {
      Queue({k});
      watcher.Queue();
    }
    Run();
  }

  // Dispatches with the machine's clock moving (a PLC-program load waits on it); the watcher
  // records the boxes and closes them.
  void RunWithClock() {
    seen.clear();
    lastFront = nullptr;
    watcher.Queue();
    WithClock([] { Run(); });
  }

  // A USB drive inserted (its folder made) or removed through the kernel's storage events.
  void InsertUsb(bool in) {
    if (in) std::filesystem::create_directories(root_ + "/D");
    krn::SetEventHook(krn::EVENT_STORAGE, &CNC::UsbDeviceHook, &g_CNC, 1);  // as the Bios hooks it
    krn::NotifyStorage(in);
  }
  static void SetFlag(int byte, int bit, int v) { g_CNC.Plc().SetFlagBit(byte, bit, v); }

  ServiceScreen* menu = nullptr;
};
