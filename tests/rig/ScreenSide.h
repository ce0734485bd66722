// The screen side of the rig: the GUI kit headless with the language tables of the data folder,
// the main frame installed as the operator display with the program's screens and features
// registered, and (StartGui) the root window built as the program builds it. The test thread is
// the GUI thread: Run dispatches what is queued, Key presses a key, HalfSeconds lets the root
// window's timer run. Time moves only when the test moves it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/MachineFeatures.h"
#include "app/OperatorScreens.h"
#include "platform/gui/gui.h"
#include "platform/kernel/files.h"
#include "platform/kernel/kernel.h"
#include "tests/core/CncProbe.h"
#include "tests/rig/Machine.h"
#include "tests/rig/ReceivedMessages.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/frame/GuiStartUp.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/menu/ServiceScreen.h"
#include "tests/TestPaths.h"

struct ScreenTools {
  // On a started machine: the kit, the frame and the registrations, and the folders the screens
  // write to.
  static void StartScreens() {
    ManualClockMachine::StartTimeBase();
    gui::BuildFonts();
    gui::InstallKeyboard();
    static bool tables = gui::InstallTextTables(CNC_TEST_DATA_DIR);
    (void)tables;
    PegTextThing::SetLanguage(0);
    Pm()->Reset();
    g_MainFrame.ResetForTest();
    g_MainFrame.SetMachine(ControllerScreenMachine());  // before the engine may call the frame
    InstallOperatorDisplay(&g_MainFrame);
    InstallOperatorScreens();
    InstallMachineFeatures();
    for (const char* folder : {"C:\\SYS", "C:\\TEMP", "C:\\PLC", "C:\\PAR", "C:\\ISO"})
      CreateDirectoryA(folder, nullptr);
    gui::SetModalIdleBound(kModalIdleTurns, &ModalLeftUnanswered, nullptr);
  }
  // A modal window that nothing queued answers (a refusal's box that did not come, a question
  // the test did not expect) would hold the test thread for ever: after this many turns without
  // a message (10 ms each at least) the run ends unanswered and the test fails. A sound run of
  // the suite turns at most 4 times in a row without one; the bound leaves a loaded host's worker
  // 30 s for the message it owes, and still ends a failed test within a minute.
  static constexpr int kModalIdleTurns = 3000;
  static void ModalLeftUnanswered(void*) {
    PegThing* front = Pm()->First();
    ADD_FAILURE() << "a modal window (" << (front ? typeid(*front).name() : "none")
                  << ") was left unanswered for " << kModalIdleTurns << " turns without a message";
  }
  // Before the machine stops. The screens close with the machine's time moving, as in the
  // program: a screen's close may wait on it (the oscilloscope's acquisition, reading out its
  // recording 100 ms after stopping it, is waited for by the screen's destructor).
  static void StopScreens() {
    WithClock([] { Pm()->Reset(); });
    gui::SetModalIdleBound(0, nullptr, nullptr);
    g_MainFrame.ResetForTest();
    InstallOperatorDisplay(nullptr);
    krn::SetKeySink(nullptr, nullptr);
    krn::SetEventHook(krn::EVENT_TIMER_TICK, nullptr, nullptr, 1);
  }

  // Builds the root window as the program does; its first showing starts the machine cycle and
  // creates the main menu, whose start-up steps (the "PLC Compilation" window on the menu's timer,
  // then the PLC-program load, which waits for the machine's time) need the clock: a clock thread
  // moves it tick by tick until the start is over. With `completeStartup` false the test drives
  // the start-up steps itself.
  // A start-up that does not end (a step that waits for what never comes) fails the test after
  // kStartupTicks of the machine's time, and no window is returned.
  static MainWindow* StartGui(bool completeStartup = true) {
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
    bool started = true;
    WithClock([&] {
      GUI_StartUp(Pm());
      ServiceScreen* menu = g_MainFrame.GetMainMenuScreen();
      if (completeStartup && menu) {
        // The menu's 40 ms timer messages given at once: the machine's time is only needed by
        // the PLC-program load that follows them.
        while (menu->IsStarting()) menu->Message(PegMessage(gui::MSG_TIMER, menu));
        const uint64_t end = krn::TickCount() + kStartupTicks;
        while (!menu->IsStartupComplete() && krn::TickCount() < end) Run();
        started = menu->IsStartupComplete();
      }
    });
    if (!started) {
      ADD_FAILURE() << "the start-up steps did not end within " << kStartupTicks << " ticks";
      return nullptr;
    }
    Run();
    return g_MainFrame.GetMainWindow();
  }
  // A sound start takes 3,000 to 10,000 (the clock runs free beside the GUI thread).
  static constexpr uint64_t kStartupTicks = 200000;

  // Runs fn on the GUI (test) thread while a clock thread moves the machine's time tick by tick:
  // for what waits on the machine's time (a start-up step, a close, a spindle stop).
  static void WithClock(const std::function<void()>& fn) {
    std::atomic<bool> done{false};
    std::thread clock([&] {
      while (!done) {
        krn::AdvanceTicks(1);
        std::this_thread::yield();
      }
    });
    fn();
    done = true;
    clock.join();
  }

  // Waits on host time, yielding, for what another thread does: false when the condition did
  // not hold within the seconds. The manual clock does not move meanwhile.
  static bool WaitOnHost(const std::function<bool()>& condition, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return condition();
      std::this_thread::yield();
    }
    return true;
  }

  static PegPresentationManager* Pm() { return PegThing::Presentation(); }
  static MainWindow* Root() { return g_MainFrame.GetMainWindow(); }
  static int Run() { return gui::RunPending(); }
  // A screen in the root window as its opener shows it: the frame's current screen, and its first
  // messages run.
  static void ShowAsCurrent(PegThing* screen) {
    Root()->Add(screen);
    g_MainFrame.SetCurrentScreen(screen);
    Run();
  }
  // A key message for the input focus, as the keyboard sends it, and everything it leads to.
  static void Key(int code, int32_t modifiers = 0) {
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(code), modifiers));
    Run();
  }
  // Queues a key without dispatching: for a modal run started afterwards.
  static void QueueKey(int code) {
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(code), 0));
  }
  // The kit's clock moves by half seconds (the root window's timer period).
  static void HalfSeconds(int n = 1) {
    for (int i = 0; i < n; ++i) {
      krn::AdvanceTimeUs(500'000);
      Run();
    }
  }
  static std::wstring Text(const PegTextThing* t) {
    return t && t->DataGet() ? std::wstring(t->DataGet()) : std::wstring();
  }
  static std::wstring LS(int id) { return PegTextThing::LookupString(id); }
  // The root window's title and soft-key captions as shown.
  static std::wstring TitleShown() { return Text(MainWindowProbe::TitleField(Root())); }
  static std::wstring KeyShown(int k) { return Text(MainWindowProbe::SoftKey(Root(), k)); }
  // A framed cell's inside, its outline left out.
  static PegRect Inside(const PegThing* cell) {
    PegRect r = cell->mReal;
    return PegRect(r.wLeft + 2, r.wTop + 2, r.wRight - 2, r.wBottom - 2);
  }
  // Pixels of a palette colour inside a rectangle of the frame buffer.
  static int CountColor(const PegRect& r, UCHAR color) {
    int n = 0;
    for (int y = r.wTop; y <= r.wBottom; ++y)
      for (int x = r.wLeft; x <= r.wRight; ++x) n += gui::Screen()->GetPixel(x, y) == color;
    return n;
  }
  // The bytes of a machine file.
  static std::string Bytes(const char* path) {
    return ManualClockMachine::ReadMachineFile(path, false).value_or("");
  }
  static void WriteBytes(const char* path, const std::string& bytes) {
    std::string folder(path);
    folder.resize(folder.rfind('\\'));
    CreateDirectoryA(folder.c_str(), nullptr);
    FILE* f = krn::fopen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  static std::string Utf16(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
      out += char(uint32_t(c) & 0xFF);
      out += char((uint32_t(c) >> 8) & 0xFF);
    }
    return out;
  }
};

// A screen as every screen of the interface behaves towards the frame: registers on show,
// unregisters on close, records what it receives.
class TestScreen : public PegWindow, public ReceivedMessages {
 public:
  explicit TestScreen(int32_t title = 644) : PegWindow(PegRect(0, 35, 799, 529), gui::FF_NONE), m_Title(title) {}
  SIGNED Message(const PegMessage& mesg) override {
    received.push_back(mesg.wType);
    if (mesg.wType == gui::MSG_SHOW) {
      SIGNED r = PegWindow::Message(mesg);
      g_MainFrame.RegisterScreen(this, m_Title, 165, 166, 167, 168, 169, 651, 651, 653);
      return r;
    }
    if (mesg.wType == gui::MSG_CLOSE) g_MainFrame.UnregisterScreen(this, 1);
    return PegWindow::Message(mesg);
  }
  int32_t m_Title;
};

// Runs `probe` when the queue reaches it: queued before a modal run, it looks at the modal
// window while it is open (and may queue the key that ends it).
class Probe : public PegThing {
 public:
  explicit Probe(std::function<void()> fn) : m_Fn(std::move(fn)) {}
  SIGNED Message(const PegMessage& mesg) override {
    if (mesg.wType == kProbe) {
      m_Fn();
      return 0;
    }
    return PegThing::Message(mesg);
  }
  void Queue() { PegThing::MessageQueue()->Push(PegMessage(kProbe, this)); }
  static constexpr uint16_t kProbe = 0x7000;

 private:
  std::function<void()> m_Fn;
};

// The front top-level window (a modal box while it runs).
inline PegThing* FrontWindow() { return PegThing::Presentation()->First(); }

// What the message box in front showed when a BoxReader looked.
struct ShownBox {
  bool shown = false;
  std::wstring title, text;
};

// A probe that reads the message box in front (if one is) and answers it with Esc.
class BoxReader : public Probe {
 public:
  BoxReader()
      : Probe([this] {
          if (auto* b = dynamic_cast<MessageBox*>(FrontWindow())) {
            box.shown = true;
            box.title = ScreenTools::Text(b->Title());
            box.text = b->GetText();
          }
          ScreenTools::QueueKey(gui::KEY_ESC);
        }) {}
  ShownBox box;
};
