// The parametric and temporary variables screens: their rows, the channel keys, the edit through
// the text entry dialog (what a typed text stores), the value cells that never overrun, and the
// 40 ms refresh while other threads write the values.
#include <atomic>
#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "io/plc/PLC_Module.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/MainWindowProbe.h"
#include "tests/ui/frame/ScreenMachineFake.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/ParametricVariablesScreen.h"
#include "ui/TemporaryVariablesScreen.h"
#include "ui/widgets/TableRows.h"

namespace {

class VariablesScreens : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    g_CNC.SetParam(PAR_GENERAL, 0, 88, 0);
  }
  template <class Screen>
  Screen* Show(Screen* screen) {
    ShowAsCurrent(screen);  // as the main menu does
    return screen;
  }
  ParametricVariablesScreen* OpenParametric(int32_t first, int32_t end,
                                            GeneralMachine& machine = ControllerScreenMachine()) {
    auto* s = Show(new ParametricVariablesScreen(0, 35, Root(), first, end, machine));
    flag = 1;
    s->SetOpenFlag(&flag);
    return s;
  }
  // Soft key 1 with the entry typed over the prefilled text (null: Esc in the field); a refusal
  // that the entry brings is answered with Esc and kept in dialogs.boxes.
  void Edit(const char* typed, bool clear = true) {
    Probe arm([this] { dialogs.Arm(); });
    Probe type([typed, clear, &arm] {
      if (clear)
        for (int i = 0; i < 40; ++i) QueueKey(gui::KEY_BACKSPACE);
      if (!typed) {
        QueueKey(gui::KEY_ESC);
        return;
      }
      for (const char* c = typed; *c; ++c) QueueKey(*c);
      QueueKey(gui::KEY_F9);
      arm.Queue();  // looks once the entry dialog has taken the confirmation
    });
    type.Queue();
    Key(gui::KEY_F1);
  }
  static std::wstring Value(VariableRow* row) { return row ? row->GetStored(1) : L"<none>"; }
  static std::wstring Number(VariableRow* row) { return row ? row->GetStored(0) : L"<none>"; }
  // One period of the 40 ms refresh.
  static void Refresh() {
    krn::AdvanceTimeUs(40'000);
    Run();
  }
  uint8_t flag = 0;
};

TEST_F(VariablesScreens, ParametricRangesOfTheTwoOpenersAndTheClose) {
  IsoChannel& plc = g_CNC.Iso().Channel(0);
  plc.SetVariable(10, 2.5);
  ParametricVariablesScreen* s = OpenParametric(10, 100);
  EXPECT_EQ(ParametricVariablesScreen::GetInstanceCount(), 1);
  EXPECT_EQ(Text(MainWindowProbe::TitleField(Root())), LS(3405));
  EXPECT_EQ(Text(MainWindowProbe::SoftKey(Root(), 0)), LS(3642));
  EXPECT_EQ(Text(MainWindowProbe::SoftKey(Root(), 4)), LS(3646));
  ASSERT_EQ(s->GetRowCount(), 90);
  EXPECT_EQ(Number(s->GetRow(0)), L"10");
  EXPECT_EQ(Value(s->GetRow(0)), L"2.500000");
  EXPECT_EQ(Number(s->GetRow(89)), L"99");
  EXPECT_EQ(s->GetSelectedIndex(), 0);
  EXPECT_STREQ(s->GetChannelText(), L"0");
  Key(659);  // the main menu's keys; the screen stays open behind it
  EXPECT_EQ(Text(MainWindowProbe::TitleField(Root())), LS(644));
  EXPECT_EQ(ParametricVariablesScreen::GetInstanceCount(), 1);
  g_MainFrame.ShowScreen(s);
  Key(660);  // the next open screen
  EXPECT_NE(g_MainFrame.GetCurrentScreen(), s);
  g_MainFrame.ShowScreen(s);
  Key(gui::KEY_ESC);
  EXPECT_EQ(ParametricVariablesScreen::GetInstanceCount(), 0);
  EXPECT_EQ(flag, 0);

  ParametricVariablesScreen* all = OpenParametric(0, 500);
  ASSERT_EQ(all->GetRowCount(), 500);
  EXPECT_EQ(Number(all->GetRow(499)), L"499");
  Key(gui::KEY_F9);
  EXPECT_EQ(ParametricVariablesScreen::GetInstanceCount(), 0);
}

// On a machine view of its own (no channel running): the keys choose the channel kind whose
// variables the view gives.
TEST_F(VariablesScreens, ParametricChannelKeys) {
  ScreenMachineFake fake;
  fake.variables[{2, 10}] = -4.0;
  g_CNC.Iso().Channel(1).SetVariable(10, 9.0);
  ParametricVariablesScreen* s = OpenParametric(10, 100, fake);
  Key(gui::KEY_DOWN);
  Key(gui::KEY_DOWN);
  ASSERT_EQ(s->GetSelectedIndex(), 2);
  Key(651);  // the channel shown: nothing, not even the selection
  EXPECT_EQ(s->GetSelectedIndex(), 2);
  EXPECT_EQ(s->GetChannel(), 0);
  const struct {
    int key;
    int32_t channel;
    const wchar_t* text;
  } keys[] = {{653, 2, L"2"}, {654, 3, L"3"}, {652, 1, L"1"}, {651, 0, L"0"}};
  for (const auto& k : keys) {
    Key(gui::KEY_DOWN);
    Key(k.key);
    EXPECT_EQ(s->GetChannel(), k.channel);
    EXPECT_STREQ(s->GetChannelText(), k.text);
    EXPECT_EQ(s->GetSelectedIndex(), 0);
    EXPECT_EQ(s->GetRowCount(), 90);
    EXPECT_EQ(Value(s->GetRow(0)), k.channel == 2 ? L"-4.000000" : L"0.000000");
  }
  // Regression: the rebuilt list lost the focus and the arrows no longer moved the selection.
  Key(gui::KEY_DOWN);
  EXPECT_EQ(s->GetSelectedIndex(), 1);
}

// The edit goes to the view's variable of the channel shown, and to no other channel's.
TEST_F(VariablesScreens, ParametricEditGoesToTheViewsChannelShown) {
  ScreenMachineFake fake;
  g_CNC.Iso().Channel(3).SetVariable(12, 5.0);
  OpenParametric(10, 100, fake);
  Key(654);  // channel 3
  Key(gui::KEY_DOWN);
  Key(gui::KEY_DOWN);  // #12
  Edit("-6.5");
  EXPECT_EQ(fake.variables[std::make_pair(3, 12)], -6.5);
  EXPECT_EQ(fake.variables.count({0, 12}), 0u);
  EXPECT_EQ(fake.variables.count({3, 11}), 0u);
  EXPECT_EQ(g_CNC.Iso().Channel(3).GetVariable(12), 5.0);
}

// Regression: the leading number of the entry was stored ("12abc" as 12, "abc" as 0); now only
// an entry that is one number is stored, anything else is refused with the message.
TEST_F(VariablesScreens, ParametricEditStoresOnlyAnEntryThatIsANumber) {
  IsoChannel& iso1 = g_CNC.Iso().Channel(1);
  ParametricVariablesScreen* s = OpenParametric(10, 100);
  Key(652);
  Key(gui::KEY_DOWN);  // #11
  const struct {
    const char* typed;
    bool clear;
    double stored;
    bool refused = false;
  } cases[] = {
      {"12abc", true, 7.1234567, true},
      {"1,5", true, 7.1234567, true},
      {"-0.25e2x", true, 7.1234567, true},
      {"abc", true, 7.1234567, true},
      {"0x10", true, 7.1234567, true},
      {"nan", true, 7.1234567, true},
      {"1e999", true, 7.1234567, true},
      {"-0.25e2", true, -25.0},
      {"", true, 7.123457},      // empty: the prefilled "%f" text
      {" ", true, 7.123457},     // one blank likewise
      {"", false, 7.123457},     // confirmed unchanged
      // Regression: the entry was cut to 22 characters, 24 digits stored 100 times smaller and
      // 60 digits as 22; the whole text is the number now, or it is refused.
      {"123456789012345678901234", true, 123456789012345678901234.0},
      {"1234567890123456789012345", true, 1234567890123456789012345.0},
      {"999999999999999999999999999999999999999999999999999999999999", true, 1e60},
      {nullptr, true, 7.1234567},  // Esc
  };
  std::string many = "1" + std::string(399, '0');  // 1e399: past every number a variable holds
  std::vector<std::remove_cvref_t<decltype(cases[0])>> all(std::begin(cases), std::end(cases));
  all.push_back({many.c_str(), true, 7.1234567, true});
  for (const auto& c : all) {
    iso1.SetVariable(11, 7.1234567);
    dialogs.boxes.clear();
    Edit(c.typed, c.clear);
    EXPECT_DOUBLE_EQ(iso1.GetVariable(11), c.stored) << (c.typed ? c.typed : "Esc");
    ASSERT_EQ(dialogs.boxes.size(), c.refused ? 1u : 0u) << (c.typed ? c.typed : "Esc");
    if (c.refused) {
      EXPECT_NE(dialogs.boxes[0].find(L"Value not valid! " + LS(3405) + L": a number from"), std::wstring::npos);
    }
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), s);
  }
  EXPECT_EQ(g_CNC.Iso().Channel(0).GetVariable(11), 0.0);
  EXPECT_EQ(iso1.GetVariable(10), 0.0);
}

// Regression: with no row selected the edit reached the variable before the first.
TEST_F(VariablesScreens, AnEditWithNoSelectedRowChangesNothing) {
  IsoChannel& plc = g_CNC.Iso().Channel(0);
  plc.SetVariable(9, 3.0);
  ParametricVariablesScreen* s = OpenParametric(10, 100);
  s->GetList()->SetSelected(-1);
  Edit("5");
  EXPECT_EQ(plc.GetVariable(9), 3.0);
  EXPECT_EQ(plc.GetVariable(10), 0.0);
  EXPECT_EQ(FrontWindow(), Root());

  auto* t = Show(new TemporaryVariablesScreen(0, 35, Root(), ControllerScreenMachine()));
  t->GetList()->SetSelected(-1);
  g_CNC.Plc().SetTemporary(0, 8);
  Edit("5");
  EXPECT_EQ(g_CNC.Plc().GetTemporary(0), 8);
}

// Regression: a value of 10^9 or more (or -10^8 or less) ran past the value cell's 16 characters.
TEST_F(VariablesScreens, ValueCellsFitSixteenCharacters) {
  const double values[] = {0.0, -3.5, 123456789.125, 999999999.0, 1e9, -99999999.0, -1e8,
                           -123456789012.0, 1e300, -1e-300, 6.02214076e23};
  for (double v : values) {
    std::wstring text = ParametricVariablesScreen::FormatValue(v);
    EXPECT_LE(text.size(), 16u) << v;
    std::string narrow(text.begin(), text.end());
    EXPECT_NEAR(ParseNumber(std::string_view(narrow), false).value_or(NAN), v, std::abs(v) * 1e-8 + 1e-6) << narrow;
  }
  EXPECT_EQ(ParametricVariablesScreen::FormatValue(-3.5), L"-3.500000");
  EXPECT_EQ(ParametricVariablesScreen::FormatValue(1e9), L"1.000000000e+09");
  EXPECT_EQ(ParametricVariablesScreen::FormatValue(-1e8), L"-1.000000000e+08");

  g_CNC.Iso().Channel(0).SetVariable(20, 1e300);
  ParametricVariablesScreen* s = OpenParametric(10, 100);
  EXPECT_EQ(Value(s->GetRow(10)), L"1.000000000e+300");
  Key(gui::KEY_DOWN);
  for (int i = 0; i < 9; ++i) Key(gui::KEY_DOWN);
  ASSERT_EQ(s->GetSelectedIndex(), 10);
  Edit("", false);  // the prefill of 1e300 survives the dialog
  EXPECT_DOUBLE_EQ(g_CNC.Iso().Channel(0).GetVariable(20), 1e300);
}

TEST_F(VariablesScreens, TemporaryWordsAndTheirEdit) {
  PLC_Module& plc = g_CNC.Plc();
  plc.SetTemporary(399, -17);
  auto* s = Show(new TemporaryVariablesScreen(0, 35, Root(), ControllerScreenMachine()));
  EXPECT_EQ(TemporaryVariablesScreen::GetInstanceCount(), 1);
  EXPECT_EQ(Text(MainWindowProbe::TitleField(Root())), LS(3429));
  EXPECT_EQ(Text(MainWindowProbe::SoftKey(Root(), 0)), LS(3650));
  ASSERT_EQ(s->GetRowCount(), 400);
  EXPECT_EQ(Number(s->GetRow(399)), L"399");
  EXPECT_EQ(Value(s->GetRow(399)), L"-17");
  EXPECT_EQ(s->GetSelectedIndex(), 0);
  Key(gui::KEY_DOWN);  // U1
  const struct {
    const char* typed;
    int32_t stored;
    bool refused = false;
  } cases[] = {
      {"12.7", 12},
      {"-12.7", -12},
      {"12abc", 55, true},        // not a number: refused, unchanged
      {"abc", 55, true},
      {"-2147483648", INT_MIN},   // 11 characters
      {"2147483647", INT_MAX},
      {"2147483648", 55, true},   // outside the range: refused, unchanged
      {"9999999999", 55, true},
      {"000000000012", 55, true},  // past the entry's 11 characters: refused (cut, it was 1)
      {"-2147483649", 55, true},
      {"", 55},
      {" ", 55},
      {nullptr, 55},
  };
  for (const auto& c : cases) {
    plc.SetTemporary(1, 55);
    dialogs.boxes.clear();
    Edit(c.typed);
    EXPECT_EQ(plc.GetTemporary(1), c.stored) << (c.typed ? c.typed : "Esc");
    EXPECT_EQ(dialogs.boxes.size(), c.refused ? 1u : 0u) << (c.typed ? c.typed : "Esc");
  }
  EXPECT_EQ(plc.GetTemporary(0), 0);
  EXPECT_EQ(plc.GetTemporary(2), 0);
  for (int key = 651; key <= 657; ++key) Key(key);  // blank keys: nothing
  EXPECT_EQ(TemporaryVariablesScreen::GetInstanceCount(), 1);
  EXPECT_EQ(FrontWindow(), Root());
  Key(gui::KEY_ESC);
  EXPECT_EQ(TemporaryVariablesScreen::GetInstanceCount(), 0);
}

// On a machine view of its own the screen shows that view's words and stores the edit there
// only: the controller's words stay as they were.
TEST_F(VariablesScreens, TemporaryWordsComeFromTheScreensOwnMachineView) {
  ScreenMachineFake fake;
  fake.words[399] = -17;
  g_CNC.Plc().SetTemporary(399, 5);
  g_CNC.Plc().SetTemporary(1, 55);
  auto* s = Show(new TemporaryVariablesScreen(0, 35, Root(), fake));
  EXPECT_EQ(Value(s->GetRow(399)), L"-17");
  Key(gui::KEY_DOWN);  // U1
  Edit("12.7");
  EXPECT_EQ(fake.words[1], 12);
  EXPECT_EQ(g_CNC.Plc().GetTemporary(1), 55);
  EXPECT_EQ(g_CNC.Plc().GetTemporary(399), 5);
  Key(gui::KEY_ESC);
  EXPECT_EQ(TemporaryVariablesScreen::GetInstanceCount(), 0);
}

// Both screens rewrite every row each 40 ms while other threads write the values; the rows show
// the values of the last refresh, scrolled out of sight or not.
TEST_F(VariablesScreens, EveryRowFollowsTheValuesEvery40Ms) {
  ParametricVariablesScreen* p = OpenParametric(0, 500);
  auto* t = Show(new TemporaryVariablesScreen(0, 35, Root(), ControllerScreenMachine()));
  std::atomic<bool> stop{false};
  std::atomic<int> turns{0};
  std::thread writer([&] {
    for (int k = 1; !stop; ++k) {
      for (int n = 0; n < 500; ++n) g_CNC.Iso().Channel(0).SetVariable(n, k + n);
      for (int n = 0; n < 400; ++n) g_CNC.Plc().SetTemporary(n, -k - n);
      ++turns;
    }
  });
  while (turns < 3) Refresh();
  for (int i = 0; i < 3; ++i) Refresh();
  stop = true;
  writer.join();
  for (int n = 0; n < 500; ++n) g_CNC.Iso().Channel(0).SetVariable(n, n * 0.5);
  for (int n = 0; n < 400; ++n) g_CNC.Plc().SetTemporary(n, n * 3);
  Refresh();
  for (int n : {0, 1, 250, 499})
    EXPECT_EQ(Value(p->GetRow(n)), ParametricVariablesScreen::FormatValue(n * 0.5)) << n;
  for (int n : {0, 1, 200, 399}) EXPECT_EQ(Value(t->GetRow(n)), std::to_wstring(n * 3)) << n;
  // Nothing moves between two periods.
  g_CNC.Plc().SetTemporary(0, 1);
  krn::AdvanceTimeUs(19'000);
  Run();
  EXPECT_EQ(Value(t->GetRow(0)), L"0");
  krn::AdvanceTimeUs(21'000);
  Run();
  EXPECT_EQ(Value(t->GetRow(0)), L"1");
}

}  // namespace
