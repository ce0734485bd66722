// The feedback and motor data page over a seeded store: the constants it shows and stores, the
// bus id and linear scale checks, the copies of an open loop, the two values it derives for the
// later pages, the fields each feedback kind leaves editable, and its drive-chain picture.
#include <gtest/gtest.h>

#include <cwchar>

#include <map>
#include <string>
#include <vector>

#include "core/ParamValue.h"
#include "tests/ui/params/WizardPageFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/params/WizardFeedbackDataPage.h"
#include "ui/widgets/EditField.h"

namespace {

constexpr int32_t kFeedbackAxis = 2;

enum class Kind { kEncoder, kLinearScale, kBus, kOpenLoop };

class FeedbackDataPage : public WizardPageFixture {
 protected:
  static void Seed(const std::map<int32_t, double>& values) {
    const std::map<int32_t, double> base = {{83, 3000}, {84, 1024}, {85, 1}, {86, 2},  {87, 1},
                                            {88, 1},    {26, 2000}, {25, 5}, {89, 0}};
    for (const auto& [n, v] : base) g_CNC.SetParam(PAR_AXIS, kFeedbackAxis, n, v);
    for (const auto& [n, v] : values) g_CNC.SetParam(PAR_AXIS, kFeedbackAxis, n, v);
  }
  // The facts the drive page leaves for the axis.
  static void Facts(ParameterSet& set, Kind kind, bool inverted = false) {
    ParameterGroupTable* t = set.GetAxisTable(kFeedbackAxis);
    t->SetInputFeedback(kind != Kind::kBus);
    t->SetEncoderFeedback(kind != Kind::kLinearScale);
    t->SetMechatrolinkAxis(kind == Kind::kBus);
    t->SetOpenLoopDrive(kind == Kind::kOpenLoop);
    t->SetFeedbackInverted(inverted);
    t->SetDriveWord(TruncToInt32(t->Find("AXIS_MOTOR_DRIVE", 89)->GetValue()));
  }
  static double Value(ParameterSet& set, int32_t n) {
    return Found(set.GetAxisTable(kFeedbackAxis),
                 {"AXIS_MOTOR_DATA", "AXIS_FEEDBACK_TYPE", "AXIS_FEEDBAC_DATA", "AXIS_MOTOR_DRIVE"}, n);
  }
};

TEST_F(FeedbackDataPage, DerivedValues) {
  struct Case {
    double rpm, kunit, km2, km1, ke2, ke1;
    double speedLimit, scale;
  };
  const Case cases[] = {
      {3000, 5, 1, 2, 3, 2, 7500, 8},     // 7.5 rounds up
      {3000, 5, 1, 0, 1, 1, 0, 5},        // KM1 0: no limit
      {1000, -10, 2, 1, 1, 1, 20000, -10}, // an inverted feedback: -10 stays -10
      {1000, -2.7, 1, 1, 1, 1, 2700, -3},  // half away from zero
      {1000, 4, 1, 1, 3, 1.9, 4000, 12},   // KE1 counts as its integer part
      {1000, 4, 1, 1, 0, 1, 4000, 0},      // KE2 0
      {1000, 4, 1, 1, 3, 0.5, 4000, 0},    // no whole encoder revolution
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kunit);
    Seed({{83, c.rpm}, {25, c.kunit}, {85, c.km2}, {86, c.km1}, {87, c.ke2}, {88, c.ke1}});
    ParameterSet set;
    const ParameterGroupTable& t = *set.GetAxisTable(kFeedbackAxis);
    EXPECT_EQ(feedbackdata::MotorSpeedLimit(t), c.speedLimit);
    EXPECT_EQ(feedbackdata::FeedbackScale(t), c.scale);
    // The page computes both when it is built.
    WizardFeedbackDataPage page(0, 75, nullptr, &set, kFeedbackAxis);
    EXPECT_EQ(t.GetMotorSpeedLimit(), c.speedLimit);
    EXPECT_EQ(t.GetFeedbackScale(), c.scale);
  }
}

TEST_F(FeedbackDataPage, LoadAndStoreByFeedbackKind) {
  struct Case {
    const char* what;
    Kind kind;
    bool inverted;
    std::map<int32_t, double> seeded;
    std::map<int32_t, std::wstring> shown;
    std::vector<int32_t> editable;  // of the feedback fields 3, 4, 7, 8, 9
    std::map<int32_t, std::wstring> typed;
    std::map<int32_t, double> stored;
    bool idRed, resolutionRed;
  };
  const Case cases[] = {
      {"encoder", Kind::kEncoder, false, {{83, 3000.9}, {25, -4}},
       {{22, L"3000"}, {23, L"1.000"}, {17, L"2.000"}, {18, L"1024.000"}, {19, L"0"}, {4, L"1.000"}, {3, L"1.000"},
        {9, L"2000.000000"}, {8, L"4.000000"}, {7, L""}},
       {3, 4, 8, 9}, {{22, L"-2500"}, {4, L"-3"}, {8, L"6"}}, {{83, 2500}, {87, 3}, {25, 6}, {89, 0}}, false, false},
      {"encoder inverted", Kind::kEncoder, true, {}, {}, {3, 4, 8, 9}, {{8, L"6"}}, {{25, -6}}, false, false},
      {"linear scale 5", Kind::kLinearScale, false, {{25, 10}, {26, 500}, {87, 4}, {88, 3}}, {{7, L"5"}}, {7},
       {}, {{25, 10}, {26, 500}, {87, 1}, {88, 1}}, false, false},
      {"linear scale inverted, 1 typed", Kind::kLinearScale, true, {{25, 10}, {26, 500}}, {{7, L"5"}}, {7},
       {{7, L"1"}}, {{25, -10}, {26, 2500}}, false, false},
      {"linear scale unknown", Kind::kLinearScale, false, {{25, 5}, {26, 500}}, {{7, L""}}, {7}, {},
       {{25, 0}, {26, 0}}, false, true},
      {"linear scale 2 refused", Kind::kLinearScale, false, {{25, 10}, {26, 250}}, {{7, L"10"}}, {7},
       {{7, L"2"}}, {{25, 0}, {26, 0}}, false, true},
      {"open loop copies the motor's constants", Kind::kOpenLoop, true, {{85, 3}, {86, 7}, {84, 400}}, {}, {8},
       {{8, L"5"}}, {{87, 3}, {88, 7}, {26, 400}, {25, 5}}, false, false},
      {"bus id 37", Kind::kBus, false, {{89, 0x40 | 2}}, {{19, L"2"}}, {3, 4, 8, 9}, {{19, L"37"}},
       {{89, 0x40 | 5}}, false, false},
      {"bus id -3", Kind::kBus, false, {{89, 2}}, {}, {3, 4, 8, 9}, {{19, L"-3"}}, {{89, 3}}, false, false},
      {"bus id 0 refused", Kind::kBus, false, {{89, 2}}, {}, {3, 4, 8, 9}, {{19, L"0"}}, {{89, 2}}, true, false},
      {"id without bus refused", Kind::kEncoder, false, {{89, 4}}, {{19, L"4"}}, {3, 4, 8, 9}, {},
       {{89, 4}, {83, 3000}}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seed(c.seeded);
    ParameterSet set;
    Facts(set, c.kind, c.inverted);
    WizardFeedbackDataPage page(0, 75, nullptr, &set, kFeedbackAxis);
    for (const auto& [id, text] : c.shown) EXPECT_EQ(Text(WizardPageProbe::Field(&page, id)), text) << id;
    for (int32_t id : {3, 4, 7, 8, 9}) {
      bool want = false;
      for (int32_t e : c.editable) want = want || e == id;
      EXPECT_EQ(Editable(WizardPageProbe::Field(&page, id)), want) << id;
    }
    for (const auto& [id, text] : c.typed) WizardPageProbe::Field(&page, id)->DataSet(text.c_str());
    page.StoreValues();
    for (const auto& [n, v] : c.stored) EXPECT_EQ(Value(set, n), v) << n;
    EXPECT_EQ(WizardPageProbe::Control(&page, 16)->GetColor(0), c.idRed ? 9 : PegColorLightGray);
    EXPECT_EQ(WizardPageProbe::Control(&page, 10)->GetColor(0), c.resolutionRed ? 9 : PegColorLightGray);
    EXPECT_EQ(page.IsValuesValid(), !c.idRed && !c.resolutionRed);
  }
}

// The fault: a KUNIT of 0 was stored, and the next start replaced it by the default (4, not the
// machine's 10); a negative one was stored as its absolute value. Both are refused with the range
// the field takes, and the travel per revolution is kept.
TEST_F(FeedbackDataPage, AKunitOfZeroOrBelowIsRefusedWithTheRangeItTakes) {
  for (const wchar_t* typed : {L"0", L"-4", L"0.0001"}) {
    SCOPED_TRACE(std::string(typed, typed + std::wcslen(typed)));
    Seed({{25, 10}});
    ParameterSet set;
    Facts(set, Kind::kEncoder, false);
    WizardFeedbackDataPage page(0, 75, nullptr, &set, kFeedbackAxis);
    WizardPageProbe::Field(&page, 8)->DataSet(typed);
    page.StoreValues();
    EXPECT_EQ(Value(set, 25), 10);
    EXPECT_FALSE(page.IsValuesValid());
    ASSERT_NE(page.GetRefusedField(), nullptr);
    EXPECT_EQ(RangeText(*page.GetRefusedField()), LS(3202) + L": a number from 0.001 to 999999");
  }
}

TEST_F(FeedbackDataPage, TheFocusedConstantIsCircledInThePicture) {
  Seed({});
  ParameterSet set;
  Facts(set, Kind::kEncoder);
  auto* holder = new PegWindow(PegRect(0, 35, 799, 529), gui::FF_NONE);
  Pm()->Add(holder);
  auto* page = new WizardFeedbackDataPage(0, 75, holder, &set, kFeedbackAxis);
  holder->Add(page);
  Run();
  const PegRect picture{200, 320, 599, 479};
  struct Case {
    int32_t field;
    int x, y;  // circle centre in the picture; -1: none
  };
  for (const Case& c : std::vector<Case>{{17, 369, 117}, {22, -1, -1}, {4, 18, 62}, {19, -1, -1}, {8, 202, 136}}) {
    SCOPED_TRACE(c.field);
    page->Message(PegMessage(gui::SignalType(uint16_t(c.field), gui::SIGNAL_FOCUS), page, int16_t(c.field)));
    EXPECT_EQ(WizardPageProbe::Field(page, c.field)->GetColor(0), PegColorDarkCyan);
    const int ring = CountColor(picture, WizardFeedbackDataPage::kCircleColor);
    if (c.x < 0) {
      EXPECT_EQ(ring, 0);
      continue;
    }
    // The ring of width 4 lies between radius 16 and 20 around the centre; its middle is clear.
    const int cx = 200 + c.x, cy = 320 + c.y;
    EXPECT_EQ(ring, CountColor(PegRect{int16_t(cx - 21), int16_t(cy - 21), int16_t(cx + 21), int16_t(cy + 21)},
                               WizardFeedbackDataPage::kCircleColor));
    EXPECT_GT(ring, 100);
    EXPECT_EQ(CountColor(PegRect{int16_t(cx - 10), int16_t(cy - 10), int16_t(cx + 10), int16_t(cy + 10)},
                         WizardFeedbackDataPage::kCircleColor),
              0);
    page->Message(PegMessage(gui::SignalType(uint16_t(c.field), gui::SIGNAL_FOCUS_LOST), page, int16_t(c.field)));
    EXPECT_EQ(WizardPageProbe::Field(page, c.field)->GetColor(0), PegColorWhite);
  }
}

}  // namespace
