// Dialogs run modally over a main window of their own (its soft keys, not shown), with the keys
// queued before the run as the keyboard would send them; GEN 88 (the case of entries kept) is 0
// at the start and again at the end. The frame has the controller's views (the main window reads
// the machine), whatever test ran before.
#pragma once

#include <vector>

#include "app/OperatorScreens.h"
#include "core/CNC.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"

class KeyedDialogFixture : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    g_CNC.SetParam(PAR_GENERAL, 0, 88, 0);
    g_MainFrame.SetMachine(ControllerScreenMachine());
    root = new MainWindow(0, 0);
    g_MainFrame.SetMainWindow(root);
  }
  void TearDown() override {
    g_MainFrame.SetMainWindow(nullptr);
    delete root;
    g_CNC.SetParam(PAR_GENERAL, 0, 88, 0);
    WidgetFixture::TearDown();
  }
  static void Queue(const std::vector<int>& keys) {
    for (int k : keys) PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, int16_t(k)));
  }
  static std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  MainWindow* root = nullptr;
};
