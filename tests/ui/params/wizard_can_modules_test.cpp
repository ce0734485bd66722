// The CAN page over a seeded store: each column it writes is recognised again by its load,
// values that match no rule select nothing, the cable length sets CAN 2, the mapping buttons
// follow the hardware, and the page tells the frame whether the operator changed anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "tests/ui/params/WizardPageFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/params/WizardCanModulesPage.h"
#include "ui/widgets/ChoiceItems.h"

namespace {

using namespace canmodules;

constexpr int32_t kAllButtons[] = {9, 10, 11, 8, 16, 15, 5, 4, 3, 6, 13, 14};

class CanModulesPage : public WizardPageFixture {
 protected:
  static std::vector<int32_t> SelectedButtons(WizardCanModulesPage& page) {
    std::vector<int32_t> out;
    for (int32_t id : kAllButtons)
      if (WizardPageProbe::Button(&page, id)->IsSelected()) out.push_back(id);
    return out;
  }
  static double Can(ParameterSet& set, int32_t n) {
    return set.GetCanTable()->Find("CAN_ALL_PAR", n)->GetValue();
  }
  // The working copy's CAN values written into the store, as the frame's save would.
  static void WriteBack(ParameterSet& set) {
    for (int32_t n : {2, 4, 10, 11, 12, 20, 21, 22, 25, 26, 27, 30, 31, 32, 50, 51, 52, 53, 54, 60, 61, 62, 63, 64, 70,
                      71, 72, 73, 74})
      g_CNC.SetParam(PAR_CAN, 0, n, Can(set, n));
  }
};

TEST_F(CanModulesPage, EachColumnIsRecognisedAgain) {
  struct Case {
    int32_t hardware, mapping, distance;  // buttons; distance 0: none
    double can2;                          // after the store
    std::map<int32_t, double> spot;       // a few values of the column
  };
  const Case cases[] = {
      {9, 0, 0, 500, {{4, 0}, {27, 0}, {60, -1}}},
      {10, 16, 13, 1000, {{25, 11}, {27, 16}, {50, 0}, {60, 4}, {70, -1}}},
      {10, 15, 14, 500, {{50, 4}, {64, 0}}},
      {11, 5, 0, 1000, {{25, 1}, {26, 2}, {61, 3}}},
      {11, 4, 14, 500, {{54, 5}, {32, 0}}},
      {8, 3, 13, 1000, {{30, 11}, {32, 32}, {70, 8}, {74, 10}}},
      {8, 6, 14, 500, {{50, 12}, {53, 4}, {74, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hardware << "/" << c.mapping);
    g_CNC.SetParam(PAR_CAN, 0, 2, 250);
    ParameterSet set;
    WizardCanModulesPage page(0, 75, nullptr, &set, false);
    EXPECT_TRUE(SelectedButtons(page).empty() || SelectedButtons(page).size() <= 3);
    WizardPageProbe::Button(&page, c.hardware)->SetSelected(true);
    if (c.mapping) WizardPageProbe::Button(&page, c.mapping)->SetSelected(true);
    if (c.distance) WizardPageProbe::Button(&page, c.distance)->SetSelected(true);
    page.StoreValues();
    EXPECT_EQ(Can(set, 2), c.can2);
    for (const auto& [n, v] : c.spot) EXPECT_EQ(Can(set, n), v) << n;
    WriteBack(set);
    ParameterSet again;
    WizardCanModulesPage loaded(0, 75, nullptr, &again, false);
    std::vector<int32_t> want = {c.hardware};
    if (c.mapping) want.push_back(c.mapping);
    want.push_back(c.can2 == 1000 ? 13 : 14);
    std::vector<int32_t> got = SelectedButtons(loaded);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    EXPECT_FALSE(loaded.IsChanged());
  }
}

TEST_F(CanModulesPage, ValuesThatMatchNoRuleSelectNothing) {
  struct Case {
    const char* what;
    std::map<int32_t, double> seeded;
    std::vector<int32_t> selected;
  };
  const Case cases[] = {
      {"kind 11 on bus 1", {{22, 16}, {27, 16}, {32, 0}, {25, 11}, {26, 1}, {2, 250}}, {}},
      {"three nodes whatever their kinds", {{22, 16}, {27, 16}, {32, 32}, {25, 7}, {26, 9}, {2, 250}}, {8}},
      {"no first node", {{22, 0}, {27, 16}, {32, 0}, {25, 11}, {26, 2}, {2, 1000}}, {13}},
      {"one mapping value off", {{22, 16}, {27, 16}, {32, 0}, {25, 11}, {26, 2}, {60, 4}, {61, 3}, {62, 5}, {63, 2},
                                 {64, 5}, {70, -1}, {71, -1}, {72, -1}, {73, -1}, {74, 5}, {2, 500}}, {10, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t n : {22, 25, 26, 27, 32, 50, 51, 52, 53, 54, 60, 61, 62, 63, 64, 70, 71, 72, 73, 74})
      g_CNC.SetParam(PAR_CAN, 0, n, 0);
    for (const auto& [n, v] : c.seeded) g_CNC.SetParam(PAR_CAN, 0, n, v);
    ParameterSet set;
    WizardCanModulesPage page(0, 75, nullptr, &set, false);
    EXPECT_EQ(SelectedButtons(page), c.selected);
    if (c.selected.empty()) {
      // Nothing to write but the distance, once one is chosen.
      const std::vector<double> before = GroupValues(set);
      page.StoreValues();
      EXPECT_EQ(GroupValues(set), before);
      WizardPageProbe::Button(&page, 13)->SetSelected(true);
      page.StoreValues();
      std::vector<double> after = GroupValues(set);
      EXPECT_EQ(after[0], 1000);
      after[0] = before[0];
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(CanModulesPage, MappingButtonsFollowTheHardwareAndChangesAreSeen) {
  for (int32_t n : {22, 27, 32}) g_CNC.SetParam(PAR_CAN, 0, n, 0);
  g_CNC.SetParam(PAR_CAN, 0, 2, 250);
  for (bool fresh : {false, true}) {
    SCOPED_TRACE(fresh);
    ParameterSet set;
    auto* holder = new PegWindow(PegRect(0, 35, 799, 529), gui::FF_NONE);
    Pm()->Add(holder);
    auto* page = new WizardCanModulesPage(0, 75, holder, &set, fresh);
    holder->Add(page);
    Run();
    EXPECT_FALSE(page->IsChanged());
    WizardPageProbe::Button(page, 9)->SetSelected(true);
    EXPECT_FALSE(WizardPageProbe::BoxOf(page, kControllerKimo64)->IsEnabled());
    for (int32_t id : {16, 15, 5, 4, 3, 6}) EXPECT_FALSE(Enabled(WizardPageProbe::Button(page, id))) << id;
    EXPECT_EQ(page->IsChanged(), !fresh);
    WizardPageProbe::Button(page, 11)->SetSelected(true);
    EXPECT_TRUE(WizardPageProbe::BoxOf(page, kControllerKimo64)->IsEnabled());
    for (int32_t id : {16, 15, 5, 4, 3, 6}) EXPECT_EQ(Enabled(WizardPageProbe::Button(page, id)), id == 5 || id == 4) << id;
    EXPECT_EQ(Pm()->GetInputFocus(), WizardPageProbe::Button(page, 5));
    EXPECT_FALSE(WizardPageProbe::Button(page, 5)->IsSelected());
    // Back to nothing chosen: the same as loaded.
    WizardPageProbe::Button(page, 11)->SetSelected(false);
    EXPECT_FALSE(page->IsChanged());
    Pm()->Remove(holder);
    delete holder;
  }
}

// The writers take their choices from the buttons: a hardware without one of its own mappings
// writes no column, so only the cable length reaches CAN 2; the recognisers read the loaded values.
TEST_F(CanModulesPage, WritersWriteOnlyAMappingOfTheirOwnHardware) {
  g_CNC.SetParam(PAR_CAN, 0, 2, 250);
  for (int32_t n : {22, 27, 32}) g_CNC.SetParam(PAR_CAN, 0, n, 0);
  ParameterSet set;
  WizardCanModulesPage page(0, 75, nullptr, &set, false);
  EXPECT_EQ(page.DetectHardware(), -1);
  const std::vector<double> before = GroupValues(set);
  WizardPageProbe::Button(&page, kControllerRaxen)->SetSelected(true);  // a RAXEN1000 mapping
  page.WriteKimo64Sequence();
  page.WriteRaxen1000Kimo64Sequence();
  page.WriteCableSpeed();
  EXPECT_EQ(GroupValues(set), before);
  page.WriteRaxen1000Sequence();
  EXPECT_EQ(Can(set, 2), 1000);
  EXPECT_EQ(Can(set, 25), 1);
  EXPECT_EQ(Can(set, 60), 4);
  WizardPageProbe::Button(&page, kLongCable)->SetSelected(true);
  page.WriteCableSpeed();
  EXPECT_EQ(Can(set, 2), 500);
  page.WriteControllerOnlySequence();
  EXPECT_EQ(Can(set, 27), 0);
  EXPECT_EQ(Can(set, 60), -1);
  // The column loaded again: its hardware, and its mapping once that hardware's button is on.
  WriteBack(set);
  ParameterSet again;
  WizardCanModulesPage loaded(0, 75, nullptr, &again, false);
  EXPECT_EQ(loaded.DetectHardware(), 0);
  EXPECT_EQ(loaded.DetectMapping(), -1);
  g_CNC.SetParam(PAR_CAN, 0, 27, 16);
  g_CNC.SetParam(PAR_CAN, 0, 25, 1);
  for (int32_t i = 0; i < 5; ++i) g_CNC.SetParam(PAR_CAN, 0, 60 + i, std::vector<double>{4, 3, 5, 2, 5}[size_t(i)]);
  ParameterSet third;
  WizardCanModulesPage raxen(0, 75, nullptr, &third, false);
  EXPECT_EQ(raxen.DetectHardware(), 2);
  EXPECT_TRUE(WizardPageProbe::Button(&raxen, kControllerRaxen)->IsSelected());
  EXPECT_EQ(raxen.DetectMapping(), 6);
}

}  // namespace
