// The axes and spindle page over a seeded store: the table rows the channel's axes load into,
// the checks of a typed table, the letters and slots it stores, and the spindle's settings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/ui/params/WizardPageFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/WizardSpindlePage.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

class SpindlePage : public WizardPageFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    for (int32_t a = 0; a < 8; ++a) g_CNC.SetParam(PAR_AXIS, a, 90, 0);
  }
  static void Channel(const std::vector<double>& axes) {
    g_CNC.SetParam(PAR_GENERAL, 0, 190, double(axes.size()));
    for (size_t i = 0; i < axes.size(); ++i) g_CNC.SetParam(PAR_GENERAL, 0, int32_t(191 + i), axes[i]);
  }
  static double Gen(ParameterSet& set, int32_t n) {
    return GroupValue(set.GetGeneralTable(), {"GEN_SPINDLE", "GEN_AXES"}, n);
  }
  static double Hide(ParameterSet& set, int32_t axis, int32_t n) {
    return set.GetHiddenAxisTable(axis)->Find("AXIS_HIDE", n)->GetValue();
  }
};

TEST_F(SpindlePage, LoadFillsTheRowsOfTheChannelsLetters) {
  struct Case {
    const char* what;
    std::vector<double> channel;
    std::map<int32_t, double> letters;   // AXIS 90 by axis
    std::map<int32_t, std::pair<const wchar_t*, const wchar_t*>> rows;  // row -> slot, axis texts
    int32_t slotCount;
  };
  const Case cases[] = {
      {"0, 2, 4", {0, 2, 4}, {}, {{0, {L"1", L"1"}}, {2, {L"2", L"3"}}, {4, {L"3", L"5"}}}, 3},
      {"entries clamped", {9, -2}, {}, {{7, {L"1", L"8"}}, {0, {L"2", L"1"}}}, 2},
      {"own letters", {0, 1}, {{0, 'Z'}, {1, 'Q'}}, {{2, {L"1", L"1"}}}, 2},
      {"one letter twice: the later slot", {0, 2}, {{0, 'Z'}}, {{2, {L"2", L"3"}}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Channel(c.channel);
    for (const auto& [a, l] : c.letters) g_CNC.SetParam(PAR_AXIS, a, 90, l);
    ParameterSet set;
    WizardSpindlePage page(0, 75, nullptr, &set);
    for (int32_t row = 0; row < 8; ++row) {
      const auto it = c.rows.find(row);
      EXPECT_EQ(Text(WizardPageProbe::SlotField(&page, row)), it == c.rows.end() ? L"0" : it->second.first) << row;
      EXPECT_EQ(Text(WizardPageProbe::AxisField(&page, row)), it == c.rows.end() ? L"0" : it->second.second) << row;
      EXPECT_EQ(set.GetRowSlot(row), it == c.rows.end() ? -1 : std::stoi(it->second.first) - 1) << row;
      EXPECT_EQ(Text(WizardPageProbe::RowLabel(&page, row)), std::wstring(1, wchar_t(ParameterSet::DefaultLetter(row))));
    }
    EXPECT_EQ(page.GetSlotCount(), c.slotCount);
    for (const auto& [a, l] : c.letters) g_CNC.SetParam(PAR_AXIS, a, 90, 0);
  }
  // 0 slots load as one, 12 as eight.
  for (const auto& [count, slots] : std::vector<std::pair<double, int32_t>>{{0, 1}, {12, 8}}) {
    g_CNC.SetParam(PAR_GENERAL, 0, 190, count);
    ParameterSet set;
    WizardSpindlePage page(0, 75, nullptr, &set);
    EXPECT_EQ(page.GetSlotCount(), slots) << count;
  }
}

TEST_F(SpindlePage, StoreChecksTheTableAndWritesSlotsAndLetters) {
  struct Case {
    const char* what;
    std::map<int32_t, std::pair<const wchar_t*, const wchar_t*>> rows;  // row -> slot, axis typed
    bool valid;
    double count;                       // GEN 190 after the store
    std::map<int32_t, double> axes;     // GEN 191 + k
    std::map<int32_t, double> letters;  // AXIS 90 by axis (the others 0)
  };
  const Case cases[] = {
      {"X slot 1 axis 2, Y slot 2 axis 1", {{0, {L"1", L"2"}}, {1, {L"2", L"1"}}}, true, 2, {{191, 1}, {192, 0}},
       {{1, 'X'}, {0, 'Y'}}},
      {"own rows", {{0, {L"1", L"1"}}, {1, {L"2", L"2"}}, {2, {L"3", L"3"}}}, true, 3, {{191, 0}, {192, 1}, {193, 2}},
       {}},
      {"plain exchange", {{2, {L"1", L"1"}}}, true, 1, {{191, 0}}, {{0, 'Z'}, {2, 'X'}}},
      {"any rows", {{5, {L"2", L"8"}}, {3, {L"1", L"4"}}}, true, 2, {{191, 3}, {192, 7}},
       {{7, 'B'}, {5, 'W'}}},  // axis 7 in row B, row W empty: the two exchange their letters
      // Regression: "2x" was read as 2 and 9 as 8; entries that are no number from 0 to 8 are
      // refused now, and the table is not written.
      {"2x and 9 refused", {{5, {L"2x", L"9"}}, {3, {L"1", L"4"}}}, false, 3, {}, {}},
      {"-1 refused", {{0, {L"1", L"-1"}}}, false, 3, {}, {}},
      {"empty table", {}, true, 0, {}, {}},
      {"slots 1 and 3", {{0, {L"1", L"1"}}, {1, {L"3", L"2"}}}, false, 3, {}, {}},
      {"slot 1 twice", {{0, {L"1", L"1"}}, {1, {L"1", L"2"}}}, false, 3, {}, {}},
      {"axis twice", {{0, {L"1", L"1"}}, {1, {L"2", L"1"}}}, false, 3, {}, {}},
      {"axis twice, one without slot", {{0, {L"1", L"1"}}, {1, {L"0", L"1"}}}, false, 3, {}, {}},
      {"slot without axis", {{0, {L"1", L"0"}}}, false, 3, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Channel({0, 1, 2});
    g_CNC.SetParam(PAR_GENERAL, 0, 59, 0);
    ParameterSet set;
    WizardSpindlePage page(0, 75, nullptr, &set);
    for (int32_t row = 0; row < 8; ++row) {
      WizardPageProbe::SlotField(&page, row)->DataSet(L"");
      WizardPageProbe::AxisField(&page, row)->DataSet(L"");
    }
    for (const auto& [row, entry] : c.rows) {
      WizardPageProbe::SlotField(&page, row)->DataSet(entry.first);
      WizardPageProbe::AxisField(&page, row)->DataSet(entry.second);
    }
    page.StoreValues();
    EXPECT_EQ(page.IsValuesValid(), c.valid);
    for (int32_t row = 0; row < 8; ++row) EXPECT_EQ(WizardPageProbe::RowLabel(&page, row)->GetColor(0), c.valid ? 195 : 9);
    EXPECT_EQ(Gen(set, 190), c.count);
    for (const auto& [n, v] : c.axes) EXPECT_EQ(Gen(set, n), v) << n;
    for (int32_t a = 0; a < 8; ++a) {
      const auto it = c.letters.find(a);
      EXPECT_EQ(Hide(set, a, 90), it == c.letters.end() ? 0 : it->second) << a;
    }
  }
}

TEST_F(SpindlePage, TheSpindleByItsLetter) {
  struct Case {
    const char* what;
    double gen60;
    std::vector<int32_t> shown;  // of 5, 6, 7 and 3
    bool present;
    const wchar_t* letter;
    std::map<int32_t, const wchar_t*> typed;
    bool valid;
    std::map<int32_t, double> gen;
    int32_t rpmAxis;  // the axis whose AXIS 14 takes the typed 3000; -1 none
    bool openLoop;    // OpenLoopSpindle of axis 2
  };
  const Case cases[] = {
      {"13 kept", 13, {5, 3}, true, L"Z", {}, true, {{59, 2}, {60, 13}}, 2, false},
      {"17 as 1", 17, {6}, true, L"Z", {}, true, {{59, 2}, {60, 1}}, 2, true},
      {"0", 0, {7}, true, L"Z", {{15, L"-3000"}, {14, L"-500"}, {17, L"-10"}}, true,
       {{60, 0}, {62, 500}, {61, -10}}, 2, true},
      {"tapping", 8, {7, 3}, true, L"Z", {}, true, {{60, 8}}, 2, false},
      {"lower case", 1, {6}, true, L"z", {}, false, {{59, 2}}, -1, false},
      {"two letters", 1, {6}, true, L"XY", {}, false, {{59, 2}}, -1, false},
      {"a row without slot", 1, {6}, true, L"W", {}, false, {{59, 2}}, -1, false},
      // Regression: "Spindle Present" ticked with no letter, or with the letter of the channel's
      // first axis, saved general 59 = 0 (no spindle) with "Update OK"; both are refused now.
      {"present without a letter", 1, {6}, true, L"", {}, false, {{59, 2}}, -1, false},
      {"present on the first axis", 1, {6}, true, L"X", {}, false, {{59, 2}}, -1, false},
      // Regression: without a spindle the speeds went to the axis of row X; they stay where they are.
      {"not present", 1, {6}, false, L"Z", {{14, L"7"}}, true, {{59, 0}, {60, 1}, {62, 7}}, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Channel({0, 1, 2});
    g_CNC.SetParam(PAR_GENERAL, 0, 59, 2);
    g_CNC.SetParam(PAR_GENERAL, 0, 60, c.gen60);
    g_CNC.SetParam(PAR_AXIS, 2, 14, 1500);
    ParameterSet set;
    WizardSpindlePage page(0, 75, nullptr, &set);
    EXPECT_EQ(Text(WizardPageProbe::Field(&page, 9)), L"Z");
    for (int32_t id : {5, 6, 7, 3}) {
      bool want = false;
      for (int32_t s : c.shown) want = want || s == id;
      EXPECT_EQ(Selected(WizardPageProbe::Control(&page, id)), want) << id;
    }
    dynamic_cast<PegCheckBox*>(WizardPageProbe::Control(&page, 19))->SetSelected(c.present);
    WizardPageProbe::Field(&page, 9)->DataSet(c.letter);
    WizardPageProbe::Field(&page, 15)->DataSet(L"3000");
    for (const auto& [id, text] : c.typed) WizardPageProbe::Field(&page, id)->DataSet(text);
    page.StoreValues();
    EXPECT_EQ(page.IsValuesValid(), c.valid);
    EXPECT_EQ(WizardPageProbe::Control(&page, 8)->GetColor(0), c.valid ? PegColorLightGray : 9);
    for (const auto& [n, v] : c.gen) EXPECT_EQ(Gen(set, n), v) << n;
    EXPECT_EQ(Hide(set, 2, 14), c.rpmAxis == 2 ? 3000 : 1500);
    EXPECT_EQ(Hide(set, 0, 14), g_CNC.GetParam(PAR_AXIS, 0, 14));
    if (c.valid && c.present && c.letter[0]) {
      for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(set.GetAxisTable(a)->IsOpenLoopSpindle(), a == 2 && c.openLoop) << a;
    }
  }
}

// The fault: the spindle taken away and put back came back as "no spindle" (general 59 = 0): the
// page showed the first axis's letter X, which names no spindle. Cleared, the spindle's axis is
// marked (AXIS 123) and keeps its speeds; with no spindle the page proposes the marked axis, and
// "Spindle Present" ticked again stores its slot; without a mark it proposes no letter.
TEST_F(SpindlePage, TheSpindleTakenAwayIsProposedWhenItIsPutBack) {
  Channel({0, 1, 2, 3});
  g_CNC.SetParam(PAR_GENERAL, 0, 59, 3);
  g_CNC.SetParam(PAR_AXIS, 3, 14, 1500);
  for (int32_t a = 0; a < 8; ++a) g_CNC.SetParam(PAR_AXIS, a, 123, 0);
  {
    ParameterSet set;
    WizardSpindlePage page(0, 75, nullptr, &set);
    EXPECT_EQ(Text(WizardPageProbe::Field(&page, 9)), L"C");
    dynamic_cast<PegCheckBox*>(WizardPageProbe::Control(&page, 19))->SetSelected(false);
    page.StoreValues();
    ASSERT_TRUE(page.IsValuesValid());
    EXPECT_EQ(Gen(set, 59), 0);
    for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(Hide(set, a, 123), a == 3 ? 1 : 0) << a;
    EXPECT_EQ(Hide(set, 3, 14), 1500);
    set.GetGeneralTable()->WriteAll();
    set.GetHiddenAxisTable(3)->WriteAll();
  }
  ParameterSet set;
  WizardSpindlePage page(0, 75, nullptr, &set);
  EXPECT_FALSE(Selected(WizardPageProbe::Control(&page, 19)));
  EXPECT_EQ(Text(WizardPageProbe::Field(&page, 9)), L"C");
  EXPECT_EQ(Text(WizardPageProbe::Field(&page, 15)), L"1500.000000");
  dynamic_cast<PegCheckBox*>(WizardPageProbe::Control(&page, 19))->SetSelected(true);
  page.StoreValues();
  ASSERT_TRUE(page.IsValuesValid());
  EXPECT_EQ(Gen(set, 59), 3);
  for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(Hide(set, a, 123), 0) << a;
  // No spindle and none marked: no letter is proposed.
  g_CNC.SetParam(PAR_GENERAL, 0, 59, 0);
  g_CNC.SetParam(PAR_AXIS, 3, 123, 0);
  ParameterSet none;
  WizardSpindlePage bare(0, 75, nullptr, &none);
  EXPECT_EQ(Text(WizardPageProbe::Field(&bare, 9)), L"");
}

}  // namespace
