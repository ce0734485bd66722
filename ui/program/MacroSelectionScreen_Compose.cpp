// The active list composed into one program. Machining macros follow one another; a hole pattern
// (G169 to G172) or a disposition (G1000 to G1099) repeats its line once per machining macro,
// numbered so that each position calls that macro: as a labelled block ("N<n>" ... "RETURN") of
// the program, or as the sub-program C:\TEMP\P<n> for a disposition.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ReplacementFile.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegMessageQueue.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/FrameMachine.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ReturnMoves.h"
#include "ui/program/MacroComposedDialog.h"
#include "ui/program/MacroSelectionScreen.h"
#include "ui/program/SimulationScreen.h"

using namespace gui;

namespace {

constexpr const char* kTempFolder = "C:\\TEMP";
constexpr const char* kManualProgram = "C:\\TEMP\\MACRO_MANUAL.TXT";
constexpr const char* kSaveFolder = "C:\\ISO\\TORMACRO";
constexpr size_t kLongLine = 299;

}  // namespace

int32_t MacroSelectionScreen::GetMacroKind(int32_t g) {
  if (g >= 169 && g <= 172) return 3;
  if (g >= 1000 && g <= 1099) return 2;
  return -1;
}

// The fourth decimal of the line's G value; -1 without a "G".
int32_t MacroSelectionScreen::GetCallDigit(const char* line) {
  const char* g = std::strchr(line, 'G');
  if (!g) return -1;
  const double v = std::strtod(g + 1, nullptr);
  // Multiplying by 1000 puts the fourth decimal first in the fraction: 169.0002 gives 169000.2,
  // then (0.2 + 0.05) * 10 = 2.5, cut to 2. The added half digit keeps a binary result just under
  // 0.2 from being cut to 1.
  return static_cast<int32_t>(((v * 1000.0 - std::trunc(v * 1000.0)) + 0.05) * 10.0);
}

// The one character after the line's first "N" (or, without one, its first "P") becomes n.
bool MacroSelectionScreen::InsertCallNumber(int32_t n, std::string& line) {
  size_t at = line.find('N');
  if (at == std::string::npos) at = line.find('P');
  if (at == std::string::npos) return false;
  // Only one character is replaced, so the text has to hold a one-character placeholder: "N0" with
  // 20 becomes "N20". When the letter ends the line, the number is appended.
  line.replace(at + 1, at + 1 < line.size() ? 1 : 0, std::to_string(n));
  return true;
}

void MacroSelectionScreen::AddProgramLine(const std::string& text) {
  // The list owns a heap copy of each text, terminator included, so it does not depend on the
  // manual list; ClearProgramLines frees it with the matching delete[]. No line end is added here.
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  m_ProgramLines.push_back(copy);
}

void MacroSelectionScreen::ClearProgramLines() {
  for (char* line : m_ProgramLines) delete[] line;
  m_ProgramLines.clear();
}

void MacroSelectionScreen::AddReturnMoves() {
  if (gen::Bit(gen::PANEL_REMAP, gen::kNoComposedReturnMoves)) return;
  FrameMachine& frame = g_MainFrame.Views().Get<FrameMachine>();
  const std::string lines = BuildReturnLines(frame, frame, 1, MissingAxis::NoLine);
  for (size_t at = 0; at < lines.size();) {
    const size_t end = lines.find('\n', at);
    AddProgramLine(lines.substr(at, end - at + 1));
    at = end + 1;
  }
}

void MacroSelectionScreen::ComposeFailed(int32_t title, int32_t text) {
  PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
  g_MainFrame.ShowMessageBoxNoReturn(title, text, nullptr);
  if (!self.Get()) return;
  g_MainFrame.FocusObject(this);
  AfterDialog();
}

bool MacroSelectionScreen::ComposeProgram() {
  const auto& list = g_MainFrame.GetManualList();
  if (list.empty()) return false;
  // All entries are checked before anything is cleared, so a refused list leaves the earlier
  // composed lines and path as they were.
  for (const MainFrame::ManualListRecord& r : list)
    if (r.flag == 0) {
      ComposeFailed(1123, 570);
      return false;
    }
  // Back to 0 so that CopySubPrograms copies nothing unless this run writes disposition files.
  m_SubProgramMax = 0;
  if (!m_ProgramLines.empty()) {
    ClearProgramLines();
    m_ProgramPath.clear();
  }
  int32_t patterns = 0, macros = 0;
  for (const MainFrame::ManualListRecord& r : list) (GetMacroKind(r.id) == -1 ? macros : patterns) += 1;
  // dispositions asks for a sub-program file per macro, labels for the macro's text in the program
  // itself; a list with both kinds gets both. subPrograms records that numbered calls were made,
  // so the blocks need a label and a RETURN.
  bool subPrograms = false, dispositions = false, labels = false;
  AddProgramLine("(PROGRAM COMPOSED OF MACRO)\n");
  if (patterns == 0) labels = true;
  for (const MainFrame::ManualListRecord& r : list) {
    if (GetMacroKind(r.id) == -1) continue;
    // Numbering starts at 10 and rises by 10 here and in the macro loop below; the two must stay
    // equal, as a call finds its macro only by that number. With three macros a pattern calls 10,
    // 20 and 30.
    int32_t n = 10;
    for (int32_t j = 0; j < macros; ++j) {
      // A fresh copy per pass keeps the one-character placeholder: inserting 20 into a line
      // already holding N10 would give N200.
      std::string line = r.text;
      if (r.id >= 1000 && r.id <= 1099) dispositions = true;
      else labels = true;
      const int32_t digit = GetCallDigit(r.text);
      if (digit == 0 || digit == 1) {
        InsertCallNumber(n, line);
        if (line.size() >= kLongLine) {
          PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
          ComposeFailed(980, 379);
          if (self.Get()) ClearProgramLines();
          return false;
        }
        AddProgramLine(line);
        AddProgramLine("\n");
        n += 10;
        subPrograms = true;
      } else {
        AddProgramLine("\n");
        AddProgramLine(line);
      }
    }
    if (macros == 0) {
      AddProgramLine("\n");
      AddProgramLine(r.text);
    }
  }
  if (patterns != 0) {
    // M30 ends the main run here, ahead of any labelled blocks, which would otherwise be run
    // through once more after the calls.
    if (subPrograms) {
      AddReturnMoves();
      AddProgramLine("M30\n");
    }
    if (macros == 0) AddReturnMoves();
  }
  if (macros != 0) {
    int32_t n = 10;
    for (const MainFrame::ManualListRecord& r : list) {
      if (GetMacroKind(r.id) != -1) continue;
      if (dispositions) {
        m_SubProgramMax = n;
        WriteSubProgram(n, r.text);
      }
      if (labels) {
        AddProgramLine("\n");
        // A called block switches to G91, runs the macro, then cancels the cycle with G80 and goes
        // back to G90 before returning, so the calling lines continue in absolute mode.
        if (subPrograms) {
          AddProgramLine(std::string("N") + std::to_string(n) + "\n");
          AddProgramLine("G91\n");
        }
        AddProgramLine(r.text);
        if (subPrograms) {
          AddProgramLine("G80\n");
          AddProgramLine("G90\n");
          AddProgramLine("RETURN\n");
        } else {
          AddProgramLine("G80\n");
        }
      }
      // Counted even when a macro produced only a file or only a block, to keep step with the
      // numbers in the calls.
      n += 10;
    }
    AddProgramLine("\n");
    // With numbered calls the return moves and M30 were already placed before the blocks.
    if (!subPrograms) {
      AddReturnMoves();
      AddProgramLine("M30\n");
    }
  }
  AddProgramLine("(END PROGRAM COMPOSED OF MACRO)\n");
  PegPresentationManager::Watch self(this);  // the box of a file not written may see the screen closed
  WriteProgramListActive();
  if (!self.Get()) return false;
  if (m_SelectedMacro != -1) ShowMacroIcon();
  m_Changed = false;
  return true;
}

// Saved whole (core/ReplacementFile): a failed save leaves the old program as it was.
bool MacroSelectionScreen::WriteProgramLines(const char* path) {
  ReplacementFile out(path);
  out.Open();
  for (const char* line : m_ProgramLines) out.Printf("%s", line);
  if (out.Commit(false) == 1) return true;
  g_MainFrame.ShowMessageBox(1123, 574, this, nullptr);
  return false;
}

bool MacroSelectionScreen::WriteProgramListActive() {
  m_ProgramPath = std::string(kTempFolder) + "\\" + "PROGRAM_LIST_ACTIVE";
  return WriteProgramLines(m_ProgramPath.c_str());
}

void MacroSelectionScreen::WriteSubProgram(int32_t n, const char* line) {
  char path[64];
  std::snprintf(path, sizeof path, "%s\\P%ld", kTempFolder, long(n));
  ReplacementFile out(path);
  out.Open();
  for (const char* text : {"G91\n", line, "G80\n", "G90\n", "M99\n"}) out.Printf("%s", text);
  out.Commit(false);
}

void MacroSelectionScreen::CopySubPrograms(const std::string& folder) {
  // The bound keeps out files of an earlier, longer list still in the temp folder: with
  // m_SubProgramMax 20, P10 and P20 are copied and an old P30 is not. FALSE lets CopyFileA
  // overwrite.
  for (int32_t n = 10; n <= m_SubProgramMax; n += 10) {
    const std::string name = "\\P" + std::to_string(n);
    CopyFileA((kTempFolder + name).c_str(), (folder + name).c_str(), FALSE);
  }
}

// The three keys that use the program compose it first when the list changed.
bool MacroSelectionScreen::ProgramCurrent() {
  // A failed compose may mean the screen is gone; returning at once avoids reading m_ProgramPath
  // from it.
  if (m_Changed && !ComposeProgram()) return false;
  return !m_ProgramPath.empty();
}

// C:\ISO\TORMACRO\<name up to its point>\<name>, with the sub-programs beside it.
void MacroSelectionScreen::SaveComposedProgram() {
  auto* entry = new TextEntryDialog(200, 175, m_SaveName, sizeof m_SaveName, m_CallerParent, this, 1066, 101);
  Presentation()->Add(entry);
  PegPresentationManager::Watch self(this);
  const SIGNED typed = entry->Execute();
  if (!self.Get()) return;
  AfterDialog();
  if (typed != ID_OK || !m_SaveName[0]) return;
  std::string base(m_SaveName);
  // PART.TXT is saved as PART\PART.TXT; without a point find gives npos and substr keeps the whole
  // name.
  base = base.substr(0, base.find('.'));
  const std::string folder = std::string(kSaveFolder) + "\\" + base;
  if (GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES) {
    std::wstring name(m_SaveName, m_SaveName + std::strlen(m_SaveName));
    auto* question = new ConfirmDialog(100, 175, 971, 468, name.c_str(), this);
    Presentation()->Add(question);
    const SIGNED answer = question->Execute();
    if (!self.Get()) return;
    AfterDialog();
    if (answer != ID_OK) return;
  }
  // CreateDirectoryA makes one level per call, so the parent comes first; for a folder that
  // already exists the call fails and changes nothing.
  CreateDirectoryA(kSaveFolder, nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  CopySubPrograms(folder);
  WriteProgramLines((folder + "\\" + m_SaveName).c_str());
  if (!self.Get()) return;
  AfterDialog();
}

void MacroSelectionScreen::ShowGraphics() {
  if (SimulationScreen::GetInstanceCount() != 0) return;
  auto* dialog = new MacroComposedDialog(0, 35, this, m_CallerParent, nullptr, nullptr, 2, m_ProgramPath.c_str(),
                                         &m_ProgramLines, m_Machine, m_Channels);
  Presentation()->Add(dialog);
  PegPresentationManager::Watch self(this);
  dialog->Execute();
  if (!self.Get()) return;
  g_MainFrame.FocusObject(this);
  AfterDialog();
}

// The owner runs the program once this screen has gone (0x4036 from the destructor).
void MacroSelectionScreen::ExecuteCycle() {
  if (!CopyFileA(m_ProgramPath.c_str(), kManualProgram, FALSE)) return;
  m_Executed = true;
  // The flag belongs to the owner, so it is written only while the owner is still there. Both
  // marks are set before the cancel message is queued.
  if (m_ManualFlag && !m_OwnerAlive.Lost()) *m_ManualFlag = 1;
  MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
}
