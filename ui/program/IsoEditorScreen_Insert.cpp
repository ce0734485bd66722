// Lines that the editor takes whole from other windows: machining-macro call lines from the
// program macro window (cycle keys, F12, the macro selection screen), command templates from the
// command list (F4), positions recorded by the manual screen (F7 "Memo") and the lines of a
// program kept under C:\ISO\TORMACRO (Shift+F2). Each is a request to another window whose
// answer comes back as a user message.
#include <cstdio>
#include <cstring>

#include "ui/program/ProgramMachine.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoModule.h"
#include "macros/MacroFormCatalogue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/gui/PegProgressBar.h"
#include "platform/kernel/files.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/IsoEditorScreen.h"
#include "ui/program/PercentSteps.h"
#include "ui/program/ProgramMacroScreen.h"
#include "ui/widgets/ScreenDialog.h"

namespace {
constexpr int32_t kConfirmed = 1002;
constexpr int kF2 = gui::KEY_F1 + 1;
constexpr const char* kImportFolder = "C:\\ISO\\TORMACRO";
}  // namespace

// Column 0 of the first row of a line that holds nothing but its line feed.
bool IsoEditorScreen::AtEmptyLineStart() const { return Pos() == 0 && Length(m_CurLine) == 1; }

// A line inserted before the cursor line moves the marks below it with their lines.
void IsoEditorScreen::ShiftMarksFrom(int32_t index, int32_t by) {
  if (m_BlockStart >= index) m_BlockStart += by;
  if (m_BlockEnd >= index) m_BlockEnd += by;
}

// The record is large: taken once, on the first insertion of a call.
MacroForm* IsoEditorScreen::Form() {
  if (!m_Form) m_Form = NewMacroForm();
  return m_Form.get();
}

// The macro screens open in the editor's parent window, with the editor as opener and the call
// in `macro`.
ScreenArgs IsoEditorScreen::MacroArgs(MacroScreenArgs& macro) {
  ScreenArgs args;
  args.parent = m_Parent;
  args.opener = this;
  args.service = &macro;
  return args;
}

void IsoEditorScreen::OpenMacroWindow() {
  MacroScreenArgs macro;
  macro.line = m_MacroLine;
  macro.form = m_Form.get();
  ScreenArgs args = MacroArgs(macro);
  args.values[0] = ProgramMacroScreen::kEditor;
  m_MacroPending = 1;
  if (!screens::Open("program.macro_window", args)) m_MacroPending = 0;
}

// Cycle keys 10001..10010: a new call of the key's macro, written above the empty line.
void IsoEditorScreen::OpenMacroForKey(int key) {
  if (ProgramMacroScreen::GetInstanceCount() >= 1) {
    g_MainFrame.ShowMessageBox(1072, 417, this, nullptr);
    return;
  }
  if (!AtEmptyLineStart()) return;
  m_MacroInsert = 1;
  const int32_t g = IsoModule::GetCycleGNumberForKey(key);
  if (g == 0) return;
  ResetMacroForm(Form());
  if (!g_MacroFormCatalogue.GetForm(m_Form.get(), g)) return;
  m_MacroLine[0] = '\0';
  OpenMacroWindow();
}

// F12: the call on the cursor line is edited in place; on an empty line the macro is chosen in
// the selection screen first.
void IsoEditorScreen::EditLineMacro() {
  if (IsMacroCallLine(GetLine(m_CurLine), false)) {
    if (ProgramMacroScreen::GetInstanceCount() >= 1) return;
    SetPos(0);
    ResetMacroForm(Form());
    if (!g_MacroFormCatalogue.GetForm(m_Form.get(), m_MacroG)) return;
    std::snprintf(m_MacroLine, sizeof m_MacroLine, "%s", GetLine(m_CurLine));
    m_MacroInsert = 0;
    OpenMacroWindow();
    return;
  }
  if (!AtEmptyLineStart()) return;
  m_MacroInsert = 1;
  MacroScreenArgs macro;
  macro.form = Form();
  PegPresentationManager::Watch self(this);  // the editor may be closed while the list runs
  const SIGNED answer = screens::Run("program.macro_selection", MacroArgs(macro), this);
  if (!self.Get()) return;
  g_MainFrame.ShowScreen(this);
  MessageQueue()->Push(PegMessage(kMsgMacroChosen, this, 0, answer));
}

void IsoEditorScreen::OnMacroChosen(int32_t answer) {
  if (answer == kConfirmed) {
    if (ProgramMacroScreen::GetInstanceCount() != 0) return;
    m_MacroLine[0] = '\0';
    OpenMacroWindow();
    return;
  }
  m_MacroInsert = 0;
  Redraw();
}

// The program macro window is gone. Its line stands above the empty line a new call started on,
// or replaces the call line it was opened with; left without a new line, a new call inserts
// nothing and a changed call is replaced by its own copy.
void IsoEditorScreen::OnMacroLine() {
  CommitPendingNow();  // the new lines go around a stored cursor line
  m_MacroPending = 0;
  StopBlink();
  if (m_MacroLine[0] != '\0' && InsertLine(m_MacroLine, m_CurLine)) {
    m_ByteCount += static_cast<int32_t>(std::strlen(m_MacroLine));
    if (m_MacroInsert) {
      ShiftMarksFrom(m_CurLine, 1);
      ++m_CurLine;
    } else {
      m_ByteCount -= Length(m_CurLine + 1);
      EraseLine(m_CurLine + 1);
    }
    SetPos(0);
    m_Modified = 1;
    KeepCursorVisible();
  }
  m_MacroInsert = 0;
  g_MainFrame.ApplySoftKeys(this);
  SoftKeys();
  m_MacroLine[0] = '\0';
  Redraw();
  StartBlink();
}

// F4 "Basic|Controls": a command template in place of the empty cursor line.
void IsoEditorScreen::ChooseTemplate() {
  if (!AtEmptyLineStart()) return;
  m_TemplateLine[0] = '\0';
  // The list writes into this frame's copy: the editor may be closed while the list runs.
  char chosen[sizeof m_TemplateLine] = {};
  ScreenArgs args;
  args.opener = this;
  args.service = chosen;
  args.values[0] = -1;  // the list's own command templates
  args.values[1] = 200;
  args.values[2] = 130;
  PegPresentationManager::Watch self(this);
  const SIGNED answer = screens::Run("service.select_list", args, this);
  if (!self.Get()) return;
  std::memcpy(m_TemplateLine, chosen, sizeof chosen);
  g_MainFrame.ShowScreen(this);
  MessageQueue()->Push(PegMessage(kMsgTemplate, this, 0, answer));
}

void IsoEditorScreen::OnTemplate(int32_t answer) {
  CommitPendingNow();  // the new lines go around a stored cursor line
  StopBlink();
  const int32_t length = static_cast<int32_t>(std::strlen(m_TemplateLine));
  if (answer == kConfirmed && length > 0 && m_TemplateLine[length - 1] == '\n' && Length(m_CurLine) == 1 &&
      InsertLine(m_TemplateLine, m_CurLine)) {
    m_ByteCount += length - Length(m_CurLine + 1);
    EraseLine(m_CurLine + 1);
    SetPos(length - 1);  // on the template's line end
    KeepCursorVisible();
  }
  m_TemplateLine[0] = '\0';
  m_Modified = 1;
  Redraw();
  StartBlink();
}

// F7 "Memo": the manual screen records positions for this text while the machine is homed as
// the machine asks.
void IsoEditorScreen::OpenMemo() {
  if (gen::Int(gen::HOMING_BEFORE_MANUAL) != 0 && !m_Machine.Flag(plcbit::kAxesHomed)) {
    g_MainFrame.ShowMessageBox(1123, 438, this, nullptr);
    return;
  }
  if (!AtEmptyLineStart() || screens::LiveCount("manual.screen") != 0) return;
  ScreenArgs args;
  args.parent = m_Parent;
  args.opener = this;
  args.openFlag = &m_ManualOpen;
  args.values[0] = 1;  // its memo mode
  args.values[1] = 0;
  args.values[2] = 1;  // ISO channel 1
  m_ManualOpen = 1;
  if (!screens::Open("manual.screen", args)) m_ManualOpen = 0;
}

// One recorded line goes above the cursor line; several are pasted as a block (none: "Buffer
// empty!").
void IsoEditorScreen::OnMemoLines() {
  CommitPendingNow();  // the new lines go around a stored cursor line
  if (g_MainFrame.GetProgramLineCount() != 1) {
    m_Marking = 0;
    MessageQueue()->Push(PegMessage(gui::MSG_KEY, this, kF2, 0));
    return;
  }
  const char* line = g_MainFrame.GetProgramLine(0);
  if (!InsertLine(line, m_CurLine)) return;
  m_ByteCount += static_cast<int32_t>(std::strlen(line));
  ShiftMarksFrom(m_CurLine, 1);
  ++m_CurLine;
  m_Modified = 1;
  KeepCursorVisible();
  Redraw();
}

// Shift+F2: a program of C:\ISO\TORMACRO, read into the program-line list and pasted before the
// cursor line. A file that cannot be opened changes nothing, without a message.
void IsoEditorScreen::ImportProgram() {
  if (m_BlockStart != -1 || m_BlockEnd != -1) return;
  g_MainFrame.ClearProgramLines();
  char name[301] = {};
  const std::optional<SIGNED> answer =
      RunOverScreen(new TextEntryDialog(200, 175, name, m_Parent, this, 1057, 101), this);
  if (!answer) return;
  if (*answer != kConfirmed) name[0] = '\0';
  if (name[0] == '\0') {
    Redraw();
    return;
  }
  char path[512];
  std::snprintf(path, sizeof path, "%s\\%s", kImportFolder, name);
  FILE* f = krn::fopen(path, "r");
  if (!f) return;
  std::fseek(f, 0, SEEK_END);
  const long length = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);

  StopBlink();
  ShowProgressBar();
  m_ProgressBar->Update(0);
  uint64_t read = 0;
  PercentSteps steps(length > 0 ? static_cast<uint64_t>(length) : 0, 10, 0);
  int32_t why = 0;
  const int32_t result = ReadProgram(f, [&](const std::string& text, size_t bytes) {
    if (!g_MainFrame.AppendProgramLine(text.c_str(), this)) return false;
    read += bytes;
    if (int32_t percent = steps.Next(read); percent >= 0) m_ProgressBar->Update(percent);
    Sleep(0);
    return true;
  }, &why);
  HideProgressBar();
  g_MainFrame.FocusObject(this);
  std::fclose(f);
  const bool whole = result == kReadWhole;
  if (result > 0) {
    g_MainFrame.ClearProgramLines();  // nothing of a program that cannot be pasted whole
    PegPresentationManager::Watch self(this);
    ShowRefusedLine(why, result);
    if (!self.Get()) return;
  }
  StartBlink();
  if (whole && g_MainFrame.GetProgramLineCount() > 0) {
    Redraw();
    m_Marking = 0;
    MessageQueue()->Push(PegMessage(gui::MSG_KEY, this, kF2, 0));
    return;
  }
  MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, this));
}
