// The drive and feedback type page over a seeded store: which buttons a stored drive kind, bus
// word and drive word select, what a store writes back, and the facts it leaves for the axis's
// later pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/ui/params/WizardPageFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/params/ParameterSet.h"
#include "ui/params/WizardDrivePage.h"
#include "ui/params/TabFocusGroup.h"
#include "ui/widgets/ChoiceItems.h"

namespace {

// The CNC's store is seeded before the ParameterSet is built, since the page reads the set's
// tables. What a load or a store leaves behind is checked on those tables too.
class DrivePage : public WizardPageFixture {
 protected:
  static std::vector<int32_t> SelectedIds(const WizardDrivePage& page) {
    std::vector<int32_t> ids;
    // Ids are collected in ascending order. One in the range that has no control on the page is
    // skipped.
    for (int32_t id = 3; id <= 13; ++id)
      if (WizardPageProbe::Control(&page, id) && Selected(WizardPageProbe::Control(&page, id))) ids.push_back(id);
    return ids;
  }
  // Axis 3 carries the letter of AXIS 90 (0: its default C).
  static void Seed(int32_t axis, double kind, double bus, double word, double gain, double units, double functions,
                   double letter = 0) {
    // The drive kind is a general parameter with one slot for each axis: axis 0 uses 22, axis 3
    // uses 25. The bus word in 33 is shared by the axes, while the values below belong to the axis
    // itself.
    g_CNC.SetParam(PAR_GENERAL, 0, 22 + axis, kind);
    g_CNC.SetParam(PAR_GENERAL, 0, 33, bus);
    g_CNC.SetParam(PAR_AXIS, axis, 89, word);
    // The signs of the gain and of the units tell the inversions: a gain of -5 selects control 3,
    // units of -10 select 13, and a gain of 0 counts as not inverted.
    g_CNC.SetParam(PAR_AXIS, axis, 20, gain);
    g_CNC.SetParam(PAR_AXIS, axis, 25, units);
    g_CNC.SetParam(PAR_AXIS, axis, 75, functions);
    g_CNC.SetParam(PAR_AXIS, axis, 90, letter);
  }
};

TEST_F(DrivePage, LoadSelectsWhatTheStoredWordsMean) {
  struct Case {
    const char* what;
    int32_t axis;
    double kind, bus, word, gain, units, functions, letter;
    std::vector<int32_t> selected;
    bool feedbackBoxEnabled, digitalBusEnabled, pwmEnabled;
    bool mechatrolink, secondBus, inputFeedback, encoder, openLoop;
  };
  // The drive word is read in parts: 69 is 64 + 5, speed control on station 5; 101 adds 32, for
  // the axis's own feedback instead of the bus's; 5 alone is position control. In 96 the station
  // is 0, so the stored kind counts although the bus word is set. Kinds 0, 1 and 2 select 11, 12
  // and 10, and an unknown 3 selects none. With its default letter axis 3 does not allow PWM, so
  // kind 2 shows as analogue; letter 89, a Y, allows it. An open loop disables the feedback box
  // but keeps its choice.
  const Case cases[] = {
      {"analogue, encoder", 0, 1, 0, 0, 5, 10, 0, 0, {12, 6}, true, false, true, false, false, true, true, false},
      {"inverted, linear scale", 1, 1, 0, 0, -5, -10, 4, 0, {3, 12, 5, 13}, true, false, true, false, false, true, false, false},
      {"gain 0 is not inverted", 0, 2, 0, 0, 0, 10, 0, 0, {10, 6}, true, false, true, false, false, true, true, false},
      {"open loop", 2, 0, 0, 0, 5, 10, 0, 0, {11, 6}, false, false, true, false, false, true, true, true},
      {"unknown kind", 0, 3, 0, 0, 5, 10, 0, 0, {6}, true, false, true, false, false, true, true, false},
      {"PWM on axis C", 3, 2, 0, 0, 5, 10, 0, 0, {12, 6}, true, false, false, false, false, true, true, false},
      {"PWM on axis lettered Y", 3, 2, 0, 0, 5, 10, 0, 89, {10, 6}, true, false, true, false, false, true, true, false},
      {"digital speed, bus feedback", 0, 1, 1, 69, 5, 10, 4, 0, {8, 4}, true, true, true, true, false, false, true, false},
      {"digital speed, own scale", 0, 1, 2, 101, 5, 10, 4, 0, {8, 5}, true, true, true, true, false, true, false, false},
      {"digital position, second bus", 1, 1, 4, 5, 5, 10, 0, 0, {9, 4}, true, true, true, false, true, false, true, false},
      {"no station: the kind counts", 0, 1, 7, 96, 5, 10, 0, 0, {12, 6}, true, false, true, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seed(c.axis, c.kind, c.bus, c.word, c.gain, c.units, c.functions, c.letter);
    ParameterSet set;
    WizardDrivePage page(0, 75, nullptr, &set, c.axis);
    // The cases list the drive choice before the feedback, so a copy is sorted to match the
    // ascending ids.
    std::vector<int32_t> want = c.selected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(SelectedIds(page), want);
    EXPECT_EQ(WizardPageProbe::BoxOf(&page, drive::kEncoder)->IsEnabled(), c.feedbackBoxEnabled);
    EXPECT_EQ(Enabled(WizardPageProbe::Control(&page, 4)), c.digitalBusEnabled);
    EXPECT_EQ(Enabled(WizardPageProbe::Control(&page, 10)), c.pwmEnabled);
    // Control 11, the open loop, is barred together with PWM, and the page's own answer below has
    // to agree with both.
    EXPECT_EQ(Enabled(WizardPageProbe::Control(&page, 11)), c.pwmEnabled);
    EXPECT_EQ(page.IsPwmNotAllowed(), !c.pwmEnabled);
    // Building the page has already put these facts on the axis table; no store was needed.
    const ParameterGroupTable& t = *set.GetAxisTable(c.axis);
    EXPECT_EQ(t.IsMechatrolinkAxis(), c.mechatrolink);
    EXPECT_EQ(t.IsSecondBusAxis(), c.secondBus);
    EXPECT_EQ(t.IsInputFeedback(), c.inputFeedback);
    // With feedback over the bus the axis counts as an encoder axis even if parameter 75 has the
    // scale bit, as with word 69 and functions 4.
    EXPECT_EQ(t.IsEncoderFeedback(), c.encoder);
    EXPECT_EQ(t.IsOpenLoopDrive(), c.openLoop);
    EXPECT_EQ(t.GetDriveWord(), int32_t(c.word));
  }
}

TEST_F(DrivePage, StoreWritesTheKindTheScaleBitAndTheFacts) {
  struct Case {
    const char* what;
    int32_t axis;
    double kind, bus, word, functions;
    std::vector<int32_t> click;  // selected, in order, before the store
    double storedKind, storedFunctions;
    int32_t driveWord;
    bool mechatrolink, inputFeedback, encoder, openLoop, driveInverted, feedbackInverted;
  };
  // In parameter 75 only bit 2, the linear scale, changes: 9 becomes 13, and 15 with the encoder
  // chosen becomes 11. An open loop leaves it at 13 but clears both feedback facts. In the drive
  // word, choosing position takes out 64 (69 to 5) and choosing an encoder adds 32 (69 to 101), so
  // station 5 survives both. Kind 2 on an axis without PWM is stored as 1, analogue, while an
  // unknown 3 is written back unchanged.
  const Case cases[] = {
      {"as loaded", 0, 1, 0, 0, 9, {}, 1, 9, 0, false, true, true, false, false, false},
      {"linear scale", 0, 1, 0, 0, 9, {5}, 1, 13, 0, false, true, false, false, false, false},
      {"encoder clears bit 2 only", 0, 1, 0, 0, 15, {6}, 1, 11, 0, false, true, true, false, false, false},
      {"open loop keeps the feedback", 0, 1, 0, 0, 13, {11}, 0, 13, 0, false, false, false, true, false, false},
      {"PWM on axis A stores analogue", 4, 2, 0, 0, 0, {}, 1, 0, 0, false, true, true, false, false, false},
      {"unknown kind is kept", 0, 3, 0, 0, 0, {}, 3, 0, 0, false, true, true, false, false, false},
      {"inversions", 0, 1, 0, 0, 0, {3, 13}, 1, 0, 0, false, true, true, false, true, true},
      {"digital position keeps the id", 0, 1, 1, 69, 0, {9}, 1, 0, 5, true, false, true, false, false, false},
      {"bus drive reading an encoder", 0, 1, 1, 69, 0, {6}, 1, 0, 101, true, true, true, false, false, false},
      {"analogue after a bus drive", 0, 1, 1, 69, 0, {12}, 1, 0, 69, false, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gain 5 and units 10 are positive, so no case starts inverted and an inversion fact can come
    // only from the clicks.
    Seed(c.axis, c.kind, c.bus, c.word, 5, 10, c.functions);
    ParameterSet set;
    WizardDrivePage page(0, 75, nullptr, &set, c.axis);
    for (int32_t id : c.click) {
      auto* t = WizardPageProbe::Control(&page, id);
      // A radio button is selected but a check box is toggled, so listing a check box twice would
      // undo it. An id in click has to be one of these two kinds.
      if (auto* r = dynamic_cast<PegRadioButton*>(t))
        r->SetSelected(true);
      else
        dynamic_cast<PegCheckBox*>(t)->SetSelected(!dynamic_cast<PegCheckBox*>(t)->IsSelected());
    }
    page.StoreValues();
    EXPECT_TRUE(page.IsValuesValid());
    EXPECT_EQ(set.GetHiddenGeneralTable()->Find("GEN_HIDE", 22 + c.axis)->GetValue(), c.storedKind);
    const ParameterGroupTable& t = *set.GetAxisTable(c.axis);
    EXPECT_EQ(t.Find("AXIS_FEEDBACK_TYPE", 75)->GetValue(), c.storedFunctions);
    EXPECT_EQ(t.GetDriveWord(), c.driveWord);
    EXPECT_EQ(t.IsMechatrolinkAxis(), c.mechatrolink);
    EXPECT_EQ(t.IsInputFeedback(), c.inputFeedback);
    EXPECT_EQ(t.IsEncoderFeedback(), c.encoder);
    EXPECT_EQ(t.IsOpenLoopDrive(), c.openLoop);
    EXPECT_EQ(t.IsDriveInverted(), c.driveInverted);
    EXPECT_EQ(t.IsFeedbackInverted(), c.feedbackInverted);
    // The drive word and the signs reach the store only through the later pages.
    EXPECT_EQ(t.Find("AXIS_MOTOR_DRIVE", 89)->GetValue(), c.word);
  }
}

TEST_F(DrivePage, ResetThenLoadShowsACopiedAxisAfresh) {
  Seed(1, 0, 0, 0, -5, 10, 4);
  ParameterSet set;
  WizardDrivePage page(0, 75, nullptr, &set, 1);
  // Kind 0 gives 11, the negative gain gives 3, and functions 4 gives the linear scale, 5.
  EXPECT_EQ(SelectedIds(page), (std::vector<int32_t>{3, 5, 11}));
  // These two edits play the part of a copied axis: 23 is the kind of axis 1 (22 + 1), and the
  // positive gain removes the inversion. They go straight to the tables, and the page picks them
  // up at the load below.
  set.GetHiddenGeneralTable()->Find("GEN_HIDE", 23)->SetValue(1.0);
  set.GetAxisTable(1)->Find("AXIS_MOTOR_DRIVE", 20)->SetValue(5.0);
  page.ResetControls();
  // The first load disabled this box because of the open loop, so it is opened here before the
  // analogue drive is loaded.
  WizardPageProbe::BoxOf(&page, drive::kEncoder)->Enable();
  page.LoadValues();
  // 5 is still there because parameter 75 was not edited; 3 is gone with the negative gain, and 11
  // has given way to 12.
  EXPECT_EQ(SelectedIds(page), (std::vector<int32_t>{5, 12}));
}

}  // namespace
