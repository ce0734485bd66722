// The display, manual and handwheel page of one axis over a seeded store: the encodings of the
// handwheel source, the display row, the shown position, the decimals, the direction and the
// diameter flag, through load and store.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/ui/params/WizardPageFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/WizardDisplayPage.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

// Seed, the axis table and the page must all use this index; with different ones the page would
// load values the test did not seed.
constexpr int32_t kDisplayAxis = 2;

class DisplayPage : public WizardPageFixture {
 protected:
  static void Seed(const std::map<int32_t, double>& values) {
    // The plain state the cases depart from: handwheel on (27), standard source (61 = 0), row 0
    // stored as 1 (92) and mode 3 (93). An empty seed therefore means this state and not zeros.
    const std::map<int32_t, double> base = {{27, 1}, {28, 1000}, {29, 2000}, {60, 1}, {61, 0}, {62, 0.01},
                                            {51, 1}, {56, 0},    {91, 3},    {92, 1}, {93, 3}};
    SeedParams(PAR_AXIS, kDisplayAxis, base, values);
  }
  // The page's parameters are spread over three groups of the axis table, so a number is looked
  // for in all three.
  static double Value(ParameterSet& set, int32_t n) {
    return GroupValue(set.GetAxisTable(kDisplayAxis), {"AXIS_MANUAL", "AXIS_HANDWHEEL_ELECT", "AXIS_DISPLAY"}, n);
  }
};

TEST_F(DisplayPage, LoadSelectsTheControlsOfEachEncoding) {
  struct Case {
    const char* what;
    std::map<int32_t, double> seed;
    std::vector<int32_t> selected;   // among 7, 8, 9, 10, 11, 12, 20, 22, 27
    std::map<int32_t, std::wstring> texts;
    bool handwheelFields, displayFields;
  };
  // Parameter 61 is 0 for the standard source (20). The other values tried select 27 and show the
  // absolute whole number as the encoder, so -3, 3 and -3.7 all give 3; 1 is the exception and
  // shows 0. The row in 92 is read alike: 1 shows 0, -2 shows 2, and 0 means not displayed, with
  // an empty field. In 93 the values 3, 1 and 0 select 8, 10 and 11, while 2 selects none of them.
  // Box 22 needs 27 above 0, so 0 and -1 both leave it clear.
  const Case cases[] = {
      {"standard", {{61, 0}}, {8, 20, 22}, {{16, L"0"}, {4, L"0"}, {3, L"3"}}, false, true},
      {"encoder 0", {{61, 1}}, {8, 22, 27}, {{16, L"0"}}, true, true},
      {"encoder 3", {{61, -3}}, {8, 22, 27}, {{16, L"3"}}, true, true},
      {"encoder 3 positive", {{61, 3}}, {8, 22, 27}, {{16, L"3"}}, true, true},
      {"encoder 3.7", {{61, -3.7}}, {8, 22, 27}, {{16, L"3"}}, true, true},
      {"not displayed", {{92, 0}}, {12, 20, 22}, {{4, L""}}, false, false},
      {"row 2", {{92, -2}, {93, 1}}, {10, 20, 22}, {{4, L"2"}}, false, true},
      {"row 7", {{92, 7}, {93, 0}}, {11, 20, 22}, {{4, L"7"}}, false, true},
      {"mode 2", {{93, 2}}, {20, 22}, {}, false, true},
      {"diametral inverted", {{56, 1}, {51, -1}}, {7, 8, 9, 20, 22}, {}, false, true},
      {"odd flags", {{56, 2}, {51, 0}}, {8, 20, 22}, {}, false, true},
      {"handwheel off", {{27, 0}}, {8, 20}, {}, false, true},
      {"handwheel negative", {{27, -1}}, {8, 20}, {}, false, true},
      {"speeds", {{28, 1500.5}, {91, 3.9}}, {8, 20, 22}, {{25, L"1500.500000"}, {26, L"2000.000000"}, {3, L"3"}}, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seed(c.seed);
    ParameterSet set;
    WizardDisplayPage page(0, 75, nullptr, &set, kDisplayAxis);
    // Each of the nine choices is compared with the list in both directions, so one that is
    // selected without being listed fails too.
    for (int32_t id : {7, 8, 9, 10, 11, 12, 20, 22, 27}) {
      bool want = false;
      for (int32_t s : c.selected) want = want || s == id;
      EXPECT_EQ(Selected(WizardPageProbe::Control(&page, id)), want) << id;
    }
    for (const auto& [id, text] : c.texts) EXPECT_EQ(Text(WizardPageProbe::Field(&page, id)), text) << id;
    // The handwheel fields are editable only with a dedicated encoder as the source, and the
    // decimals and the row only while the axis is displayed.
    for (int32_t id : {14, 15, 16}) EXPECT_EQ(Editable(WizardPageProbe::Field(&page, id)), c.handwheelFields) << id;
    for (int32_t id : {3, 4}) EXPECT_EQ(Editable(WizardPageProbe::Field(&page, id)), c.displayFields) << id;
    for (int32_t id : {7, 9}) EXPECT_EQ((WizardPageProbe::Control(&page, id)->Style() & gui::AF_ENABLED) != 0, c.displayFields) << id;
  }
}

TEST_F(DisplayPage, StoreWritesTheEncodingsAndMarksWhatIsOutOfRange) {
  struct Case {
    const char* what;
    std::map<int32_t, double> seed;
    // A limit kept on the axis table and not a seeded parameter, so the test sets it there itself.
    double maxSpeed;
    std::map<int32_t, std::wstring> typed;
    // A vector and not a map, so the clicks happen in the order listed.
    std::vector<std::pair<int32_t, bool>> clicks;
    std::map<int32_t, double> expected;
    std::vector<int32_t> red;  // labels
  };
  // A store writes one encoding whatever was loaded: encoder 8 becomes -8, encoder 0 becomes 1,
  // and a loaded 3 comes back as -3. Rows 0 and 8 follow the same rule. Input out of range is
  // treated in two ways. Encoder 9, encoder 0.5, row 9 and speed 3001 are written as typed and
  // marked, while decimals of 0 or 6 and a speed of 0 are marked but not written. A maximum speed
  // of 0 marks both speeds. Odd flags such as 56 = 2 and 51 = 0 end as 0 and 1.
  const Case cases[] = {
      {"unchanged", {}, 3000, {}, {}, {{27, 1}, {28, 1000}, {29, 2000}, {61, 0}, {92, 1}, {93, 3}, {91, 3}, {51, 1}, {56, 0}}, {}},
      {"encoder 0", {{61, 1}}, 3000, {{16, L"0"}}, {}, {{61, 1}}, {}},
      {"encoder 8", {{61, 1}}, 3000, {{16, L"8"}}, {}, {{61, -8}}, {}},
      {"encoder -4", {{61, 1}}, 3000, {{16, L"-4"}}, {}, {{61, -4}}, {}},
      {"encoder 9", {{61, 1}}, 3000, {{16, L"9"}}, {}, {{61, 9}}, {19}},
      {"encoder 0.5", {{61, 1}}, 3000, {{16, L"0.5"}}, {}, {{61, 0.5}}, {19}},
      {"stored -3", {{61, 3}}, 3000, {}, {}, {{61, -3}}, {}},
      {"not displayed", {{92, 0}, {93, 1}}, 3000, {}, {}, {{92, 0}, {93, 1}}, {}},
      {"shown again without a row", {{92, 0}}, 3000, {}, {{10, true}}, {{92, 0}, {93, 1}}, {}},
      {"row 0", {}, 3000, {{4, L"0"}}, {}, {{92, 1}}, {}},
      {"row 8", {}, 3000, {{4, L"8"}}, {}, {{92, -8}}, {}},
      {"row 9", {}, 3000, {{4, L"9"}}, {}, {{92, 9}}, {6}},
      {"mode 2", {{93, 2}}, 3000, {}, {}, {{93, 0}}, {}},
      {"handwheel 2.5", {{27, 2.5}}, 3000, {}, {}, {{27, 2.5}}, {}},
      {"handwheel cleared", {{27, 2.5}}, 3000, {}, {{22, false}}, {{27, 0}}, {}},
      {"handwheel on from 0", {{27, 0}}, 3000, {}, {{22, true}}, {{27, 1}}, {}},
      {"handwheel negative", {{27, -1}}, 3000, {}, {}, {{27, 0}}, {}},
      {"speeds", {}, 3000, {{25, L"200"}, {26, L"3000"}}, {}, {{28, 200}, {29, 3000}}, {}},
      // A jog speed of 0 or below leaves the jog dead: refused, the speed kept.
      {"jog speed 0", {}, 3000, {{25, L"0"}}, {}, {{28, 1000}}, {23}},
      {"jog speed negative", {}, 3000, {{25, L"-200"}}, {}, {{28, 1000}}, {23}},
      {"rapid jog 0", {}, 3000, {{26, L"0"}}, {}, {{29, 2000}}, {24}},
      {"speed over", {}, 3000, {{25, L"3001"}}, {}, {{28, 3001}}, {23}},
      {"no max speed", {}, 0, {}, {}, {{28, 1000}, {29, 2000}}, {23, 24}},
      {"decimals 0", {}, 3000, {{3, L"0"}}, {}, {{91, 3}}, {5}},
      {"decimals 6", {}, 3000, {{3, L"6"}}, {}, {{91, 3}}, {5}},
      {"decimals 3.9", {}, 3000, {{3, L"3.9"}}, {}, {{91, 3.9}}, {}},
      {"odd flags", {{56, 2}, {51, 0}}, 3000, {}, {}, {{56, 0}, {51, 1}}, {}},
      {"flags", {}, 3000, {}, {{7, true}, {9, true}}, {{56, 1}, {51, -1}}, {}},
      {"resolution and logical", {}, 3000, {{15, L"-0.5"}, {14, L"-2"}}, {}, {{62, -0.5}, {60, 2}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seed(c.seed);
    ParameterSet set;
    // The limit has to be on the table before the store, which compares both speeds with it: with
    // 3000 here a typed 3000 passes and 3001 is marked.
    set.GetAxisTable(kDisplayAxis)->SetMaxSpeed(c.maxSpeed);
    WizardDisplayPage page(0, 75, nullptr, &set, kDisplayAxis);
    for (const auto& [id, text] : c.typed) WizardPageProbe::Field(&page, id)->DataSet(text.c_str());
    // Choices act on what was loaded: clearing 22 turns a handwheel value of 2.5 into 0 and
    // ticking it from 0 gives 1, while 2.5 left alone is stored unchanged.
    for (const auto& [id, on] : c.clicks) Select(WizardPageProbe::Control(&page, id), on);
    page.StoreValues();
    // The page is valid exactly when no label is marked, whether the refused value was written or
    // not.
    EXPECT_EQ(page.IsValuesValid(), c.red.empty());
    for (const auto& [n, v] : c.expected) EXPECT_EQ(Value(set, n), v) << n;
    // The five labels are looked at in each case, so a mark on the wrong one fails as well as a
    // missing one. Colour 9 is the mark.
    for (int32_t id : {5, 6, 19, 23, 24}) {
      bool red = false;
      for (int32_t r : c.red) red = red || r == id;
      EXPECT_EQ(WizardPageProbe::Control(&page, id)->GetColor(0), red ? 9 : PegColorLightGray) << id;
    }
  }
}

TEST_F(DisplayPage, TheModeControlsFollowTheOperatorsChoices) {
  Seed({{27, 1}, {61, 0}, {92, 1}});
  ParameterSet set;
  auto* holder = new PegWindow(PegRect(0, 35, 799, 529), gui::FF_NONE);
  Pm()->Add(holder);
  auto* page = new WizardDisplayPage(0, 75, holder, &set, kDisplayAxis);
  holder->Add(page);
  Select(WizardPageProbe::Control(page, 27), true);  // a dedicated encoder: the fields open
  for (int32_t id : {14, 15, 16}) EXPECT_TRUE(Editable(WizardPageProbe::Field(page, id))) << id;
  Select(WizardPageProbe::Control(page, 22), false);  // no handwheel in manual: its whole box closes
  EXPECT_EQ(WizardPageProbe::Control(page, 27)->Style() & gui::AF_ENABLED, 0);
  // The source is changed while its box is disabled. The choice must be kept, since reopening the
  // box has to leave the fields closed.
  Select(WizardPageProbe::Control(page, 20), true);
  Select(WizardPageProbe::Control(page, 22), true);  // open again, with "Standard" the fields stay read-only
  EXPECT_NE(WizardPageProbe::Control(page, 27)->Style() & gui::AF_ENABLED, 0);
  for (int32_t id : {14, 15, 16}) EXPECT_FALSE(Editable(WizardPageProbe::Field(page, id))) << id;
  // Not displaying the axis closes the row field and box 7; choosing a mode such as 11 opens the
  // row field again.
  Select(WizardPageProbe::Control(page, 12), true);
  EXPECT_FALSE(Editable(WizardPageProbe::Field(page, 4)));
  EXPECT_EQ(WizardPageProbe::Control(page, 7)->Style() & gui::AF_ENABLED, 0);
  Select(WizardPageProbe::Control(page, 11), true);
  EXPECT_TRUE(Editable(WizardPageProbe::Field(page, 4)));
  // A reset leaves the boxes open and every choice clear.
  page->ResetControls();
  // 11, 20 and 22 were selected above, so this shows that the reset clears them and does not fall
  // back to a default choice.
  for (int32_t id : {7, 8, 9, 10, 11, 12, 20, 22, 27}) EXPECT_FALSE(Selected(WizardPageProbe::Control(page, id))) << id;
}

}  // namespace
