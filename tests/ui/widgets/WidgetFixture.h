// The GUI kit headless on the manual clock with the language tables, for the widget and dialog
// tests, and a window that records what it receives.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/gui.h"
#include "platform/kernel/kernel.h"
#include "tests/TestPaths.h"
#include "tests/rig/ReceivedMessages.h"

class WidgetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    krn::Start({.manualClock = true});
    static bool tables = gui::InstallTextTables(CNC_TEST_DATA_DIR);
    ASSERT_TRUE(tables);
    PegTextThing::SetLanguage(0);
    PegThing::Presentation()->Reset();
  }
  void TearDown() override {
    PegThing::Presentation()->Reset();
    krn::Shutdown();
  }
  static PegPresentationManager* Pm() { return PegThing::Presentation(); }
  // A key for the input focus, as the keyboard sends it, and everything it causes.
  static void Key(int code) {
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(code)));
    gui::RunPending();
  }
  static void Type(const wchar_t* text) {
    for (; *text; ++text) Key(*text);
  }
};

class RecordingWindow : public PegWindow, public ReceivedMessages {
 public:
  explicit RecordingWindow(const PegRect& rect) : PegWindow(rect, gui::FF_NONE) {}
  SIGNED Message(const PegMessage& mesg) override {
    received.push_back(mesg.wType);
    return PegWindow::Message(mesg);
  }
};
