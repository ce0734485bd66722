// The digital bus and safety page over a seeded store: what each value selects, what the
// choices store (the bus word keeps what the boxes do not mean), the model's defaults written
// once per change, and the guard's wiring bit.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/ui/params/WizardPageFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/params/WizardDigitalBusPage.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

using namespace digitalbus;

// Each test seeds the CNC's store first and only then builds a ParameterSet and the page over it,
// because the page works on the set's tables. Stored results are read back from those tables, not
// from g_CNC.
class DigitalBusPage : public WizardPageFixture {
 protected:
  static void Seed(const std::map<int32_t, double>& general, double input3 = 0x20) {
    const std::map<int32_t, double> base = {{33, 0}, {49, 0}, {39, 0}, {90, 2}, {91, 2}, {92, 0},
                                            {95, 4}, {40, 100}, {41, 2000}};
    // The base goes in first so that a case's own values, written next, win. Parameters outside
    // the base, such as 59 or 190 to 195, keep what an earlier case left unless the test seeds
    // them itself.
    for (const auto& [n, v] : base) g_CNC.SetParam(PAR_GENERAL, 0, n, v);
    for (const auto& [n, v] : general) g_CNC.SetParam(PAR_GENERAL, 0, n, v);
    g_CNC.SetParam(PAR_INPUT, 0, 3, input3);
  }
  static double Gen(ParameterSet& set, int32_t n) {
    // The bus word sits in the hidden general table, so it needs its own lookup; other numbers are
    // searched for in the groups named below.
    if (n == 33) return set.GetHiddenGeneralTable()->Find("GEN_HIDE", 33)->GetValue();
    return Found(set.GetGeneralTable(),
                 {"GEN_CNC", "GEN_APPLICATION", "GEN_EMG_GEN", "GEN_EMG_DRV", "GEN_RIPARI", "GEN_SPINDLE",
                  "GEN_AXES"},
                 n);
  }
  static double Input3(ParameterSet& set) { return set.GetHiddenInputTable()->Find("INPUT_HIDE", 3)->GetValue(); }
};

TEST_F(DigitalBusPage, LoadSelectsAndStoreWritesBack) {
  struct Case {
    const char* what;
    std::map<int32_t, double> seeded;
    double input3;
    // Only the listed ids are checked, so a control that is selected without being listed does not
    // fail the case.
    std::vector<int32_t> shown;                // buttons and boxes selected after the load
    // Applied in ascending id order, since a map sorts its keys: 33 is ticked before 34.
    std::map<int32_t, bool> changes;           // control id -> selected before the store
    std::map<int32_t, std::wstring> typed;
    std::map<int32_t, double> stored;          // general parameters after the store
    double input3After;
  };
  // A store changes just the part of a word that its boxes mean. Bus word 71 (7 | 64) with both
  // boxes cleared leaves 64, and 0 with both ticked gives 5. In parameter 92 box 14 stands for the
  // value 8: 9 cleared becomes 1, 1 ticked becomes 9. Bit 0x20 of input parameter 3 is the inverse
  // of box 31, so ticking turns 0x21 into 0x01, but a disabled guard (95 = 2) leaves it alone. A
  // typed -1500 is stored as 1500 and an empty field as 0.
  const Case cases[] = {
      {"bus 3 keeps which MECHATROLINK", {{33, 3}}, 0x20, {33, 28, 24, 21, 17, 12}, {}, {}, {{33, 3}}, 0x20},
      {"bus 6 and the frame bit kept", {{33, 6 | 64}}, 0x20, {33, 34}, {}, {}, {{33, 6 | 64}}, 0x20},
      {"bus cleared", {{33, 7 | 64}}, 0x20, {33, 34}, {{33, false}, {34, false}}, {}, {{33, 64}}, 0x20},
      {"bus ticked on 0", {{33, 0}}, 0x20, {}, {{33, true}, {34, true}}, {}, {{33, 5}}, 0x20},
      {"model 2 shows none and keeps", {{49, 2}}, 0x20, {24}, {}, {}, {{49, 2}, {190, 3}}, 0x20},
      {"model 4 shows the disabled KRX38", {{49, 4}}, 0x20, {30}, {}, {}, {{49, 4}, {190, 3}}, 0x20},
      {"application 2 kept", {{39, 2}}, 0x20, {28}, {}, {}, {{39, 2}}, 0x20},
      {"emergencies", {{90, 0}, {91, 1}}, 0x20, {19, 16}, {{20, true}, {15, true}}, {}, {{90, 1}, {91, 0}}, 0x20},
      {"92 = 9, differentiated cleared", {{92, 9}}, 0x20, {14}, {{14, false}}, {}, {{92, 1}}, 0x20},
      {"92 = 1, differentiated ticked", {{92, 1}}, 0x20, {}, {{14, true}}, {}, {{92, 9}}, 0x20},
      {"92 = 8 ticked stays", {{92, 8}}, 0x20, {14}, {}, {}, {{92, 8}}, 0x20},
      {"guard N.O. clears the wiring bit", {{95, 4}}, 0x21, {12}, {{31, true}}, {}, {{95, 4}}, 0x01},
      {"guard N.C. sets it", {{95, 5}}, 0x01, {11, 31}, {{31, false}}, {}, {{95, 5}}, 0x21},
      {"guard disabled leaves it", {{95, 2}}, 0x01, {7, 31}, {{31, false}}, {}, {{95, 2}}, 0x01},
      {"guard choices", {{95, 0}}, 0x20, {9}, {{10, true}}, {}, {{95, 3}}, 0x20},
      {"limits", {}, 0x20, {}, {}, {{4, L"-1500"}, {3, L""}}, {{40, 1500}, {41, 0}}, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seed(c.seeded, c.input3);
    // Parameter 190 is one of those a model change overwrites. The cases for models 2 and 4 expect
    // this 3 afterwards, so a store without a change must leave it alone; the mill's default would
    // be 5.
    g_CNC.SetParam(PAR_GENERAL, 0, 190, 3);
    ParameterSet set;
    // The last argument is false here: with true the page counts as a new configuration, and a
    // store writes the model's defaults even when nothing was chosen.
    WizardDigitalBusPage page(0, 75, nullptr, &set, false);
    for (int32_t id : c.shown) EXPECT_TRUE(Selected(WizardPageProbe::Control(&page, id))) << id;
    for (const auto& [id, on] : c.changes) Select(WizardPageProbe::Control(&page, id), on);
    for (const auto& [id, text] : c.typed) WizardPageProbe::Field(&page, id)->DataSet(text.c_str());
    page.StoreValues();
    EXPECT_TRUE(page.IsValuesValid());
    for (const auto& [n, v] : c.stored) EXPECT_EQ(Gen(set, n), v) << n;
    EXPECT_EQ(Input3(set), c.input3After);
    EXPECT_FALSE(set.IsAxesPageStale());  // no model change
  }
}

TEST_F(DigitalBusPage, AModelChangeWritesItsDefaultsOnce) {
  struct Case {
    const char* what;
    double model;
    bool fresh;
    int32_t chosen;  // 0: none
    std::map<int32_t, double> stored;
  };
  const Case cases[] = {
      {"M to T", 0, false, kModelLathe, {{49, 1}, {59, 2}, {65, 0}, {66, 1}, {67, 1}, {68, 1}, {69, 0}, {190, 3},
                                         {191, 0}, {192, 2}, {193, 4}, {194, 9}}},
      {"T to 73", 1, false, kModel73, {{49, 3}, {59, 0}, {65, 2}, {69, -1}, {190, 3}, {191, 0}, {192, 1}, {193, 2}}},
      {"T to M", 1, false, kModelMill, {{49, 0}, {59, 4}, {190, 5}, {194, 3}, {195, 4}}},
      {"new configuration, untouched", 0, true, 0, {{49, 0}, {59, 4}, {190, 5}, {195, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The seeds 7 and 9 make a written default visible: 190 goes from 7 to 3 for the lathe and to
    // 5 for the mill. The lathe case expects 194 still at its seeded 9.
    Seed({{49, c.model}, {59, 7}, {65, 7}, {190, 7}, {191, 9}, {192, 9}, {193, 9}, {194, 9}, {195, 9}});
    ParameterSet set;
    WizardDigitalBusPage page(0, 75, nullptr, &set, c.fresh);
    // With nothing chosen, the fresh flag alone has to trigger the defaults.
    if (c.chosen) Select(WizardPageProbe::Control(&page, c.chosen), true);
    page.StoreValues();
    for (const auto& [n, v] : c.stored) EXPECT_EQ(Gen(set, n), v) << n;
    EXPECT_TRUE(set.IsAxesPageStale());
    // A second store without a change writes no defaults.
    set.SetAxesPageStale(false);
    // 8 is none of the values the cases expect in 190 (3 or 5), so defaults written a second time
    // would show in the check below.
    set.GetGeneralTable()->Find("GEN_AXES", 190)->SetValue(8);
    page.StoreValues();
    EXPECT_FALSE(set.IsAxesPageStale());
    EXPECT_EQ(Gen(set, 190), 8);
  }
}

TEST_F(DigitalBusPage, TheDisabledGuardTakesItsWiringBoxOutOfTheTabOrder) {
  Seed({{95, 2}});
  ParameterSet set;
  auto* holder = new PegWindow(PegRect(0, 35, 799, 529), gui::FF_NONE);
  Pm()->Add(holder);
  auto* page = new WizardDigitalBusPage(0, 75, holder, &set, false);
  holder->Add(page);
  // Reads the style bit afresh at each call, because the choices below change it after the page
  // was built.
  auto enabled = [&] { return (WizardPageProbe::Control(page, kGuardNormallyOpen)->Style() & gui::AF_ENABLED) != 0; };
  // The seeded 95 = 2 already closes the box during the load, before any choice is made.
  EXPECT_FALSE(enabled());
  Select(WizardPageProbe::Control(page, kGuardStop), true);
  EXPECT_TRUE(enabled());
  // Going back to disabled must close the box again: the state follows each choice and is not just
  // set by the load.
  Select(WizardPageProbe::Control(page, kGuardDisabled), true);
  EXPECT_FALSE(enabled());
}

}  // namespace
