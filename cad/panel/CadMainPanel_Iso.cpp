// The main panel's ISO generation: the selected profiles as one sub-program in C:\ISO\TORCALL
// (after the working options; the lines stay in the frame's program lines for the ISO editor's
// paste), and the selected macros as sub-programs and a main program in C:\ISO\TORCAM\<piece>,
// shown drawn in "MACRO COMPOSED". The drawing thread is stopped while the generator reads the
// finished contours.
#include <string>

#include "cad/CadEditorWindow.h"
#include "cad/generator/CadIsoGenerator.h"
#include "cad/panel/CadDialogs.h"
#include "cad/panel/CadMainPanel.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"

namespace {
constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kTextGenerationError = 341;
constexpr int32_t kTitleGenerationOk = 339;
constexpr int32_t kTextPasteInEditor = 462;
constexpr int32_t kComposedGraphics = 2;
}  // namespace

void CadMainPanel::GenerationFailed() {
  PegPresentationManager::Watch self(this);  // the editor may be closed while the box runs
  g_MainFrame.ShowMessageBox(kTitleWarning, kTextGenerationError, this, nullptr);
  if (!self.Get()) return;
  g_MainFrame.FocusObject(m_Tree);
  m_Editor->Machine().ClearProgramLines();
}

void CadMainPanel::GenerateSelectedProfiles() {
  const int32_t selected = m_Piece->CountSelectedProfiles();
  if (m_Piece->Profiles().empty() || selected == 0) return;
  m_SeveralProfiles = selected > 1 ? 1 : 0;
  m_Editor->StopDrawing();
  m_WorkingDirection = m_Piece->GetIsReverse();
  auto* dialog = new WorkingOptionsDialog(100, 127, this, &m_WorkingDirection, &m_Compensation, m_ProfileNumber,
                                          sizeof m_ProfileNumber);
  PegThing::Presentation()->Add(dialog);
  PegPresentationManager::Watch self(this);  // the editor may be closed while a window runs
  const SIGNED answer = dialog->Execute();
  if (!self.Get()) return;
  g_MainFrame.FocusObject(m_Tree);
  if (answer == gui::ID_OK) {
    m_Piece->SetIsReverse(m_WorkingDirection);
    m_Editor->Machine().ClearProgramLines();
    cad::CadIsoGenerator generator(*m_Piece, m_Editor->Machine());
    generator.m_ProfileNumber = m_ProfileNumber;
    generator.m_Compensation = m_Compensation;
    generator.m_SeveralProfiles = m_SeveralProfiles != 0;
    generator.m_Owner = this;
    generator.ReadDiameterAxes();
    const bool generated = generator.GenerateProfileProgram();
    if (!self.Get()) return;
    if (generated) {
      g_MainFrame.ShowMessageBox(kTitleGenerationOk, kTextPasteInEditor, this, nullptr);
      if (!self.Get()) return;
      g_MainFrame.FocusObject(m_Tree);
    } else {
      GenerationFailed();
      if (!self.Get()) return;
    }
  }
  Refresh();
}

void CadMainPanel::GeneratePiece() {
  if (m_Piece->CountSelectedMacros() == 0) return;
  cad::CadIsoGenerator generator(*m_Piece, m_Editor->Machine());
  generator.m_Owner = this;
  generator.m_Compensation = m_Compensation;
  generator.ReadDiameterAxes();
  std::string name, folder;
  m_Editor->StopDrawing();
  PegPresentationManager::Watch self(this);  // the editor may be closed while a window runs
  const bool prepared = generator.PrepareMacroProgramFolder(&name, &folder);
  if (!self.Get()) return;
  if (prepared) {
    m_Editor->Machine().ClearProgramLines();
    // The macros are generated as drawn; the piece keeps its working direction.
    const uint8_t reverse = m_Piece->GetIsReverse();
    m_Piece->SetIsReverse(0);
    m_PieceGenerating = 1;
    const bool generated = generator.GenerateMacroPrograms(name, folder);
    if (!self.Get()) return;
    m_Piece->SetIsReverse(reverse);
    if (generated) {
      const std::string path = folder + "\\" + name;
      if (screens::LiveCount("program.simulation") == 0) {
        ScreenArgs args;
        args.parent = m_Host;
        args.opener = this;
        args.values[0] = kComposedGraphics;
        args.path = path.c_str();
        args.service = &g_MainFrame.ProgramLines();
        screens::Run("program.macro_composed", args, this);
        if (!self.Get()) return;
      }
      g_MainFrame.FocusObject(m_Tree);
    } else {
      GenerationFailed();
      if (!self.Get()) return;
    }
  } else if (!cad::CadIsoGenerator::IsPlainName(m_Piece->GetName())) {
    GenerationFailed();  // a piece name that is no plain folder name
    if (!self.Get()) return;
  }
  m_Editor->Machine().ClearProgramLines();
  m_PieceGenerating = 0;
  Refresh();
}
