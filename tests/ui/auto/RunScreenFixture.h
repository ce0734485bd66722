// The automatic execution screen on the headless GUI with the root window built as at start, ISO
// channel 1 and the graphic channel without their threads: a run that the compile requests stays
// pending, and the tests script the channel's state. The refresh thread runs for real; the test
// thread steps it one turn at a time by moving the manual clock to the end of its rest.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "iso/IsoChannel.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/auto/IsoRunScreen.h"
#include "ui/program/SimulationScreen.h"

class RunScreenFixture : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    Open(CH_GRAPHIC);
    Open(CH_ISO1);
  }
  void TearDown() override {
    Iso1().WaitCompileThread();
    Graphic().WaitCompileThread();
    ScreenFixture::TearDown();
  }

  static IsoChannel& Iso1() { return g_CNC.Iso().Channel(CH_ISO1); }
  static IsoChannel& Graphic() { return g_CNC.Iso().Channel(CH_GRAPHIC); }

  // The screen with the machine state its displays show taken now, as a refresh turn begins.
  static IsoRunScreen* Fresh(IsoRunScreen* s) {
    s->TakeSnapshot();
    return s;
  }
  // A screen as the main menu opens it (not yet shown).
  static IsoRunScreen* NewScreen(const char* path, uint8_t fromManual = 0, PegThing* notify = nullptr) {
    return new IsoRunScreen(0, 35, Root(), notify, path, 0, 0, 0, fromManual, ControllerScreenMachine());
  }
  // Adds it to the root window (the show starts the compile) and runs the compile to its end:
  // the screen then follows the run with its refresh thread.
  IsoRunScreen* OpenAndCompile(const char* path) {
    IsoRunScreen* s = NewScreen(path);
    Root()->Add(s);
    Compile();
    // The first turn runs at once: the test scripts the channel once the thread rests.
    if (s->IsRefreshRunning()) {
      EXPECT_TRUE(WaitUntil([&] { return s->GetRefreshRests() >= 1; }));
    }
    return s;
  }
  // The error place a result box names: line 7 of the main program, loaded from the path.
  static void PlaceErrorAtLine7(const char* path) {
    ASSERT_EQ(Iso1().LoadProgramFile(SLOT_MAIN, path), 1);
    ExecutionPosition p;
    p.slot = SLOT_MAIN;
    p.block = 0;
    IsoChannelProbe::Compile(Iso1()).m_DisplayPosition = p;
    IsoChannelProbe::Compile(Iso1()).m_DisplayLine = 6;
  }
  // A new screen in its start-line mode from line 0 (a streamed program runs so), added and
  // compiled.
  IsoRunScreen* OpenFromLine0AndCompile(const char* path) {
    IsoRunScreen* s = NewScreen(path);
    s->SetStartLineMode();
    s->SetStartLine(0);
    Root()->Add(s);
    Compile();
    return s;
  }
  // The queued compile start, the compile threads, and the progress messages they sent.
  void Compile() {
    Run();
    Iso1().WaitCompileThread();
    Graphic().WaitCompileThread();
    Run();
  }
  void WriteProgram(const char* path, const std::string& text) { WriteBytes(path, text); }

  // Esc on the simulation screen, which has the focus, ends what it does (its drawing, a replay,
  // the real simulation it starts by itself in this mode) and then closes it.
  void CloseSimulation(IsoRunScreen* s) {
    for (int i = 0; i < 5 && s->IsSimulationOpen(); ++i) {
      Graphic().WaitCompileThread();
      ASSERT_TRUE(WaitUntil([] { return Graphic().IsProgramActive() == 0; }));
      Run();
      Key(gui::KEY_ESC);
    }
  }

  // Bounded wait (host time) for another thread; the manual clock does not move.
  static bool WaitUntil(const std::function<bool()>& condition) { return WaitOnHost(condition, 20); }
  // One turn of the refresh thread, which rests: moves the clock tick by tick, at least to the end
  // of the rest, until the turn is done (it rests again, it asked the GUI thread for its result
  // box, or it has left its loop). The clock goes on moving while someone waits on it: the rest
  // read here may be one the thread was just leaving.
  static bool Turn(IsoRunScreen* s) {
    const uint32_t rests = s->GetRefreshRests();
    const int64_t end = s->GetRestEndUs();
    while (krn::NowUs() < end) krn::AdvanceTicks(1);
    auto done = [&] {
      return s->GetRefreshRests() != rests || Ended() || !PegThing::MessageQueue()->IsEmpty();
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return done();
      if (krn::ClockWaiterCount() > 0) krn::AdvanceTicks(1);
      std::this_thread::yield();
    }
    return true;
  }
  // The last refresh thread has ended.
  static bool Ended() {
    HANDLE t = IsoRunScreen::GetRefreshThread();
    DWORD code = 0;
    return t == 0 || (GetExitCodeThread(t, &code) && code != STILL_ACTIVE);
  }
  // Waits until the refresh thread has asked something of the GUI thread.
  static bool Posted() {
    return WaitUntil([] { return !PegThing::MessageQueue()->IsEmpty(); });
  }
  // Runs the queue while a second thread moves the clock, until the run screens are gone (or
  // 20 s of host time have passed): for the close, which the refresh thread's end may queue a
  // little later, and whose hand-over of the program lines sleeps on the clock.
  static void RunWithClock() {
    std::atomic<bool> done{false};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::thread clock([&] {
      while (!done && IsoRunScreen::GetInstanceCount() > 0 && std::chrono::steady_clock::now() < end) {
        krn::AdvanceTimeUs(10'000);
        std::this_thread::yield();
      }
    });
    do {
      Run();
      std::this_thread::yield();
    } while (IsoRunScreen::GetInstanceCount() > 0 && std::chrono::steady_clock::now() < end);
    done = true;
    clock.join();
    Run();  // a timer that fell due with the clock's last step
  }
  // Runs the queue while a second thread moves the clock tick by tick (the machine's cycle runs
  // with it) until `done` (read on this thread) holds, or 20 s of host time have passed; `each`
  // runs before every pass of the queue. The clock stops with it: a clock left moving keeps the
  // menu's timer firing.
  static bool RunWithClockUntil(const std::function<bool()>& done,
                                const std::function<void()>& each = nullptr) {
    std::atomic<bool> stop{false};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::thread clock([&] {
      while (!stop && std::chrono::steady_clock::now() < end) {
        krn::AdvanceTicks(1);
        std::this_thread::yield();
      }
    });
    bool reached = false;
    while (!reached && std::chrono::steady_clock::now() < end) {
      if (each) each();
      Run();
      reached = done();
      std::this_thread::yield();
    }
    stop = true;
    clock.join();
    return reached;
  }
  // The run ends with a result: the next turn finds the program inactive.
  static void EndRun(int32_t result) {
    IsoChannelProbe::Run(Iso1()).m_LastResult = result;
    Iso1().SetProgramActive(0);
  }
};
