// The tool table on the headless GUI, driven by key messages: its rows and their order, the
// active tool's mark on the screen's timer, the searches, the resets and the save that the live
// table's changes from outside refuse.
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/dialogs/BoxWatch.h"
#include "tests/ui/program/DialogScript.h"
#include "platform/gui/PegProgressBar.h"
#include "ui/dialogs/TwoFieldInputDialog.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/ToolDataScreen.h"
#include "ui/program/ToolTableScreen.h"
#include "ui/program/ToolTableShown.h"
#include "ui/widgets/TableRows.h"

using namespace gui;

namespace {

class ToolTable : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    for (int k = 0; k < TOOL_RECORDS; ++k) g_CNC.GetToolRecord(k)->NPOS = k + 1;
  }
  void TearDown() override {
    g_CNC.Iso().Channel(1).SetToolNumber(0);
    ScreenFixture::TearDown();
  }

  ToolTableScreen* Open() {
    auto* s = new ToolTableScreen(0, 35, Root(), ControllerScreenMachine());
    ShowAsCurrent(s);
    return s;
  }
  // Opened as the main menu opens it, through the screen registry.
  ToolTableScreen* OpenFromMenu() {
    ScreenArgs args;
    args.parent = Root();
    auto* s = dynamic_cast<ToolTableScreen*>(screens::Open("program.tool_table", args));
    Run();
    return s;
  }
  // The table is gone, nothing is left in front and the menu has the focus back.
  void ExpectGoneBackAtMenu(PegThing* menu) {
    EXPECT_EQ(ToolTableScreen::GetInstanceCount(), 0);
    EXPECT_EQ(FrontWindow(), Root());
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
  }
  // The table opened from the menu and the key pressed; while the window that the key runs is
  // in front (`isIt` tells it), the table is closed behind it and `finish` queues what ends the
  // window. Then the table is gone and the menu has the focus back.
  void CloseBehindTheWindowOf(int key, const std::function<bool(ToolTableScreen*, PegThing*)>& isIt,
                              const std::function<void(PegThing*)>& finish) {
    PegThing* menu = g_MainFrame.GetMainMenuScreen();
    ASSERT_NE(menu, nullptr);
    ToolTableScreen* s = OpenFromMenu();
    ASSERT_NE(s, nullptr);
    bool shown = false;
    Probe during([&] {
      PegThing* front = FrontWindow();
      shown = isIt(s, front);
      PegThing::MessageQueue()->Push(PegMessage(MSG_CLOSE, s));
      finish(front);
    });
    QueueKey(key);
    during.Queue();
    Run();
    EXPECT_TRUE(shown);
    ExpectGoneBackAtMenu(menu);
  }
  // The search dialog's two fields typed and confirmed.
  // A refused field is answered by leaving the dialog; its message is kept in `refusal`.
  void Search(const char* t, const char* n) {
    BoxWatch box;
    box.after = {KEY_ESC};
    QueueKey(657);
    for (const char* c = t; *c; ++c) QueueKey(*c);
    QueueKey(KEY_ENTER);
    for (const char* c = n; *c; ++c) QueueKey(*c);
    QueueKey(KEY_F9);
    box.Queue();
    Run();
    refusal = box.text;
  }
  std::wstring refusal;
  static std::vector<int> FirstTools(ToolTableScreen* s, int count) {
    std::vector<int> tools;
    for (int i = 0; i < count; ++i) tools.push_back(s->ToolAt(i) + 1);
    return tools;
  }
  static void Tenths(int n) {
    for (int i = 0; i < n; ++i) {
      krn::AdvanceTimeUs(100'000);
      Run();
    }
  }
  static std::string ToolFile(int tool) {
    char path[32];
    std::snprintf(path, sizeof path, "C:\\PAR\\%03dTLPAR.TXT", tool);
    return path;
  }
};

TEST_F(ToolTable, ListsTheToolsAndMarksTheActiveToolOnTheTimer) {
  ToolTableScreen* s = Open();
  EXPECT_EQ(ToolTableShown, 0);
  ASSERT_EQ(s->GetList()->Count(), TOOL_RECORDS);
  EXPECT_EQ(s->GetList()->GetSelectedIndex(), 0);
  EXPECT_EQ(FirstTools(s, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::wstring(s->GetRow(0)->GetCellText(0)), L"001");
  EXPECT_EQ(std::wstring(s->GetRow(249)->GetCellText(0)), L"250");

  struct Step {
    int active;
    int marked;  // the one row marked, 0 none
  } steps[] = {{5, 5}, {9, 9}, {0, 0}, {250, 250}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.active);
    g_CNC.Iso().Channel(1).SetToolNumber(st.active);
    Tenths(1);
    for (int k = 0; k < TOOL_RECORDS; ++k) ASSERT_EQ(s->GetRow(k)->IsSelected(), k + 1 == st.marked) << k;
  }
  Keys({KEY_ESC});
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(ToolTableScreen::GetInstanceCount(), 0);
  EXPECT_EQ(ToolTableShown, 1);
}

TEST_F(ToolTable, OrdersByPositionWithEqualPositionsInToolOrder) {
  const int npos[] = {5, 3, 5, 1};
  for (int k = 0; k < 4; ++k) g_CNC.GetToolRecord(k)->NPOS = npos[k];
  for (int k = 4; k < TOOL_RECORDS; ++k) g_CNC.GetToolRecord(k)->NPOS = 100 + k;
  ToolTableScreen* s = Open();
  Keys({654});
  EXPECT_EQ(FirstTools(s, 4), (std::vector<int>{4, 2, 1, 3}));
  EXPECT_EQ(std::wstring(s->GetRow(3)->GetCellText(2)), L"001");
  Keys({653});
  EXPECT_EQ(FirstTools(s, 4), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(ToolTable, SearchesByToolAndStepsDownByPosition) {
  // Tools 1-10 by position: 30, 7, 7, 7, 50, 60, 70, 80, 90, 100; the rest far behind.
  const int npos[] = {30, 7, 7, 7, 50, 60, 70, 80, 90, 100};
  for (int k = 0; k < 10; ++k) g_CNC.GetToolRecord(k)->NPOS = npos[k];
  for (int k = 10; k < TOOL_RECORDS; ++k) g_CNC.GetToolRecord(k)->NPOS = 200 + k;
  ToolTableScreen* s = Open();

  // In tool order the first search for N = 7 starts at the first row and finds tool 2, each
  // further one the next tool down, and at the end the selection stays.
  const int expected[] = {2, 3, 4, 4};
  for (int tool : expected) {
    Search("", "7");
    EXPECT_EQ(s->ToolAt(s->GetList()->GetSelectedIndex()), tool - 1);
  }
  // T selects the tool's row in either order.
  Keys({654});
  Search("1", "");
  EXPECT_EQ(s->ToolAt(s->GetList()->GetSelectedIndex()), 0);
  EXPECT_EQ(s->GetList()->GetSelectedIndex(), 3);
  // No tool of the table: refused, the selection stays.
  Search("251", "");
  EXPECT_EQ(refusal, L"Value not valid! T: a whole number from 0 to 250 (" + LS(3853) + L")");
  EXPECT_EQ(s->ToolAt(s->GetList()->GetSelectedIndex()), 0);
  // Below tool 1 no tool has position 7: the selection stays.
  Search("", "7");
  EXPECT_EQ(s->ToolAt(s->GetList()->GetSelectedIndex()), 0);
  // A first row that has the position itself is found again and again.
  Search("2", "");
  ASSERT_EQ(s->GetList()->GetSelectedIndex(), 0);
  Search("", "7");
  EXPECT_EQ(s->GetList()->GetSelectedIndex(), 0);
}

TEST_F(ToolTable, ResetNAndTheConfirmKeyWriteEveryToolFile) {
  for (int k = 0; k < TOOL_RECORDS; ++k) g_CNC.GetToolRecord(k)->NPOS = 7;
  ToolTableScreen* s = Open();
  dialogs.answers = {true};
  Keys({650});
  EXPECT_TRUE(s->IsModified());
  EXPECT_EQ(g_CNC.GetToolRecord(9)->NPOS, 7) << "the live table waits for the save";
  // The busy window stands while the files are written.
  std::wstring busy;
  Probe look([&] {
    for (PegThing* c : PegThing::Presentation()->Children())
      if (auto* w = dynamic_cast<PegProgressWindow*>(c)) busy = Text(w->MessagePrompt());
  });
  QueueKey(KEY_F9);
  look.Queue();
  Run();
  EXPECT_EQ(busy, L"Wait....");
  EXPECT_EQ(ToolTableScreen::GetInstanceCount(), 0);
  for (int k = 0; k < TOOL_RECORDS; ++k) {
    ASSERT_EQ(g_CNC.GetToolRecord(k)->NPOS, k + 1);
    ASSERT_NE(Bytes(ToolFile(k + 1).c_str()).find("NPOS     =" + std::to_string(k + 1) + "\r\n"), std::string::npos) << k;
  }
}

// Opened as the main menu opens it and back from the tool-data editor, the selected row holds the
// focus: it is shown, and the arrows move it.
TEST_F(ToolTable, BackFromTheToolDataEditorTheArrowsMoveTheSelectedRow) {
  ScreenArgs args;
  args.parent = Root();
  auto* s = dynamic_cast<ToolTableScreen*>(screens::Open("program.tool_table", args));
  ASSERT_NE(s, nullptr);
  Run();
  const auto focused = [&] { return PegThing::Presentation()->GetInputFocus() == s->GetList()->GetSelected(); };
  EXPECT_TRUE(focused());
  Keys({KEY_DOWN});
  ASSERT_EQ(s->GetList()->GetSelectedIndex(), 1);
  for (int leave : {KEY_ESC, KEY_F9}) {
    SCOPED_TRACE(leave);
    bool edited = false;
    Probe look([&] {
      if (PegThing::Presentation()->First() != s) edited = true, QueueKey(leave);
    });
    QueueKey(KEY_ENTER);
    look.Queue();
    Run();
    ASSERT_TRUE(edited);
    EXPECT_EQ(s->GetList()->GetSelectedIndex(), 1);
    EXPECT_TRUE(focused());
  }
  Keys({KEY_DOWN});
  EXPECT_EQ(s->GetList()->GetSelectedIndex(), 2);
  EXPECT_TRUE(focused());
  Keys({KEY_UP, KEY_UP});
  EXPECT_EQ(s->GetList()->GetSelectedIndex(), 0);
  dialogs.answers = {false};
  Keys({KEY_ESC});
  EXPECT_EQ(ToolTableScreen::GetInstanceCount(), 0);
}

// The table closes while a window its keys open runs (the frame's close, a PLC screen change):
// the tool data editor, a reset's confirmation (confirmed), the reset question, the search.
// The run's end touches no dead table (it once showed it, posted it the answer or reset its
// copy, a use after free); the menu takes the focus back.
TEST_F(ToolTable, AWindowRunFromTheTableOutlivesItsClose) {
  struct Case {
    const char* name;
    int key;
    PegMessage (*answer)(PegThing* window);
  } cases[] = {
      {"tool data", KEY_ENTER, [](PegThing* w) { return PegMessage(MSG_CANCEL, w, ID_CANCEL); }},
      {"reset positions", 650, [](PegThing* w) { return PegMessage(MSG_KEY, w, 658, 0); }},
      {"reset all", 656, [](PegThing* w) { return PegMessage(MSG_CANCEL, w, ID_CANCEL); }},
      {"search", 657, [](PegThing* w) { return PegMessage(MSG_CANCEL, w, ID_CANCEL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseBehindTheWindowOf(
        c.key, [&](ToolTableScreen* s, PegThing* front) { return front != s && front != Root(); },
        [&](PegThing* front) { PegThing::MessageQueue()->Push(c.answer(front)); });
  }
}

// The table closes while its tool data editor is up, and the editor is then finished with its
// keys: the confirm key, and the next tool's key before a cancel. Each once stored the shown tool
// into the dead table's copy (a use after free); the editor writes nothing into it now and the
// menu takes the focus back.
TEST_F(ToolTable, TheToolDataEditorFinishedAfterTheTablesCloseWritesNothingIntoIt) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // sent to the editor behind the table's close, then a cancel
  } cases[] = {
      {"confirm", {KEY_F9}},
      {"next tool", {650}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseBehindTheWindowOf(
        KEY_ENTER, [](ToolTableScreen*, PegThing* front) { return dynamic_cast<ToolDataScreen*>(front) != nullptr; },
        [&](PegThing* front) {
          for (int key : c.keys) PegThing::MessageQueue()->Push(PegMessage(MSG_KEY, front, int16_t(key), 0));
          PegThing::MessageQueue()->Push(PegMessage(MSG_CANCEL, front, ID_CANCEL));
        });
  }
}

// The table closes while the box of a failed save is up (tool 1's file is a folder, which a save
// never replaces): the save of the confirm key and of Esc's "save?" answered yes. The busy window
// of the save closes with the box whatever became of the table (it was left standing, and the
// frame busy, once the table had gone), and the menu takes the focus back.
TEST_F(ToolTable, ASaveWhoseTableClosesDuringItsErrorBoxClosesItsBusyWindow) {
  struct Case {
    const char* name;
    int key;
    std::deque<bool> answers;
    int closeAt;  // the dialog of the key's run during which the table closes: the error box
  } cases[] = {
      {"confirm", KEY_F9, {}, 0},
      {"save question", KEY_ESC, {true}, 1},
  };
  ASSERT_TRUE(CreateDirectoryA(ToolFile(1).c_str(), nullptr));
  PegThing* menu = g_MainFrame.GetMainMenuScreen();
  ASSERT_NE(menu, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolTableScreen* s = Open();
    dialogs.answers = {true};
    Keys({650});  // reset N: every tool is saved
    dialogs.boxes.clear();
    dialogs.answers = c.answers;
    dialogs.closing = s;
    dialogs.closeAt = c.closeAt;
    Keys({c.key});
    dialogs.closing = nullptr;
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].rfind(LS(436), 0), 0u);
    EXPECT_FALSE(g_MainFrame.IsBusy());
    for (PegThing* w : PegThing::Presentation()->Children())
      EXPECT_EQ(dynamic_cast<PegProgressWindow*>(w), nullptr);
    ExpectGoneBackAtMenu(menu);
  }
}

// A status that a channel set while the table was open is not overwritten by the stale copy.
TEST_F(ToolTable, AChangeFromOutsideRefusesTheSaveAndKeepsTheScreen) {
  struct Case {
    const char* name;
    void (*change)(ToolRecord&);
  } cases[] = {
      {"length", [](ToolRecord& t) { t.LEN1 += 1.0; }},
      {"status", [](ToolRecord& t) { t.STATUS |= 2; }},
      {"family", [](ToolRecord& t) { t.TWINFAM = 3; }},
      {"description", [](ToolRecord& t) { t.DESC[0] = 'W'; }},
      {"check tolerance", [](ToolRecord& t) { t.CT_LTOL = 0.5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolRecord before = *g_CNC.GetToolRecord(5);
    ToolTableScreen* s = Open();
    dialogs.answers = {true};
    Keys({651});  // reset L
    c.change(*g_CNC.GetToolRecord(5));
    const ToolRecord changed = *g_CNC.GetToolRecord(5);
    dialogs.boxes.clear();
    Keys({KEY_F9});
    ASSERT_EQ(ToolTableScreen::GetInstanceCount(), 1);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].rfind(LS(503), 0), 0u);
    EXPECT_EQ(std::memcmp(g_CNC.GetToolRecord(5), &changed, sizeof changed), 0);
    EXPECT_TRUE(s->IsModified());
    dialogs.answers = {true};
    Keys({KEY_ESC});  // "save?" yes: refused again, still open
    ASSERT_EQ(ToolTableScreen::GetInstanceCount(), 1);
    dialogs.answers = {false};
    Keys({KEY_ESC});
    ASSERT_EQ(ToolTableScreen::GetInstanceCount(), 0);
    *g_CNC.GetToolRecord(5) = before;
  }
}

}  // namespace
