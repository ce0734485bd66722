// The axis general data page over a seeded store: what each value loads as, what typed texts
// store as and which labels they mark, the fields that follow their check boxes, the proposed
// maximum speed and the thresholds of an open-loop spindle.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/ui/params/WizardPageFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/WizardGeneralDataPage.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

namespace {

// Drives the axis general data page without user input: a fixed set of axis parameters is written
// to the store, a ParameterSet and a page are built over it, and the page's controls are read or
// changed by id through the probe. Field, box and label ids and parameter numbers are separate
// number ranges that overlap, so box 8 is not parameter 8. The table tests build a fresh set and
// page for each case, while the two tests with a holder window show the page, so that box changes
// and repeated showings reach it. Seeding comes before the set and page are built, and speed
// limit, inversion and open-loop state are set on the axis table before the step that depends on
// them.
constexpr int32_t kGeneralAxis = 1;

class GeneralDataPage : public WizardPageFixture {
 protected:
  // Writes the whole base first and the case's values over it, so the overrides of the previous
  // case are undone. This holds while each overridden number is also in the base; one that is not
  // would leak into the following cases.
  static void Seed(const std::map<int32_t, double>& values) {
    const std::map<int32_t, double> base = {{0, 0},     {6, 500},   {7, -20},  {8, 1},  {9, 0},   {10, 800},
                                            {13, 3000}, {16, 0},    {17, 2},   {18, 0.05}, {20, 2.5}, {36, -1},
                                            {46, 0},    {50, 0.01}, {53, 0.2}, {58, 2000}};
    for (const auto& [n, v] : base) g_CNC.SetParam(PAR_AXIS, kGeneralAxis, n, v);
    for (const auto& [n, v] : values) g_CNC.SetParam(PAR_AXIS, kGeneralAxis, n, v);
  }
  // Looks in both groups, so a case can list parameter numbers without saying which group holds
  // them.
  static double Value(ParameterSet& set, int32_t n) {
    return Found(set.GetAxisTable(kGeneralAxis), {"AXIS_GENERAL_DATA", "AXIS_MOTOR_DRIVE"}, n);
  }
};

TEST_F(GeneralDataPage, LoadShowsEachParameterAndTheFieldsFollowTheirBoxes) {
  struct Case {
    const char* what;
    std::map<int32_t, double> seeded;
    std::map<int32_t, std::wstring> texts;  // field id -> shown
    std::vector<int32_t> ticked;            // of 6, 7, 8, 11, 12, 13
    std::vector<int32_t> readOnly;          // of 5, 9, 10
  };
  // Fractions are cut toward zero for field 5: 2.7 shows as 2 and -3.2 as -3. Box 6 is ticked for
  // a positive parameter 0 and not for 0 or a negative one. Box 13 follows a parameter 16 other
  // than 0, box 7 a parameter 46 other than 0, and box 8 a parameter 36 other than -1, so 0 there
  // still counts as a search. Field 2 shows the gain without its sign.
  const Case cases[] = {
      {"base",
       {},
       {{26, L"3000"}, {22, L"800.000000"}, {21, L"2000.000000"}, {2, L"2.500000"}, {20, L"0.050000"},
        {18, L"2.000000"}, {16, L"0.010000"}, {14, L"0.200000"}, {5, L"0"}, {10, L"500.000000"}, {9, L"-20.000000"}},
       {12},
       {5, 9}},
      {"negative gain, potentiometer 2.7", {{20, -2.5}, {0, 2.7}}, {{2, L"2.500000"}, {5, L"2"}}, {6, 12}, {9}},
      {"negative potentiometer", {{0, -3.2}}, {{5, L"-3"}}, {12}, {5, 9}},
      {"rotary, both limits, searches", {{16, 7}, {9, 1}, {36, 0}, {46, -5}}, {}, {7, 8, 11, 12, 13}, {5}},
      {"switch kinds 1-3 search too", {{36, 3}, {8, 0}}, {}, {8}, {5, 9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seed(c.seeded);
    ParameterSet set;
    WizardGeneralDataPage page(0, 75, nullptr, &set, kGeneralAxis, false);
    for (const auto& [id, text] : c.texts) EXPECT_EQ(Text(WizardPageProbe::Field(&page, id)), text) << id;
    // Goes through all six boxes and not just the listed ones, so a box ticked by mistake fails as
    // well.
    for (int32_t id : {6, 7, 8, 11, 12, 13}) {
      bool want = false;
      for (int32_t s : c.ticked) want = want || s == id;
      EXPECT_EQ(Selected(WizardPageProbe::Control(&page, id)), want) << id;
    }
    // Field 5 follows box 6, field 9 box 11 and field 10 box 12: a clear box leaves its field
    // read-only but still showing the loaded value.
    for (int32_t id : {5, 9, 10}) {
      bool want = false;
      for (int32_t s : c.readOnly) want = want || s == id;
      EXPECT_EQ(Editable(WizardPageProbe::Field(&page, id)), !want) << id;
    }
  }
}

TEST_F(GeneralDataPage, StoreEncodesTheTypedValuesAndMarksWhatIsOutOfRange) {
  struct Case {
    const char* what;
    std::map<int32_t, double> seeded;
    // 0 means no limit: the cases with 0 store 3000 without marking label 27.
    double speedLimit;
    bool inverted;
    std::map<int32_t, std::wstring> typed;
    std::map<int32_t, bool> ticks;  // check box id -> state before the store
    std::map<int32_t, double> expected;
    std::vector<int32_t> red;  // of the labels 27, 25, 24, 4
  };
  // Out-of-range input ends in one of two ways. A refused value leaves the parameter as it was, as
  // 4.5 in field 5 leaves 1; a value over a limit is stored and its label marked, as 3001 against
  // 3000. Both limits are inclusive, and the one for field 21 is the maximum speed itself, so 3000
  // passes and 3000.5 is marked. A clear box overrules its field: 9 typed in field 5 is neither
  // stored nor marked once box 6 is cleared. Ticking box 8 turns -1 into 1 but keeps an existing
  // 2.
  const Case cases[] = {
      {"as loaded", {}, 0, false, {}, {},
       {{13, 3000}, {10, 800}, {58, 2000}, {20, 2.5}, {18, 0.05}, {17, 2}, {0, 0}, {16, 0}, {8, 1}, {6, 500},
        {9, 0}, {7, -20}, {36, -1}, {46, 0}},
       {}},
      {"kv follows the drive inversion", {}, 0, true, {{2, L"2.5"}}, {}, {{20, -2.5}}, {}},
      {"typed negative kv kept", {}, 0, false, {{2, L"-2.5"}}, {}, {{20, -2.5}}, {}},
      {"absolute values", {}, 0, false, {{20, L"-0.1"}, {16, L"-0.02"}}, {}, {{18, 0.1}, {50, 0.02}, {58, 2000}}, {}},
      // A speed or acceleration of 0 or below leaves the axis unable to move or home: refused,
      // the value kept.
      {"negative speeds refused", {}, 0, false, {{26, L"-1200"}, {22, L"-5"}, {21, L"-100"}}, {},
       {{13, 3000}, {10, 800}, {58, 2000}}, {27, 25, 24}},
      {"speed 0 refused", {}, 0, false, {{26, L"0"}, {21, L"0"}}, {}, {{13, 3000}, {58, 2000}}, {27, 24}},
      {"acceleration 0 refused", {}, 0, false, {{22, L"0"}}, {}, {{10, 800}}, {25}},
      {"speed at the limit", {}, 3000, false, {{26, L"3000"}}, {}, {{13, 3000}}, {}},
      {"speed over the limit stored", {}, 3000, false, {{26, L"3001"}}, {}, {{13, 3001}}, {27}},
      {"iso speed equal", {}, 0, false, {{21, L"3000"}}, {}, {{58, 3000}}, {}},
      {"iso speed over", {}, 0, false, {{21, L"3000.5"}}, {}, {{58, 3000.5}}, {24}},
      {"Nr 4", {{0, 1}}, 0, false, {{5, L"4"}}, {}, {{0, 4}}, {}},
      {"Nr 4.5", {{0, 1}}, 0, false, {{5, L"4.5"}}, {}, {{0, 1}}, {4}},
      {"Nr -1", {{0, 1}}, 0, false, {{5, L"-1"}}, {}, {{0, 1}}, {4}},
      {"Nr 0", {{0, 1}}, 0, false, {{5, L"0"}}, {}, {{0, 0}}, {}},
      {"box clear", {{0, 3}}, 0, false, {{5, L"9"}}, {{6, false}}, {{0, 0}}, {}},
      {"rotary", {}, 0, false, {}, {{13, true}}, {{16, 360}}, {}},
      {"limit + cleared keeps its position", {}, 0, false, {{10, L"7"}}, {{12, false}}, {{8, 0}, {6, 500}}, {}},
      {"limit - ticked", {}, 0, false, {{9, L"-35.5"}}, {{11, true}}, {{9, 1}, {7, -35.5}}, {}},
      {"switch search over -1", {}, 0, false, {}, {{8, true}}, {{36, 1}}, {}},
      {"switch search over 2", {{36, 2}}, 0, false, {}, {}, {{36, 2}}, {}},
      {"switch search cleared", {{36, 2}}, 0, false, {}, {{8, false}}, {{36, -1}}, {}},
      {"cam search ticked over 0", {}, 0, false, {}, {{7, true}}, {{46, 0}}, {}},
      {"cam search cleared", {{46, 12}}, 0, false, {}, {{7, false}}, {{46, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seed(c.seeded);
    ParameterSet set;
    // Set before the page is built and stores, since both change the result: the limit decides
    // whether label 27 is marked, and the inversion turns a typed 2.5 into -2.5.
    set.GetAxisTable(kGeneralAxis)->SetMotorSpeedLimit(c.speedLimit);
    set.GetAxisTable(kGeneralAxis)->SetDriveInverted(c.inverted);
    WizardGeneralDataPage page(0, 75, nullptr, &set, kGeneralAxis, false);
    // Texts go in before the boxes change, so a case can type into a field and then clear the box
    // that governs it.
    for (const auto& [id, text] : c.typed) WizardPageProbe::Field(&page, id)->DataSet(text.c_str());
    for (const auto& [id, on] : c.ticks) dynamic_cast<PegCheckBox*>(WizardPageProbe::Control(&page, id))->SetSelected(on);
    page.StoreValues();
    for (const auto& [n, v] : c.expected) EXPECT_EQ(Value(set, n), v) << n;
    for (int32_t label : {27, 25, 24, 4}) {
      bool want = false;
      for (int32_t r : c.red) want = want || r == label;
      EXPECT_EQ(WizardPageProbe::Control(&page, label)->GetColor(0), want ? 9 : PegColorLightGray) << label;
    }
    // The page is invalid as soon as one label is marked, even when the value was stored, as with
    // 3001 over a limit of 3000.
    EXPECT_EQ(page.IsValuesValid(), c.red.empty());
    const ParameterGroupTable* t = set.GetAxisTable(kGeneralAxis);
    // The table's own answers must agree with the parameters after each store, including those
    // where the typed speed was refused.
    EXPECT_EQ(t->GetMaxSpeed(), Value(set, 13));
    EXPECT_EQ(t->IsLimitSwitchSearch(), Value(set, 36) != -1);
    // Compared with the box and not with parameter 46, because ticking box 7 over 0 leaves the
    // parameter at 0 while the search is on.
    EXPECT_EQ(t->IsZeroCamSearch(), Selected(WizardPageProbe::Control(&page, 7)));
  }
}

TEST_F(GeneralDataPage, BoxesSwitchTheirFieldsAndTheSpeedLimitIsProposedUntilStored) {
  Seed({});
  ParameterSet set;
  // The page needs a shown parent here: the fields must react to the boxes at once, without a
  // store in between.
  auto* holder = new PegWindow(PegRect(0, 35, 799, 529), gui::FF_NONE);
  Pm()->Add(holder);
  auto* page = new WizardGeneralDataPage(0, 75, holder, &set, kGeneralAxis, true);
  holder->Add(page);
  struct Pair {
    int32_t box, field;
  };
  for (const Pair& p : {Pair{6, 5}, Pair{12, 10}, Pair{11, 9}}) {
    auto* box = dynamic_cast<PegCheckBox*>(WizardPageProbe::Control(page, p.box));
    box->SetSelected(true);
    EXPECT_TRUE(Editable(WizardPageProbe::Field(page, p.field))) << p.box;
    box->SetSelected(false);
    EXPECT_FALSE(Editable(WizardPageProbe::Field(page, p.field))) << p.box;
  }
  // A new configuration proposes any limit at the first showing, then each new one.
  ParameterGroupTable* t = set.GetAxisTable(kGeneralAxis);
  // The first limit lies above the loaded 3000 and the second below the first, so the proposal
  // must follow in both directions.
  for (double limit : {7500.0, 4200.0}) {
    t->SetMotorSpeedLimit(limit);
    page->Message(PegMessage(gui::MSG_CURRENT, page));
    EXPECT_EQ(Text(WizardPageProbe::Field(page, 26)), std::to_wstring(int(limit)));
  }
  // Storing makes 4200 the user's value, so the later limit of 9000 must not replace it at the
  // next showing.
  page->StoreValues();
  t->SetMotorSpeedLimit(9000);
  page->Message(PegMessage(gui::MSG_CURRENT, page));
  EXPECT_EQ(Text(WizardPageProbe::Field(page, 26)), L"4200");

  // After a copy onto the axis no box of the old values stays ticked.
  for (int32_t id : {6, 7, 8, 11, 12, 13}) dynamic_cast<PegCheckBox*>(WizardPageProbe::Control(page, id))->SetSelected(true);
  // The reset clears the boxes but leaves fields 5, 9 and 10 editable, so here a field does not
  // follow its box.
  page->ResetControls();
  for (int32_t id : {6, 7, 8, 11, 12, 13}) EXPECT_FALSE(Selected(WizardPageProbe::Control(page, id))) << id;
  for (int32_t id : {5, 9, 10}) EXPECT_TRUE(Editable(WizardPageProbe::Field(page, id))) << id;
}

TEST_F(GeneralDataPage, AnOpenLoopSpindleHasNoPositionThresholds) {
  Seed({});
  // Axis 1 in slot 1 of the channel is the spindle.
  g_CNC.SetParam(PAR_GENERAL, 0, 190, 3);
  g_CNC.SetParam(PAR_GENERAL, 0, 191, 0);
  g_CNC.SetParam(PAR_GENERAL, 0, 192, kGeneralAxis);
  g_CNC.SetParam(PAR_GENERAL, 0, 59, 1);
  for (bool openLoop : {false, true}) {
    SCOPED_TRACE(openLoop);
    ParameterSet set;
    // Every row loses its slot first, so that row 1 is the one row with a slot when the axis is
    // assigned to it.
    for (int32_t row = 0; row < 8; ++row) set.SetRowSlot(row, -1);
    set.SetRowAxis(1, kGeneralAxis);
    set.SetRowSlot(1, 1);
    set.GetAxisTable(kGeneralAxis)->SetOpenLoopSpindle(openLoop);
    auto* holder = new PegWindow(PegRect(0, 35, 799, 529), gui::FF_NONE);
    Pm()->Add(holder);
    auto* page = new WizardGeneralDataPage(0, 75, holder, &set, kGeneralAxis, false);
    holder->Add(page);
    // The open-loop zero has three decimals, unlike loaded values with six, so the text tells the
    // two apart.
    const std::wstring in = openLoop ? L"0.000" : L"0.050000", following = openLoop ? L"0.000" : L"2.000000";
    EXPECT_EQ(Text(WizardPageProbe::Field(page, 20)), in);
    EXPECT_EQ(Text(WizardPageProbe::Field(page, 18)), following);
    // Typed into both variants: an open-loop spindle must store 0 for both thresholds whatever the
    // fields hold.
    WizardPageProbe::Field(page, 20)->DataSet(L"0.3");
    WizardPageProbe::Field(page, 18)->DataSet(L"4");
    page->StoreValues();
    EXPECT_EQ(Value(set, 18), openLoop ? 0 : 0.3);
    EXPECT_EQ(Value(set, 17), openLoop ? 0 : 4);
    // Showing the page again puts the zero back over a typed text for an open-loop spindle;
    // otherwise the typed 0.3 stays as it is and is not reformatted.
    WizardPageProbe::Field(page, 20)->DataSet(L"0.3");
    page->Message(PegMessage(gui::MSG_CURRENT, page));
    EXPECT_EQ(Text(WizardPageProbe::Field(page, 20)), openLoop ? L"0.000" : L"0.3");
    // The holder leaves the manager before it is deleted, so no deleted window stays in it, and it
    // goes before the set that the page was given a pointer to.
    Pm()->Remove(holder);
    delete holder;
  }
}

}  // namespace
