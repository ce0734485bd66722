// The simulated operator panel from the program's real window, under a virtual X server: the
// operator homes from the main menu (the manual screen follows) and jogs axes with the panel's
// Ctrl+Alt keys, typed through the X server as a keyboard types them.
#include <gtest/gtest.h>

#include <cmath>

#include "commissioning/mapping/AutoMappingScreen.h"
#include "commissioning/mapping/ScrewMappingTableScreen.h"
#include "platform/gui/PegScreen.h"
#include "tests/app/E2eOperator.h"
#include "ui/menu/ServiceScreen.h"

// The X libraries keep their allocations to the end, and the GL driver's threads run where no
// sanitizer sees their locks: neither is the controller's to answer for.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __tsan_default_suppressions() { return "race:swrast_dri.so\n"; }

namespace {

using e2e::Machine;
using e2e::RunningMachine;

using e2e::InFront;

const bool kWindowed = (e2e::WindowedMachine() = true);

constexpr double kJogged = 2.0;  // mm the test holds a jog key for

class E2eWindowPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kWindowed && Machine().IsUp());
    ASSERT_FALSE(RunningMachine::Emergency()) << RunningMachine::EmergencyState();
    ASSERT_TRUE(Machine().X("search --sync --name '^CNC$' windowfocus --sync")) << "no window";
  }
  // The axes' motion state is the real-time cycle's: read under the scheduler lock.
  static bool AxisMoving(int axis) {
    krn::SchedulerGuard rt;
    return g_CNC.Axes().IsAxisMoving(axis) != 0;
  }
  // The keys to the window with the focus, as the X server's keyboard gives them. The call
  // returns once the X server has them, before the program has taken them.
  static bool Keys(const std::string& args) { return Machine().X(args); }
  // The manual command of the manual screen in front (-1: none in front).
  static int ManualCommand() {
    int command = -1;
    RunningMachine::OnGuiThread([&] {
      if (auto* s = dynamic_cast<ManualScreen*>(g_MainFrame.GetCurrentScreen()))
        command = s->GetManualCommand();
    });
    return command;
  }
};

// As the operator: F1 "Reset|Axes|(Home)" of the main menu, F9 to confirm; the manual screen
// follows the homing.
TEST_F(E2eWindowPanel, TheManualScreenJogsTheChosenAxisWithThePanelKeys) {
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ServiceScreen>(); }, 10.0));
  RunningMachine::OnGuiThread([] { g_MainFrame.SetMainMenuSoftKeys(); });
  ASSERT_TRUE(Keys("key F1"));
  ASSERT_TRUE(RunningMachine::WaitFor(InFront<ConfirmDialog>, 10.0));
  ASSERT_TRUE(Keys("key F9"));
  ASSERT_TRUE(RunningMachine::WaitHomingEnd()) << RunningMachine::EmergencyState();
  ASSERT_TRUE(RunningMachine::WaitFor([] { return RunningMachine::CurrentScreenIs<ManualScreen>(); }, 10.0));
  // The screen's worker runs and has taken the jog selector (continuous jog, command 2): a jog
  // key held before the worker starts closes the screen ("Jog Key pressed!"), and one pressed
  // before a jog mode is chosen moves nothing until it is released.
  ASSERT_TRUE(RunningMachine::WaitFor([] { return ManualCommand() == 2; }, 10.0))
      << "command " << ManualCommand();

  struct Jog {
    const char* choose;  // the axis key
    const char* key;     // jog + or jog -
    int axis;
    double sign;
  };
  // Away from the travel limits of the homed machine (X 490, Y 390, Z -85 of -300 to 0).
  const Jog jogs[] = {{"ctrl+alt+z", "ctrl+alt+equal", 2, 1.0}, {"ctrl+alt+x", "ctrl+alt+minus", 0, -1.0}};
  for (const Jog& j : jogs) {
    SCOPED_TRACE(j.key);
    const double other = Machine().SimPosition(1);
    const double start = Machine().SimPosition(j.axis);
    ASSERT_TRUE(Keys(std::string("key ") + j.choose));
    ASSERT_TRUE(Keys(std::string("keydown ") + j.key));
    const bool moved = RunningMachine::WaitFor(
        [&] { return (Machine().SimPosition(j.axis) - start) * j.sign > kJogged; }, 30.0);
    ASSERT_TRUE(Keys(std::string("keyup ") + j.key));
    ASSERT_TRUE(moved) << "axis " << j.axis << " stands at " << Machine().SimPosition(j.axis)
                       << " from " << start << "; " << RunningMachine::EmergencyState();
    // Released, the jog ends: the axis comes to rest (the drive settles after the command),
    // in the key's direction, and the other axes stand where they were.
    double seen = Machine().SimPosition(j.axis);
    ASSERT_TRUE(RunningMachine::WaitFor([&] {
      const double now = Machine().SimPosition(j.axis);
      const bool rests = !AxisMoving(j.axis) && std::fabs(now - seen) < 1e-4;
      seen = now;
      return rests && RunningMachine::WaitCycles(20);
    }, 30.0)) << "the jog did not end";
    EXPECT_GT((seen - start) * j.sign, kJogged);
    EXPECT_NEAR(Machine().SimPosition(1), other, 0.001);
  }
  // Regression: the fourth slot is the spindle C, a speed axis. Its jog key raised "C: A011 -
  // Following Error" and lost the homing; it moves nothing.
  double before[3];
  for (int a = 0; a < 3; ++a) before[a] = Machine().SimPosition(a);
  ASSERT_TRUE(Keys("key ctrl+alt+4"));
  ASSERT_TRUE(Keys("keydown ctrl+alt+equal"));
  const bool ran = RunningMachine::WaitCycles(500);
  ASSERT_TRUE(Keys("keyup ctrl+alt+equal"));
  ASSERT_TRUE(ran);
  ASSERT_TRUE(RunningMachine::WaitCycles(50));
  EXPECT_FALSE(RunningMachine::Emergency()) << RunningMachine::EmergencyState();
  EXPECT_TRUE(RunningMachine::AxesHomed());
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(Machine().SimPosition(a), before[a], 0.001) << a;
  // The panel's keys never reached the screen: it is still the manual screen.
  EXPECT_TRUE(RunningMachine::CurrentScreenIs<ManualScreen>());
}

// The panel's emergency while a commissioning tool's modal loop runs on the GUI thread (the
// automatic mapping's window, opened from the pitch-error table) and a drawing holds the screen,
// as a plot's line of 2^31 pixels once held it for minutes: the display's thread, which delivers
// the keys, does not wait for the drawing, and the machine goes into its emergency at once.
TEST_F(E2eWindowPanel, ThePanelsEmergencyStopsTheMachineWhileAToolsModalLoopRunsAndADrawingHoldsTheScreen) {
  ASSERT_TRUE(RunningMachine::AxesHomed());
  ASSERT_NE(e2e::OpenScreen<ScrewMappingTableScreen>("commissioning.screw_mapping"), nullptr);
  ASSERT_TRUE(Keys("key F7"));  // "Automatic|Mapping"
  ASSERT_TRUE(e2e::WaitFront<AutoMappingScreen>());
  {
    // Drawn once (a frame is due, which the display's thread goes to take), then held.
    auto draw = [] {
      gui::Screen()->BeginDraw(nullptr);
      gui::Screen()->Rectangle(nullptr, PegRect(0, 0, 9, 9), PegColor(PegColorRed, PegColorRed, CF_FILL), 0);
    };
    draw();
    gui::Screen()->EndDraw();
    struct Held {
      ~Held() { gui::Screen()->EndDraw(); }
    } held;
    draw();
    ASSERT_TRUE(Keys("key ctrl+alt+e"));
    EXPECT_TRUE(RunningMachine::WaitFor(RunningMachine::Emergency, 10.0)) << RunningMachine::EmergencyState();
  }
  ASSERT_TRUE(Keys("key ctrl+alt+e"));
  ASSERT_TRUE(RunningMachine::WaitFor([] { return g_CNC.Plc().GetInputBit(22, 4) != 0; }, 10.0))
      << RunningMachine::EmergencyState();
  ASSERT_TRUE(RunningMachine::ResetAndWait()) << RunningMachine::EmergencyState();
  ASSERT_TRUE(RunningMachine::PowerStart()) << RunningMachine::EmergencyState();
  // The window and the table answer their Esc again.
  ASSERT_TRUE(Keys("key Escape"));
  ASSERT_TRUE(RunningMachine::WaitFor([] { return e2e::Front<AutoMappingScreen>() == nullptr; }, 10.0));
  ASSERT_TRUE(Keys("key Escape"));
  EXPECT_TRUE(RunningMachine::WaitFor([] { return ScrewMappingTableScreen::GetInstanceCount() == 0; }, 10.0));
}

// The operator then gives the power start, so that the next test (or repetition) finds the
// drives on: homed without it, an axis ran into its following-error alarm.
TEST_F(E2eWindowPanel, TheEmergencyKeyStopsTheMachineUntilReleasedAndReset) {
  ASSERT_TRUE(Keys("key ctrl+alt+e"));
  ASSERT_TRUE(RunningMachine::WaitFor(RunningMachine::Emergency, 10.0));
  ASSERT_TRUE(Keys("key ctrl+alt+e"));
  // The reset holds only once the PLC reads the button released (input 22.4, on while released).
  ASSERT_TRUE(RunningMachine::WaitFor([] { return g_CNC.Plc().GetInputBit(22, 4) != 0; }, 10.0))
      << RunningMachine::EmergencyState();
  ASSERT_TRUE(RunningMachine::ResetAndWait()) << RunningMachine::EmergencyState();
  ASSERT_TRUE(RunningMachine::PowerStart()) << RunningMachine::EmergencyState();
}

}  // namespace
