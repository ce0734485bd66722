// The cycle menu: the ways of starting a part program on ISO channel 1, completed by the file
// manager's and the editor's answers (0x4025, 0x404E).
#include <cstdlib>

#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/menu/ServiceScreen.h"
#include "ui/widgets/NumberEntry.h"

namespace {

// The line a program starts at, counted from 1 (empty or 0: the first).
constexpr NumberField kStartLine{.caption = 1115, .min = 0, .max = 2147483647, .kind = NumberField::Kind::Whole,
                                 .emptyMeans = kEmptyFirstLine};
const NumberFieldTable kNumberFields("ServiceScreen start line", {&kStartLine});
constexpr int32_t kBlank = 651;
constexpr int32_t kManualOpen = 4033;  // no program chosen or started beside the manual screen
}  // namespace

bool ServiceScreen::IsCycleMenuBusy() const {
  return m_Recovery || m_OpenFlag[kCycleDnc] || m_OpenFlag[kCycleDncQuick] || m_OpenFlag[kCycleDncM98] ||
         m_OpenFlag[kCycleList] || m_ProgramChosen || m_OpenFlag[kNetworkDnc] || m_RestartM98;
}

void ServiceScreen::AbandonStart() {
  m_Recovery = m_ProgramChosen = m_RestartM98 = 0;
  m_OpenFlag[kNetworkDnc] = 0;
  g_MainFrame.ShowScreen(this);
}

namespace {

bool SimulationOpen() { return screens::LiveCount("program.simulation") > 0; }
bool ProgramOk() { return !SimulationOpen() && g_MainFrame.GetLastOpenFile()[0] != 0; }
bool ManualOpenSilent() { return screens::LiveCount("manual.screen") > 0; }
bool RunOpen() { return screens::LiveCount("auto.run") > 0; }

}  // namespace

// The manual screen moves the axes of ISO 1: no program is chosen or started beside it, and the
// box says so (right after the homing the manual screen is open behind the menu).
bool ServiceScreen::ManualOpen() {
  if (!ManualOpenSilent()) return false;
  g_MainFrame.ShowMessageBox(1123, kManualOpen, this, PegTextThing::LookupString(kBlank));
  return true;
}

// The machine must be homed first where general parameter 70 asks for it.
bool ServiceScreen::HomedForCycle() {
  if (gen::Int(gen::HOMING_BEFORE_CYCLE) != 0 && !m_Machine.Flag(plcbit::kAxesHomed)) {
    g_MainFrame.ShowMessageBox(1123, 438, this, PegTextThing::LookupString(kBlank));
    return false;
  }
  return true;
}

// Keys 1 (the last open program) and 7 (the same from the network DNC).
void ServiceScreen::StartRun(int32_t k) {
  const bool lock = MainFrame::IsAnyIoImageBit0to2();
  if (k == 7 && lock) return;
  // A network DNC run takes its lines from the DNC client, not from the last open program.
  if ((k == 7 ? SimulationOpen() : !ProgramOk()) || g_MainFrame.CheckWindowLimit(this) || ManualOpen()) return;
  if (!HomedForCycle() || IsCycleMenuBusy()) return;
  m_RestartM98 = m_ProgramChosen = 0;
  if (k == 7) m_OpenFlag[kNetworkDnc] = 0;
  if (!RunOpen()) {
    m_StartMode = m_StartSubMode = 0;
    ScreenArgs args;
    args.parent = m_Parent;
    args.path = g_MainFrame.GetLastOpenFile();
    if (k == 7) {
      m_OpenFlag[kNetworkDnc] = 1;
      args.values[3] = 1;  // start-line mode, from line 0
      args.values[4] = 1;  // DNC network mode
      args.openFlag = &m_OpenFlag[kNetworkDnc];
    }
    m_Kept[kRun] = screens::Open("auto.run", args);
  } else if (m_Kept[kRun]) {
    g_MainFrame.ShowScreen(m_Kept[kRun]);
    MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, m_Kept[kRun]));
  }
}

// Keys 2 (restart at a line) and 3 (resume): the editor picks the line.
void ServiceScreen::StartFromEditor(int32_t k) {
  if (MainFrame::IsAnyIoImageBit0to2() || !ProgramOk() || g_MainFrame.CheckWindowLimit(this) || ManualOpen()) return;
  if (RunOpen() || IsCycleMenuBusy()) return;
  m_RestartM98 = m_ProgramChosen = 0;
  if (screens::LiveCount("program.editor") < 2) {
    m_Recovery = 1;
    m_StartMode = k == 3 ? 1 : 0;
    m_StartSubMode = 0;
    g_MainFrame.OpenEditor(11);
  }
}

// Keys 4, 5, 6 (a program from the DNC folder: start, resume, restart after M98) and 8 (the
// program list): the file manager picks the program.
void ServiceScreen::ChooseProgram(int32_t k) {
  if (MainFrame::IsAnyIoImageBit0to2()) return;
  const int32_t slot = k == 4 ? kCycleDnc : k == 5 ? kCycleDncQuick : k == 6 ? kCycleDncM98 : kCycleList;
  if (m_OpenFlag[slot] == 1) {
    if (m_Kept[slot]) g_MainFrame.ShowScreen(m_Kept[slot]);
    return;
  }
  if (g_MainFrame.CheckWindowLimit(this) || ManualOpen() || RunOpen() || IsCycleMenuBusy()) return;
  int32_t kind = 0;
  const wchar_t* root = L"C:\\ISO";
  if (k != 8 && m_Machine.IsUsbKeyInserted()) {
    kind = 1;
    root = L"D:";
  }
  wcsncpy(m_CycleRoot, root, 255);
  if (screens::LiveCount("program.file_manager") >= 2) return;
  if (k == 8) {
    m_ProgramChosen = 0;
  } else {
    m_StartMode = k == 5 ? 1 : 0;
    m_StartSubMode = 0;
    if (k == 5) m_RestartM98 = 0;
  }
  ScreenArgs args;
  args.values[0] = kind;
  args.values[1] = 10;
  args.values[2] = 1;
  args.values[3] = k == 6 ? 1 : 0;  // choose-line mode
  args.text = m_CycleRoot;
  OpenInSlot(slot, "program.file_manager", args);
  if (k == 8) {
    m_FileKind = 0;
  } else {
    m_FileKind = kind;
    m_ProgramChosen = 1;
    if (k == 6) m_RestartM98 = 1;
  }
}

void ServiceScreen::ChooseRestartLine(int32_t data) {
  if (screens::LiveCount("program.editor") < 2 && data != -1) {
    g_MainFrame.SetEditorLocked(1);
    g_MainFrame.OpenEditor(11);
    g_MainFrame.SetEditorLocked(0);
    return;
  }
  AbandonStart();
}

void ServiceScreen::ProgramStart(int32_t data) {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  if (data == -1) {
    AbandonStart();
    return;
  }
  if (gen::Int(gen::HOMING_BEFORE_CYCLE) != 0 && !m_Machine.Flag(plcbit::kAxesHomed)) {
    m_Recovery = 0;
    PegPresentationManager::Watch self(this);  // the menu may be closed while the box runs
    g_MainFrame.ShowMessageBox(1123, 438, this, PegTextThing::LookupString(kBlank));
    if (!self.Get()) return;
    AbandonStart();
    return;
  }
  if (RunOpen()) {
    if (m_Kept[kRun]) g_MainFrame.ShowScreen(m_Kept[kRun]);
    AbandonStart();
    return;
  }
  int32_t startLine = data;
  if (m_ProgramChosen && !m_RestartM98 && !m_OpenFlag[kNetworkDnc]) {
    char text[12] = {};
    PegPresentationManager::Watch self(this);
    const std::optional<SIGNED> result = AskText(text, sizeof text, 1115, 11, true, &kStartLine);
    if (!result) return;
    if (*result != gui::ID_OK) {
      AbandonStart();
      return;
    }
    // Counted from 1; empty or 0: the first line. A text that is no line number was refused in
    // the dialog, which stayed open on it.
    int32_t line = 0;
    if (StoreNumber(kStartLine, std::string_view(text), line).verdict == NumberCheck::Verdict::Refused) {
      AbandonStart();
      return;
    }
    startLine = line > 0 ? line - 1 : 0;
  }
  m_Recovery = 0;
  ScreenArgs args;
  args.parent = m_Parent;
  args.path = g_MainFrame.GetFilePath();
  args.values[0] = data;
  args.values[1] = m_StartMode;
  args.values[2] = m_StartSubMode;
  if (m_ProgramChosen) {
    args.values[3] = 1;  // start-line mode
    args.values[5] = startLine;
    m_ProgramChosen = m_RestartM98 = 0;
    m_OpenFlag[kNetworkDnc] = 0;
  }
  m_Kept[kRun] = screens::Open("auto.run", args);
}
