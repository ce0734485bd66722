// The macro selection screen: its families, the macro's picture, the active list (kept in the
// main frame and its file) and the program composed from it, saved, shown and handed to the
// manual cycle.
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gui/PegButton.h"
#include "platform/gui/PegPrompt.h"
#include "platform/gui/PegVertList.h"
#include "tests/rig/SaveFaults.h"
#include "tests/ui/program/DialogScript.h"
#include "tests/ui/program/SimulationFixture.h"
#include "ui/frame/ScreenRegistry.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/program/MacroComposedDialog.h"
#include "tests/ui/program/MacroSelectionProbe.h"
#include "ui/program/MacroSelectionScreen.h"
#include "ui/program/ProgramMacroScreen.h"
#include "ui/program/SimulationScreen.h"
#include "motion/AXES_Module.h"
#include "tests/TestPaths.h"

namespace {

using MSS = MacroSelectionScreen;

std::string NoCr(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '\r') out += c;
  return out;
}

class MacroSelection : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    ASSERT_NE(StartGui(), nullptr);
    SetGen(39, 0);
    SetGen(49, 0);
    SetGen(71, 0);
    g_MainFrame.GetManualList().clear();
    m_Form = NewMacroForm();
  }
  void TearDown() override {
    g_MainFrame.GetManualList().clear();
    ScreenFixture::TearDown();
  }
  MSS* Open() {
    m_Owner = new TestScreen(642);
    Root()->Add(m_Owner);
    auto* s = new MSS(0, 35, Root(), m_Owner, m_Form.get(), ControllerScreenMachine(), ControllerScreenMachine());
    Root()->Add(s);
    Run();
    return s;
  }
  // Opened on one active entry of G181 whose data are not set, the active list current with
  // the entry selected.
  MSS* OpenOnAnUnsetEntry() {
    AddEntry(181, "", 0);
    MSS* s = Open();
    Signal(s, MSS::kActiveListId, gui::SIGNAL_FOCUS);
    MacroSelectionScreenProbe::ActiveList(s)->SetSelected(0);
    Run();
    return s;
  }
  // A key for the screen itself, whatever holds the focus.
  static void Press(MSS* s, int key) {
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, s, int16_t(key), 0));
    Run();
  }
  static void Signal(MSS* s, int id, int signal) {
    s->Message(PegMessage(gui::SignalType(id, signal), s));
    Run();
  }
  static void AddEntry(int32_t g, const char* line, uint8_t set = 1) {
    MainFrame::ManualListRecord r;
    r.id = g;
    std::swprintf(r.caption, 301, L"G%d", g);
    std::snprintf(r.text, sizeof r.text, "%s", line);
    r.flag = set;
    g_MainFrame.GetManualList().push_back(r);
  }
  static std::vector<int> ActiveIds(MSS* s) {
    std::vector<int> ids;
    PegVertList* active = MacroSelectionScreenProbe::ActiveList(s);
    for (int i = 0; i < active->Count(); ++i) ids.push_back(active->GetItem(i)->Id());
    return ids;
  }
  static std::string Program(MSS* s) {
    std::string text;
    for (const char* line : s->GetProgramLines()) text += line;
    return text;
  }
  std::unique_ptr<MacroForm> m_Form;
  TestScreen* m_Owner = nullptr;
};

struct FamilyCase {
  int application;
  int machine;
  bool userFile;
  int texts[4];  // buttons 4, 5, 6, 7: text id, 0 no text, -1 removed
};

// Queued, looks for the "MACRO COMPOSED" dialog in front (again, at most 100 times, while the
// key that opens it is still on its way) and then acts on it once.
class OnComposedDialog : public Probe {
 public:
  explicit OnComposedDialog(std::function<void(MacroComposedDialog*)> act)
      : Probe([this] { Look(); }), act_(std::move(act)) {}

 private:
  void Look() {
    auto* dialog = dynamic_cast<MacroComposedDialog*>(FrontWindow());
    if (dialog) return act_(dialog);
    if (++tries_ < 100) Queue();
  }
  std::function<void(MacroComposedDialog*)> act_;
  int tries_ = 0;
};

TEST_F(MacroSelection, FamiliesFollowTheApplicationAndTheMachine) {
  const FamilyCase cases[] = {
      {0, 0, false, {-1, 418, 415, -1}},
      {0, 0, true, {-1, 418, 415, 412}},
      {0, 1, true, {-1, 415, 420, 412}},
      {0, 4, false, {-1, 415, 420, -1}},
      {0, 2, true, {0, 0, 0, 412}},
      {1, 0, true, {-1, 413, 414, -1}},
  };
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.application << "/" << c.machine << "/" << c.userFile);
    SetGen(39, c.application);
    SetGen(49, c.machine);
    if (c.userFile) WriteBytes("C:\\PLC\\SYS-GUI-G500", "#NR_TYPE_MACRO#=1\n");
    else DeleteFileA("C:\\PLC\\SYS-GUI-G500");
    MSS s(0, 35, nullptr, nullptr, m_Form.get(), ControllerScreenMachine(), ControllerScreenMachine());
    for (int k = 0; k < 4; ++k) {
      PegTextButton* b = MacroSelectionScreenProbe::FamilyButton(s, uint16_t(4 + k));
      if (c.texts[k] < 0) {
        EXPECT_EQ(b, nullptr) << k;
      } else {
        ASSERT_NE(b, nullptr) << k;
        EXPECT_EQ(Text(b), c.texts[k] ? LS(c.texts[k]) : L"") << k;
      }
    }
  }
}

TEST_F(MacroSelection, AFamilyFillsItsListOnceAndEnterHandsTheFormBack) {
  MSS* s = Open();
  Signal(s, 6, gui::SIGNAL_CLICKED);
  PegVertList* list = MacroSelectionScreenProbe::MacroList(s);
  ASSERT_GT(list->Count(), 0);
  const int first = list->GetItem(0)->Id();
  EXPECT_GE(first, 100);
  EXPECT_LE(first, 199);
  Signal(s, 6, gui::SIGNAL_CLICKED);
  EXPECT_EQ(MacroSelectionScreenProbe::MacroList(s), list);  // the same family again: the list stays
  Press(s, gui::KEY_ENTER);
  EXPECT_EQ(std::string(m_Form->name), "G" + std::to_string(first));
}

// The keys as the focus takes them: the top family holds the first focus, so Enter fills its
// list and F1 adds the list's first macro without a Tab (the active list once took the focus
// first, and Enter and F1 found nothing to act on).
TEST_F(MacroSelection, TheTopFamilyHasTheFirstFocusSoEnterAndF1ActAtOnce) {
  MSS* s = Open();
  EXPECT_EQ(Pm()->GetInputFocus(), MacroSelectionScreenProbe::FamilyButton(*s, 6));
  Key(gui::KEY_ENTER);
  PegVertList* list = MacroSelectionScreenProbe::MacroList(s);
  ASSERT_GT(list->Count(), 0);
  const int first = list->GetItem(0)->Id();
  Key(gui::KEY_F1);
  EXPECT_EQ(ActiveIds(s), (std::vector<int>{first}));
  Key(gui::KEY_ESC);
  EXPECT_STREQ(m_Form->name, "");  // Enter went to the family, not to a choice
}

// The small picture of the macro: G194 takes G184's; a missing one leaves the outline.
TEST_F(MacroSelection, TheMacroPictureIsTheSmallOneOfItsNumber) {
  std::ifstream shipped(std::string(CNC_TEST_DATA_DIR) + "/C/SYS/IMGBIN/G101.bin", std::ios::binary);
  WriteBytes("C:\\SYS\\IMGBIN\\G184SMALL.bin", std::string(std::istreambuf_iterator<char>(shipped), {}));
  MSS* s = Open();
  Signal(s, 5, gui::SIGNAL_CLICKED);
  PegVertList* list = MacroSelectionScreenProbe::MacroList(s);
  for (int i = 0; i < list->Count(); ++i)
    if (list->GetItem(i)->Id() == 194) list->SetSelected(i);
  Run();
  EXPECT_EQ(s->GetIconMacro(), 194);
  EXPECT_NE(s->GetIcon(), nullptr);  // G184's
  for (int i = 0; i < list->Count(); ++i)
    if (list->GetItem(i)->Id() == 101) list->SetSelected(i);
  Run();
  EXPECT_EQ(s->GetIconMacro(), 101);
  EXPECT_EQ(s->GetIcon(), nullptr);
  EXPECT_GT(CountColor(PegRect(90, 367, 300, 367), PegColorBlack), 200);  // the outline's top
}

TEST_F(MacroSelection, TheActiveListKeepsItsEmptyItemRulesAndItsFile) {
  MSS* s = Open();
  Signal(s, 6, gui::SIGNAL_CLICKED);
  const int g = MacroSelectionScreenProbe::MacroList(s)->GetItem(0)->Id();
  Press(s, gui::KEY_F1);
  Press(s, gui::KEY_F1);
  EXPECT_EQ(ActiveIds(s), (std::vector<int>{g, g}));
  Press(s, gui::KEY_F1 + 1);  // remove
  Press(s, gui::KEY_F1 + 1);
  EXPECT_EQ(ActiveIds(s), (std::vector<int>{MSS::kEmptyId}));
  EXPECT_TRUE(g_MainFrame.GetManualList().empty());
  Signal(s, MSS::kMacroListId, gui::SIGNAL_FOCUS);
  Press(s, gui::KEY_F1);  // the "EMPTY" item makes room
  EXPECT_EQ(ActiveIds(s), (std::vector<int>{g}));
  g_MainFrame.GetManualList()[0].flag = 1;
  std::snprintf(g_MainFrame.GetManualList()[0].text, 301, "G%d.1 X1\n", g);
  MacroSelectionScreenProbe::ActiveList(s)->SetSelected(0);
  Signal(s, MSS::kActiveListId, gui::SIGNAL_FOCUS);
  Press(s, gui::KEY_F1);  // the active list is current: nothing
  Press(s, gui::KEY_F1 + 3);  // duplicate: the line and its flag come along
  ASSERT_EQ(g_MainFrame.GetManualList().size(), 2u);
  EXPECT_STREQ(g_MainFrame.GetManualList()[1].text, g_MainFrame.GetManualList()[0].text);
  EXPECT_EQ(g_MainFrame.GetManualList()[1].flag, 1);
  Press(s, gui::KEY_ESC);

  // As after a restart: the file brings the list back, in order, the first item selected.
  g_MainFrame.ClearManualList();
  g_MainFrame.LoadManualListActive();
  s = Open();
  EXPECT_EQ(ActiveIds(s), (std::vector<int>{g, g}));
  EXPECT_EQ(MacroSelectionScreenProbe::ActiveList(s)->GetSelectedIndex(), 0);
  Press(s, gui::KEY_F1 + 2);  // clear
  EXPECT_EQ(ActiveIds(s), (std::vector<int>{MSS::kEmptyId}));
  Press(s, gui::KEY_ESC);
  g_MainFrame.ClearManualList();
  g_MainFrame.LoadManualListActive();
  EXPECT_TRUE(g_MainFrame.GetManualList().empty());
}

struct ComposeCase {
  const char* name;
  std::vector<std::pair<int32_t, const char*>> entries;
  int panelRemap;
  std::string program;
};

TEST_F(MacroSelection, TheListComposesIntoOneProgram) {
  SetGen(71, 2);  // the return order: machine axis 9 (not on the channel), then X
  SetGen(72, 9);
  SetGen(73, 0);
  SetAxis(0, 56, 0);
  g_CNC.Axes().PresetAxisPosition(0, 10.0);
  const std::string head = "(PROGRAM COMPOSED OF MACRO)\n", end = "(END PROGRAM COMPOSED OF MACRO)\n";
  const ComposeCase cases[] = {
      {"three macros",
       {{181, "G181.1 X1\n"}, {182, "G182.1 X2\n"}, {103, "G103.1 X3\n"}},
       0,
       head + "\nG181.1 X1\nG80\n\nG182.1 X2\nG80\n\nG103.1 X3\nG80\n\nG0 X10.000000\nM30\n" + end},
      {"no return moves", {{181, "G181.1 X1\n"}}, 2, head + "\nG181.1 X1\nG80\n\nM30\n" + end},
      {"a hole pattern",
       {{169, "G169.1001 N0 X1\n"}, {181, "G181.1 X1\n"}, {182, "G182.1 X2\n"}},
       0,
       head + "G169.1001 N10 X1\n\nG169.1001 N20 X1\n\nG0 X10.000000\nM30\n" +
           "\nN10\nG91\nG181.1 X1\nG80\nG90\nRETURN\n\nN20\nG91\nG182.1 X2\nG80\nG90\nRETURN\n\n" + end},
      {"a disposition",
       {{1000, "G1000.1000 P0 X5\n"}, {181, "G181.1 X1\n"}, {182, "G182.1 X2\n"}},
       0,
       head + "G1000.1000 P10 X5\n\nG1000.1000 P20 X5\n\nG0 X10.000000\nM30\n\n" + end},
      {"a pattern alone", {{171, "G171.1002 X1\n"}}, 0, head + "\nG171.1002 X1\nG0 X10.000000\n" + end},
  };
  for (const ComposeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetGen(38, c.panelRemap);
    g_MainFrame.GetManualList().clear();
    for (const auto& e : c.entries) AddEntry(e.first, e.second);
    MSS s(0, 35, nullptr, nullptr, m_Form.get(), ControllerScreenMachine(), ControllerScreenMachine());
    ASSERT_TRUE(s.ComposeProgram());
    EXPECT_EQ(Program(&s), c.program);
    EXPECT_EQ(NoCr(Bytes("C:\\TEMP\\PROGRAM_LIST_ACTIVE")), c.program);
  }
  EXPECT_EQ(NoCr(Bytes("C:\\TEMP\\P10")), "G91\nG181.1 X1\nG80\nG90\nM99\n");
  EXPECT_EQ(NoCr(Bytes("C:\\TEMP\\P20")), "G91\nG182.1 X2\nG80\nG90\nM99\n");
}

// A composed program saved over an old one while the save fails, stops at each step or is
// killed (tests/rig/SaveFaults.h): the old program or the new one stays, whole.
TEST_F(MacroSelection, SavedProgramBrokenOffLeavesTheOldProgramOrTheNewOne) {
  AddEntry(181, "G181.1 X1\n");
  MSS* s = Open();
  CreateDirectoryA("C:\\ISO\\TORMACRO", nullptr);
  CreateDirectoryA("C:\\ISO\\TORMACRO\\NAME", nullptr);
  WriteBytes("C:\\ISO\\TORMACRO\\NAME\\NAME.ISO", "G0 X0\r\n");
  Dialogs dialogs;
  SaveFaults rounds("C:\\ISO\\TORMACRO\\NAME\\NAME.ISO", [&] {
    dialogs.typed = {"name.iso"};
    dialogs.answers = {true};
    dialogs.Arm();
    Press(s, gui::KEY_F1 + 5);
  });
  const SaveRoundsResult r = rounds.Run(200, 20);
  EXPECT_EQ(r.rounds, 220);
  EXPECT_EQ(r.damaged, 0);
  EXPECT_EQ(r.missing, 0);
  Press(s, gui::KEY_ESC);
}

TEST_F(MacroSelection, UnsetDataComposesNothing) {
  AddEntry(181, "", 0);
  MSS* s = Open();
  Dialogs dialogs;
  dialogs.Arm();
  Press(s, gui::KEY_F1 + 7);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_NE(dialogs.boxes[0].find(LS(570)), std::wstring::npos);
  EXPECT_TRUE(s->GetProgramPath().empty());
  Press(s, gui::KEY_ESC);
}

TEST_F(MacroSelection, SaveProgramWritesItsFolderWithTheSubPrograms) {
  AddEntry(1000, "G1000.1000 P0 X5\n");
  AddEntry(181, "G181.1 X1\n");
  AddEntry(182, "G182.1 X2\n");
  MSS* s = Open();
  Dialogs dialogs;
  dialogs.typed = {"name.iso"};
  dialogs.Arm();
  Press(s, gui::KEY_F1 + 5);
  EXPECT_EQ(NoCr(Bytes("C:\\ISO\\TORMACRO\\NAME\\NAME.ISO")), Program(s));
  EXPECT_EQ(NoCr(Bytes("C:\\ISO\\TORMACRO\\NAME\\P10")), "G91\nG181.1 X1\nG80\nG90\nM99\n");
  EXPECT_EQ(NoCr(Bytes("C:\\ISO\\TORMACRO\\NAME\\P20")), "G91\nG182.1 X2\nG80\nG90\nM99\n");
  Press(s, gui::KEY_ESC);
}

TEST_F(MacroSelection, ExecuteCycleHandsTheProgramToTheOwner) {
  AddEntry(181, "G181.1 X1\n");
  uint8_t executed = 0;
  MSS* s = Open();
  s->SetManualMacroFlag(&executed);
  Press(s, gui::KEY_F1 + 7);
  Run();
  EXPECT_EQ(NoCr(Bytes("C:\\TEMP\\MACRO_MANUAL.TXT")), NoCr(Bytes("C:\\TEMP\\PROGRAM_LIST_ACTIVE")));
  EXPECT_EQ(executed, 1);
  EXPECT_EQ(m_Owner->Count(MSS::kMsgRunProgram), 1);
}

// The graphics of the composed program run inside "MACRO COMPOSED" on the graphic channel;
// leaving them ends it (1003).
TEST_F(MacroSelection, ActiveListGraphicsShowTheComposedProgram) {
  IsoFixture::Open(CH_GRAPHIC, 1);
  AddEntry(181, "G1 X10 Y5 F100\n");  // an entry that moves: the graphics draw its path
  MSS* s = Open();
  auto hosted = ComposedDialogGraphics;
  std::string name;
  size_t lines = 0, paths = 0;
  LeaveHostedGraphics leave(hosted);
  SimulationPreparation run;
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, s, int16_t(gui::KEY_F1 + 4), 0));
  run.Drive(hosted, [&] {
    if (SimulationScreen* g = hosted()) {
      name = g->GetName();
      lines = g->GetLines()->size();
      paths = SimulationScreenProbe::Paths(g);
    }
    leave.Queue();
  });
  EXPECT_EQ(run.optionsShown, 1);
  EXPECT_EQ(run.box, L"");
  EXPECT_EQ(name, "MACRO COMPOSED");
  EXPECT_EQ(lines, s->GetProgramLines().size());
  EXPECT_GT(paths, 0u);
  EXPECT_EQ(SimulationScreen::GetInstanceCount(), 0);
  Press(s, gui::KEY_ESC);
}

// The screen closes while its graphics are up in "MACRO COMPOSED", before they have read the
// composed program (the frame's close, a PLC screen change): the graphics still draw the program
// as it was composed (they once read its lines after the screen had freed them), and leaving them
// ends the dialog without touching the dead screen.
TEST_F(MacroSelection, GraphicsWhoseScreenClosesDrawTheProgramAsComposed) {
  IsoFixture::Open(CH_GRAPHIC, 1);
  AddEntry(181, "G1 X10 Y5 F100\n");
  MSS* s = Open();
  ASSERT_TRUE(s->ComposeProgram());
  const std::string composed = Program(s);
  PegPresentationManager::Watch alive(s);
  auto hosted = ComposedDialogGraphics;
  std::string read;
  size_t paths = 0;
  LeaveHostedGraphics leave(hosted);
  SimulationPreparation run;
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, s, int16_t(gui::KEY_F1 + 4), 0));
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, s));  // reached inside the dialog's run
  run.Drive(hosted, [&] {
    if (SimulationScreen* g = hosted()) {
      for (const char* line : *g->GetLines()) read += line;
      paths = SimulationScreenProbe::Paths(g);
    }
    leave.Queue();
  });
  EXPECT_EQ(run.optionsShown, 1);
  EXPECT_EQ(run.box, L"");
  EXPECT_EQ(alive.Get(), nullptr);
  EXPECT_EQ(read, composed);
  EXPECT_GT(paths, 0u);
  EXPECT_EQ(SimulationScreen::GetInstanceCount(), 0);
  EXPECT_EQ(FrontWindow(), Root());
}

// Enter on an active entry edits its line in the hosted macro window; confirmed, the entry keeps
// it with its data set.
TEST_F(MacroSelection, EnterOnAnActiveEntryEditsItsLine) {
  MSS* s = OpenOnAnUnsetEntry();
  OnComposedDialog confirm([](MacroComposedDialog* dialog) {
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, dialog->HostedMacroWindow(), gui::KEY_F9, 0));
  });
  confirm.Queue();
  Press(s, gui::KEY_ENTER);
  const auto& r = g_MainFrame.GetManualList()[0];
  EXPECT_EQ(r.flag, 1);
  EXPECT_EQ(std::string(r.text).rfind("G181.1", 0), 0u);
  EXPECT_TRUE(s->IsChanged());
  Press(s, gui::KEY_ESC);
}

// The owner closes before the screen hands it the composed program: the screen's end posts the
// dead owner nothing (the post once reached it after free).
TEST_F(MacroSelection, AnOwnerClosedFirstIsNotToldToRunTheProgram) {
  AddEntry(181, "G181.1 X1\n");
  MSS* s = Open();
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, m_Owner));
  Run();
  m_Owner = nullptr;
  PegPresentationManager::Watch alive(s);
  Press(s, gui::KEY_F1 + 7);
  Run();
  EXPECT_EQ(alive.Get(), nullptr);  // the cycle's hand-over ends the screen
  EXPECT_EQ(NoCr(Bytes("C:\\TEMP\\MACRO_MANUAL.TXT")), NoCr(Bytes("C:\\TEMP\\PROGRAM_LIST_ACTIVE")));
}

// The screen closes while an active entry's line is edited in "MACRO COMPOSED", and the hosted
// macro window is then confirmed: its line goes into the edit's own copy, not the dead screen
// (it was written after free), and the entry stays as it was.
TEST_F(MacroSelection, AnEntryConfirmedAfterTheScreensCloseWritesNothingIntoIt) {
  MSS* s = OpenOnAnUnsetEntry();
  bool shown = false;
  OnComposedDialog confirm([&](MacroComposedDialog* dialog) {
    shown = true;
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, s));
    PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, dialog->HostedMacroWindow(), gui::KEY_F9, 0));
  });
  confirm.Queue();
  Press(s, gui::KEY_ENTER);
  EXPECT_TRUE(shown);
  EXPECT_EQ(FrontWindow(), Root());
  const auto& r = g_MainFrame.GetManualList()[0];
  EXPECT_EQ(r.flag, 0);
  EXPECT_STREQ(r.text, "");
}

}  // namespace
