// The timer screen: the ten timers as rows, a start through the entry dialog with what each
// entry starts, the PLC cycle that stops a timer at or below 0, and the reset.
#include "tests/ui/ScreenFixture.h"

#include <climits>
#include <string>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "platform/gui/PegVertList.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/service/TimerTestScreen.h"
#include "ui/widgets/TableRows.h"

namespace {

class TimerScreen : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    if (HasFatalFailure()) return;
    g_MainFrame.SetAccessLevel(3);  // the PLC page asks no password
    // Setup, Test, PLC, timers.
    screen = PressTo<TimerTestScreen>({Soft(8), Soft(2), Soft(2), Soft(6)});
    ASSERT_NE(screen, nullptr);
  }
  // Each PLC cycle counts the timers 1 ms down, as the start-up sets the runtime up.
  void BeforeGui() override {
    g_CNC.SetParam(PAR_GENERAL, 0, gen::CYCLE_TIME_MS, 1.0);
    g_CNC.ApplyParamFile(PAR_GENERAL);
    plc().Init_Module();
  }
  void TearDown() override {
    for (int i = 0; i < PLC_TIMERS; ++i) plc().ResetTimer(i);
    MenuFixture::TearDown();
  }
  static PLC_Module& plc() { return g_CNC.Plc(); }
  // "Set" on the selected row with the shown time cleared and `typed` confirmed.
  void Enter(const std::string& typed) {
    PressWatched(Then(Then({650}, std::vector<int>(12, 8)), Then(Typed(typed), {658})));
  }
  // The same with a text that is no time: the refusal's text; the entry, which stays open on
  // the text, is left with Esc.
  std::wstring Refused(const std::string& typed) {
    BoxWatch box;
    box.patience = 20;
    box.after = {27};
    Queue(Then(Then({650}, std::vector<int>(12, 8)), Then(Typed(typed), {658})));
    box.Queue();
    Run();
    return box.text;
  }
  void SelectLastRow() {
    Press(std::vector<int>(9, 607));
    ASSERT_EQ(screen->List()->GetSelectedIndex(), 9);
  }
  TimerTestScreen* screen = nullptr;
};

TEST_F(TimerScreen, SetStartsTheSelectedTimerWithTheEntryAndResetStopsIt) {
  EXPECT_EQ(TitleShown(), LS(3426));
  EXPECT_EQ(KeyShown(0), LS(3555));
  ASSERT_EQ(screen->List()->Count(), 10);
  EXPECT_EQ(screen->List()->GetSelectedIndex(), 0);
  EXPECT_EQ(Text(screen->Row(9)->Cell(0)), L"9");
  // Timer 9: the machine logic leaves it alone (timer 3 is its blinker, restarted every 500 ms).
  SelectLastRow();

  // 1500.9 starts 1500 ms; the dialog is the timer's.
  Enter("1500.9");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].title, LS(1122));
  EXPECT_EQ(plc().GetTimerValue(9), 1500);
  EXPECT_EQ(plc().GetTimerStatus(9), 1);
  Refresh();
  EXPECT_EQ(screen->Row(9)->GetNameValue(), 1500);
  EXPECT_EQ(screen->Row(9)->IsStateOn(), 1);

  // Confirmed without an edit: started again with the time shown at the last refresh.
  krn::AdvanceTicks(100);
  Refresh();
  const int32_t shown = screen->Row(9)->GetNameValue();
  ASSERT_LT(shown, 1500);
  krn::AdvanceTicks(50);
  ASSERT_LT(plc().GetTimerValue(9), shown);
  Press({650, 658});
  EXPECT_EQ(plc().GetTimerValue(9), shown);
  EXPECT_EQ(plc().GetTimerStatus(9), 1);

  // Esc changes nothing.
  Press(Then({650, 8}, Then(Typed("77"), {27})));
  EXPECT_EQ(plc().GetTimerValue(9), shown);

  // A negative time shows with its sign until the next PLC cycle stops the timer.
  Enter("-20");
  Refresh();
  EXPECT_EQ(Text(screen->Row(9)->Cell(1)), L"-20");
  EXPECT_EQ(screen->Row(9)->IsStateOn(), 1);
  krn::AdvanceTicks(1);
  Refresh();
  EXPECT_EQ(Text(screen->Row(9)->Cell(1)), L"0");
  EXPECT_EQ(screen->Row(9)->IsStateOn(), 0);

  // "Reset" on a running timer: 0 and OFF at the next refresh.
  Enter("5000");
  ASSERT_EQ(plc().GetTimerStatus(9), 1);
  Key(651);
  Refresh();
  EXPECT_EQ(Text(screen->Row(9)->Cell(1)), L"0");
  EXPECT_EQ(Text(screen->Row(9)->Cell(2)), L"OFF");
  Key(27);
  EXPECT_EQ(TimerTestScreen::GetInstanceCount(), 0);
}

// The entry holds ten characters: a longer text is refused (its first ten were taken, another
// time than the one typed). Regression: the entry was read as its leading digits, so letters
// started the timer with 0 and a number past 32 bits with the limit.
TEST_F(TimerScreen, EntriesThatAreNoThirtyTwoBitTimeAreRefusedAndStartNothing) {
  struct Case {
    const char* typed;
    bool taken;
    int32_t ms;
  } const cases[] = {
      {"1234567890", true, 1234567890}, {"0", true, 0}, {"5000", true, 5000},
      {"12345678901", false, 0}, {"9999999999", false, 0}, {"abc", false, 0}, {"250ms", false, 0},
      {"inf", false, 0}, {"", false, 0},
  };
  SelectLastRow();
  for (const Case& c : cases) {
    plc().StartTimer(9, 777777);
    if (c.taken) {
      Enter(c.typed);
      EXPECT_EQ(seen.size(), 1u) << c.typed;
    } else {
      EXPECT_EQ(Refused(c.typed).rfind(L"Value not valid! ", 0), 0u) << c.typed;
    }
    EXPECT_EQ(plc().GetTimerValue(9), c.taken ? c.ms : 777777) << c.typed;
    plc().ResetTimer(9);
    Refresh();
  }
  Key(658);
}

}  // namespace
