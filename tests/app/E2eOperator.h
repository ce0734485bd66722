// The operator at the running machine's screens, for end-to-end tests: keys on the keyboard, the
// window in front (a modal dialog or box), the frame's current screen, a screen opened as its
// menu key opens it, the message box read and answered, the homing asked for from the main menu;
// and the fixture of tests that start on the machine up and out of the emergency.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "tests/app/RunningMachine.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/manual/ManualScreen.h"

namespace e2e {

constexpr uint16_t kScanEsc = 0x01, kScanEnter = 0x1C, kScanF9 = 0x43;  // F9: the confirm key

// A key pressed and released on the keyboard, by its scan code.
inline void Scan(uint16_t code) {
  krn::InjectKey(code, true, 0);
  krn::InjectKey(code, false, 0);
}

// The window in front of the GUI (a modal dialog or box), as T; null when another is.
template <class T>
T* Front() {
  T* front = nullptr;
  RunningMachine::OnGuiThread([&] { front = dynamic_cast<T*>(PegThing::Presentation()->First()); });
  return front;
}
template <class T>
bool WaitFront(double seconds = 20.0) {
  return RunningMachine::WaitFor([] { return Front<T>() != nullptr; }, seconds);
}
template <class T>
bool InFront() {
  return Front<T>() != nullptr;
}

// The frame's current screen, as T; null when it is another.
template <class T>
T* Current() {
  T* s = nullptr;
  RunningMachine::OnGuiThread([&] { s = dynamic_cast<T*>(g_MainFrame.GetCurrentScreen()); });
  return s;
}

// Opens a screen kind from the GUI thread, as the main menu's key would.
template <class T>
T* OpenScreen(const char* id, const ScreenArgs& args = ScreenArgs{}) {
  T* s = nullptr;
  RunningMachine::OnGuiThread([&] { s = dynamic_cast<T*>(screens::Open(id, args)); });
  return s;
}

// The text of the message box in front, which the confirm key then closes; empty with none.
inline std::wstring AnswerBox() {
  if (!WaitFront<MessageBox>()) return L"";
  std::wstring text;
  RunningMachine::OnGuiThread([&] {
    if (auto* box = dynamic_cast<MessageBox*>(PegThing::Presentation()->First())) text = box->GetText();
  });
  Scan(kScanF9);
  RunningMachine::WaitFor([] { return Front<MessageBox>() == nullptr; }, 10.0);
  return text;
}

// The text a field or prompt shows; empty for none.
template <class T>
std::wstring Shown(const T* t) {
  const PEGCHAR* text = t ? t->DataGet() : nullptr;
  return text ? text : L"";
}

// A wide text as bytes, for failure messages (the screens' texts are ASCII).
inline std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Soft key 1 of the main menu, "Reset|Axes|(Home)", and the confirm key once its question is up:
// false when the question did not come within the seconds.
inline bool ConfirmHomingFromMainMenu(double seconds) {
  RunningMachine::SoftKey(1);
  if (!WaitFront<ConfirmDialog>(seconds)) return false;
  Scan(kScanF9);
  return true;
}

// The homing from the main menu's soft keys, confirmed, to its end on the manual screen that it
// opens: the failure names the step that did not come.
inline ::testing::AssertionResult HomeFromMainMenu() {
  RunningMachine::OnGuiThread([] { g_MainFrame.SetMainMenuSoftKeys(); });
  if (!ConfirmHomingFromMainMenu(20.0)) return ::testing::AssertionFailure() << "no homing question";
  if (!RunningMachine::WaitHomingEnd())
    return ::testing::AssertionFailure() << "the homing did not end: " << RunningMachine::EmergencyState();
  if (!RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ManualScreen>(); }, 10.0))
    return ::testing::AssertionFailure() << "no manual screen after the homing";
  return ::testing::AssertionSuccess();
}

// Esc until the manual screen has gone (again while it is still busy with what it was doing), five
// times at most: whether it went.
inline bool EscapeManualScreen() {
  for (int i = 0; i < 5 && ManualScreen::GetInstanceCount() > 0; ++i) {
    Scan(kScanEsc);
    RunningMachine::WaitFor([] { return ManualScreen::GetInstanceCount() == 0; }, 3.0);
  }
  return ManualScreen::GetInstanceCount() == 0;
}

// The axis stands: its move has ended, and two readings 25 real-time cycles apart agree (the
// simulated machine moves only with the control's cycles: a tenth of a second on the host's
// clock may pass without one on a loaded host).
inline bool Stands(int axis) {
  return RunningMachine::WaitFor([&] {
    if (g_CNC.Axes().IsAxisMoving(axis)) return false;
    const double before = Machine().SimPosition(axis);
    return RunningMachine::WaitCycles(25) && std::fabs(Machine().SimPosition(axis) - before) < 1e-4;
  }, 30.0);
}

// A test that starts on the machine up and out of the emergency.
class MachineUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Machine().IsUp());
    ASSERT_FALSE(RunningMachine::Emergency()) << RunningMachine::EmergencyState();
  }
};

}  // namespace e2e
