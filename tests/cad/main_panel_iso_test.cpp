// The main panel's ISO generation keys: "Iso|Profile|Generat." after the Working options writes
// the selected profiles' sub-program, tells the operator to paste it and leaves its lines for the
// ISO editor's paste (a failure says so and leaves no lines); "Iso|Piece|Generat." writes the
// macro programs and draws the main program in "MACRO COMPOSED".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/panel/CadDialogs.h"
#include "cad/panel/CadPieceDataDialog.h"
#include "cad/panel/CadMainPanel.h"
#include "core/params/AxisParams.h"
#include "app/MachiningCycles.h"
#include "tests/cad/CadEditorFixture.h"
#include "tests/cad/CadIsoOutput.h"
#include "tests/cad/CadPanelProbe.h"
#include "tests/cad/GivenValues.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/program/SimulationFixture.h"
#include "ui/program/IsoEditorScreen.h"
#include "ui/program/MacroComposedDialog.h"
#include "ui/widgets/ChoiceItems.h"
#include "ui/widgets/EditField.h"

using namespace cad;

namespace {

class CadPanelIso : public WithCadIsoOutput<CadEditorFixture> {
 protected:
  CadMainPanel* Panel() { return Editor()->MainPanel(); }
  // A new drawing with one profile: a line (0,0)-(10,0) and a clockwise half circle to (20,0),
  // solved into its finished contour by the pass of the main panel.
  CadProfile* OpenWithProfile() {
    g_MainFrame.OpenEditor(8);
    Run();
    if (!Editor()) return nullptr;
    Keys({650});
    CadProfile* p = Editor()->Piece().FindProfile(0);
    Quiet([&] {
      CadPiece& piece = Editor()->Piece();
      cad_test::Add(*p, 10, kLine, {{"XI", 0}, {"YI", 0}, {"XF", 10}, {"YF", 0}});
      cad_test::Add(*p, 11, kArc, {{"XI", 10}, {"YI", 0}, {"XF", 20}, {"YF", 0}, {"XC", 15}, {"YC", 0}, {"G", 2}});
      piece.SetCounterId(12);
    });
    Editor()->WaitDrawing();
    return p;
  }
  std::vector<std::string> ProgramLines() {
    std::vector<std::string> out;
    for (int32_t k = 0; k < g_MainFrame.GetProgramLineCount(); ++k) out.emplace_back(g_MainFrame.GetProgramLine(k));
    return out;
  }
  // Soft key 6 with the Working options filled in (number, G41) and confirmed; the message
  // boxes that follow are noted and closed.
  // The message boxes seen (the working options have no text).
  std::vector<Seen> Boxes() const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (!s.text.empty()) out.push_back(s);
    return out;
  }
  bool GenerateProfiles(const wchar_t* number) {
    bool asked = false;
    Probe options([&] {
      auto* d = dynamic_cast<WorkingOptionsDialog*>(FrontWindow());
      if (!d) return;
      asked = true;
      CadPanelProbe::NumberField(d)->DataSet(number);
      d->G41()->SetSelected(true);
      QueueKey(658);
      watcher.Queue();
    });
    RestartWatch();
    Queue({655});
    options.Queue();
    Run();
    if (Editor()) Editor()->WaitDrawing();
    return asked;
  }
};

}  // namespace

TEST_F(CadPanelIso, ProfileGenerationWritesTheSubProgramAndLeavesItsLinesForThePaste) {
  CadProfile* p = OpenWithProfile();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->EndElements().size(), 2u);
  // Nothing selected: no question.
  EXPECT_FALSE(GenerateProfiles(L"7"));
  Keys({607, 652});
  ASSERT_EQ(p->GetSelected(), 1);
  ASSERT_TRUE(GenerateProfiles(L"7"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].title, LS(339));
  EXPECT_EQ(Boxes()[0].text, LS(462) + L" ");
  EXPECT_EQ(Panel()->GetCompensation(), 41);
  EXPECT_STREQ(Panel()->GetProfileNumber(), "7");
  const std::vector<std::string> lines = ProgramLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "M99\n");
  bool g41 = false;
  for (const std::string& l : lines) g41 = g41 || l.rfind("G41", 0) == 0;
  EXPECT_TRUE(g41);
  std::string file;
  for (const std::string& l : lines) file += l.substr(0, l.size() - 1) + "\r\n";
  EXPECT_EQ(Bytes("C:\\ISO\\TORCALL\\P7"), file);

  // The operator leaves the drawing and pastes the lines into a program in the ISO editor.
  Close();
  WriteBytes("C:\\ISO\\PASTED.ISO", "M30\r\n");
  g_MainFrame.SetEditFileName(L"C:\\ISO\\PASTED.ISO");
  g_MainFrame.OpenEditor(5);
  Run();
  auto* editor = dynamic_cast<IsoEditorScreen*>(g_MainFrame.GetEditorSlot(1));
  ASSERT_NE(editor, nullptr);
  Keys({651});
  std::vector<std::string> pasted;
  for (int32_t k = 0; k < editor->GetLineCount(); ++k) pasted.emplace_back(editor->GetLine(k));
  ASSERT_GE(pasted.size(), lines.size());
  EXPECT_EQ(std::vector<std::string>(pasted.begin(), pasted.begin() + std::ptrdiff_t(lines.size())), lines);
}

TEST_F(CadPanelIso, AFailedProfileGenerationSaysSoAndLeavesNoLines) {
  CadProfile* p = OpenWithProfile();
  ASSERT_NE(p, nullptr);
  Keys({607, 652});
  // Without a profile number no program is written: a failure.
  ASSERT_TRUE(GenerateProfiles(L"0"));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].title, LS(1123));
  EXPECT_EQ(Boxes()[0].text, LS(341) + L" ");
  EXPECT_EQ(g_MainFrame.GetProgramLineCount(), 0);
  EXPECT_STREQ(Panel()->GetProfileNumber(), "");
}

// The piece's selected contour macro: its sub-program P10 and the main program in the piece's
// folder, the main program drawn in "MACRO COMPOSED"; the lines are gone afterwards.
TEST_F(CadPanelIso, PieceGenerationDrawsTheMainProgramInMacroComposed) {
  IsoFixture::Open(CH_GRAPHIC, 1);  // the graphic channel and the cycles as the machine sets them up
  InstallMachiningCycles(g_CNC);
  g_CNC.GetToolRecord(0)->R = 4.0;  // the contour's tool
  SetGen(89, 2.0);  // the cycles' approach distance
  CadProfile* p = OpenWithProfile();
  ASSERT_NE(p, nullptr);
  CadPiece& piece = Editor()->Piece();
  Keys({656});  // no selected macro: nothing
  EXPECT_FALSE(std::filesystem::exists(Host("C:\\ISO\\TORCAM") + "/D1"));
  Quiet([&] {
    CadMacro* m = piece.NewMacro("G163", piece.GetCounterId(), true);
    piece.NewNode(m->GetId(), true);
    piece.IncCounterId();
    m->SetIsoText("G163.133 X0 Y0 X5 P1 Z10 Z0 Z-4 Z2 F0 T1 D1 F200 S1000 X2 T0 D0 F0 S0 X0.5 Z0\n");
    m->SetSelected(1);
    p->SetSelected(1);
    piece.AddRefProfiles(m, -1, m->GetId());
  });
  auto hosted = ComposedDialogGraphics;
  std::string name;
  size_t shownLines = 0;
  LeaveHostedGraphics leave(hosted);
  SimulationPreparation run;
  PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, nullptr, 656, 0));
  run.Drive(hosted, [&] {
    if (SimulationScreen* g = hosted()) {
      name = g->GetName();
      shownLines = g->GetLines()->size();
    }
    leave.Queue();
  });
  Editor()->WaitDrawing();
  EXPECT_EQ(run.box, L"");
  EXPECT_EQ(name, "MACRO COMPOSED");
  const std::string main = Bytes("C:\\ISO\\TORCAM\\D1\\D1");
  EXPECT_NE(main.find("G163.133 X0 Y0 X5 P10 "), std::string::npos);
  EXPECT_NE(Bytes("C:\\ISO\\TORCAM\\D1\\P10").find("M99"), std::string::npos);
  size_t mainLines = 0;
  for (char c : main) mainLines += c == '\n';
  EXPECT_EQ(shownLines, mainLines);
  EXPECT_EQ(SimulationScreen::GetInstanceCount(), 0);
  EXPECT_EQ(g_MainFrame.GetProgramLineCount(), 0);
  EXPECT_EQ(piece.GetIsReverse(), 0);
}

// The editor closes while a dialog of the panel runs (the frame's close, a PLC screen change),
// and the dialog is then confirmed: the Working options (they were written into the dead panel)
// and the General Piece Data on the root (into the dead piece). Neither writes now; the menu
// takes the focus back.
TEST_F(CadPanelIso, ADialogConfirmedAfterTheEditorsCloseWritesNothingIntoIt) {
  struct Case {
    const char* name;
    bool profile;            // a selected profile first (the Working options ask for one)
    std::vector<int> keys;   // that open the dialog
    bool (*is)(PegThing*);
    void (*fill)(PegThing*);  // what is typed before the confirm key
  } cases[] = {
      {"working options", true, {655}, [](PegThing* w) { return dynamic_cast<WorkingOptionsDialog*>(w) != nullptr; },
       [](PegThing* w) { CadPanelProbe::NumberField(static_cast<WorkingOptionsDialog*>(w))->DataSet(L"7"); }},
      {"piece data", false, {13}, [](PegThing* w) { return dynamic_cast<CadPieceDataDialog*>(w) != nullptr; },
       [](PegThing* w) {
         CadPanelProbe::FieldAt(static_cast<CadPieceDataDialog*>(w), CadPieceDataDialog::kOrigin)->DataSet(L"12");
       }},
  };
  PegThing* menu = g_MainFrame.GetMainMenuScreen();
  ASSERT_NE(menu, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.profile) {
      ASSERT_NE(OpenWithProfile(), nullptr);
      Keys({607, 652});
    } else {
      g_MainFrame.OpenEditor(8);
      Run();
    }
    CadEditorWindow* w = Editor();
    ASSERT_NE(w, nullptr);
    bool shown = false;
    int looks = 0;
    // The key reaches the panel as a message of its own, queued behind this look: look again.
    Probe during([&] {
      PegThing* front = FrontWindow();
      if (!c.is(front) && ++looks < 4) return during.Queue();
      shown = c.is(front);
      if (!shown) return;
      c.fill(front);
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, w));
      PegThing::MessageQueue()->Push(PegMessage(gui::MSG_KEY, front, 658, 0));
    });
    for (int k : c.keys) QueueKey(k);
    during.Queue();
    Run();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(FrontWindow(), Root());
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
  }
}
