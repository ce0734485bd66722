// The automatic execution screen on the running machine, opened from the main menu's cycle menu
// on the last program and driven by the operator's soft keys.
#include <cstring>
#include <string>

#include "tests/app/RunningMachine.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/menu/ServiceScreen.h"
#include "ui/auto/IsoRunScreen.h"

namespace {

using e2e::RunningMachine;

class AutoScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::Machine().IsUp()) GTEST_SKIP() << "the machine did not come up";
  }
  static void WriteProgram(const char* path, const char* text) {
    FILE* f = krn::fopen(path, "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }
  // Main menu, key 3 "Cycle", key 1: the screen opens on the last program (as the program
  // menu leaves it) and compiles it.
  static void OpenFromMenu(const wchar_t* path) {
    ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));
    // GEN 70 = 0: this machine starts a cycle without the homing (which takes a minute here).
    ASSERT_TRUE(RunningMachine::OnGuiThread([&] {
      g_CNC.SetParam(PAR_GENERAL, 0, 70, 0);
      g_MainFrame.SetLastOpenFile(path);
      g_MainFrame.SetMainMenuSoftKeys();
    }));
    RunningMachine::SoftKey(3);
    ASSERT_TRUE(RunningMachine::WaitFor([] { return MenuId() == 3; }, 10.0));
    RunningMachine::SoftKey(1);
    ASSERT_TRUE(RunningMachine::WaitFor([] { return RefreshRunning(); }, 30.0)) << Narrow(BoxText());
    EXPECT_TRUE(RunningMachine::CurrentScreenIs<IsoRunScreen>());
  }
  static int32_t MenuId() {
    int32_t id = -1;
    RunningMachine::OnGuiThread([&] { id = g_MainFrame.GetMainMenuScreen()->GetMenuId(); });
    return id;
  }
  static bool RefreshRunning() {
    bool running = false;
    RunningMachine::OnGuiThread([&] {
      auto* s = dynamic_cast<IsoRunScreen*>(g_MainFrame.GetCurrentScreen());
      running = s && s->IsRefreshRunning();
    });
    return running;
  }
  static int ScreenCount() {
    int n = -1;
    RunningMachine::OnGuiThread([&] { n = IsoRunScreen::GetInstanceCount(); });
    return n;
  }
  // The refresh thread is registered with the CNC under its name.
  static bool IsoGuiRegistered() {
    for (int32_t k = 0; k < CNC_THREAD_SLOTS; ++k)
      if (const char* name = g_CNC.GetRegisteredThreadName(k); name && std::strcmp(name, "ISO GUI") == 0)
        return true;
    return false;
  }
  static std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
  // The text of the front message box, empty when none is open.
  static std::wstring BoxText() {
    std::wstring text;
    RunningMachine::OnGuiThread([&] {
      if (auto* box = dynamic_cast<MessageBox*>(PegThing::Presentation()->First()))
        text = box->GetText();
    });
    return text;
  }
};

// Soft key 1 starts the compiled program, which runs to its M2; the run's end is reported in
// the result box, and the screen closes once the box is gone.
TEST_F(AutoScreen, SoftKeyStartRunsTheProgramToItsEnd) {
  WriteProgram("C:\\ISO\\AUTO_M2.ISO", "G91 G1 X2 F3000\nG1 X-2\nM2\n");
  OpenFromMenu(L"C:\\ISO\\AUTO_M2.ISO");
  EXPECT_TRUE(IsoGuiRegistered());
  RunningMachine::SoftKey(1);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return !BoxText().empty(); }, 60.0));
  const std::wstring text = BoxText();
  EXPECT_EQ(text.rfind(PegTextThing::LookupString(373), 0), 0u) << "the result box";
  EXPECT_NE(text.find(PegTextThing::LookupString(409)), std::wstring::npos);
  EXPECT_EQ(ScreenCount(), 1);  // the close waits for the box
  krn::InjectKey(0x01, true, 0);  // Esc closes the box
  krn::InjectKey(0x01, false, 0);
  EXPECT_TRUE(RunningMachine::WaitFor([] { return ScreenCount() == 0; }));
  EXPECT_FALSE(RunningMachine::CurrentScreenIs<IsoRunScreen>());
  EXPECT_EQ(RunningMachine::Iso1().IsProgramActive(), 0);
}

// "Cycle|End" (soft key 8) during the run ends it without a result box and closes the screen.
TEST_F(AutoScreen, CycleEndStopsTheRunWithoutABox) {
  WriteProgram("C:\\ISO\\AUTO_END.ISO", "G91 G1 X20 F200\nG1 X-20\nM2\n");
  OpenFromMenu(L"C:\\ISO\\AUTO_END.ISO");
  RunningMachine::SoftKey(1);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::Iso1().IsCycleStarted() == 1; }));
  RunningMachine::SoftKey(8);
  EXPECT_TRUE(RunningMachine::WaitFor([] { return ScreenCount() == 0; }));
  EXPECT_TRUE(BoxText().empty());
  EXPECT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::Iso1().IsProgramActive() == 0; }));
}

}  // namespace
