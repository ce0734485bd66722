// The wizard frame on the headless GUI, opened from the main menu or directly over a recording
// store, driven by key messages: pages and their labels, axis moves, copying an axis, the help
// window, the drive id check and the save.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/ui/BmpImage.h"
#include "tests/ui/dialogs/DialogProbe.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/menu/MenuFixture.h"
#include "tests/ui/params/WizardPageProbe.h"
#include "ui/dialogs/ConfigWizardMessages.h"
#include "ui/params/ParameterEditorScreen.h"
#include "ui/params/WizardBitFunctionsPage.h"
#include "ui/params/WizardCanModulesPage.h"
#include "ui/params/WizardDigitalBusPage.h"
#include "ui/params/WizardDisplayPage.h"
#include "ui/params/WizardFeedbackDataPage.h"
#include "ui/params/WizardGeneralDataPage.h"
#include "ui/params/WizardSpindlePage.h"
#include "ui/widgets/EditField.h"
#include "ui/widgets/ChoiceItems.h"
#include "tests/TestPaths.h"
#include "core/params/AxisParams.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "tests/core/CncProbe.h"

namespace {

// The CNC store with its writes, applies and saves noted; a save can be made to fail.
class CountingStore final : public ParamStore {
 public:
  double Get(int32_t f, int32_t i, int32_t n) override { return CncParamStore().Get(f, i, n); }
  void Set(int32_t f, int32_t i, int32_t n, double v) override {
    ++sets;
    CncParamStore().Set(f, i, n, v);
  }
  void Apply(int32_t f) override {
    ++applies;
    if (applyToMachine) CncParamStore().Apply(f);
  }
  int32_t Save(int32_t f) override {
    saved.push_back(f);
    return f == failingFile ? 0 : CncParamStore().Save(f);
  }
  int sets = 0, applies = 0;
  std::vector<int32_t> saved;
  int32_t failingFile = -1;
  bool applyToMachine = false;
};

class WizardFrame : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    SetChannel({0, 1, 2});
    // A store of zeros is refused: no speeds, acceleration or travel per revolution, no decimals
    // shown, no gain, following-error threshold, pulse count, gear ratio or spindle speed.
    for (int32_t a = 0; a < 8; ++a)
      for (const auto& [n, v] : {std::pair{13, 10000.0}, {91, 3.0}, {10, 1000.0}, {58, 10000.0}, {25, 10.0},
                                 {28, 1000.0}, {29, 5000.0}, {38, 5000.0}, {39, 1000.0}, {20, 1000.0}, {17, 4.0},
                                 {26, 1000.0}, {84, 1000.0}, {85, 1.0}, {86, 1.0}, {87, 1.0}, {88, 1.0}, {14, 3000.0}})
        g_CNC.SetParam(PAR_AXIS, a, n, v);
  }
  static void SetChannel(const std::vector<int32_t>& axes) {
    g_CNC.SetParam(PAR_GENERAL, 0, 190, double(axes.size()));
    for (size_t i = 0; i < axes.size(); ++i) g_CNC.SetParam(PAR_GENERAL, 0, int32_t(191 + i), axes[i]);
  }
  // Opened by the main menu as the operator opens it (modify the present configuration).
  ParameterEditorScreen* OpenFromMenu() {
    g_MainFrame.SetAccessLevel(3);
    Press({Soft(8), Soft(3), Soft(5), Soft(2)});
    return dynamic_cast<ParameterEditorScreen*>(menu->GetKeptScreen(ServiceScreen::kParamEditor));
  }
  // "Copy|Axis" on an axis page reaches the frame through the page, behind what is queued: the
  // operator types into the dialog once it is up.
  void CopyTyping(const std::vector<int>& typed) {
    Probe typing{[&] {
      for (int k : typed) {
        Queue({k});
        watcher.Queue();
      }
    }};
    RestartWatch();
    Queue({653});
    watcher.Queue();
    typing.Queue();
    Run();
  }
  ParameterEditorScreen* OpenOver(ParamStore& store, int32_t fresh = 0) {
    auto* w = new ParameterEditorScreen(0, 35, Root(), &flag, fresh, ControllerScreenMachine(), store);
    ShowAsCurrent(w);
    return w;
  }
  static WizardFeedbackDataPage* Feedback(ParameterEditorScreen* w, int32_t slot) {
    return dynamic_cast<WizardFeedbackDataPage*>(
        w->AxisPageAt(w->GetChannelAxis(slot), ParameterEditorScreen::kFeedbackPage));
  }
  static void SetDriveIds(ParameterEditorScreen* w, const std::vector<int32_t>& ids) {
    for (size_t slot = 0; slot < ids.size(); ++slot)
      w->Params().GetAxisTable(w->GetChannelAxis(int32_t(slot)))->Find("AXIS_MOTOR_DRIVE", 89)->SetValue(ids[slot]);
  }
  // The texts of the message boxes and questions seen (the name entry has none).
  std::vector<std::wstring> TextsSeen() const {
    std::vector<std::wstring> out;
    for (const auto& s : seen)
      if (!s.text.empty()) out.push_back(s.text);
    return out;
  }
  // A key (the save key, Esc) with each question it raises answered in turn (658 yes, 27 no) once
  // it is up: the key reaches the frame through the page's focused control, behind what is queued.
  void KeyAnswering(int key, const std::vector<int>& answers) {
    size_t next = 0;
    PegThing* answered = nullptr;
    std::wstring answeredText;
    int looks = 0;
    Probe answering{[&] {
      // The next question may take the answered one's memory: its text tells it apart.
      auto* question = dynamic_cast<ConfirmDialog*>(FrontWindow());
      if (question && (question != answered || question->GetText() != answeredText) &&
          next < answers.size()) {
        answered = question;
        answeredText = question->GetText();
        Queue({answers[next++]});
        watcher.Queue();
      }
      if (next < answers.size() && ++looks < 40) answering.Queue();
    }};
    RestartWatch();
    Queue({key});
    watcher.Queue();
    answering.Queue();
    Run();
  }
  void SaveAnswering(const std::vector<int>& answers) { KeyAnswering(658, answers); }
  uint8_t flag = 1;
};

TEST_F(WizardFrame, PagesLabelsAndTitlesFollowTheSoftKeys) {
  g_CNC.SetParam(PAR_AXIS, 1, 90, 'V');
  ParameterEditorScreen* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(TitleShown(), LS(3397));
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(KeyShown(k - 1), LS(std::vector<int>{1650, 1651, 1652, 3703, 3704, 3705, 3706, 3707}[size_t(k - 1)]));
  EXPECT_EQ(w->GetPageCount(), 21);
  EXPECT_EQ(w->GetPageLabel(), L"Pag. 01 - 21 ");
  EXPECT_EQ(w->GetTitle(), LS(3047));

  // Next|Page through every page and round to the first.
  std::vector<std::pair<int32_t, std::wstring>> titles = {
      {1, LS(3048)}, {5, LS(3052)}, {6, L"Axis 1 (X) 1 / 5"}, {10, L"Axis 1 (X) 5 / 5"},
      {11, L"Axis 2 (V) 1 / 5"}, {20, L"Axis 3 (Z) 5 / 5"}, {0, LS(3047)}};
  for (const auto& [page, title] : titles) {
    while (w->GetCurrentPage() != page) {
      const int32_t before = w->GetCurrentPage();
      Press({656});
      ASSERT_EQ(w->GetCurrentPage(), (before + 1) % 21);
    }
    EXPECT_EQ(w->GetTitle(), title) << page;
    wchar_t label[32];
    std::swprintf(label, 32, L"Pag. %02d - 21 ", page + 1);
    EXPECT_EQ(w->GetPageLabel(), label);
  }

  struct Step {
    int key;
    int32_t page;
  };
  const Step steps[] = {
      {655, 20},  // Previous|Page on the CAN page: the last page
      {651, 1},   {654, 6},  {654, 11}, {654, 16}, {654, 16},  // Next|Axis stays on the last axis
      {650, 0},   {652, 6},  {657, 6},  {657, 6},   {604, 6}, {605, 6}, {'7', 6}, {13, 6},
  };
  for (const Step& s : steps) {
    Press({s.key});
    EXPECT_EQ(w->GetCurrentPage(), s.page) << s.key;
  }
  // Copy|Axis on a general page asks nothing.
  Press({651});
  PressWatched({653});
  EXPECT_TRUE(seen.empty());
}

TEST_F(WizardFrame, ThePageShownStoresItselfBeforeThePageKeysButNotOnHelp) {
  g_CNC.SetParam(PAR_GENERAL, 0, 88, 0);
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  Press({651, 656, 656, 656, 656});
  ASSERT_EQ(w->GetCurrentPage(), ParameterEditorScreen::kBitPage);
  auto* page = dynamic_cast<WizardBitFunctionsPage*>(w->PageAt(ParameterEditorScreen::kBitPage));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Parent(), w);
  EXPECT_EQ(w->GetTitle(), LS(3052));
  ParameterDescriptor* word = w->Params().GetGeneralTable()->Find("GEN_BIT_FUNCTION", 88);
  WizardPageProbe::GetBox(page, 3)->SetSelected(true);
  Press({657, 657});  // help on and off: nothing stored
  EXPECT_EQ(word->GetValue(), 0.0);
  Press({650});  // "Can" through the page: stored first
  EXPECT_EQ(w->GetCurrentPage(), 0);
  EXPECT_EQ(word->GetValue(), 8.0);
  EXPECT_EQ(page->Parent(), nullptr);
}

TEST_F(WizardFrame, HelpWindowShowsOnQuestionKeyAndHidesAgain) {
  ParameterEditorScreen* w = OpenFromMenu();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(g_ConfigWizardMessages, nullptr);
  EXPECT_EQ(g_ConfigWizardMessages, w->GetHelpWindow());
  EXPECT_FALSE(w->GetHelpWindow()->IsVisible());
  Press({657});
  EXPECT_TRUE(w->IsHelpShown());
  EXPECT_EQ(w->GetHelpWindow()->Parent(), w);
  EXPECT_TRUE(w->GetHelpWindow()->IsVisible());
  Press({656});  // a page change keeps it in front
  EXPECT_EQ(w->First(), w->GetHelpWindow());
  Press({657});
  EXPECT_FALSE(w->IsHelpShown());
  EXPECT_FALSE(w->GetHelpWindow()->IsVisible());
  // Closing the wizard takes the help window with it.
  KeyAnswering(27, {27});
  EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(g_ConfigWizardMessages, nullptr);
}

TEST_F(WizardFrame, ChannelEntriesAreKeptInsideTheEightAxes) {
  struct Case {
    std::vector<double> gen;  // 190, 191, 192, ...
    int32_t count;
    std::vector<int32_t> axes;
  };
  const Case cases[] = {
      {{12, 0, 1, 2, 3, 4, 5, 6, 7}, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
      {{2, 9, -4}, 2, {7, 0}},
      {{-3}, 0, {}},
      {{0}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gen[0]);
    for (size_t i = 0; i < c.gen.size(); ++i) g_CNC.SetParam(PAR_GENERAL, 0, int32_t(190 + i), c.gen[i]);
    CountingStore store;
    ParameterEditorScreen* w = OpenOver(store);
    EXPECT_EQ(w->GetAxisCount(), c.count);
    EXPECT_EQ(w->GetPageCount(), 5 * c.count + 6);
    for (size_t i = 0; i < c.axes.size(); ++i) EXPECT_EQ(w->GetChannelAxis(int32_t(i)), c.axes[i]) << i;
    // Every page, also the axis pages, shows without leaving the eight axes.
    for (int32_t i = 0; i < w->GetPageCount(); ++i) Press({656});
    EXPECT_EQ(w->GetCurrentPage(), 0);
    w->Message(PegMessage(gui::MSG_CLOSE, w));
    Run();
  }
}

TEST_F(WizardFrame, LeavingTheGeneralPagesRecountsTheAxisPages) {
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  Press({651});
  w->Params().GetGeneralTable()->Find("GEN_AXES", 190)->SetValue(2);
  Press({656});
  EXPECT_EQ(w->GetPageLabel(), L"Pag. 03 - 16 ");
  // Typed on the axes page: five rows, each with its own axis.
  auto* axes = dynamic_cast<WizardSpindlePage*>(w->GeneralPageAt(ParameterEditorScreen::kAxesPage));
  for (int32_t row = 0; row < 5; ++row) {
    WizardPageProbe::SlotField(axes, row)->DataSet(std::to_wstring(row + 1).c_str());
    WizardPageProbe::AxisField(axes, row)->DataSet(std::to_wstring(row + 1).c_str());
  }
  Press({656});
  EXPECT_EQ(w->GetPageLabel(), L"Pag. 04 - 31 ");
  // Pages past the general ones leave the count alone.
  w->Params().GetGeneralTable()->Find("GEN_AXES", 190)->SetValue(1);
  Press({656});
  EXPECT_EQ(w->GetPageCount(), 31);
  EXPECT_EQ(store.sets, 0);
}

TEST_F(WizardFrame, AModelChangeReloadsTheAxesPageAndRecountsTheAxisPages) {
  g_CNC.SetParam(PAR_GENERAL, 0, 49, 1);  // the lathe model
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  EXPECT_EQ(w->GetPageCount(), 21);
  Press({651});
  auto* bus = dynamic_cast<WizardDigitalBusPage*>(w->GeneralPageAt(ParameterEditorScreen::kDigitalBusPage));
  dynamic_cast<PegRadioButton*>(WizardPageProbe::Control(bus, digitalbus::kModelMill))->SetSelected(true);
  Press({656});
  // The mill's five axes 0-4, with the spindle in slot 4.
  EXPECT_EQ(w->GetPageLabel(), L"Pag. 03 - 31 ");
  auto* axes = dynamic_cast<WizardSpindlePage*>(w->GeneralPageAt(ParameterEditorScreen::kAxesPage));
  for (int32_t row = 0; row < 5; ++row) EXPECT_EQ(Text(WizardPageProbe::SlotField(axes, row)), std::to_wstring(row + 1)) << row;
  EXPECT_EQ(Text(WizardPageProbe::Field(axes, 9)), L"A");
  EXPECT_FALSE(w->Params().IsAxesPageStale());
  EXPECT_EQ(store.sets, 0);
}

TEST_F(WizardFrame, CopyAxisTakesASingleChannelLetter) {
  for (int32_t n = 0; n < 100; ++n) g_CNC.SetParam(PAR_AXIS, 1, n, 1000.0 + n);
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  Press({652, 654});  // the second axis's drive page
  ASSERT_EQ(w->CurrentAxis(), 1);
  CopyTyping(Then(Typed("XY"), {658}));
  EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3369) + L" "});
  EXPECT_NE(w->Params().GetAxisTable(0)->Find("AXIS_GENERAL_DATA", 10)->GetValue(), 1010.0);
  // Without the axes page's rows, a letter finds the axis in the first slot.
  CopyTyping(Then(Typed("x"), {658}));
  EXPECT_TRUE(TextsSeen().empty());
  EXPECT_EQ(w->Params().GetAxisTable(0)->Find("AXIS_GENERAL_DATA", 10)->GetValue(), 1010.0);
  EXPECT_EQ(w->GetCurrentPage(), 11);
  CopyTyping({27});
  EXPECT_TRUE(TextsSeen().empty());
  EXPECT_EQ(store.sets, 0);
}

TEST_F(WizardFrame, DriveIdsMustRunFromOneWithoutGapsOrRepeats) {
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  struct Case {
    std::vector<int32_t> ids;
    bool pass;
    std::vector<bool> red;
  };
  const Case cases[] = {
      {{1, 2, 0}, true, {false, false, false}},  {{0, 0, 0}, true, {false, false, false}},
      {{1, 3, 0}, false, {false, true, false}},  {{2, 1, 3}, true, {false, false, false}},
      {{1, 1, 2}, false, {false, true, true}},   {{2, 0, 0}, false, {true, false, false}},
      {{1 + 32, 2 + 64, 0}, true, {false, false, false}},  // flags above the station bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.ids));
    SetDriveIds(w, c.ids);
    std::vector<bool> red;
    EXPECT_EQ(w->CheckDriveIds(&red), c.pass);
    if (!c.pass) {
      EXPECT_EQ(red, c.red);
    }
  }
}

TEST_F(WizardFrame, AnInvalidSaveWritesNothingAndKeepsTheWizardOpen) {
  // The first two axes drive over the bus, the third is analogue.
  g_CNC.SetParam(PAR_GENERAL, 0, 33, 1);
  g_CNC.SetParam(PAR_AXIS, 0, 89, 1);
  g_CNC.SetParam(PAR_AXIS, 1, 89, 2);
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  // Typed on the feedback pages: each id fits its axis, but 2 is missing.
  const wchar_t* ids[] = {L"1", L"3", L"0"};
  for (int32_t slot = 0; slot < 3; ++slot)
    WizardPageProbe::Field(Feedback(w, slot), 19)->DataSet(ids[slot]);
  PressWatched({658});
  const std::wstring refused = LS(3368) + L" " + LS(299) + L" 2 (Y) 2 / 5 - " + LS(3216) + L" - " + LS(3229);
  EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{refused});
  for (int32_t slot = 0; slot < 3; ++slot)
    EXPECT_EQ(WizardPageProbe::Control(Feedback(w, slot), 16)->GetColor(0), slot == 1 ? 9 : PegColorLightGray) << slot;
  EXPECT_EQ(w->GetCurrentPage(), ParameterEditorScreen::kFirstAxisPage + 5 + ParameterEditorScreen::kFeedbackPage);
  EXPECT_EQ(Pm()->GetInputFocus(), WizardPageProbe::Field(Feedback(w, 1), 19));
  EXPECT_EQ(store.sets + store.applies, 0);
  EXPECT_TRUE(store.saved.empty());
  EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), 1);
  // Esc, yes: the save again, refused again.
  KeyAnswering(27, {658});
  EXPECT_EQ(TextsSeen(), (std::vector<std::wstring>{LS(477), refused}));
  EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), 1);
  // Esc, no: closed, nothing written.
  KeyAnswering(27, {27});
  EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(store.sets + store.applies, 0);
  EXPECT_EQ(g_ConfigWizardMessages, nullptr);
}

// A refused save names the first page (in page order) with a red label, the label's box and the
// label, and leaves the operator on that page in the field beside the label.
TEST_F(WizardFrame, ARefusedSaveNamesThePageAndTheRedFieldAndGoesThere) {
  struct Case {
    const char* what;
    bool spindleName, decimals;
    int32_t page, field;
    std::wstring where;
  };
  const int32_t displayOfZ = ParameterEditorScreen::kFirstAxisPage + 2 * 5 + ParameterEditorScreen::kDisplayPage;
  const std::wstring spindle = LS(3049) + L" - " + LS(3287) + L" - " + LS(3305) + L" (" + LS(4074) + L")";
  const Case cases[] = {
      {"spindle named by a letter without a row", true, false, ParameterEditorScreen::kAxesPage, 9, spindle},
      {"decimals of Z", false, true, displayOfZ, 3, LS(299) + L" 3 (Z) 5 / 5 - " + LS(3210) + L" - " + LS(3239)},
      {"both: the earlier page", true, true, ParameterEditorScreen::kAxesPage, 9, spindle},
  };
  g_CNC.SetParam(PAR_GENERAL, 0, 59, 1);
  g_CNC.SetParam(PAR_AXIS, 2, 92, 1);  // Z shown: its display fields take input
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingStore store;
    ParameterEditorScreen* w = OpenOver(store);
    auto* axes = w->GeneralPageAt(ParameterEditorScreen::kAxesPage);
    auto* display = w->AxisPageAt(2, ParameterEditorScreen::kDisplayPage);
    if (c.spindleName) WizardPageProbe::Field(dynamic_cast<WizardSpindlePage*>(axes), 9)->DataSet(L"Q");
    if (c.decimals) WizardPageProbe::Field(dynamic_cast<WizardDisplayPage*>(display), 3)->DataSet(L"9");
    PressWatched({658});
    EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3368) + L" " + c.where});
    EXPECT_EQ(w->GetCurrentPage(), c.page);
    EXPECT_EQ(w->GetTitle(), w->PageTitle(c.page));
    PegThing* field = c.page == ParameterEditorScreen::kAxesPage
                          ? static_cast<PegThing*>(WizardPageProbe::Field(dynamic_cast<WizardSpindlePage*>(axes), c.field))
                          : WizardPageProbe::Field(dynamic_cast<WizardDisplayPage*>(display), c.field);
    EXPECT_EQ(Pm()->GetInputFocus(), field);
    EXPECT_EQ(store.sets, 0);
    w->Message(PegMessage(gui::MSG_CLOSE, w));
    Run();
  }
}

// Regression: letters typed as the "Max speed ISO" of an axis were saved as 058 = 0 with
// "Update OK" (after which the axis could not home). The value is refused now: its label turns
// red, the save stops with the field named and nothing is written. Typed as the operator types:
// the field marks its text when it takes the focus, so the letters replace the shown value.
TEST_F(WizardFrame, LettersTypedAsAValueStopTheSaveWithTheFieldNamed) {
  g_CNC.SetParam(PAR_AXIS, 0, 58, 3000);
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  Press({652, 656, 656});  // Axes, then the first axis's general data page
  auto* page = dynamic_cast<WizardGeneralDataPage*>(w->AxisPageAt(0, ParameterEditorScreen::kGeneralDataPage));
  ASSERT_EQ(w->GetCurrentPage(), 8);
  EditField* iso = WizardPageProbe::Field(page, 21);
  Press({607, 607});  // max speed, acceleration, max speed ISO
  ASSERT_EQ(Pm()->GetInputFocus(), iso);
  EXPECT_EQ(Text(iso), L"3000.000000");
  Press({'a', 'b', 'c'});
  EXPECT_EQ(Text(iso), L"abc");
  PressWatched({658});
  EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3368) + L" " + w->PageTitle(8) + L" - " + LS(3212) + L" - " +
                                                    LS(3228) + L": a number from 0.001 to 99999999"});
  EXPECT_EQ(WizardPageProbe::Control(page, 24)->GetColor(0), 9);
  EXPECT_FALSE(page->IsValuesValid());
  EXPECT_EQ(store.sets + store.applies, 0);
  EXPECT_TRUE(store.saved.empty());
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 58), 3000.0);
  EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), 1);

  // A number in range saves, and the label is grey again.
  g_MainFrame.FocusObject(iso);
  Press({'2', '5', '0', '0'});
  PressWatched({658});
  EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3181) + L" "});
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 58), 2500.0);
}

// A speed past the bound another value gives it stops the save with the field, the bound as the
// range it takes and where the bound comes from. Regression: "Max speed" above the motor's top
// speed (RPM max 3000 x KUNIT 5 x KM2 1 / KM1 2 = 7500) turned its label red with no range and no
// reason; so did a "Max speed ISO" or a jog speed above the axis's maximum speed (7000).
TEST_F(WizardFrame, ASpeedPastItsBoundIsRefusedWithTheBoundAndWhy) {
  constexpr int32_t kGeneral = ParameterEditorScreen::kFirstAxisPage + ParameterEditorScreen::kGeneralDataPage;
  constexpr int32_t kDisplay = ParameterEditorScreen::kFirstAxisPage + ParameterEditorScreen::kDisplayPage;
  struct Case {
    const char* what;
    std::vector<int> keys;   // typed from the maximum speed's field
    const wchar_t* jog;      // the display page's jog speed, or none
    int32_t page, box, caption, label, field;
    const wchar_t* bound;
    int32_t reason;
  } cases[] = {
      {"above the motor's top speed", {'8', '0', '0', '0'}, nullptr, kGeneral, 3212, 3227, 27, 26, L"7500", 4070},
      {"ISO above the maximum speed", {'5', '0', '0', '0', 607, 607, '6', '0', '0', '0'}, nullptr, kGeneral, 3212,
       3228, 24, 21, L"5000", 4071},
      {"jog above the maximum speed", {}, L"8000", kDisplay, 166, 3253, 23, 25, L"7000", 4071},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [n, v] : {std::pair{83, 3000.0}, {25, 5.0}, {85, 1.0}, {86, 2.0}, {13, 7000.0}, {58, 3000.0}})
      g_CNC.SetParam(PAR_AXIS, 0, n, v);
    CountingStore store;
    ParameterEditorScreen* w = OpenOver(store);
    Press({652, 656, 656});  // Axes, then the first axis's general data page
    ConfigWizardPage* page = w->AxisPageAt(0, c.page - ParameterEditorScreen::kFirstAxisPage);
    ASSERT_EQ(w->GetCurrentPage(), kGeneral);
    auto* general = dynamic_cast<WizardGeneralDataPage*>(w->AxisPageAt(0, ParameterEditorScreen::kGeneralDataPage));
    ASSERT_EQ(Pm()->GetInputFocus(), WizardPageProbe::Field(general, 26));
    Press(c.keys);
    if (c.jog) WizardPageProbe::Field(dynamic_cast<WizardDisplayPage*>(page), c.field)->DataSet(c.jog);
    PressWatched({658});
    EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3368) + L" " + w->PageTitle(c.page) + L" - " + LS(c.box) +
                                                      L" - " + LS(c.caption) + L": a number from 0.001 to " + c.bound +
                                                      L" (" + LS(c.reason) + L")"});
    EXPECT_EQ(w->GetCurrentPage(), c.page);
    EXPECT_EQ(page->Find(uint16_t(c.label))->GetColor(0), 9);
    PegThing* field = c.jog ? static_cast<PegThing*>(WizardPageProbe::Field(dynamic_cast<WizardDisplayPage*>(page), c.field))
                            : WizardPageProbe::Field(general, c.field);
    EXPECT_EQ(Pm()->GetInputFocus(), field);
    EXPECT_EQ(store.sets + store.applies, 0);
    EXPECT_TRUE(store.saved.empty());
    w->Message(PegMessage(gui::MSG_CLOSE, w));
    Run();
  }
}

TEST_F(WizardFrame, SaveWritesAppliesAndSavesEveryFileThenCloses) {
  for (int32_t a = 0; a < 8; ++a) {
    g_CNC.SetParam(PAR_AXIS, a, 17, 0.5);
    g_CNC.SetParam(PAR_AXIS, a, 18, 0.25);
  }
  g_CNC.SetParam(PAR_CAN, 0, 2, 500);
  SetChannel({4, 0, 2});
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  // Typed on the first axis's general data page: the save stores every page first.
  WizardPageProbe::Field(dynamic_cast<WizardGeneralDataPage*>(w->AxisPageAt(4, ParameterEditorScreen::kGeneralDataPage)), 22)->DataSet(L"777");
  w->Params().GetCanTable()->Find("CAN_ALL_PAR", 2)->SetValue(1000);
  PressWatched({658});
  EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3181) + L" "});
  EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(store.saved, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(store.applies, 1 + 1 + 1 + 8 + 8);  // no CAN apply: not a new configuration
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 4, 10), 777.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_CAN, 0, 2), 500.0);
  // The axes outside the channel keep their thresholds.
  for (int32_t a = 0; a < 8; ++a) {
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, a, 17), 0.5) << a;
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, a, 18), 0.25) << a;
  }
  // The files hold what the store holds.
  EXPECT_NE(Bytes("C:\\PAR\\4AXEPAR.TXT").find("010 = 777"), std::string::npos);
  EXPECT_NE(Bytes("C:\\PAR\\INPPAR.TXT").size(), 0u);
}

TEST_F(WizardFrame, ANewConfigurationWritesTheCanFileAndAFailedSaveKeepsTheWizardOpen) {
  CountingStore store;
  store.failingFile = PAR_AXIS;
  ParameterEditorScreen* w = OpenOver(store, 1);
  w->Params().GetCanTable()->Find("CAN_ALL_PAR", 2)->SetValue(1000);
  PressWatched({658});
  EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(482) + L" "});
  EXPECT_EQ(g_CNC.GetParam(PAR_CAN, 0, 2), 1000.0);
  // Every file was tried, the failing one did not stop the others.
  EXPECT_EQ(store.saved, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), 1);
  EXPECT_EQ(w->IsNewConfiguration(), 1);
}

}  // namespace

namespace {

// The shipped machine as the operator finds it: every page accepts it (its spindle, axis 3 in the
// fourth slot of ISO 1, named by its slot), and saving it unchanged changes no byte of its files.
// The fault: the save wrote the letters of X, Y and Z as 0 and set the position thresholds
// (AXIS 17, 18) of the axes outside the channel (the scale axis 4, axes 5-7) to 0, axes no page
// shows. Its maximum speed, 1080000 deg/min (3000 rpm), is a value the speed fields take.
TEST_F(WizardFrame, TheShippedMachineSavesUnchanged) {
  const std::filesystem::path shipped = std::filesystem::path(CNC_TEST_DATA_DIR) / "C" / "PAR";
  using Changes = std::vector<std::pair<std::string, std::string>>;
  const std::pair<const char*, Changes> kFiles[] = {
      {"CANPAR.TXT", {}},  {"GENPAR.TXT", {}},  {"INPPAR.TXT", {}},  {"0AXEPAR.TXT", {}},
      {"1AXEPAR.TXT", {}}, {"2AXEPAR.TXT", {}}, {"3AXEPAR.TXT", {}}, {"4AXEPAR.TXT", {}},
      {"5AXEPAR.TXT", {}}, {"6AXEPAR.TXT", {}}, {"7AXEPAR.TXT", {}},
  };
  for (const auto& [name, changes] : kFiles)
    std::filesystem::copy_file(shipped / name, Host("C:\\PAR") + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  for (int32_t file : {PAR_CAN, PAR_GENERAL, PAR_AXIS, PAR_INPUT}) g_CNC.LoadParamFile(file);
  ASSERT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 190), 4.0);  // the shipped files, not the defaults
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  auto* axes = dynamic_cast<WizardSpindlePage*>(w->GeneralPageAt(ParameterEditorScreen::kAxesPage));
  EXPECT_EQ(Text(WizardPageProbe::Field(axes, 9)), L"C");
  PressWatched({658});
  EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3181) + L" "});
  EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), 0);
  for (const auto& [name, changes] : kFiles) {
    SCOPED_TRACE(name);
    std::ifstream in(shipped / name, std::ios::binary);
    std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [from, to] : changes) {
      const size_t at = want.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      want.replace(at, from.size(), to);
    }
    EXPECT_EQ(Bytes((std::string("C:\\PAR\\") + name).c_str()), want);
  }
}

// What the wizard saved is what it shows when it opens after the controller starts again (the
// store filled from the files alone).
TEST_F(WizardFrame, AfterARestartTheWizardShowsTheSavedValues) {
  for (int32_t n : {2, 22, 25, 26, 27, 32}) g_CNC.SetParam(PAR_CAN, 0, n, 0);
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  auto* can = dynamic_cast<WizardCanModulesPage*>(w->PageAt(ParameterEditorScreen::kCanPage));
  WizardPageProbe::Button(can, canmodules::kWithBoth)->SetSelected(true);
  WizardPageProbe::Button(can, canmodules::kRaxenKimo64Controller)->SetSelected(true);
  WizardPageProbe::Button(can, canmodules::kLongCable)->SetSelected(true);
  auto* axes = dynamic_cast<WizardSpindlePage*>(w->GeneralPageAt(ParameterEditorScreen::kAxesPage));
  WizardPageProbe::Field(axes, 14)->DataSet(L"1234");
  auto* general = dynamic_cast<WizardGeneralDataPage*>(w->AxisPageAt(1, ParameterEditorScreen::kGeneralDataPage));
  WizardPageProbe::Field(general, 22)->DataSet(L"4321");
  SaveAnswering({658});
  ASSERT_EQ(ParameterEditorScreen::GetInstanceCount(), 0);
  // The restart: defaults, then the files.
  for (int32_t file : {PAR_CAN, PAR_GENERAL, PAR_AXIS, PAR_INPUT}) {
    g_CNC.SetDefaultParams(file);
    ASSERT_EQ(g_CNC.LoadParamFile(file), 1) << file;
  }
  CountingStore again;
  w = OpenOver(again);
  can = dynamic_cast<WizardCanModulesPage*>(w->PageAt(ParameterEditorScreen::kCanPage));
  for (int32_t id : {canmodules::kWithBoth, canmodules::kRaxenKimo64Controller, canmodules::kLongCable})
    EXPECT_TRUE(WizardPageProbe::Button(can, id)->IsSelected()) << id;
  EXPECT_FALSE(can->IsChanged());
  axes = dynamic_cast<WizardSpindlePage*>(w->GeneralPageAt(ParameterEditorScreen::kAxesPage));
  EXPECT_EQ(Text(WizardPageProbe::Field(axes, 14)), L"1234.000000");
  general = dynamic_cast<WizardGeneralDataPage*>(w->AxisPageAt(1, ParameterEditorScreen::kGeneralDataPage));
  EXPECT_EQ(Text(WizardPageProbe::Field(general, 22)).substr(0, 4), L"4321");
}

}  // namespace

namespace {

// The CAN page shown first, and its question at the save: the CAN file goes back only when the
// operator changed the CAN choices and says so; declining both questions writes nothing.
TEST_F(WizardFrame, AChangedCanPageAsksBeforeItsParametersAreWritten) {
  struct Case {
    std::vector<int> answers;
    std::vector<std::wstring> texts;
    bool written, canWritten;
  };
  const Case cases[] = {
      {{658}, {LS(3370), LS(3181) + L" "}, true, true},
      {{27, 658}, {LS(3370), LS(3371), LS(3181) + L" "}, true, false},
      {{27, 27}, {LS(3370), LS(3371)}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.answers));
    // The controller alone on a short cable.
    const std::pair<int32_t, double> alone[] = {{2, 1000}, {22, 16}, {25, 1}, {26, 2}, {27, 0}, {32, 0}};
    for (const auto& [n, v] : alone) g_CNC.SetParam(PAR_CAN, 0, n, v);
    g_CNC.SetParam(PAR_GENERAL, 0, 62, 100);
    CountingStore store;
    ParameterEditorScreen* w = OpenOver(store);
    ASSERT_EQ(w->GetCurrentPage(), 0);
    auto* can = dynamic_cast<WizardCanModulesPage*>(w->PageAt(ParameterEditorScreen::kCanPage));
    ASSERT_NE(can, nullptr);
    EXPECT_EQ(can->Parent(), w);
    EXPECT_TRUE(WizardPageProbe::Button(can, canmodules::kControllerOnly)->IsSelected());
    EXPECT_FALSE(can->IsChanged());
    WizardPageProbe::Button(can, canmodules::kWithKimo64)->SetSelected(true);
    WizardPageProbe::Button(can, canmodules::kControllerKimo64)->SetSelected(true);
    // Typed on the axes page: the ramp of the spindle.
    WizardPageProbe::Field(dynamic_cast<WizardSpindlePage*>(w->GeneralPageAt(ParameterEditorScreen::kAxesPage)), 14)->DataSet(L"250");
    SaveAnswering(c.answers);
    EXPECT_EQ(TextsSeen(), c.texts);
    EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), c.written ? 0 : 1);
    EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 62), c.written ? 250.0 : 100.0);
    EXPECT_EQ(g_CNC.GetParam(PAR_CAN, 0, 25), c.canWritten ? 11.0 : 1.0);
    EXPECT_EQ(g_CNC.GetParam(PAR_CAN, 0, 27), c.canWritten ? 16.0 : 0.0);
    if (!c.written) {
      EXPECT_EQ(store.sets + store.applies, 0);
      EXPECT_TRUE(store.saved.empty());
      w->Message(PegMessage(gui::MSG_CLOSE, w));
      Run();
    }
  }
}

// With the shipped help files, a control that takes the focus shows its own text (the bus check
// boxes of the digital bus page none); the CAN page's controls take the Esc to the frame: its
// question runs, and "no" closes.
TEST_F(WizardFrame, FocusShowsTheControlsHelpAndEscOnACanButtonReachesTheFrame) {
  const std::filesystem::path shipped = std::filesystem::path(CNC_TEST_DATA_DIR) / "C" / "SYS" / "MSG_CONFIG_WIZ_UK.TXT";
  std::filesystem::copy_file(shipped, Host("C:\\SYS") + "/MSG_CONFIG_WIZ_UK.TXT",
                             std::filesystem::copy_options::overwrite_existing);
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  auto* bus = dynamic_cast<WizardDigitalBusPage*>(w->GeneralPageAt(ParameterEditorScreen::kDigitalBusPage));
  Press({651});
  g_MainFrame.FocusObject(WizardPageProbe::Control(bus, digitalbus::kModelMill));
  Run();
  EXPECT_EQ(Text(DialogProbe::GetTextBox(w->GetHelpWindow())).rfind(L"KRX7x M:", 0), 0u);  // "IDS_012"
  g_MainFrame.FocusObject(WizardPageProbe::Control(bus, digitalbus::kMechatrolink));
  Run();
  EXPECT_EQ(Text(DialogProbe::GetTextBox(w->GetHelpWindow())), L"...");
  Press({650});
  auto* can = dynamic_cast<WizardCanModulesPage*>(w->PageAt(ParameterEditorScreen::kCanPage));
  g_MainFrame.FocusObject(WizardPageProbe::Button(can, canmodules::kLongCable));
  Run();
  ASSERT_EQ(Pm()->GetInputFocus(), WizardPageProbe::Button(can, canmodules::kLongCable));
  EXPECT_EQ(Text(DialogProbe::GetTextBox(w->GetHelpWindow())).rfind(L">= 40 mt: the CAN cable", 0), 0u);
  int looks = 0;
  Probe answerNo{[&] {
    if (dynamic_cast<ConfirmDialog*>(FrontWindow())) {
      seen.push_back({L"", dynamic_cast<ConfirmDialog*>(FrontWindow())->GetText()});
      QueueKey(27);
    } else if (++looks < 20) {
      answerNo.Queue();
    }
  }};
  seen.clear();
  Queue({27});
  answerNo.Queue();
  Run();
  EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(477)});
  EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), 0);
  EXPECT_EQ(store.sets, 0);
}

}  // namespace

namespace {

// What the operator sees, read back from a BMP capture of the screen: the label of a rejected
// value in red (palette 9), the field that holds the focus in dark cyan and the others white.
TEST_F(WizardFrame, TheCaptureShowsRejectedLabelsRedAndTheFocusedFieldDarkCyan) {
  g_CNC.SetParam(PAR_AXIS, 0, 0, 1);  // speed by potentiometer 1
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  Press({652, 656, 656});  // the first axis's general data page
  ASSERT_EQ(w->GetCurrentPage(), ParameterEditorScreen::kFirstAxisPage + ParameterEditorScreen::kGeneralDataPage);
  auto* page = dynamic_cast<WizardGeneralDataPage*>(w->PageAt(w->GetCurrentPage()));
  ASSERT_NE(page, nullptr);
  WizardPageProbe::Field(page, 5)->DataSet(L"4.5");  // "Nr:" takes whole numbers only
  page->StoreValues();
  EXPECT_FALSE(page->IsValuesValid());
  g_MainFrame.FocusObject(WizardPageProbe::Field(page, 26));  // the maximum speed
  Run();
  const BmpImage shot(gui::Screen()->CaptureBmp(PegRect(0, 0, 799, 599)));
  ASSERT_TRUE(shot.IsValid());
  const PegRect label = Inside(WizardPageProbe::Control(page, 4));
  const PegRect focused = Inside(WizardPageProbe::Field(page, 26));
  const PegRect other = Inside(WizardPageProbe::Field(page, 22));
  const int area = (label.wRight - label.wLeft + 1) * (label.wBottom - label.wTop + 1);
  EXPECT_GT(shot.Count(label, 9), area / 2);
  EXPECT_EQ(shot.Count(Inside(WizardPageProbe::Control(page, 25)), 9), 0);  // an accepted value's label
  EXPECT_GT(shot.Count(focused, PegColorDarkCyan), (focused.wRight - focused.wLeft) * (focused.wBottom - focused.wTop) / 2);
  EXPECT_EQ(shot.Count(other, PegColorDarkCyan), 0);
  EXPECT_GT(shot.Count(other, PegColorWhite), 0);
  // Accepted at the next store, the label is grey again.
  WizardPageProbe::Field(page, 5)->DataSet(L"4");
  page->StoreValues();
  Run();
  const BmpImage again(gui::Screen()->CaptureBmp(PegRect(0, 0, 799, 599)));
  EXPECT_EQ(again.Count(label, 9), 0);
}

}  // namespace


namespace {

// The faults: removing the spindle C in one save (its "No. axis" 4 -> 0, "Spindle Present"
// off) and putting it back in the next ("No. axis" 4, output 4, "Spindle Present" on) left
// general 59 at 0 with "Update OK" (the page proposed X, the channel's first axis, which is never
// the spindle), and C out of the channel kept its position loop (AXIS 17, the open-loop switch).
// Removed, C is out of the loop (AXIS 17 and 18 at 0, kept in 103 and 104) and marked as the
// spindle taken away (123); put back, every file is the shipped one again, byte for byte.
TEST_F(WizardFrame, RemovingAndRestoringTheSpindleRestoresItsValues) {
  const std::filesystem::path shipped = std::filesystem::path(CNC_TEST_DATA_DIR) / "C" / "PAR";
  const char* const kFiles[] = {"CANPAR.TXT",  "GENPAR.TXT",  "INPPAR.TXT",  "0AXEPAR.TXT",
                                "1AXEPAR.TXT", "2AXEPAR.TXT", "3AXEPAR.TXT", "4AXEPAR.TXT",
                                "5AXEPAR.TXT", "6AXEPAR.TXT", "7AXEPAR.TXT"};
  for (const char* name : kFiles)
    std::filesystem::copy_file(shipped / name, Host("C:\\PAR") + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  for (int32_t file : {PAR_CAN, PAR_GENERAL, PAR_AXIS, PAR_INPUT}) g_CNC.LoadParamFile(file);
  const double following = g_CNC.GetParam(PAR_AXIS, 3, 17), inPosition = g_CNC.GetParam(PAR_AXIS, 3, 18);
  ASSERT_NE(following, 0.0);
  ASSERT_NE(inPosition, 0.0);
  ASSERT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 59), 3.0);
  // Row C of the axis table: its slot field 28 and its output field 36.
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "put back" : "removed");
    CountingStore store;
    store.applyToMachine = true;
    ParameterEditorScreen* w = OpenOver(store);
    auto* axes = dynamic_cast<WizardSpindlePage*>(w->GeneralPageAt(ParameterEditorScreen::kAxesPage));
    // The page proposes C: the spindle, or the spindle taken away.
    EXPECT_EQ(Text(WizardPageProbe::Field(axes, 9)), L"C");
    dynamic_cast<PegCheckBox*>(WizardPageProbe::Control(axes, 19))->SetSelected(present);
    WizardPageProbe::Field(axes, 28)->DataSet(present ? L"4" : L"0");
    WizardPageProbe::Field(axes, 36)->DataSet(present ? L"4" : L"0");
    seen.clear();
    PressWatched({658});
    EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3181) + L" "});
    ASSERT_EQ(ParameterEditorScreen::GetInstanceCount(), 0);
    EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 59), present ? 3.0 : 0.0);
    EXPECT_EQ(g_CNC.GetParam(PAR_GENERAL, 0, 190), present ? 4.0 : 3.0);
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 3, 17), present ? following : 0.0);
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 3, 18), present ? inPosition : 0.0);
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 3, 103), present ? 0.0 : following);
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 3, 104), present ? 0.0 : inPosition);
    EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 3, 123), present ? 0.0 : 1.0);
    // The loop of C as the axes run it: none while it is out of the channel.
    EXPECT_EQ(g_CNC.Axes().GetAxisParam(3, axs::FOLLOWING_ALARM), present ? following : 0.0);
  }
  for (const char* name : kFiles) {
    SCOPED_TRACE(name);
    std::ifstream in(shipped / name, std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Bytes((std::string("C:\\PAR\\") + name).c_str()), want);
  }
}

}  // namespace

namespace {

// The fault: a wizard save of KUNIT on a homed machine put the new scale into the running axis at
// once ("A011 - Following Error"), though the box says the system restarts. The running axis
// keeps the scale it moves with; the file holds the new one, which the next start takes.
TEST_F(WizardFrame, ANewScaleIsForTheRestartNeverForTheRunningAxis) {
  g_CNC.SetParam(PAR_AXIS, 0, axp::UNITS_PER_REV, 10.0);
  g_CNC.ApplyParamFile(PAR_AXIS);
  CountingStore store;
  store.applyToMachine = true;
  ParameterEditorScreen* w = OpenOver(store);
  WizardPageProbe::Field(Feedback(w, 0), 8)->DataSet(L"5");
  WizardGeneralDataPage* general =
      dynamic_cast<WizardGeneralDataPage*>(w->AxisPageAt(0, ParameterEditorScreen::kGeneralDataPage));
  WizardPageProbe::Field(general, 22)->DataSet(L"777");  // a change that is applied at once
  PressWatched({658});
  EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3181) + L" "});
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 0, axp::UNITS_PER_REV), 10.0);
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 0, axp::MAX_ACCEL), 777.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, axp::UNITS_PER_REV), 5.0);
  EXPECT_NE(Bytes("C:\\PAR\\0AXEPAR.TXT").find("025 = 5\r\n"), std::string::npos);
  // The restart loads and applies the files.
  ASSERT_EQ(g_CNC.LoadParamFile(PAR_AXIS), 1);
  g_CNC.ApplyParamFile(PAR_AXIS);
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 0, axp::UNITS_PER_REV), 5.0);
}

}  // namespace

namespace {

// The fault: on the running machine a KUNIT change reached the homed axis at the next save of
// anything else (a Max speed, an acceleration), with the homing kept: "A011 - Following Error",
// the position and the software limits out of place. Every later save keeps the axis on the
// scale it runs with, and each box names the value that waits for the restart.
TEST_F(WizardFrame, AKunitChangeWaitsForTheRestartThroughEveryLaterSave) {
  g_CNC.SetParam(PAR_AXIS, 0, axp::UNITS_PER_REV, 10.0);
  g_CNC.ApplyParamFile(PAR_AXIS);
  CncProbe::AxesStarted() = true;
  wchar_t waits[200];
  std::swprintf(waits, 200, LS(4073).c_str(), L'X', L"KUNIT (unit per revolution)", L"5", L"10");
  struct Save {
    const char* what;
    int32_t page;
    int32_t field;
    const wchar_t* typed;
    std::wstring box;
  };
  const Save saves[] = {
      {"KUNIT 10 -> 5", ParameterEditorScreen::kFeedbackPage, 8, L"5", LS(3181) + L" \n" + waits},
      {"then Max speed", ParameterEditorScreen::kGeneralDataPage, 26, L"12000", LS(3181) + L" \n" + waits},
      {"then an acceleration", ParameterEditorScreen::kGeneralDataPage, 22, L"777", LS(3181) + L" \n" + waits},
      {"KUNIT back to 10", ParameterEditorScreen::kFeedbackPage, 8, L"10", LS(3181) + L" "},
  };
  for (const Save& s : saves) {
    SCOPED_TRACE(s.what);
    CountingStore store;
    store.applyToMachine = true;
    ParameterEditorScreen* w = OpenOver(store);
    ConfigWizardPage* page = w->AxisPageAt(0, s.page);
    EditField* field = s.page == ParameterEditorScreen::kFeedbackPage
                           ? WizardPageProbe::Field(dynamic_cast<WizardFeedbackDataPage*>(page), s.field)
                           : WizardPageProbe::Field(dynamic_cast<WizardGeneralDataPage*>(page), s.field);
    field->DataSet(s.typed);
    seen.clear();
    PressWatched({658});
    EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{s.box});
    ASSERT_EQ(ParameterEditorScreen::GetInstanceCount(), 0);
    EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 0, axp::UNITS_PER_REV), 10.0);
    EXPECT_EQ(g_CNC.Axes().GetAxisParam(0, axs::COUNTS_NUMERATOR), 10.0);
  }
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 0, axp::SPEED_AT_10V), 12000.0);
  EXPECT_EQ(g_CNC.GetAppliedParam(PAR_AXIS, 0, axp::MAX_ACCEL), 777.0);
}

}  // namespace

namespace {

// The fault: KV 0 on X's general data page saved "Update OK" (020 = 0): an axis without position
// gain. Every value that leaves an axis without control is refused with its field and range:
// the gain, the following-error threshold (the loop's off switch), the gear ratios, the
// encoder's pulses and the spindle's top speed; a 0 that means something is taken (no in-position
// check, a linear motor, the encoder's pulses for the motor's, a gain of a drive in open loop).
TEST_F(WizardFrame, AValueThatLeavesAnAxisWithoutControlIsRefused) {
  using P = ParameterEditorScreen;
  g_CNC.SetParam(PAR_GENERAL, 0, 59, 2);  // the spindle Z
  struct Case {
    const char* what;
    double driveKind;  // general 22 of X: 0 PWM in open loop, 1 +-10 V
    int32_t page, field;
    int32_t caption;  // of the field refused; 0: taken
  };
  const Case cases[] = {
      {"KV", 1, P::kFirstAxisPage + P::kGeneralDataPage, 2, 3225},
      {"following-error threshold", 1, P::kFirstAxisPage + P::kGeneralDataPage, 18, 3199},
      {"KM2", 1, P::kFirstAxisPage + P::kFeedbackPage, 23, 3231},
      {"KM1", 1, P::kFirstAxisPage + P::kFeedbackPage, 17, 3230},
      {"KE2", 1, P::kFirstAxisPage + P::kFeedbackPage, 4, 3201},
      {"KE1", 1, P::kFirstAxisPage + P::kFeedbackPage, 3, 3200},
      {"PPRE", 1, P::kFirstAxisPage + P::kFeedbackPage, 9, 3204},
      {"PPRM in open loop", 0, P::kFirstAxisPage + P::kFeedbackPage, 18, 3232},
      {"the spindle's RPM (high gear)", 1, P::kAxesPage, 15, 3341},
      {"in-position threshold", 1, P::kFirstAxisPage + P::kGeneralDataPage, 20, 0},
      {"PPRM with an encoder", 1, P::kFirstAxisPage + P::kFeedbackPage, 18, 0},
      {"RPM max: a linear motor", 1, P::kFirstAxisPage + P::kFeedbackPage, 22, 0},
      {"KV of a drive in open loop", 0, P::kFirstAxisPage + P::kGeneralDataPage, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t a = 0; a < 3; ++a) g_CNC.SetParam(PAR_GENERAL, 0, 22 + a, a == 0 ? c.driveKind : 1.0);
    // What the saves of the zeros taken changed.
    for (const auto& [n, v] : {std::pair{20, 1000.0}, {18, 0.05}, {83, 3000.0}, {84, 1000.0}}) g_CNC.SetParam(PAR_AXIS, 0, n, v);
    CountingStore store;
    ParameterEditorScreen* w = OpenOver(store);
    ConfigWizardPage* page = w->PageAt(c.page);
    EditField* field = nullptr;
    if (auto* general = dynamic_cast<WizardGeneralDataPage*>(page)) field = WizardPageProbe::Field(general, c.field);
    if (auto* feedback = dynamic_cast<WizardFeedbackDataPage*>(page)) field = WizardPageProbe::Field(feedback, c.field);
    if (auto* axes = dynamic_cast<WizardSpindlePage*>(page)) field = WizardPageProbe::Field(axes, c.field);
    ASSERT_NE(field, nullptr);
    field->DataSet(L"0");
    seen.clear();
    PressWatched({658});
    if (c.caption == 0) {
      EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3181) + L" "});
      EXPECT_EQ(ParameterEditorScreen::GetInstanceCount(), 0);
      continue;
    }
    ASSERT_EQ(ParameterEditorScreen::GetInstanceCount(), 1);
    const NumberField zeroRefused{.caption = c.caption, .min = -1, .max = 1, .nonZero = true};
    ASSERT_EQ(TextsSeen().size(), 1u);
    const std::wstring box = TextsSeen()[0];
    EXPECT_EQ(box.rfind(LS(3368) + L" " + w->PageTitle(c.page) + L" - ", 0), 0u);
    EXPECT_NE(box.find(zeroRefused.Name() + L": a number from "), std::wstring::npos);
    EXPECT_EQ(box.substr(box.size() - LS(4031).size() - 3), L" (" + LS(4031) + L")");
    EXPECT_EQ(w->GetCurrentPage(), c.page);
    EXPECT_EQ(store.sets, 0);
    w->Message(PegMessage(gui::MSG_CLOSE, w));
    Run();
  }
}

}  // namespace

namespace {

// The fault: KUNIT changed and changed back (5 saved, then 10 again) raised X's Max speed to the
// motor's top speed (013 10000 -> 30000) and its marker search to the feedback's travel (046
// 12 -> 10) without a word: the pages propose both when the motor data change. Saved as
// proposed, the box names each, with the value it had.
TEST_F(WizardFrame, AValueTheWizardProposedAndSavedIsNamedInTheBox) {
  for (const auto& [n, v] : {std::pair{25, 5.0}, {13, 10000.0}, {46, 12.0}, {83, 3000.0}})
    g_CNC.SetParam(PAR_AXIS, 0, n, v);
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  Press({652, 656});
  ASSERT_EQ(w->GetCurrentPage(), ParameterEditorScreen::kFirstAxisPage + ParameterEditorScreen::kFeedbackPage);
  WizardPageProbe::Field(Feedback(w, 0), 8)->DataSet(L"10");
  Press({656, 656});  // the general data page proposes, then the zero page
  ASSERT_EQ(w->GetCurrentPage(), ParameterEditorScreen::kFirstAxisPage + ParameterEditorScreen::kZeroPage);
  seen.clear();
  PressWatched({658});
  wchar_t speed[200], search[200];
  std::swprintf(speed, 200, LS(4075).c_str(), L'X', L"Max speed (unit / min)", L"30000", L"10000");
  std::swprintf(search, 200, LS(4075).c_str(), L'X', NumberField{.caption = 3262}.Name().c_str(), L"10", L"12");
  EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3181) + L" \n" + speed + L"\n" + search});
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 13), 30000.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 46), 10.0);
}

// A proposal the operator typed over is the operator's value: nothing to name.
TEST_F(WizardFrame, AProposalTypedOverIsNotNamed) {
  for (const auto& [n, v] : {std::pair{25, 5.0}, {13, 10000.0}, {83, 3000.0}}) g_CNC.SetParam(PAR_AXIS, 0, n, v);
  CountingStore store;
  ParameterEditorScreen* w = OpenOver(store);
  Press({652, 656});
  WizardPageProbe::Field(Feedback(w, 0), 8)->DataSet(L"10");
  Press({656});
  auto* general = dynamic_cast<WizardGeneralDataPage*>(w->AxisPageAt(0, ParameterEditorScreen::kGeneralDataPage));
  ASSERT_EQ(Text(WizardPageProbe::Field(general, 26)), L"30000");
  WizardPageProbe::Field(general, 26)->DataSet(L"20000");
  seen.clear();
  PressWatched({658});
  EXPECT_EQ(TextsSeen(), std::vector<std::wstring>{LS(3181) + L" "});
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 0, 13), 20000.0);
}

}  // namespace
