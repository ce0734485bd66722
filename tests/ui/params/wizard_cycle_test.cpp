// The zero order and cycle page over a seeded store: the homing order shown as the letters the
// page reads back, and the typed orders it accepts or refuses.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/ui/ScreenFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/WizardCyclePage.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

class CyclePage : public ScreenFixture {
 protected:
  // Channel X, Y, Z on axes 0, 1, 2 in slots 0, 1, 2, as the axes page leaves the letter rows.
  static void ChannelRows(ParameterSet& set, const std::vector<std::pair<int32_t, int32_t>>& rowAxisSlot) {
    for (int32_t r = 0; r < 8; ++r) {
      set.SetRowAxis(r, -1);
      set.SetRowSlot(r, -1);
    }
    for (size_t i = 0; i < rowAxisSlot.size(); ++i) {
      set.SetRowAxis(rowAxisSlot[i].first, rowAxisSlot[i].second);
      set.SetRowSlot(rowAxisSlot[i].first, int32_t(i));
    }
  }
  static std::wstring Shown(const WizardCyclePage& page) {
    std::wstring s;
    for (int32_t k = 0; k < 8; ++k) s += Text(WizardPageProbe::OrderField(&page, k));
    return s;
  }
};

TEST_F(CyclePage, LoadShowsTheLettersThatReadBackToTheAxes) {
  struct Case {
    std::vector<double> gen;  // 71, 72, 73, ...
    std::vector<std::pair<int32_t, int32_t>> rows;
    const wchar_t* shown;
    bool storesBack;
  };
  const std::vector<std::pair<int32_t, int32_t>> xyz = {{0, 0}, {1, 1}, {2, 2}};
  const Case cases[] = {
      {{3, 0, 1, 2}, xyz, L"XYZ00000", true},
      {{0, 2}, xyz, L"Z0000000", true},  // read as one position
      {{12, 0, 1, 2, 0, 1, 2, 0, 1}, xyz, L"XYZXYZXY", false},  // repeats
      {{2, 9, -3}, xyz, L"WX000000", false},  // indices kept inside the axes; W carried by no row
      {{2, 1, 0}, {{3, 1}, {0, 0}}, L"CX000000", true},  // axis 1 typed as C: the row that carries it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gen[0]);
    for (size_t i = 0; i < c.gen.size(); ++i) g_CNC.SetParam(PAR_GENERAL, 0, int32_t(71 + i), c.gen[i]);
    ParameterSet set;
    ChannelRows(set, c.rows);
    WizardCyclePage page(0, 75, nullptr, &set);
    EXPECT_EQ(Shown(page), c.shown);
    // What is shown reads back: unchanged, it stores when the stored order was a sound one.
    page.StoreValues();
    EXPECT_EQ(page.IsValuesValid(), c.storesBack);
  }
}

TEST_F(CyclePage, TypedOrdersAreCheckedBeforeAnythingIsStored) {
  struct Case {
    std::vector<std::wstring> typed;  // positions 1..n; the rest keep "0"
    bool valid;
    std::vector<double> expected;  // 71, 72, 73 (when valid)
  };
  const Case cases[] = {
      {{L"Z", L"X"}, true, {2, 2, 0}},
      {{L"Y"}, true, {1, 1, 6}},
      {{L"0"}, true, {0, 5, 6}},
      {{L"X", L"0", L"Y"}, false, {}},  // a gap
      {{L"X", L"X"}, false, {}},        // the same axis twice
      {{L"x"}, false, {}},
      {{L"XY"}, false, {}},
      {{L"1"}, false, {}},
      {{L""}, false, {}},               // an emptied field
      {{L"A"}, false, {}},              // no channel axis carries A
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed.empty() ? "" : std::string(c.typed[0].begin(), c.typed[0].end())));
    SetGens({{190, 3}, {71, 1}, {72, 5}, {73, 6}, {74, 7}, {70, 0}, {104, 100}});
    ParameterSet set;
    ChannelRows(set, {{0, 0}, {1, 1}, {2, 2}});
    WizardCyclePage page(0, 75, nullptr, &set);
    for (size_t k = 0; k < c.typed.size(); ++k) WizardPageProbe::OrderField(&page, int32_t(k))->DataSet(c.typed[k].c_str());
    WizardPageProbe::RequiredToCycle(&page)->SetSelected(true);
    WizardPageProbe::RapidAccelField(&page)->DataSet(L"-2.5");
    page.StoreValues();
    EXPECT_EQ(page.IsValuesValid(), c.valid);
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(WizardPageProbe::OrderLabel(&page, k)->GetColor(0), c.valid ? 195 : 9);
    ParameterGroup* zero = set.GetGeneralTable()->FindGroup("GEN_ZERO_AXIS");
    if (c.valid) {
      for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(zero->FindParameter(int32_t(71 + i))->GetValue(), c.expected[i]) << 71 + i;
      EXPECT_EQ(zero->FindParameter(70)->GetValue(), 1.0);
      EXPECT_EQ(set.GetGeneralTable()->Find("GEN_CYCLE", 104)->GetValue(), 2.5);
    } else {
      // Nothing of the page is stored, the box and the acceleration included.
      EXPECT_EQ(zero->FindParameter(71)->GetValue(), 1.0);
      EXPECT_EQ(zero->FindParameter(70)->GetValue(), 0.0);
      EXPECT_EQ(set.GetGeneralTable()->Find("GEN_CYCLE", 104)->GetValue(), 100.0);
    }
  }
}

TEST_F(CyclePage, ALetterOutsideTheChannelCountIsRefused) {
  g_CNC.SetParam(PAR_GENERAL, 0, 190, 2);
  ParameterSet set;
  ChannelRows(set, {{0, 0}, {1, 1}, {2, 2}});  // Z's slot 2 is not below the count
  EXPECT_EQ(cycleorder::ParsePosition(set, L"Y"), 1);
  EXPECT_EQ(cycleorder::ParsePosition(set, L"Z"), std::nullopt);
  EXPECT_EQ(cycleorder::ParsePosition(set, L"0"), -1);
}

}  // namespace
