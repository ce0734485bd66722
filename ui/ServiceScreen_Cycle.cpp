// The cycle menu: the ways of starting a part program on ISO channel 1, completed by the file
// manager's and the editor's answers (0x4025, 0x404E).
#include <cstdlib>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "ui/ServiceScreen.h"
#include "ui/auto/IsoRunScreen.h"
#include "ui/dialogs/TextEntryDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/manual/ManualScreen.h"
#include "ui/program/IsoEditorScreen.h"
#include "ui/program/ProgramScreens.h"
#include "ui/program/SimulationScreen.h"

namespace {
constexpr int32_t kBlank = 651;
}  // namespace

// True while a start is under way or a file list opened for one is still up. The start keys test
// it before they set a flag of their own, so two starts can't share m_StartMode and the other
// start fields.
bool ServiceScreen::IsCycleMenuBusy() const {
  return m_Recovery || m_OpenFlag[kCycleDnc] || m_OpenFlag[kCycleDncQuick] || m_OpenFlag[kCycleDncM98] ||
         m_OpenFlag[kCycleList] || m_ProgramChosen || m_OpenFlag[kNetworkDnc] || m_RestartM98;
}

// Clears the flags that make the menu busy, apart from those of the file-list slots, which belong
// to the lists themselves. Each way out of a start that opens no run screen must pass here, or the
// start keys stay refused.
void ServiceScreen::AbandonStart() {
  m_Recovery = m_ProgramChosen = m_RestartM98 = 0;
  m_OpenFlag[kNetworkDnc] = 0;
  g_MainFrame.ShowScreen(this);
}

void ServiceScreen::CycleMenuKey(int32_t k) {
  const bool lock = MainFrame::IsAnyIoImageBit0to2();
  auto programOk = [] {
    return SimulationScreen::GetInstanceCount() == 0 && g_MainFrame.GetLastOpenFile()[0] != 0;
  };
  // Shows the refusal itself, so the caller only has to return. With the homing parameter at 0 the
  // axes' state isn't looked at.
  auto homed = [this] {
    if (gen::Int(gen::HOMING_BEFORE_CYCLE) != 0 && !plcbit::Flag(g_CNC.Plc(), plcbit::kAxesHomed)) {
      g_MainFrame.ShowMessageBox(1123, 438, this, PegTextThing::LookupString(kBlank));
      return false;
    }
    return true;
  };
  auto runOpen = [this] { return IsoRunScreen::GetInstanceCount() > 0; };
  switch (k) {
    case 1:
    case 7: {
      if (k == 7 && lock) return;
      if (!programOk() || g_MainFrame.CheckWindowLimit(this) || ManualScreen::GetInstanceCount() > 0) return;
      if (!homed() || IsCycleMenuBusy()) return;
      m_RestartM98 = m_ProgramChosen = 0;
      if (k == 7) m_OpenFlag[kNetworkDnc] = 0;
      // A run screen that is already open is brought to the front instead of a second one being
      // created.
      if (!runOpen()) {
        m_StartMode = m_StartSubMode = 0;
        auto* s = new IsoRunScreen(0, 35, m_Parent, nullptr, g_MainFrame.GetLastOpenFile(), 0, 0, 0, 0);
        m_Kept[kRun] = s;
        if (k == 7) {
          // The flag goes to 1 before its address is handed to the run screen, and while it stays
          // set IsCycleMenuBusy refuses the other starts.
          m_OpenFlag[kNetworkDnc] = 1;
          s->SetStartLineMode();
          s->SetDncNetworkMode();
          s->SetStartLine(0);
          s->SetOpenerFlag(&m_OpenFlag[kNetworkDnc]);
        }
        m_Parent->Add(s);
      } else if (m_Kept[kRun]) {
        g_MainFrame.ShowScreen(m_Kept[kRun]);
        MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, m_Kept[kRun]));
      }
      return;
    }
    case 2:
    case 3:
      if (lock || !programOk() || g_MainFrame.CheckWindowLimit(this) || ManualScreen::GetInstanceCount() > 0) return;
      if (runOpen() || IsCycleMenuBusy()) return;
      m_RestartM98 = m_ProgramChosen = 0;
      // m_Recovery is set only when an editor can be opened. Set without one, it would leave the
      // menu busy with no answer to end it.
      if (IsoEditorScreen::GetInstanceCount() < 2) {
        m_Recovery = 1;
        m_StartMode = k == 3 ? 1 : 0;
        m_StartSubMode = 0;
        g_MainFrame.OpenEditor(11);
      }
      return;
    case 4:
    case 5:
    case 6:
    case 8: {
      if (lock) return;
      const int32_t slot = k == 4 ? kCycleDnc : k == 5 ? kCycleDncQuick : k == 6 ? kCycleDncM98 : kCycleList;
      // This must come before the busy test: the slot's own flag makes IsCycleMenuBusy true, so an
      // open list could otherwise not be brought back.
      if (m_OpenFlag[slot] == 1) {
        if (m_Kept[slot]) g_MainFrame.ShowScreen(m_Kept[slot]);
        return;
      }
      if (g_MainFrame.CheckWindowLimit(this) || ManualScreen::GetInstanceCount() > 0 || runOpen() ||
          IsCycleMenuBusy())
        return;
      int32_t kind = 0;
      const wchar_t* root = L"C:\\ISO";
      if (k != 8 && g_CNC.IsUsbKeyInserted()) {
        kind = 1;
        root = L"D:";
      }
      wcsncpy(m_CycleRoot, root, 255);
      // Tested before any flag is set, so that a refusal leaves the menu free.
      if (FileManagerScreen::GetInstanceCount() >= 2) return;
      if (k == 8) {
        m_ProgramChosen = 0;
      } else {
        m_StartMode = k == 5 ? 1 : 0;
        m_StartSubMode = 0;
        if (k == 5) m_RestartM98 = 0;
      }
      m_OpenFlag[slot] = 1;
      auto* s = new FileManagerScreen(0, 35, m_Parent, kind, 10, m_CycleRoot, &m_OpenFlag[slot], 1);
      m_Kept[slot] = s;
      if (k == 6) s->SetChooseLineMode();
      m_Parent->Add(s);
      if (k == 8) {
        m_FileKind = 0;
      } else {
        m_FileKind = kind;
        // ProgramStart reads these flags later: m_ProgramChosen makes it set a start line, and
        // m_RestartM98 makes it skip the question for one.
        m_ProgramChosen = 1;
        if (k == 6) m_RestartM98 = 1;
      }
      return;
    }
    default:
      return;
  }
}

// Goes on to the editor for the restart line. An answer of -1, or two editors already open, ends
// the start. The editor lock is held only around the opening call.
void ServiceScreen::ChooseRestartLine(int32_t data) {
  if (IsoEditorScreen::GetInstanceCount() < 2 && data != -1) {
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
  if (gen::Int(gen::HOMING_BEFORE_CYCLE) != 0 && !plcbit::Flag(g_CNC.Plc(), plcbit::kAxesHomed)) {
    m_Recovery = 0;
    g_MainFrame.ShowMessageBox(1123, 438, this, PegTextThing::LookupString(kBlank));
    AbandonStart();
    return;
  }
  if (IsoRunScreen::GetInstanceCount() > 0) {
    if (m_Kept[kRun]) g_MainFrame.ShowScreen(m_Kept[kRun]);
    AbandonStart();
    return;
  }
  int32_t startLine = data;
  // The line is asked for only when a program was picked from a list without M98 restart or
  // network DNC; in the other cases the line in data is used.
  if (m_ProgramChosen && !m_RestartM98 && !m_OpenFlag[kNetworkDnc]) {
    char text[12] = {};
    auto* dialog = new TextEntryDialog(200, 175, text, this, this, 1115, 11);
    const SIGNED result = dialog->Execute();
    g_MainFrame.ShowScreen(this);
    if (result != gui::ID_OK) {
      AbandonStart();
      return;
    }
    // The operator counts lines from 1 and the run screen from 0: "25" gives 24. An empty or
    // non-numeric text reads as 0, becomes -1 and is raised to 0, the first line.
    startLine = static_cast<int32_t>(std::strtol(text, nullptr, 10)) - 1;
    if (startLine < 0) startLine = 0;
  }
  m_Recovery = 0;
  auto* s = new IsoRunScreen(0, 35, m_Parent, nullptr, g_MainFrame.GetFilePath(), data, m_StartMode, m_StartSubMode, 0);
  m_Kept[kRun] = s;
  // The flags are cleared only after the start line has been passed on, which frees the cycle menu
  // for the next start.
  if (m_ProgramChosen) {
    s->SetStartLineMode();
    s->SetStartLine(startLine);
    m_ProgramChosen = m_RestartM98 = 0;
    m_OpenFlag[kNetworkDnc] = 0;
  }
  m_Parent->Add(s);
}
