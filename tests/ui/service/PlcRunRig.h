// The main menu with PLC programs of the test's own in C:\PLC, loaded by the menu's start, and
// the PLC channel's thread running them on the manual clock, which a clock thread moves tick by
// tick for as long as the rig lives (the channel, the graphic channel that the debugger compiles
// on and the waits of the screens all wait on it). The test thread is the GUI thread; Until
// dispatches the GUI until a condition holds.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "tests/ui/menu/MenuFixture.h"

class PlcRunRig : public MenuFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    for (const auto& [name, lines] : Programs()) WritePlc(name, lines);
    // Each channel of its own kind, as the start-up leaves them: each loads its own programs.
    for (int c = 0; c < 3; ++c) Open(c);
    g_CNC.SetParam(PAR_GENERAL, 0, 88, 0);
    ASSERT_NE(StartGui(), nullptr);
    menu = g_MainFrame.GetMainMenuScreen();
    ASSERT_NE(menu, nullptr);
    clock = std::thread([this] {
      while (!stopClock) {
        if (!holdClock) krn::AdvanceTicks(1);
        std::this_thread::yield();
      }
    });
  }
  void TearDown() override {
    // The channels wait on the clock while they stop.
    for (int c = 0; c < 4; ++c) g_CNC.Iso().Channel(c).Close();
    stopClock = true;
    clock.join();
    MenuFixture::TearDown();
  }

  // The programs written before the start: file name in C:\PLC and lines.
  virtual std::vector<std::pair<std::string, std::vector<std::string>>> Programs() { return {}; }

  void WritePlc(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    WriteBytes(("C:\\PLC\\" + name).c_str(), text);
  }
  // The PLC channel's thread scans its SYS-PLC program once per PLC period.
  static void RunPlcChannel() {
    IsoChannel& plc = g_CNC.Iso().Channel(0);
    ASSERT_EQ(plc.Init(0, 0, 0), 1);
    plc.SetPlcEnabled(true);
  }
  // Dispatches the GUI until `done` holds (false after 30 s of the wall clock).
  static bool Until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      Run();
      std::this_thread::yield();
    }
    return done();
  }
  // Dispatches the GUI `n` times, the clock moving meanwhile.
  static void Dispatch(int n) {
    for (int k = 0; k < n; ++k) {
      Run();
      std::this_thread::yield();
    }
  }

  // Dispatches the GUI until `done` holds with the clock held (false after 30 s): the screen's
  // follow delay, counted in ticks, waits for a change the channel takes up by its work event
  // however late a loaded host schedules the channel's thread.
  bool UntilClockHeld(const std::function<bool()>& done) {
    holdClock = true;
    const bool held = Until(done);
    holdClock = false;
    return held;
  }

  std::thread clock;
  std::atomic<bool> stopClock{false}, holdClock{false};
};
