// The axis zero page over a seeded store: the switch input number, the switch kind, the search
// speeds against the maximum speed, the proposed search distance and the boxes that follow the
// search switches.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ui/params/WizardPageFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/params/WizardAxisZeroPage.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

constexpr int32_t kAxis = 1;

class AxisZeroPage : public WizardPageFixture {
 protected:
  static double Value(ParameterSet& set, int32_t n) {
    return Found(set.GetAxisTable(kAxis),
                 {"AXIS_GENERAL_DATA", "AXIS_ZERO_AXIS_FC", "AXIS_ZERO_AXIS_T_ZERO", "AXIS_ZERO_AXIS_HOME"}, n);
  }
};

TEST(AxisZeroEncodings, InputNumbersAndSwitchKinds) {
  struct Shown {
    double byte, bit;
    int32_t number;
  };
  for (const Shown& s : std::vector<Shown>{{2, 0, 1}, {2, 2, 3}, {23, 7, 176}, {30, 1, 170}, {0, 0, 1}})
    EXPECT_EQ(axiszero::InputNumber(s.byte, s.bit), s.number) << s.byte << "." << s.bit;
  struct Typed {
    int32_t number;
    int32_t byte, bit;  // byte -1: refused
  };
  for (const Typed& t : std::vector<Typed>{{1, 2, 0}, {9, 3, 0}, {176, 23, 7}, {177, -1, 0}, {0, -1, 0}, {-6, -1, 0}}) {
    const auto a = axiszero::InputAddressOf(t.number);
    ASSERT_EQ(a.has_value(), t.byte >= 0) << t.number;
    if (a) {
      EXPECT_EQ(a->byte, t.byte) << t.number;
      EXPECT_EQ(a->bit, t.bit) << t.number;
    }
  }
  struct Kind {
    int32_t stored;
    bool closed, open, drive, reversed, bus;
    int32_t result;
  };
  for (const Kind& k : std::vector<Kind>{{-1, true, false, false, false, true, -1},
                                         {1, true, false, false, false, false, 0},
                                         {0, false, true, false, false, false, 1},
                                         {0, false, false, true, true, true, 3},
                                         {3, false, false, true, false, true, 2},
                                         {2, false, false, true, false, false, 1},
                                         {3, false, false, false, false, false, 3}})
    EXPECT_EQ(axiszero::SwitchKind(k.stored, k.closed, k.open, k.drive, k.reversed, k.bus), k.result) << k.stored;
}

TEST_F(AxisZeroPage, SwitchKindInputAndSpeedsThroughLoadAndStore) {
  struct Case {
    const char* what;
    double kind;
    bool bus;
    std::vector<int32_t> selected;  // of 10, 11, 12, 26 after the load
    std::vector<std::pair<int32_t, bool>> clicks;
    std::vector<std::pair<int32_t, std::wstring>> typed;
    std::vector<std::pair<int32_t, double>> expected;
    std::vector<int32_t> red;
  };
  const Case cases[] = {
      {"no search", -1, true, {}, {{12, true}}, {}, {{36, -1}}, {}},
      {"reversed drive", 3, true, {10, 26}, {{26, false}}, {}, {{36, 2}}, {}},
      {"drive without bus", 3, false, {}, {}, {}, {{36, 3}}, {}},
      {"closed", 0, false, {12}, {{11, true}}, {}, {{36, 1}}, {}},
      {"input 9", 0, false, {12}, {}, {{8, L"9"}}, {{34, 3}, {35, 0}}, {}},
      {"input 176", 0, false, {12}, {}, {{8, L"176"}}, {{34, 23}, {35, 7}}, {}},
      {"input 177", 0, false, {12}, {}, {{8, L"177"}}, {{34, 4}, {35, 5}}, {9}},
      {"input 0", 0, false, {12}, {}, {{8, L"0"}}, {{34, 4}, {35, 5}}, {9}},
      {"speeds", 0, false, {12}, {}, {{17, L"800"}, {18, L"600"}, {20, L"-800"}}, {{38, 800}, {39, 600}, {44, -800}}, {14}},
      // A switch search or leave speed of 0 or below would hang the homing: refused, kept.
      {"search speeds 0 and below", 0, false, {12}, {}, {{17, L"0"}, {18, L"-600"}}, {{38, 100}, {39, 100}}, {14, 15}},
      {"positions", 0, false, {12}, {}, {{16, L"-12.5"}, {22, L"-3"}, {4, L"7"}, {3, L"-7"}}, {{37, -12.5}, {43, -3}, {47, 7}, {48, -7}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_CNC.SetParam(PAR_AXIS, kAxis, 36, c.kind);
    g_CNC.SetParam(PAR_AXIS, kAxis, 34, 4);
    g_CNC.SetParam(PAR_AXIS, kAxis, 35, 5);
    g_CNC.SetParam(PAR_AXIS, kAxis, 38, 100);
    g_CNC.SetParam(PAR_AXIS, kAxis, 39, 100);
    g_CNC.SetParam(PAR_AXIS, kAxis, 44, 100);
    ParameterSet set;
    ParameterGroupTable* t = set.GetAxisTable(kAxis);
    t->SetMechatrolinkAxis(c.bus);
    t->SetLimitSwitchSearch(true);
    t->SetZeroCamSearch(true);
    t->SetMaxSpeed(600);
    WizardAxisZeroPage page(0, 75, nullptr, &set, kAxis, false);
    EXPECT_EQ(Text(WizardPageProbe::Field(&page, 8)), L"22");  // byte 4, bit 5
    for (int32_t id : {10, 11, 12, 26}) {
      bool want = false;
      for (int32_t s : c.selected) want = want || s == id;
      EXPECT_EQ(Selected(WizardPageProbe::Control(&page, id)), want) << id;
    }
    EXPECT_EQ((WizardPageProbe::Control(&page, 10)->Style() & gui::AF_ENABLED) != 0, c.bus);
    for (const auto& [id, on] : c.clicks) Select(WizardPageProbe::Control(&page, id), on);
    for (const auto& [id, text] : c.typed) WizardPageProbe::Field(&page, id)->DataSet(text.c_str());
    page.StoreValues();
    EXPECT_EQ(page.IsValuesValid(), c.red.empty());
    for (const auto& [n, v] : c.expected) EXPECT_EQ(Value(set, n), v) << n;
    for (int32_t id : {9, 14, 15, 23}) {
      bool red = false;
      for (int32_t r : c.red) red = red || r == id;
      EXPECT_EQ(WizardPageProbe::Control(&page, id)->GetColor(0), red ? 9 : PegColorLightGray) << id;
    }
  }
}

TEST_F(AxisZeroPage, ARecomputedTravelIsProposedUntilTheDistanceIsStored) {
  g_CNC.SetParam(PAR_AXIS, kAxis, 46, -25);
  ParameterSet set;
  ParameterGroupTable* t = set.GetAxisTable(kAxis);
  t->SetFeedbackScale(5);
  WizardAxisZeroPage page(0, 75, nullptr, &set, kAxis, false);
  EXPECT_EQ(Text(WizardPageProbe::Field(&page, 21)), L"-25.000000");
  page.LoadValues();
  EXPECT_EQ(Text(WizardPageProbe::Field(&page, 21)), L"-25.000000");  // the travel is unchanged
  t->SetFeedbackScale(10);
  page.LoadValues();
  EXPECT_EQ(Text(WizardPageProbe::Field(&page, 21)), L"-10.000000");
  page.StoreValues();
  EXPECT_EQ(Value(set, 46), -10.0);
  t->SetFeedbackScale(20);
  page.LoadValues();
  EXPECT_EQ(Text(WizardPageProbe::Field(&page, 21)), L"-10.000000");

  // In a new configuration any travel is proposed, positive, from the first showing after the
  // construction on.
  ParameterSet fresh;
  fresh.GetAxisTable(kAxis)->SetFeedbackScale(8);
  WizardAxisZeroPage newPage(0, 75, nullptr, &fresh, kAxis, true);
  EXPECT_EQ(Text(WizardPageProbe::Field(&newPage, 21)), L"-25.000000");
  newPage.LoadValues();
  EXPECT_EQ(Text(WizardPageProbe::Field(&newPage, 21)), L"8.000000");
}

TEST_F(AxisZeroPage, BoxesFollowTheSearchSwitches) {
  ParameterSet set;
  ParameterGroupTable* t = set.GetAxisTable(kAxis);
  t->SetLimitSwitchSearch(true);
  t->SetZeroCamSearch(true);
  WizardAxisZeroPage page(0, 75, nullptr, &set, kAxis, false);
  struct Case {
    bool sw, mark;
  };
  for (const Case& c : std::vector<Case>{{false, false}, {true, false}, {false, true}, {true, true}}) {
    t->SetLimitSwitchSearch(c.sw);
    t->SetZeroCamSearch(c.mark);
    page.LoadValues();
    EXPECT_EQ(WizardPageProbe::SwitchBox(&page)->IsEnabled(), c.sw);
    EXPECT_EQ(WizardPageProbe::MarkBox(&page)->IsEnabled(), c.mark);
    EXPECT_EQ(WizardPageProbe::HomeBox(&page)->IsEnabled(), c.sw || c.mark);
  }
}

}  // namespace
