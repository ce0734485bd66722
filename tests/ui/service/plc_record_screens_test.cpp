// The timer and M-function screens on the fake alone: their rows show each record's value and
// state as the view reads them at every refresh, and the set and reset calls reach the record of
// the selected row through the view, no other. Their logic needs no running channel; what the
// entry dialog accepts and what the PLC cycle does with a timer are tested on the controller
// (timer_screen_test.cpp, m_function_screen_test.cpp).
#include <vector>

#include "platform/gui/PegVertList.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/ScreenMachineFake.h"
#include "ui/service/MFunctionTestScreen.h"
#include "ui/service/TimerTestScreen.h"
#include "ui/widgets/TableRows.h"

namespace {

class PlcRecordScreens : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
  }
  // Each row's value and state as shown.
  template <class Screen>
  static std::vector<ScreenMachineFake::Record> Shown(Screen* s, int rows) {
    std::vector<ScreenMachineFake::Record> out;
    for (int i = 0; i < rows; ++i) out.push_back({s->Row(i)->GetNameValue(), s->Row(i)->IsStateOn()});
    return out;
  }
  template <class Screen>
  Screen* Open() {
    auto* s = new Screen(0, 35, Root(), machine);
    ShowAsCurrent(s);
    return s;
  }
  ScreenMachineFake machine;
};

TEST_F(PlcRecordScreens, TimerRowsFollowTheViewAndTheKeysActOnTheSelectedTimer) {
  machine.timers[2] = {1500, 1};
  machine.timers[9] = {-4, 0};
  auto* s = Open<TimerTestScreen>();
  ASSERT_EQ(s->List()->Count(), PLC_TIMERS);
  std::vector<ScreenMachineFake::Record> want(PLC_TIMERS);
  want[2] = {1500, 1};
  want[9] = {-4, 0};
  EXPECT_EQ(Shown(s, PLC_TIMERS), want);

  // A refresh shows what the view reads now.
  machine.timers[2] = {0, 0};
  machine.timers[5] = {700, 1};
  HalfSeconds();
  want[2] = {0, 0};
  want[5] = {700, 1};
  EXPECT_EQ(Shown(s, PLC_TIMERS), want);

  // F2 resets the selected timer only; the start goes to the timer named.
  s->List()->SetSelected(5);
  Key(gui::KEY_F1 + 1);
  EXPECT_EQ(machine.timers[5].status, 0);
  EXPECT_EQ(machine.timers[5].value, 0);
  EXPECT_EQ(machine.timers[9].value, -4);
  s->StartTimer(7, 250);
  EXPECT_EQ(machine.timers[7].value, 250);
  EXPECT_EQ(machine.timers[7].status, 1);
  machine.timers[3] = {30, 1};
  s->List()->SetSelected(3);
  s->ResetSelectedTimer();
  EXPECT_EQ(machine.timers[3].status, 0);
  EXPECT_EQ(machine.timers[7].status, 1);
  Key(gui::KEY_ESC);
}

TEST_F(PlcRecordScreens, MFunctionRowsFollowTheViewAndTheKeysActOnTheSelectedFunction) {
  machine.mFunctions[1] = {25, 1};
  auto* s = Open<MFunctionTestScreen>();
  ASSERT_EQ(s->List()->Count(), PLC_MFUNCTIONS);
  std::vector<ScreenMachineFake::Record> want(PLC_MFUNCTIONS);
  want[1] = {25, 1};
  EXPECT_EQ(Shown(s, PLC_MFUNCTIONS), want);

  s->PresetFunction(4, -1000000000);
  HalfSeconds();
  want[4] = {-1000000000, 1};
  EXPECT_EQ(Shown(s, PLC_MFUNCTIONS), want);

  s->List()->SetSelected(4);
  Key(gui::KEY_F1 + 1);
  EXPECT_EQ(machine.mFunctions[4].status, 0);
  EXPECT_EQ(machine.mFunctions[1].value, 25);
  s->List()->SetSelected(1);
  s->ResetFunction();
  EXPECT_EQ(machine.mFunctions[1].value, 0);
  HalfSeconds();
  EXPECT_EQ(Shown(s, PLC_MFUNCTIONS), std::vector<ScreenMachineFake::Record>(PLC_MFUNCTIONS));
  Key(gui::KEY_ESC);
}

}  // namespace
