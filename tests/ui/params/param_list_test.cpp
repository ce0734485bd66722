// The parameter list on the headless GUI, opened from the main menu or over a recording store and
// driven by key messages: its rows, soft keys and captions, the SYS-MSC descriptions, paging and
// search, value entry, update and save through the store, marks and the copy to another axis,
// the change of axis, the oscilloscope and the language refreshed on closing the general list.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/CNC.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "tests/rig/Dialogs.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/frame/ScreenMachineFake.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/params/ParamListScreen.h"
#include "ui/widgets/TableRows.h"

using namespace gui;

namespace {

// The CNC store with every call noted in order ("set F/I", "apply F", "save F"); a save can fail.
class RecordingStore final : public ParamStore {
 public:
  double Get(int32_t f, int32_t i, int32_t n) override { return CncParamStore().Get(f, i, n); }
  void Set(int32_t f, int32_t i, int32_t n, double v) override {
    Note("set " + std::to_string(f) + "/" + std::to_string(i));
    CncParamStore().Set(f, i, n, v);
  }
  void Apply(int32_t f) override {
    Note("apply " + std::to_string(f));
    if (onApply) onApply();
  }
  int32_t Save(int32_t f) override {
    Note("save " + std::to_string(f));
    return failSaves ? 0 : CncParamStore().Save(f);
  }
  // Runs of equal calls count once: {"set 3/0", "apply 3"} for a whole list's update.
  void Note(const std::string& call) {
    if (calls.empty() || calls.back() != call) calls.push_back(call);
  }
  std::vector<std::string> calls;
  std::function<void()> onApply;
  bool failSaves = false;
};

std::vector<int> Retype(const std::string& text) {
  std::vector<int> keys(30, KEY_BACKSPACE);
  keys.insert(keys.end(), text.begin(), text.end());
  return keys;
}

std::vector<std::string> Lines(std::initializer_list<std::string> l) { return l; }

class ParamList : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    g_MainFrame.SetAccessLevel(1);
  }

  // The "Modify Parameters" page's soft key `key` (3 then `axisKey` for an axis).
  ParamListScreen* FromMenu(int key, int axisKey = 0) {
    std::vector<int> keys = {Soft(8), Soft(3), Soft(1), Soft(key)};
    if (axisKey) keys.push_back(Soft(axisKey));
    Press(keys);
    return dynamic_cast<ParamListScreen*>(menu->GetKeptScreen(ServiceScreen::kParamList));
  }
  // On the controller's machine, or on `machine` (the fake, for the lists' own logic).
  ParamListScreen* Over(ParamStore& store, int32_t count, int32_t file, int32_t title, int32_t first, int32_t last,
                        int32_t axisPlus1, ParamsMachine* machine = nullptr) {
    auto* s = new ParamListScreen(0, 35, Root(), count, file, title, first, last, axisPlus1,
                                  machine ? *machine : ControllerScreenMachine(), store);
    s->SetOpenFlag(&flag);
    ShowAsCurrent(s);
    return s;
  }
  ParamListScreen* AxisOver(ParamStore& store, int32_t axis, ParamsMachine* machine = nullptr) {
    return Over(store, 150, PAR_AXIS, 3377 + axis, 1382, 1531, axis + 1, machine);
  }
  static std::wstring Row(ParamListScreen* s, int r) {
    ParamListRow* row = s->GetRow(r);
    return std::wstring(row->GetNumber()) + L"|" + row->GetMark() + L"|" + row->GetDescription() + L"|" +
           row->GetValue();
  }
  // Goes to parameter n through "Search|Par".
  void Search(int n) { PressWatched(Then(Then({655}, Retype(std::to_string(n))), {658})); }
  std::vector<std::wstring> TextsSeen() const {
    std::vector<std::wstring> out;
    for (const auto& s : seen)
      if (!s.text.empty()) out.push_back(s.text);
    return out;
  }
  // Keys whose work waits for the machine's time (a spindle stop waits 100 ms of it): a clock
  // thread moves the time tick by tick until they are done.
  void PressWithClock(const std::vector<int>& keys) {
    WithClock([&] { PressWatched(keys); });
  }
  // Esc, and no to the question of a changed list: closed without a save.
  void Leave() {
    dialogs.answers = {false};
    Keys({27});
    EXPECT_EQ(ParamListScreen::GetInstanceCount(), 0);
  }
  uint8_t flag = 1;
  ScreenMachineFake fake;
};

TEST_F(ParamList, TheMenuOpensEachListWithItsRowsKeysAndCaption) {
  g_CNC.SetParam(PAR_GENERAL, 0, 21, 1.5);
  struct Case {
    int key, axisKey;
    int32_t file, count, axisArgument;
    std::wstring row1, caption;
    bool allKeys;
  } cases[] = {
      {2, 0, PAR_GENERAL, 1000, 0, L"21| |" + LS(1997) + L"|1.500000", L"", false},
      {3, 1, PAR_AXIS, 150, 1, L"0| |" + LS(1382) + L"|" + L"", L"Axis 0 (X)", true},
  };
  for (const Case& c : cases) {
    ParamListScreen* s = FromMenu(c.key, c.axisKey);
    ASSERT_NE(s, nullptr) << c.file;
    EXPECT_EQ(s->GetFile(), c.file);
    EXPECT_EQ(s->GetAxisArgument(), c.axisArgument);
    EXPECT_EQ(s->GetPositionText(), L"1/" + std::to_wstring(c.count));
    EXPECT_EQ(s->IsAxisCaptionShown(), !c.caption.empty());
    EXPECT_EQ(s->GetAxisCaption(), c.caption);
    for (int k = 0; k < 8; ++k) {
      const bool shown = c.allKeys || k == 0 || k == 1 || k == 5;
      EXPECT_EQ(KeyShown(k), shown ? LS(3694 + k) : LS(651)) << c.file << " key " << k;
    }
    if (c.allKeys) {
      EXPECT_EQ(TitleShown(), LS(3377) + L"(X)");
      EXPECT_EQ(Row(s, 0).substr(0, c.row1.size()), c.row1);
    } else {
      // The axis keys do nothing here: no dialog, no mark, no axis change.
      PressWatched({652, 653, 654, 656, 657});
      EXPECT_TRUE(seen.empty());
      EXPECT_EQ(s->GetMarkedCount(), 0);
      EXPECT_EQ(screens::LiveCount("commissioning.oscilloscope"), 0);
      Search(21);
      EXPECT_EQ(Row(s, 6), c.row1);
      EXPECT_EQ(s->GetPositionText(), L"22/1000");
    }
    Press({27});
    ASSERT_EQ(ParamListScreen::GetInstanceCount(), 0);
    g_MainFrame.ShowScreen(menu);
    Press({659});
  }
}

TEST_F(ParamList, PlcDescriptionsReplaceOnlyTheirRangesAndTheFirstOfANumberWins) {
  std::string file = "[2000]=too high\n[-1]=below\n[21]=From the PLC\n[21]=Second\n";
  file += "no brackets = here\n[200]=Not for 200\n[5]=" + std::string(60, 'L') + "\n[1400]=not a user range\n";
  for (int i = 0; i < 495; ++i) file += "[" + std::to_string(1500 + i) + "]=U" + std::to_string(i) + "\n";
  file += "[1999]=after the 500th\n";
  WriteBytes("C:\\PLC\\SYS-MSC MACHINE.TXT", file);
  RecordingStore store;
  ParamListScreen* general = Over(store, 1000, PAR_GENERAL, 3387, 1976, 2686, 0);
  EXPECT_EQ(general->GetSysMscText(1994), L"U494");
  EXPECT_EQ(general->GetSysMscText(1999), L"");
  EXPECT_EQ(general->GetSysMscText(-1), L"");
  Search(5);
  EXPECT_EQ(general->GetRow(5)->GetDescription(), std::wstring(50, L'L'));
  Search(21);
  EXPECT_EQ(general->GetRow(6)->GetDescription(), std::wstring(L"From the PLC"));
  Search(200);
  EXPECT_EQ(general->GetRow(5)->GetDescription(), LS(2176));
  Search(711);
  EXPECT_EQ(Row(general, 6), L"711|||0.000000");
  Press({27});

  ParamListScreen* user = Over(store, 2000, PAR_USER, 3392, 0, 1999, 0);
  Search(1400);
  EXPECT_EQ(user->GetRow(5)->GetDescription(), std::wstring());
  Search(1994);
  EXPECT_EQ(user->GetRow(14)->GetDescription(), std::wstring(L"U494"));
  Search(1500);
  EXPECT_EQ(user->GetRow(0)->GetDescription(), std::wstring(L"U0"));
  EXPECT_TRUE(store.calls.empty());
}

TEST_F(ParamList, CursorAndPageKeysMoveOverTheFifteenRows) {
  RecordingStore store;
  ParamListScreen* s = Over(store, 100, PAR_CAN, 3386, 1550, 1649, 0, &fake);
  struct Step {
    std::vector<int> keys;
    int32_t first, row;
  } steps[] = {
      {{606}, 0, 0},                             // nothing above parameter 0
      {std::vector<int>(14, 607), 0, 14},        // down to the last row
      {std::vector<int>(10, 607), 10, 14},       // the page scrolls by rows
      {{604}, 0, 14},                            // page up stops at 0
      {std::vector<int>(80, 607), 80, 14},       // parameter 94
      {{605}, 95, 4},                            // the last page: parameter 99 selected
      {{605}, 95, 4},                            // no further page
      {{607}, 95, 4},                            // nothing below the last parameter
      {{606, 606, 606, 606, 606}, 94, 0},        // up from row 0 scrolls back
  };
  for (const Step& st : steps) {
    Press(st.keys);
    EXPECT_EQ(s->GetFirstIndex(), st.first);
    EXPECT_EQ(s->GetSelectedRow(), st.row);
  }
  EXPECT_EQ(Row(s, 5), L"99| |" + LS(1649) + L"|0.000000");
  EXPECT_EQ(Row(s, 6), L"|||");
  EXPECT_EQ(s->GetPositionText(), L"95/100");
}

TEST_F(ParamList, SearchGoesToThePageOfTheNumberWithinTheList) {
  RecordingStore store;
  ParamListScreen* s = AxisOver(store, 0, &fake);
  EXPECT_EQ(TitleShown(), LS(3377) + L"(X)");  // the fake's letter of axis 0
  // A number outside the list, or letters (which went to parameter 0), is refused with the
  // message and the selection stays.
  struct Case {
    std::string typed;
    int32_t first, row;
    bool refused;
  } cases[] = {{"149", 135, 14, false}, {"150", 135, 14, true}, {"-1", 135, 14, true}, {"16", 15, 1, false},
               {"abc", 15, 1, true},    {"1e1", 15, 1, true},   {" 3 ", 0, 3, false}};
  for (const Case& c : cases) {
    PressWatched(Then(Then({655}, Retype(c.typed)), {658}));
    EXPECT_EQ(s->GetFirstIndex(), c.first) << c.typed;
    EXPECT_EQ(s->GetSelectedRow(), c.row) << c.typed;
    ASSERT_EQ(seen.size(), c.refused ? 2u : 1u) << c.typed;
    if (c.refused) {
      EXPECT_EQ(seen[1].text, L"Value not valid! Select parameters to be searched: a whole number from 0 to 149")
          << c.typed;
    }
  }
  // A refused search stays.
  Search(40);
  PressWatched(Then(Then({655}, Retype("3")), {27}));
  EXPECT_EQ(s->GetSelectedParameter(), 40);
}

TEST_F(ParamList, EnteredValuesChangeTheCopyAndUpdateAppliesBetweenSpindleStopsWithoutSaving) {
  g_CNC.SetParam(PAR_AXIS, 1, 2, 4.0);
  RecordingStore store;
  ParamListScreen* s = AxisOver(store, 1);
  // Regression: letters were stored as 0 and "12.5xyz" as 12.5; now they are refused with the
  // message naming the parameter, the copy keeps its value and nothing counts as modified.
  struct Case {
    std::string typed;
    double stored;
    std::wstring shown;
    bool refused;
  } cases[] = {{"abc", 4.0, L"4.000000", true},     {"12.5xyz", 4.0, L"4.000000", true},
               {"1e999", 4.0, L"4.000000", true},   {"-1e309", 4.0, L"4.000000", true},
               {"12.5", 12.5, L"12.500000", false}, {"-3", -3.0, L"-3.000000", false}};
  Press({607, 607});
  for (const Case& c : cases) {
    if (!c.refused) {
      PressWatched(Then(Then({651}, Retype(c.typed)), {658}));
      // The dialog said which parameter it changes.
      ASSERT_EQ(seen.size(), 1u) << c.typed;
      // The row has a name of its own: the number goes before it.
      EXPECT_EQ(seen[0].title, LS(967) + L" 2 " + LS(1384)) << c.typed;
    } else {
      // Refused in the dialog, which stays open on the typed text (then Esc).
      dialogs.boxes.clear();
      dialogs.proposed.clear();
      dialogs.typed = {c.typed.c_str(), nullptr};
      Keys({651});
      ASSERT_EQ(dialogs.proposed.size(), 2u) << c.typed;
      EXPECT_EQ(dialogs.proposed[1], std::wstring(c.typed.begin(), c.typed.end()));
      ASSERT_EQ(dialogs.boxes.size(), 1u) << c.typed;
      // Named once: "2 <its name>" (a row without a name of its own, "Axis parameter 2", never
      // "2 Axis parameter 2").
      EXPECT_EQ(dialogs.boxes[0].find(L"Value not valid! 2 " + LS(1384) + L": a number from"), 0u) << dialogs.boxes[0];
      EXPECT_NE(dialogs.boxes[0].find(L": a number from -1.79769313486232e+308 to 1.79769313486232e+308"),
                std::wstring::npos)
          << c.typed;
    }
    EXPECT_EQ(s->GetWorkingValue(2), c.stored) << c.typed;
    EXPECT_EQ(std::wstring(s->GetRow(2)->GetValue()), c.shown);
    EXPECT_EQ(s->IsModified(), !c.refused) << c.typed;
  }
  // Enter edits too; Esc leaves the copy.
  PressWatched(Then(Then({13}, Retype("7")), {27}));
  EXPECT_EQ(s->GetWorkingValue(2), -3.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 1, 2), 4.0);
  EXPECT_TRUE(store.calls.empty());

  // "Update|Memory": refused, then confirmed. ISO 1's spindle on machine axis 2: each stop turns
  // off its following-error alarm (axis setting), which the apply turns on again.
  SetGen(gen::SPINDLE_AXIS_ISO1, 2);
  IsoChannel& iso1 = Open(CH_ISO1);
  ASSERT_EQ(iso1.GetMachineAxis(iso1.GetSpindleAxis()), 2);
  AXES_Module& axes = g_CNC.Axes();
  axes.SetAxisParam(2, axs::FOLLOWING_ALARM, 5.0);
  PressWatched({650, 27});
  EXPECT_TRUE(store.calls.empty());
  EXPECT_EQ(axes.GetAxisParam(2, axs::FOLLOWING_ALARM), 5.0);
  std::vector<double> alarmAtApply;
  store.onApply = [&] {
    alarmAtApply.push_back(axes.GetAxisParam(2, axs::FOLLOWING_ALARM));
    axes.SetAxisParam(2, axs::FOLLOWING_ALARM, 5.0);
  };
  PressWithClock({650, 658});
  EXPECT_EQ(store.calls, Lines({"set 3/1", "apply 3"}));
  EXPECT_EQ(alarmAtApply, std::vector<double>{0.0});
  EXPECT_EQ(axes.GetAxisParam(2, axs::FOLLOWING_ALARM), 0.0);
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 1, 2), -3.0);
  EXPECT_TRUE(s->IsModified());

  // Leaving still asks; no closes without a save.
  PressWatched({27, 27});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, LS(481));
  EXPECT_EQ(store.calls, Lines({"set 3/1", "apply 3"}));
  EXPECT_EQ(ParamListScreen::GetInstanceCount(), 0);
  EXPECT_EQ(flag, 0);
}

TEST_F(ParamList, LeavingWithYesSavesAndAFailedSaveIsShownAndStillCloses) {
  for (bool fail : {false, true}) {
    RecordingStore store;
    store.failSaves = fail;
    Over(store, 24, PAR_INPUT, 3388, 2688, 2711, 0);
    // Unchanged: leaving asks nothing.
    if (!fail) {
      PressWatched({27});
      EXPECT_TRUE(seen.empty());
      EXPECT_EQ(ParamListScreen::GetInstanceCount(), 0);
      Over(store, 24, PAR_INPUT, 3388, 2688, 2711, 0);
    }
    PressWatched(Then(Then({651}, Retype("5")), {658}));
    PressWatched({658, 658});
    EXPECT_EQ(store.calls, Lines({"set 4/-1", "apply 4", "save 4"})) << fail;
    std::vector<std::wstring> expected = {LS(481)};
    if (fail) expected.push_back(LS(482) + L" ");
    EXPECT_EQ(TextsSeen(), expected);
    EXPECT_EQ(ParamListScreen::GetInstanceCount(), 0) << fail;
    EXPECT_EQ(g_CNC.GetParam(PAR_INPUT, 0, 0), 5.0);
  }
}

// The list is closed while a key's entry, question or box is up: the key's work after it stops
// (the position line and the saved state were written into the closed list).
TEST_F(ParamList, AKeyStopsWhenTheListIsClosedDuringItsDialog) {
  struct Case {
    const char* name;
    bool edited;  // a value changed first
    int key;
    int closeAt;
  } cases[] = {
      {"value entry", false, 651, 0},
      {"search", false, 655, 0},
      {"leaving: the question", true, 658, 0},
      {"leaving with a failed save: its box", true, 658, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingStore store;
    store.failSaves = true;
    ParamListScreen* s = Over(store, 24, PAR_INPUT, 3388, 2688, 2711, 0);
    if (c.edited) {
      dialogs.typed.push_back("5");
      Keys({651});
    }
    dialogs.typed.push_back("5");
    dialogs.answers = {true};
    dialogs.closing = s;
    dialogs.closeAt = c.closeAt;
    Keys({c.key});
    dialogs.closing = nullptr;
    dialogs.typed.clear();
    dialogs.answers.clear();
    EXPECT_EQ(ParamListScreen::GetInstanceCount(), 0);
  }
}

TEST_F(ParamList, MarkedParametersCopyToAnotherAxisInsideTheEight) {
  for (int32_t n = 0; n < 150; ++n) g_CNC.SetParam(PAR_AXIS, 0, n, 100.0 + n);
  RecordingStore store;
  ParamListScreen* s = AxisOver(store, 0);
  // No marks: no dialog.
  PressWatched({654});
  EXPECT_TRUE(seen.empty());
  Press({607, 607, 607, 652, 607, 652, 652});  // 3 marked, 4 marked and cleared
  EXPECT_EQ(s->GetMarkedCount(), 1);
  EXPECT_TRUE(s->IsMarked(3));
  EXPECT_EQ(std::wstring(s->GetRow(3)->GetMark()), L"*");
  EXPECT_EQ(std::wstring(s->GetRow(4)->GetMark()), L" ");

  // Outside 0-7, or letters (which copied to axis 0): "Axis not found".
  for (const char* typed : {"8", "abc", "1.5"}) {
    PressWatched(Then(Then({654}, Retype(typed)), {658}));
    ASSERT_EQ(TextsSeen().size(), 1u) << typed;
    EXPECT_EQ(TextsSeen()[0].substr(0, LS(300).size()), LS(300));
    EXPECT_EQ(seen.back().title, LS(959));
    EXPECT_TRUE(store.calls.empty()) << typed;
  }

  PressWatched(Then(Then({654}, Retype("2")), {658}));
  EXPECT_EQ(store.calls, Lines({"set 3/2", "apply 3"}));
  EXPECT_EQ(g_CNC.GetParam(PAR_AXIS, 2, 3), 103.0);
  EXPECT_NE(g_CNC.GetParam(PAR_AXIS, 2, 4), 104.0);
  EXPECT_FALSE(s->IsModified());

  Press({653});
  EXPECT_EQ(s->GetMarkedCount(), 150);
  Press({652});  // parameter 4 cleared again
  EXPECT_EQ(s->GetMarkedCount(), 149);
}

TEST_F(ParamList, ChangingTheAxisSavesTheCurrentOneAndKeepsTheMarks) {
  for (int32_t n = 0; n < 150; ++n) g_CNC.SetParam(PAR_AXIS, 2, n, 200.0 + n);
  RecordingStore store;
  ParamListScreen* s = AxisOver(store, 0);
  Press({607, 652});
  // A number outside 0-7, letters (which went to axis 0 and saved it) or a refused dialog change
  // nothing; the first two are refused with the message.
  for (const std::vector<int>& keys : {Then(Then({657}, Retype("9")), {658}), Then(Then({657}, Retype("x")), {658}),
                                       Then(Then({657}, Retype("2")), {27})}) {
    PressWatched(keys);
    EXPECT_EQ(s->GetAxisArgument(), 1);
    EXPECT_EQ(TitleShown(), LS(3377) + L"(X)");
    EXPECT_EQ(seen.size(), keys.back() == 658 ? 2u : 1u);
  }
  EXPECT_TRUE(store.calls.empty());

  PressWatched(Then(Then({657}, Retype("2")), {658}));
  EXPECT_EQ(store.calls, Lines({"set 3/0", "apply 3", "save 3"}));
  EXPECT_EQ(s->GetAxisArgument(), 3);
  EXPECT_EQ(s->GetTitleId(), 3379);
  EXPECT_EQ(TitleShown(), LS(3379) + L"(Z)");
  EXPECT_EQ(s->GetAxisCaption(), LS(299) + L" 2 (Z)");
  EXPECT_EQ(Row(s, 1), L"1|*|" + LS(1383) + L"|201.000000");
  EXPECT_EQ(s->GetSelectedParameter(), 1);
}

TEST_F(ParamList, TheOscilloscopeHoldsTheListOpenUntilItGoes) {
  ParamListScreen* s = FromMenu(3, 1);
  ASSERT_NE(s, nullptr);
  Press({656});
  ASSERT_EQ(screens::LiveCount("commissioning.oscilloscope"), 1);
  EXPECT_TRUE(s->IsScopeOpen());
  PegThing* scope = g_MainFrame.GetCurrentScreen();
  ASSERT_NE(scope, s);
  g_MainFrame.ShowScreen(s);
  // Leaving and changing the axis do nothing while it is open; the key shows it again.
  PressWatched({27, 658, 657});
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(ParamListScreen::GetInstanceCount(), 1);
  Press({656});
  EXPECT_EQ(screens::LiveCount("commissioning.oscilloscope"), 1);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), scope);
  Press({27});  // closes the oscilloscope
  ASSERT_EQ(screens::LiveCount("commissioning.oscilloscope"), 0);
  EXPECT_FALSE(s->IsScopeOpen());
  g_MainFrame.ShowScreen(s);
  Press({27});
  EXPECT_EQ(ParamListScreen::GetInstanceCount(), 0);
}

TEST_F(ParamList, ClosingTheGeneralListTakesTheLanguageFromTheStore) {
  struct Case {
    std::string typed;
    int32_t language;
  } cases[] = {{"1", 1}, {"0", 0}};
  for (const Case& c : cases) {
    ParamListScreen* s = FromMenu(2);
    ASSERT_NE(s, nullptr);
    Search(gen::LANGUAGE);
    PressWatched(Then(Then({651}, Retype(c.typed)), {658}));
    const int32_t before = CurrentLanguage;
    PressWatched({650, 658});
    EXPECT_EQ(CurrentLanguage, before);
    PressWatched({27, 27});
    EXPECT_EQ(ParamListScreen::GetInstanceCount(), 0);
    EXPECT_EQ(CurrentLanguage, c.language) << c.typed;
    EXPECT_EQ(PegTextThing::GetLanguage(), c.language);
    g_MainFrame.ShowScreen(menu);
    Press({659});
  }
  PegTextThing::SetLanguage(0);
  CurrentLanguage = 0;
}

}  // namespace
namespace {

// The fault: 10 of the 15 rows of the axis list's first page read "Axis parameter n". Every row
// of the first page names its parameter, and so does every parameter the machine reads by name.
// The axis list opened from the menu and walked over its pages asks nothing on Esc; one value
// changed, Esc asks to save it (no leaves the file as it was).
TEST_F(ParamList, TheAxisListAsksOnEscOnlyAfterAChange) {
  const std::vector<int> walk = Then(Then({605, 605, 605, 607, 607, 604, 606}, std::vector<int>(20, 607)), {605, 604});
  struct Case {
    bool change;
    std::vector<std::wstring> asked;
  } cases[] = {{false, {}}, {true, {LS(481)}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // The second time from the page of the axis keys, where the list's close went back to.
    if (c.change) Press({Soft(1)});
    ParamListScreen* s = c.change ? dynamic_cast<ParamListScreen*>(menu->GetKeptScreen(ServiceScreen::kParamList))
                                  : FromMenu(3, 1);
    ASSERT_NE(s, nullptr);
    PressWatched(walk);
    EXPECT_TRUE(seen.empty());
    EXPECT_GT(s->GetFirstIndex(), 0);
    if (c.change) PressWatched(Then(Then({651}, Retype("12.5")), {658}));
    EXPECT_EQ(s->IsModified(), c.change);
    PressWatched({27, 27});
    EXPECT_EQ(TextsSeen(), c.asked);
    EXPECT_EQ(ParamListScreen::GetInstanceCount(), 0);
  }
}

TEST_F(ParamList, TheAxisListNamesItsParameters) {
  ParamListScreen* s = FromMenu(3, 1);
  ASSERT_NE(s, nullptr);
  for (int r = 0; r < 15; ++r) {
    const std::wstring description = s->GetRow(r)->GetDescription();
    EXPECT_EQ(description.rfind(L"Axis parameter", 0), std::wstring::npos) << r;
    EXPECT_FALSE(description.empty()) << r;
  }
  for (int32_t n : {axp::CARTESIAN_NUMBER, axp::S_CURVE_MS, axp::DEAD_BAND, axp::JOG_TRAVEL, axp::MARKER_SEARCH,
                    axp::PROBE_OFFSET_MINUS, axp::RAPID_POTENTIOMETER})
    EXPECT_EQ(LS(1382 + n).rfind(L"Axis parameter", 0), std::wstring::npos) << n;
  Press({27});
}

// Parameters the machine holds to a range take only that range, as a whole number where it reads
// one, and say it (every general parameter took any double and quoted the double's range); the
// others take any finite number. The dialog starts on a whole number as one, and keeps what it
// refuses.
TEST_F(ParamList, EachValueEntryTakesItsParametersRangeAndSaysIt) {
  const std::wstring keeps = L" (" + LS(3850) + L")", notZero = L" (" + LS(4031) + L")";
  struct Case {
    int32_t file, number;
    double before;
    const char* proposed;
    std::string typed;
    double stored;  // NAN: refused
    std::wstring range;
  } cases[] = {
      {PAR_GENERAL, gen::LANGUAGE, 0, "0", "2", 2, L""},
      {PAR_GENERAL, gen::LANGUAGE, 0, "0", "11", NAN, L": a whole number from 0 to 10" + keeps},
      {PAR_GENERAL, gen::LANGUAGE, 0, "0", "2.5", NAN, L": a whole number from 0 to 10" + keeps},
      {PAR_GENERAL, gen::LANGUAGE, 0, "0", "-1", NAN, L": a whole number from 0 to 10" + keeps},
      {PAR_GENERAL, gen::STREAM_PORT, 3000, "3000", "65536", NAN, L": a whole number from 0 to 65535" + keeps},
      {PAR_GENERAL, gen::STREAM_PORT, 3000, "3000", "2121", 2121, L""},
      {PAR_GENERAL, gen::CYCLE_TIME_MS, 4, "4.000000", "0.5", NAN, L": a number from 1 to 100" + keeps},
      {PAR_GENERAL, gen::CYCLE_TIME_MS, 4, "4.000000", "2.5", 2.5, L""},
      {PAR_GENERAL, gen::PLC_PERIOD_MS, 20, "20.000000", "101", NAN, L": a number from 10 to 100" + keeps},
      {PAR_GENERAL, gen::CHANNEL2_AXES, 0, "0", "9", NAN, L": a whole number from 0 to 8" + keeps},
      // No range: any finite number.
      {PAR_GENERAL, 300, 7, "7.000000", "-1e300", -1e300, L""},
      {PAR_AXIS, axp::DISPLAY_DECIMALS, 3, "3", "10", NAN, L": a whole number from 0 to 9" + keeps},
      {PAR_AXIS, axp::INTERPOLATOR, 0, "0", "3", 3, L""},
      {PAR_AXIS, axp::ENCODER_PPR, 1000, "1000", "0", NAN, L": a whole number from 1 to 1000000000" + keeps},
      {PAR_AXIS, axp::UNITS_PER_REV, 4, "4.000000", "0", NAN, L": a number from -1000000000 to 1000000000" + keeps + notZero},
      {PAR_AXIS, axp::UNITS_PER_REV, 4, "4.000000", "-2.5", -2.5, L""},
      {PAR_AXIS, axp::PID_GAIN, 1000, "1000.000000", "1e7", NAN, L": a number from -1000000 to 1000000" + keeps},
  };
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.file) + "/" + std::to_string(c.number) + " \"" + c.typed + "\"";
    g_CNC.SetParam(c.file, 0, c.number, c.before);
    RecordingStore store;
    ParamListScreen* s = c.file == PAR_AXIS ? AxisOver(store, 0) : Over(store, 1000, PAR_GENERAL, 3387, 1976, 2686, 0);
    ASSERT_NE(s, nullptr) << where;
    Search(c.number);
    ASSERT_EQ(s->GetSelectedParameter(), c.number) << where;
    const bool refused = std::isnan(c.stored);
    dialogs.boxes.clear();
    dialogs.proposed.clear();
    dialogs.typed = {c.typed.c_str()};
    if (refused) dialogs.typed.push_back(nullptr);
    Keys({651});
    ASSERT_EQ(dialogs.proposed.size(), refused ? 2u : 1u) << where;
    EXPECT_EQ(dialogs.proposed[0], std::wstring(c.proposed, c.proposed + std::strlen(c.proposed))) << where;
    EXPECT_EQ(s->GetWorkingValue(c.number), refused ? c.before : c.stored) << where;
    EXPECT_EQ(s->IsModified(), !refused) << where;
    if (refused) {
      EXPECT_EQ(dialogs.proposed[1], std::wstring(c.typed.begin(), c.typed.end())) << where;
      ASSERT_EQ(dialogs.boxes.size(), 1u) << where;
      // "Value not valid! <the parameter>: <range>", its number once.
      const std::wstring& box = dialogs.boxes[0];
      EXPECT_EQ(box.find(L"Value not valid! "), 0u) << where;
      const std::wstring name = box.substr(0, box.find(L':')), number = std::to_wstring(c.number);
      EXPECT_NE(name.find(number), std::wstring::npos) << where;
      EXPECT_EQ(name.find(number), name.rfind(number)) << where;
      ASSERT_GE(box.size(), c.range.size()) << where;
      EXPECT_EQ(box.substr(box.size() - c.range.size()), c.range) << where;
    } else {
      EXPECT_TRUE(dialogs.boxes.empty()) << where;
    }
    Leave();
    // Closing the general list takes its language.
    PegTextThing::SetLanguage(0);
    CurrentLanguage = 0;
  }
  g_CNC.SetParam(PAR_GENERAL, 0, 300, 0);
}

// The value entry held 23 characters and cut the rest without a word: 60 digits were stored as
// a number of 23. It holds what it shows; what it cannot hold is refused, named, and kept.
TEST_F(ParamList, AValueEntryHoldsALongNumberWholeAndRefusesWhatItCannotHold) {
  RecordingStore store;
  ParamListScreen* s = AxisOver(store, 1);
  Press({607, 607});
  const std::string sixty(60, '9');
  const std::string tooLong = "1" + std::string(300, '0');  // 301 characters, a double
  struct Case {
    std::string typed;
    double stored;  // NAN: refused
    std::wstring box;
  } cases[] = {
      {sixty, std::stod(sixty), L""},
      {"-0.000000000000000000000000000000125", -1.25e-31, L""},
      {tooLong, NAN, L"Value not valid! 2 " + LS(1384) + L": at most 300 characters; 2 " + LS(1384) + L": a number from "},
      {std::string(400, '9'), NAN, L"Value not valid! 2 " + LS(1384) + L": at most 300 characters"},
  };
  for (const Case& c : cases) {
    const bool refused = std::isnan(c.stored);
    const double before = s->GetWorkingValue(2);
    dialogs.boxes.clear();
    dialogs.proposed.clear();
    dialogs.typed = {c.typed.c_str()};
    if (refused) dialogs.typed.push_back(nullptr);
    Keys({651});
    ASSERT_EQ(dialogs.proposed.size(), refused ? 2u : 1u) << c.typed.size();
    EXPECT_EQ(s->GetWorkingValue(2), refused ? before : c.stored) << c.typed.size();
    if (refused) {
      EXPECT_EQ(dialogs.proposed[1], std::wstring(c.typed.begin(), c.typed.end()));
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0].find(c.box), 0u) << dialogs.boxes[0].substr(0, 120);
    } else {
      EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].substr(0, 120);
    }
  }
  Leave();
}

}  // namespace
