// The lubrication and general functions page over a seeded store: what each value loads as,
// what typed texts store as, and which fields follow the mode and the pressure switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/params/WizardPageFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/WizardLubricationPage.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

// Checks the lubrication page in both directions, from stored general parameters to controls and
// from typed texts back to parameters, and then how the controls act on each other while the page
// is shown. Each case seeds the general parameters, builds a new ParameterSet and page, and
// reaches the controls by id through the probe. Two states govern the fields: the mode radio
// buttons 9, 10 and 11 and the pressure box 12. The timeout field 3 needs both an active mode and
// a ticked box, while fields 4 and 5 depend on the mode alone.
class LubricationPage : public WizardPageFixture {};

TEST_F(LubricationPage, LoadShowsEachParameterAndTheControlsFollowTheMode) {
  struct Case {
    double mode, timeout;
    std::vector<int32_t> selected;  // of 9, 10, 11, 12
    bool timesEditable, timeoutEditable;
  };
  // Parameter 140 picks the radio button: 0 selects 11, 1 selects 9 and 2 selects 10. A fraction
  // is cut off, so 2.7 counts as 2, and 3 selects none yet leaves the fields editable. Box 12 is
  // ticked for a timeout above 0, so 0 and -5 both leave it clear.
  const Case cases[] = {
      {0, 250, {11, 12}, false, false},  // disabled: fields read-only, switch disabled but shown
      {1, 250, {9, 12}, true, true},
      {2, 0, {10}, true, false},
      {2.7, -5, {10}, true, false},
      {3, 250, {12}, true, true},  // no mode selected
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The fractions show which fields display whole numbers: 1500.7 appears as 1500 and 2.5 as 2,
    // while -0.5 keeps its sign and decimals.
    SetGens({{140, c.mode}, {143, c.timeout}, {94, 1500.7}, {55, -0.5}, {53, 2.5}, {142, 100}, {141, 200}});
    ParameterSet set;
    WizardLubricationPage page(0, 75, nullptr, &set);
    for (int32_t id : {9, 10, 11, 12}) {
      bool want = false;
      for (int32_t s : c.selected) want = want || s == id;
      EXPECT_EQ(Selected(WizardPageProbe::Control(&page, id)), want) << id;
    }
    EXPECT_EQ(Text(WizardPageProbe::Field(&page, 17)), L"1500");
    EXPECT_EQ(Text(WizardPageProbe::Field(&page, 18)), L"-0.500000");
    EXPECT_EQ(Text(WizardPageProbe::Field(&page, 19)), L"2");
    EXPECT_EQ(Text(WizardPageProbe::Field(&page, 5)), L"100.000000");
    EXPECT_EQ(Text(WizardPageProbe::Field(&page, 4)), L"200.000000");
    EXPECT_EQ(Editable(WizardPageProbe::Field(&page, 5)), c.timesEditable);
    EXPECT_EQ(Editable(WizardPageProbe::Field(&page, 4)), c.timesEditable);
    EXPECT_EQ(Editable(WizardPageProbe::Field(&page, 3)), c.timeoutEditable);
    // Mode 0 alone disables the box; its tick still reflects the stored timeout.
    EXPECT_EQ((WizardPageProbe::Control(&page, 12)->Style() & gui::AF_ENABLED) != 0, c.mode != 0);
  }
}

TEST_F(LubricationPage, StoreEncodesTheTypedValues) {
  struct Case {
    const char* what;
    std::map<int32_t, std::wstring> typed;  // field id -> text
    std::vector<int32_t> click;             // controls selected before the store
    std::map<int32_t, double> expected;     // general parameter -> value
    bool valid;
    // Read only when valid is false, so the valid cases can leave the default in place.
    std::vector<int32_t> red = {16};        // the labels red when not valid
  };
  // The store reads the shown text, so an untouched 1500.7 comes back as 1500. Fields 4 and 17
  // drop a minus sign and field 18 keeps it. Field 19 takes 3 and refuses 4 and -4, and 2.5 is
  // stored unrounded. An empty text keeps parameters 94 and 142 but sets the timeout 143 to 0. A
  // refused text marks its own label, so two bad fields give two red labels. Choosing the disabled
  // mode changes 140 and keeps the times and the timeout.
  const Case cases[] = {
      {"as loaded", {}, {}, {{94, 1500}, {55, -0.5}, {53, 2}, {140, 1}, {142, 100}, {141, 200}, {143, 250}}, true},
      {"signs", {{4, L"-500"}, {18, L"-0.25"}, {17, L"-1500.7"}}, {}, {{141, 500}, {55, -0.25}, {94, 1500.7}}, true},
      {"handwheel 3", {{19, L"3"}}, {}, {{53, 3}}, true},
      {"handwheel 4", {{19, L"4"}}, {}, {{53, 2}}, false},
      {"handwheel -4", {{19, L"-4"}}, {}, {{53, 2}}, false},
      {"handwheel 2.5", {{19, L"2.5"}}, {}, {{53, 2.5}}, true},
      {"empty fields", {{17, L""}, {5, L""}, {3, L""}}, {}, {{94, 1500.7}, {142, 100}, {143, 0}}, true},
      // Regression: letters were stored as 0; now refused, the value stays and the page is invalid.
      {"letters refused", {{17, L"abc"}}, {}, {{94, 1500.7}}, false, {14}},
      {"huge refused", {{4, L"1e12"}, {18, L"1,5"}}, {}, {{141, 200}, {55, -0.5}}, false, {7, 15}},
      {"disabled", {}, {11}, {{140, 0}, {142, 100}, {141, 200}, {143, 250}}, true},
      {"always", {}, {10}, {{140, 2}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetGens({{140, 1}, {143, 250}, {94, 1500.7}, {55, -0.5}, {53, 2}, {142, 100}, {141, 200}});
    ParameterSet set;
    WizardLubricationPage page(0, 75, nullptr, &set);
    // Done before the radio buttons are selected, while the fields are still in the state that
    // mode 1 gives them.
    for (const auto& [id, text] : c.typed) WizardPageProbe::Field(&page, id)->DataSet(text.c_str());
    for (int32_t id : c.click) dynamic_cast<PegRadioButton*>(WizardPageProbe::Control(&page, id))->SetSelected(true);
    page.StoreValues();
    EXPECT_EQ(page.IsValuesValid(), c.valid);
    // All four labels are checked in each case, so a mark on the wrong field fails too.
    for (int32_t label : {7, 14, 15, 16}) {
      const bool red = !c.valid && std::find(c.red.begin(), c.red.end(), label) != c.red.end();
      EXPECT_EQ(WizardPageProbe::Control(&page, label)->GetColor(0), red ? 9 : PegColorLightGray) << label;
    }
    // The number decides the group: 140 and above are looked up in the lubrication group, the rest
    // in the general functions.
    for (const auto& [n, v] : c.expected)
      EXPECT_EQ(set.GetGeneralTable()->Find(n >= 140 ? "GEN_AXIS_LUBRIFICATION" : "GEN_GENERAL_FUNCTION", n)->GetValue(), v)
          << n;
  }
}

TEST_F(LubricationPage, ThePressureSwitchDecidesTheTimeoutAndTheModeTheFields) {
  // Mode 1 with a timeout above 0 starts the page with box 12 ticked and field 3 editable, so
  // clearing the box below is a real change.
  g_CNC.SetParam(PAR_GENERAL, 0, 140, 1);
  g_CNC.SetParam(PAR_GENERAL, 0, 143, 250);
  ParameterSet set;
  auto* holder = new PegWindow(PegRect(0, 35, 799, 529), gui::FF_NONE);
  Pm()->Add(holder);
  auto* page = new WizardLubricationPage(0, 75, holder, &set);
  holder->Add(page);
  auto* timeout = WizardPageProbe::Field(page, 3);
  auto* pressure = dynamic_cast<PegCheckBox*>(WizardPageProbe::Control(page, 12));
  // Fetched once and read after each store, so it shows what the page wrote into the set and not
  // what the field displays.
  ParameterDescriptor* stored = set.GetGeneralTable()->Find("GEN_AXIS_LUBRIFICATION", 143);

  pressure->SetSelected(false);  // the page hears it while shown
  EXPECT_FALSE(Editable(timeout));
  page->StoreValues();
  EXPECT_EQ(stored->GetValue(), 0.0);  // cleared: 0 whatever the field shows

  pressure->SetSelected(true);
  EXPECT_TRUE(Editable(timeout));
  // A ticked box does not force a timeout above 0: a typed 0 is stored as 0.
  timeout->DataSet(L"0");
  page->StoreValues();
  EXPECT_EQ(stored->GetValue(), 0.0);

  // The disabled mode overrules the ticked box, so the timeout field becomes read-only together
  // with the two times.
  dynamic_cast<PegRadioButton*>(WizardPageProbe::Control(page, 11))->SetSelected(true);
  for (int32_t id : {3, 4, 5}) EXPECT_FALSE(Editable(WizardPageProbe::Field(page, id))) << id;
  EXPECT_EQ(WizardPageProbe::Control(page, 12)->Style() & gui::AF_ENABLED, 0);
  // Leaving the disabled mode must bring back the fields and the box without a new load.
  dynamic_cast<PegRadioButton*>(WizardPageProbe::Control(page, 10))->SetSelected(true);
  for (int32_t id : {4, 5}) EXPECT_TRUE(Editable(WizardPageProbe::Field(page, id))) << id;
  EXPECT_TRUE(Editable(timeout));  // the switch is still ticked
  EXPECT_NE(WizardPageProbe::Control(page, 12)->Style() & gui::AF_ENABLED, 0);
}

}  // namespace
