// The program start from the main menu end to end: "Cycle" then "Start" opens the automatic
// screen on the last open program, and the program runs from a panel cycle start. Without the
// homing the start is refused with its box. Each test sets up the state it needs (the machine
// stays up between tests and repetitions).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/kernel/files.h"
#include "tests/app/E2eOperator.h"
#include "ui/menu/ServiceScreen.h"
#include "ui/auto/IsoRunScreen.h"

namespace {

using namespace e2e;

constexpr double kInPosition = 0.05;  // the drives' in-position band (AXIS 18), mm

int32_t MenuId() {
  int32_t id = -1;
  RunningMachine::OnGuiThread([&] { id = g_MainFrame.GetMainMenuScreen()->GetMenuId(); });
  return id;
}

class E2eStart : public MachineUpTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MachineUpTest::SetUp());
    ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));
  }
  // A short program of the test's own as the last open program.
  static void LastOpenProgram() {
    FILE* f = krn::fopen("C:\\ISO\\START.ISO", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("G90 G0 X80 Y80\nG0 X90\nM30\n", f);
    std::fclose(f);
    RunningMachine::OnGuiThread([] { g_MainFrame.SetLastOpenFile(L"C:\\ISO\\START.ISO"); });
  }
  // The machine without its reference, as the operator loses it: an emergency (GEN 81 = 0 zeroes
  // the homing), then the chain closed, the reset and the power start. A machine homed by an
  // earlier test (or repetition) starts from there.
  static void Unhomed() {
    if (!RunningMachine::AxesHomed()) return;
    Machine().Sim().SetEmergencyChain(false);
    ASSERT_TRUE(RunningMachine::WaitFor(RunningMachine::Emergency, 30.0));
    ASSERT_NO_FATAL_FAILURE(e2e::CloseChainResetAndPowerStart());
    ASSERT_FALSE(RunningMachine::AxesHomed());
  }
  // The cycle menu from the top menu.
  static void ToCycleMenu() {
    RunningMachine::OnGuiThread([] { g_MainFrame.SetMainMenuSoftKeys(); });
    RunningMachine::SoftKey(3);
    ASSERT_TRUE(RunningMachine::WaitFor([] { return MenuId() == 3; }, 10.0));
  }
};

TEST_F(E2eStart, WithoutHomingStartShowsItsBoxAndStartsNothing) {
  ASSERT_NO_FATAL_FAILURE(LastOpenProgram());
  ASSERT_NO_FATAL_FAILURE(Unhomed());
  ToCycleMenu();
  RunningMachine::SoftKey(1);
  ASSERT_TRUE(RunningMachine::WaitFor(InFront<MessageBox>, 10.0));
  std::wstring text;
  RunningMachine::OnGuiThread([&] {
    if (auto* box = dynamic_cast<MessageBox*>(PegThing::Presentation()->First())) text = box->GetText();
  });
  EXPECT_NE(text.find(PegTextThing::LookupString(438)), std::wstring::npos);
  Scan(kScanEsc);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return !InFront<MessageBox>(); }, 10.0));
  EXPECT_EQ(IsoRunScreen::GetInstanceCount(), 0);
  bool busy = true;
  RunningMachine::OnGuiThread([&] { busy = g_MainFrame.GetMainMenuScreen()->IsCycleMenuBusy(); });
  EXPECT_FALSE(busy);
}

// Homed from the top menu (the manual screen that follows left with Esc), then "Cycle", "Start":
// the automatic screen compiles the last open program, and a panel cycle start runs it to its end.
TEST_F(E2eStart, StartRunsTheLastOpenProgram) {
  ASSERT_NO_FATAL_FAILURE(LastOpenProgram());
  RunningMachine::OnGuiThread([] { g_MainFrame.SetMainMenuSoftKeys(); });
  ASSERT_TRUE(ConfirmHomingFromMainMenu(10.0));
  ASSERT_TRUE(RunningMachine::WaitHomingEnd(90.0)) << RunningMachine::EmergencyState();
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ManualScreen>(); }, 10.0));
  ASSERT_TRUE(EscapeManualScreen()) << ManualScreen::GetInstanceCount();
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));

  ToCycleMenu();
  RunningMachine::SoftKey(1);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<IsoRunScreen>(); }, 10.0));
  std::string path;
  RunningMachine::OnGuiThread([&] {
    if (auto* s = dynamic_cast<IsoRunScreen*>(g_MainFrame.GetCurrentScreen())) path = s->GetProgramPath();
  });
  EXPECT_EQ(path, "C:\\ISO\\START.ISO");
  IsoChannel& ch = RunningMachine::Iso1();
  ASSERT_TRUE(RunningMachine::WaitFor(
      [&] { return ch.IsProgramActive() == 1 && ch.IsProgramCompileRunning() == 0; }, 60.0));
  ASSERT_TRUE(RunningMachine::CycleStart());
  ASSERT_TRUE(RunningMachine::WaitFor(RunningMachine::AtProgramEnd, 60.0)) << RunningMachine::EmergencyState();
  EXPECT_NEAR(Machine().SimPosition(0), 90.0, kInPosition);
  EXPECT_NEAR(Machine().SimPosition(1), 80.0, kInPosition);
  EXPECT_EQ(RunningMachine::EndRun(), e2e::kResultEnded);
  // The operator closes the run's result box; the screen then closes by itself, so that the next
  // test finds the main menu in front. No "Cycle|End" here: pressed while the screen is on its
  // way out, it reaches the cycle menu beneath and opens the program list (key 8 there), which
  // keeps the cycle menu busy for the next test or repetition.
  ASSERT_TRUE(RunningMachine::WaitFor(InFront<MessageBox>, 10.0));
  Scan(kScanEsc);
  ASSERT_TRUE(RunningMachine::WaitFor([] { return !InFront<MessageBox>(); }, 10.0));
  EXPECT_TRUE(RunningMachine::WaitFor([] { return IsoRunScreen::GetInstanceCount() == 0; }, 10.0));
  EXPECT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));
}

}  // namespace
