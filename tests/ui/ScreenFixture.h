// The one rig of the screen tests: a fresh machine on the kernel's manual clock (tests/rig/
// Machine.h) and the screen side (tests/rig/ScreenSide.h): the GUI kit headless with the language
// tables of the data folder, the main frame installed as the operator display, and (StartGui) the
// root window built as the program builds it. The test thread is the GUI thread: Run dispatches
// what is queued, Key presses a key, HalfSeconds lets the root window's timer run. Time moves
// only when the test moves it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "tests/core/CncProbe.h"
#include "tests/iso/IsoFixture.h"
#include "tests/rig/Dialogs.h"
#include "tests/rig/Machine.h"
#include "tests/rig/ScreenSide.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/menu/ServiceScreen.h"

class ScreenFixture : public ::testing::Test, public IsoTools, public ScreenTools {
 protected:
  using ScreenTools::Run;  // not the test's own Run
  void SetUp() override {
    machine_.Start();
    SetUpChannels();
    StartScreens();
  }
  void TearDown() override {
    StopScreens();
    machine_.Stop();
  }

  // Keys for the window in front, each with the modal dialogs it opens answered by `dialogs`.
  void Keys(std::initializer_list<int> keys) {
    for (int k : keys) {
      QueueKey(k);
      dialogs.Arm();
      Run();
    }
  }

  ManualClockMachine machine_;
  std::string& root_ = machine_.root;
  Dialogs dialogs;
};
