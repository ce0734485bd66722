#include "ui/program/IsoEditorScreen.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/CNC.h"

#include "iso/IsoModule.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/ConfirmDialog.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/menu/MenuMessages.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/QuickMacroScreen.h"
#include "ui/widgets/LineScrollInfo.h"
#include "ui/widgets/NumberEntry.h"
#include "ui/widgets/ScreenDialog.h"
#include "macros/MacroFormCatalogue.h"

std::atomic<int32_t> IsoEditorScreen::s_InstanceCount{0};
int32_t IsoEditorScreen::s_AllocsLeft = -1;

namespace {

// The sub-program line a restart goes to.
constexpr NumberField kSubProgramLine{.caption = 1117, .min = 0, .max = 2147483647, .kind = NumberField::Kind::Whole};
const NumberFieldTable kNumberFields("IsoEditorScreen sub-program line", {&kSubProgramLine});
constexpr int32_t kLineChoice = 11;
constexpr uint16_t kMsgOverwrite = 0x27;
constexpr uint16_t kMsgNameAnswer = 0x400A;
constexpr uint16_t kMsgFindAnswer = 0x401E;
constexpr uint16_t kMsgGotoLine = 0x4023;
constexpr uint16_t kMsgCheckProgress = 0x401D;
constexpr int32_t kConfirmed = 1002;
constexpr int32_t kCancelled = 1003;
constexpr int kF2 = gui::KEY_F1 + 1;
constexpr int kF3 = gui::KEY_F1 + 2;
constexpr int kF4 = gui::KEY_F1 + 3;
constexpr int kF5 = gui::KEY_F1 + 4;
constexpr int kF6 = gui::KEY_F1 + 5;
constexpr int kF7 = gui::KEY_F1 + 6;
constexpr int kF8 = gui::KEY_F1 + 7;
constexpr int kF10 = gui::KEY_F1 + 9;
constexpr int kF11 = gui::KEY_F1 + 10;
constexpr int kFirstCycleKey = 10001;
constexpr int kLastCycleKey = 10010;
constexpr const char* kUntitled = "\\UNTITLED.TXT";

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// G numbers whose restart takes no quick macro window.
bool RestartsWithoutMacroWindow(int32_t g) {
  static constexpr int32_t kPlain[] = {74,  76,  84,  85,  86,  87,  88,  89,  101, 102, 151, 168,
                                       177, 178, 182, 184, 194, 262, 264, 266, 267, 268, 269, 272,
                                       277, 281, 283, 284, 285, 286, 291, 293, 294, 295, 296, 299};
  if (g < 0 || g >= 500) return true;
  for (int32_t p : kPlain)
    if (p == g) return true;
  return false;
}

// The G words of a line without blanks, left to right, each cut to a whole number (G81.1 is 81).
std::vector<int32_t> GWords(const std::string& text) {
  std::vector<int32_t> words;
  for (size_t at = text.find('G'); at != std::string::npos; at = text.find('G', at + 1)) {
    const char* start = text.c_str() + at + 1;
    char* end = nullptr;
    double g = std::strtod(start, &end);
    if (end != start) words.push_back(static_cast<int32_t>(g));
  }
  return words;
}
}  // namespace

IsoEditorScreen::IsoEditorScreen(int x, int y, PegThing* parent, const char* path, int32_t slot,
                                 int32_t mode, ProgramMachine& machine, ProgramChannelMachine& channels)
    : PegWindow(PegRect(x, y, x + 800, y + 494), gui::FF_NONE), m_Machine(machine), m_Channels(channels),
      m_Parent(parent),
      m_Slot(slot),
      m_Mode(mode) {
  SetColor(0, PegColorLightGray);
  std::string given = path ? path : "";
  m_UntitledPath = given;
  if (size_t at = m_UntitledPath.find(kUntitled); at != std::string::npos) m_UntitledPath.erase(at, std::strlen(kUntitled));
  m_UntitledPath = Upper(m_UntitledPath + kUntitled);
  m_Path = given.empty() && mode != 4 && mode != kLineChoice ? m_UntitledPath : given;
  m_LastSavedPath = m_Path;

  m_CellWidth = TextWidth(L"A", &Font25);
  m_CellHeight = TextHeight(L"A", &Font25);
  if (m_CellWidth <= 0) m_CellWidth = 13;
  if (m_CellHeight <= 0) m_CellHeight = 25;
  m_Columns = 760 / m_CellWidth;
  m_Rows = 449 / m_CellHeight;

  const PegScrollInfo info = LineScrollInfo(0, 0);
  m_ScrollBar = new PegVScroll(PegRect(x + 775, y + 35, x + 791, y + 483), &info, 0);
  Add(m_ScrollBar);
  constexpr uint16_t kFieldStyle = 0x4048 | gui::TT_COPY;
  m_BytesField = new PegPrompt(PegRect(x + 506, y + 5, x + 660, y + 29), L"", 3, kFieldStyle);
  m_LineField = new PegPrompt(PegRect(x + 662, y + 5, x + 725, y + 29), L"", 4, kFieldStyle);
  m_CountField = new PegPrompt(PegRect(x + 727, y + 5, x + 790, y + 29), L"", 5, kFieldStyle);
  m_PathField = new PegPrompt(PegRect(x + 5, y + 5, x + 504, y + 29), L"", 6, kFieldStyle);
  for (PegPrompt* field : {m_BytesField, m_LineField, m_CountField, m_PathField}) {
    field->SetFont(&Font16);
    Add(field);
  }

  // Shown only while a syntax check runs.
  m_ProgressBar = new PegProgressBar(PegRect(x + 200, y + 232, x + 599, y + 261), 0x1102, 0, 100, 10);
  Add(m_ProgressBar);
  Remove(m_ProgressBar, false);

  m_TimerId = static_cast<uint16_t>(++s_InstanceCount);
  constexpr int32_t kChannel = 1;
  for (int32_t k = 0; k < 8; ++k) {
    m_AxisLetters[k] = static_cast<char>(m_Channels.GetAxisLetter(kChannel, k));
    m_CentreLetters[k] = static_cast<char>(m_Channels.GetCentreLetter(kChannel, k));
  }
}

// The frame's slot is free again once the editor is gone; a line choice goes to the main menu.
IsoEditorScreen::~IsoEditorScreen() {
  if (m_CheckRequested) {
    // The graphic channel reports to this window: it must be done before the window goes.
    m_Machine.StopGraphCompile(CH_GRAPHIC);
    for (int k = 0; k < 5000 && m_Machine.IsProgramActive(CH_GRAPHIC); ++k) Sleep(1);
  }
  if (m_ProgressBar && m_ProgressBar->Parent() != this) delete m_ProgressBar;
  // A simulation still open on these lines must not tell a gone editor that it goes.
  if (auto* simulation = dynamic_cast<SimulationLink*>(m_Simulation)) simulation->ForgetOpener();
  --s_InstanceCount;
  g_MainFrame.ReleaseEditorSlot(m_Slot);
  for (char* line : m_Lines) std::free(line);
  m_Lines.clear();
  if (m_Mode != kLineChoice) return;
  if (PegThing* menu = g_MainFrame.GetMainMenuWindow())
    MessageQueue()->Push(PegMessage(menu::MSG_PROGRAM_START, menu, 0, m_CloseAfter ? -1 : m_CurLine));
}

void IsoEditorScreen::Close() {
  if (m_Closing) return;
  m_Closing = 1;
  MessageQueue()->Push(PegMessage(gui::MSG_CLOSE, this));
}

SIGNED IsoEditorScreen::Message(const PegMessage& mesg) {
  PegPresentationManager::Watch self(this);  // a handler that runs a modal window may see it closed
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      OnShow();
      return 0;
    case gui::MSG_CLOSE: {
      g_MainFrame.UnregisterScreen(this, 1);
      StopBlink();
      // The release worker frees the lines off the GUI thread; a long text closes at once.
      g_MainFrame.QueueLinesForRelease(m_Lines);
      if (m_Mode != kLineChoice && g_MainFrame.HasFreeEditorSlot()) g_MainFrame.ClearProgramLines();
      return PegWindow::Message(mesg);
    }
    case gui::MSG_CURRENT:
      StopBlink();
      Redraw();
      SoftKeys();
      StartBlink();
      break;
    case gui::MSG_TIMER:
      if (mesg.iData != m_TimerId) return PegWindow::Message(mesg);
      DrawCursorCell(m_BlinkPhase == 0);
      m_BlinkPhase = m_BlinkPhase == 0 ? 1 : 0;
      return 0;
    case gui::MSG_KEY:
      OnKey(mesg.iData, mesg.lData);
      break;
    case kMsgOverwrite:
      OnOverwriteAnswer(mesg.lData);
      break;
    case kMsgNameAnswer:
      OnNameAnswer(mesg.lData);
      break;
    case kMsgFindAnswer:
      if (mesg.lData == kConfirmed) {
        if (m_FindText[0]) SearchString();
        else GotoLine();
      }
      Redraw();
      break;
    case kMsgCheckProgress:
      OnCheckProgress(mesg.iData, mesg.lData);
      break;
    case kMsgMacroChosen:
      OnMacroChosen(mesg.lData);
      break;
    case kMsgMacroLine:
      OnMacroLine();
      break;
    case kMsgTemplate:
      OnTemplate(mesg.lData);
      break;
    case kMsgMemoLines:
      OnMemoLines();
      break;
    case kMsgGotoLine:
      StopBlink();
      GotoLine();
      Redraw();
      StartBlink();
      break;
    default:
      return PegWindow::Message(mesg);
  }
  if (!self.Get() || m_Closing) return 0;
  SyncLastLine();
  LoadCursorLine();
  ShowStatus();
  return 0;
}

void IsoEditorScreen::SoftKeys() {
  g_MainFrame.RegisterScreen(this, 637, m_Marking ? (m_BlockEnd >= 0 ? 76 : 75) : 74, m_Marking ? 78 : 77, 79,
                             80, 81, 82, 83, 84);
}

void IsoEditorScreen::OnShow() {
  PegWindow::Message(PegMessage(gui::MSG_SHOW, this));
  SoftKeys();  // registered once shown: the editor takes the focus
  m_Shown = true;
  PegPresentationManager::Watch self(this);  // a box may see the editor closed
  if (m_Mode == 3 && FileExists()) {
    g_MainFrame.ShowMessageBox(1123, 982, this, nullptr);
    if (self.Get()) Close();
    return;
  }
  if (m_Mode != 3) LoadFile();
  if (!self.Get() || m_Closing) return;
  // A new or unreadable text is an empty store with a pending line to type into.
  m_OnStoredLine = m_Lines.empty() ? 0 : 1;
  m_LineDirty = 0;
  m_CurLine = 0;
  SyncLastLine();
  LoadCursorLine();
  m_RowInLine = m_Col = m_Row = 0;
  m_TopLine = m_TopSkip = 0;
  m_Modified = 0;
  MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, this));
  StartBlink();
}

// ---- Keys ----------------------------------------------------------------------------------

void IsoEditorScreen::OnKey(int key, int32_t modifiers) {
  if (m_CheckRunning) return;
  if (key == kF11) {
    CommitLine();
    g_MainFrame.SwitchToNextScreen(this);
    return;
  }
  if (m_MacroPending) return;
  if (m_Mode == kLineChoice) {
    OnLineChoiceKey(key);
    return;
  }
  bool shift = (modifiers & 0x10) != 0;
  StopBlink();
  DrawCursorCell(false);
  LoadCursorLine();
  // Keys that leave or change a pending line commit it first; typing, Enter and the cursor keys
  // see to it themselves.
  const bool pendingAware = (key >= 32 && key <= 122) || key == 13 || key == 8 || key == gui::KEY_UP ||
                            key == gui::KEY_DOWN || key == gui::KEY_LEFT || key == gui::KEY_RIGHT ||
                            key == gui::KEY_PAGE_DOWN || key == gui::KEY_END;
  if (!pendingAware) CommitLine();
  // A key that runs a modal window may see this editor closed meanwhile.
  PegPresentationManager::Watch self(this);
  switch (key) {
    case gui::KEY_F1: MarkBlock(); break;
    case kF2:
      if (shift) ImportProgram();
      else CopyOrPaste();
      break;
    case kF3: Search(); break;
    case kF4: ChooseTemplate(); break;
    case kF5: DeleteLines(); break;
    case kF6:
      StartCheck();
      if (m_CheckRunning) return;  // the cursor rests until the check ends
      break;
    case kF7: OpenMemo(); break;
    case kF8:
      OpenSimulation();
      if (m_Simulation) return;  // in front now: the editor waits for its return (message 14)
      break;
    case gui::KEY_F9:
      if (!m_OwnSimulation) SaveAndExit();  // its simulation still reads these lines
      break;
    case kF10: g_MainFrame.SetMainMenuSoftKeys(); return;
    case gui::KEY_F12: EditLineMacro(); break;
    case gui::KEY_ESC:
      if (!m_OwnSimulation) EscapeKey();
      break;
    case 13: NewLine(); break;
    case 8: Backspace(); break;
    case gui::KEY_DELETE: DeleteChar(); break;
    case 9:
      if (shift) PreviousWord();
      else NextWord();
      break;
    default:
      if (MoveKey(key)) break;
      if (key >= 32 && key <= 122) TypeChar(static_cast<char>(key));
      else if (key >= kFirstCycleKey && key <= kLastCycleKey) OpenMacroForKey(key);
      break;
  }
  if (!self.Get() || m_Closing) return;
  LoadCursorLine();
  KeepCursorVisible();
  Redraw();
  StartBlink();
}

// The cursor, page, home and end keys, in every mode; false for another key.
bool IsoEditorScreen::MoveKey(int key) {
  switch (key) {
    case gui::KEY_UP:
    case gui::KEY_DOWN:
    case gui::KEY_LEFT:
    case gui::KEY_RIGHT: MoveCursorKey(key); return true;
    case gui::KEY_PAGE_UP: PageUp(); return true;
    case gui::KEY_PAGE_DOWN: PageDown(); return true;
    case gui::KEY_HOME: GoHome(); return true;
    case gui::KEY_END: GoEnd(); return true;
    default: return false;
  }
}

void IsoEditorScreen::OnLineChoiceKey(int key) {
  StopBlink();
  DrawCursorCell(false);
  switch (key) {
    case kF3: Search(); break;
    case gui::KEY_F9: ChooseRestartLine(); break;
    case gui::KEY_ESC:
      m_CloseAfter = 1;
      Close();
      return;
    default: MoveKey(key); break;
  }
  if (m_Closing) return;
  KeepCursorVisible();
  Redraw();
  StartBlink();
}

// F9 in mode 11: the cursor line is the restart line. A call of a sub-program asks for the
// line inside it.
void IsoEditorScreen::ChooseRestartLine() {
  char text[kMaxChars + 2];
  std::snprintf(text, sizeof text, "%s", LineText(m_CurLine));
  CNC::RemoveBlanks(text);
  // A machining macro resumes where the quick macro window says; the cycles of the list
  // below resume without it.
  if (!m_SecondPass && IsMacroCallLine(text, true)) {
    if (RestartsWithoutMacroWindow(m_MacroG)) {
      g_MainFrame.SetMainMenuValue(0);
    } else {
      PegPresentationManager::Watch self(this);
      const SIGNED answer = QuickMacroScreen::Run(m_MacroG, 0, this, m_Machine);
      if (!self.Get()) return;
      g_MainFrame.ShowScreen(this);
      if (answer != kConfirmed) m_CloseAfter = 1;
      g_MainFrame.SetMainMenuValue(answer == kConfirmed ? 1 : 0);
    }
  }
  g_MainFrame.ResetRestartSubLine();
  if (std::strncmp(text, "M98P", 4) == 0) {
    char number[21] = "0";
    auto* dialog = new TextEntryDialog(200, 175, number, m_Parent, this, 1117, 20);
    dialog->SetNumber(kSubProgramLine);
    const std::optional<SIGNED> answer = RunOverScreen(dialog, this);
    if (!answer) return;
    if (*answer != kConfirmed) return;
    int32_t line = 0;
    if (!TakeNumber(kSubProgramLine, std::string_view(number), line, this)) return;
    g_MainFrame.SetRestartSubLine(line);
  }
  if (!std::strstr(text, "M98P") && m_SecondPass) return;
  Close();
}

// F8: the simulation screen on this text (its marked block, when one is marked). One
// simulation screen at most: the editor's own is shown again, another editor's left alone.
void IsoEditorScreen::OpenSimulation() {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  DeriveNamePart();
  if (m_Simulation) {
    g_MainFrame.ShowScreen(m_Simulation);
    MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, m_Simulation));
    return;
  }
  if (screens::LiveCount("program.simulation") != 0) return;
  ScreenArgs args;
  args.parent = m_Parent;
  args.opener = this;
  args.service = &m_Lines;
  args.values[0] = m_BlockStart;
  args.values[1] = m_BlockEnd;
  args.values[2] = 0;
  args.path = m_Path.c_str();
  m_Simulation = screens::Open("program.simulation", args);
  m_OwnSimulation = m_Simulation ? 1 : 0;
}

void IsoEditorScreen::ForgetSimulationScreen() {
  m_Simulation = nullptr;
  m_OwnSimulation = 0;
}

bool IsoEditorScreen::IsMacroCallLine(const char* text, bool cannedFirst) {
  std::string plain;
  for (const char* c = text; c && *c; ++c)
    if (*c != ' ') plain += *c;
  const std::vector<int32_t> words = GWords(plain);
  if (cannedFirst)
    for (int32_t g : words)
      if (MainFrame::IsCannedCycleG(g)) {
        m_MacroG = g;
        return true;
      }
  if (words.empty()) return false;
  const bool usable = g_MacroFormCatalogue.IsMacroUsable(words.front());
  m_MacroG = usable ? words.front() : -1;
  return usable;
}

void IsoEditorScreen::DeriveNamePart() {
  size_t slash = m_Path.rfind('\\');
  std::string name = slash == std::string::npos ? m_Path : m_Path.substr(slash + 1);
  std::snprintf(m_NamePart, sizeof m_NamePart, "%s", name.c_str());
}

void IsoEditorScreen::SaveAndExit() {
  m_CloseAfter = 1;
  m_EscExit = 0;
  DeriveNamePart();
  if (std::strcmp(m_NamePart, "UNTITLED.TXT") == 0) {
    AskName();
    return;
  }
  MessageQueue()->Push(PegMessage(kMsgNameAnswer, this, 0, kConfirmed));
}

void IsoEditorScreen::EscapeKey() {
  m_CloseAfter = 1;
  m_EscExit = 1;
  if (!m_Modified) {
    Close();
    return;
  }
  DeriveNamePart();
  AskName();
}

// "Save file in...": the answer, with the folder of the path and the typed name, comes back
// as 0x400A.
void IsoEditorScreen::AskName() {
  const std::optional<SIGNED> answer =
      RunOverScreen(new TextEntryDialog(200, 175, m_NamePart, m_Parent, this, 1096, 101), this);
  if (!answer) return;
  size_t slash = m_Path.rfind('\\');
  std::string name(m_NamePart);
  if (name.size() > 100) name.resize(100);
  m_Path = slash == std::string::npos ? name : m_Path.substr(0, slash + 1) + name;
  MessageQueue()->Push(PegMessage(kMsgNameAnswer, this, 0, *answer));
}

void IsoEditorScreen::OnNameAnswer(int32_t answer) {
  if (answer == kCancelled) {
    // Esc, then cancel, leaves without saving; a cancelled F9 keeps the text.
    if (m_CloseAfter && m_EscExit) Close();
    m_CloseAfter = m_EscExit = 0;
    return;
  }
  // The drives ignore letter case: the same file under another case is the same file.
  PegPresentationManager::Watch self(this);  // a failed save's box may see the editor closed
  if (strcasecmp(m_Path.c_str(), m_LastSavedPath.c_str()) == 0) {
    if (m_Modified && !SaveFile()) {
      if (!self.Get()) return;
      m_CloseAfter = m_EscExit = 0;
      MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, this));
      return;
    }
    m_Modified = 0;
    Close();
    return;
  }
  if (FileExists()) {
    m_ConfirmOpen = 1;
    auto* dialog = new ConfirmDialog(100, 175, 982, 384, nullptr, this);
    int32_t confirm = dialog->Execute();
    if (!self.Get()) return;
    g_MainFrame.ShowScreen(this);
    MessageQueue()->Push(PegMessage(kMsgOverwrite, this, 0, confirm));
    return;
  }
  SaveNow();
}

void IsoEditorScreen::OnOverwriteAnswer(int32_t answer) {
  if (!m_ConfirmOpen) return;
  m_ConfirmOpen = 0;
  if (answer != kConfirmed) {
    // The text stays for another name.
    m_CloseAfter = m_EscExit = 0;
    return;
  }
  SaveNow();
}

void IsoEditorScreen::SaveNow() {
  PegPresentationManager::Watch self(this);
  if (!SaveFile()) {
    if (!self.Get()) return;
    m_CloseAfter = m_EscExit = 0;
    return;
  }
  m_Modified = 0;
  if (m_CloseAfter) Close();
}
