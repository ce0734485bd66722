// The automatic execution screen from the end of the compile to the end of the run: compile
// notifications, the "ISO GUI" refresh thread, the run result, the listing text for the graphic
// estimate, and the soft-key helpers.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/auto/AutoMachine.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegPresentationManager.h"
#include "platform/kernel/files.h"
#include "ui/auto/IsoRunScreen.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/ScreenThread.h"
#include "ui/program/SimulationOpener.h"

namespace {

constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kBlank = 651;
constexpr uint16_t kTimerRefresh = 19;
constexpr uint16_t kTimerFault = 20;  // the looks at the panel's START after a failed compile
constexpr uint32_t kTurnMs = 50;
constexpr uint32_t kStackSize = 32768;
constexpr int32_t kListingLimit = 999999;
constexpr int32_t kKeepLowerCase = 0x800;
constexpr int32_t kGeneralEmergency = 8;  // "A009 - General Emergency"
constexpr int32_t kWarnLimitSwitch = 23;  // "W024 - Limit Switch active"


// The text of a compile stage's box, and whether the box is titled with the error place.
struct StageBox {
  int32_t text;
  bool titled;
};
StageBox BoxOfStage(int32_t stage) {
  switch (stage) {
    case -1: return {351, false};
    case -2: return {401, false};
    case -3: return {294, false};
    case -4: return {401, false};
    case -5: return {502, true};
    case -6: return {378, true};
    case -7: return {359, false};
    case -8: return {374, false};
    case -10: return {396, true};
    default: return {396, false};
  }
}

std::wstring Widen(const char* text) {
  std::wstring out;
  for (const char* c = text; c && *c; ++c) out += wchar_t(static_cast<unsigned char>(*c));
  return out;
}

}  // namespace

void IsoRunScreen::OnCompileProgress(PegMessage mesg) {
  // After "Cycle|End" the screen is going: a notification still queued starts nothing.
  if (m_Ending == 1) return;
  const int32_t stage = mesg.iData;
  if (stage == 1) {
    SetCompileProgress(mesg.lData);
  } else if (stage == 0) {
    if (!OnCompileDone()) return;
  } else {
    StageBox box = BoxOfStage(stage);
    PegPresentationManager::Watch self(this);  // the screen may be closed while a box runs
    if (box.titled) {
      std::wstring title, extra;
      FormatErrorPlace(title, extra);
      if (!self.Get()) return;
      m_CompileFault = std::wstring(PegTextThing::LookupString(box.text)) + L" " + extra;
      g_MainFrame.ShowMessageBoxTitledReturn(title.c_str(), box.text, this, extra.c_str());
    } else {
      m_CompileFault = PegTextThing::LookupString(box.text);
      g_MainFrame.ShowMessageBox(kTitleWarning, box.text, this, PegTextThing::LookupString(kBlank));
    }
    if (!self.Get()) return;
    m_AwaitingCompileResult = 0;
    ShowCompileFault();
  }
  if (m_AwaitingCompileResult == 0) {
    m_GraphPending = 0;
    QueueToSelf(gui::MSG_CURRENT);
  }
}

// Stage 0: the estimate on the graphic channel first when the program was not compiled whole
// (false: the estimate runs, its own stage 0 comes back here), then the run display.
bool IsoRunScreen::OnCompileDone() {
  // The run display starts once: a later stage 0 must not wait here for the running thread.
  if (m_RefreshRunning == 1) return true;
  {
    DrawLock lock;
    Remove(m_CompileProgress);
  }
  // A DNC network run has no file to estimate: its lines arrive one by one.
  if (m_Machine.IsCalledProgramActive(m_Channel) == 0 && m_ListingLoaded == 0 && m_DncNetworkMode == 0) {
    m_GraphPending = 1;
    if (m_Machine.IsProgramPrecompiled(m_Channel) == 0 && LoadListing(0) == 1) {
      SetSimulationPathDrawn(0);
      {
        DrawLock lock;
        Add(m_CompileProgress);
      }
      std::vector<std::string> lines(m_ProgramLines.begin(), m_ProgramLines.end());
      m_Machine.StartGraphCompile(CH_GRAPHIC, m_ProgramPath, m_Channel, this, &lines, 1);
      QueueToSelf(gui::MSG_CURRENT);
      return false;
    }
  }
  m_GraphPending = 0;
  {
    DrawLock lock;
    RepaintPanels();
  }
  g_MainFrame.ShowScreen(this);
  ShowOverrideKey();
  m_AwaitingCompileResult = 0;
  m_RefreshRunning = 1;
  StartRefreshThread();
  SetTimer(kTimerRefresh, 1, 1);
  return true;
}

// No run follows a failed compile: the displays are drawn once, the listing at the faulty line,
// and the fault stands in the program name's line; the panel's START is watched from now on.
void IsoRunScreen::ShowCompileFault() {
  if (m_CompileFault.empty()) return;
  {
    DrawLock lock;
    Remove(m_CompileProgress);
    RefreshDisplays();
    SetFieldText(m_ProgramNameLine, m_CompileFault);
  }
  SetTimer(kTimerFault, 5, 5);
}

// Without a refresh thread nothing lists the line again after a draw of the screen (a box
// closing over it): the draw does, from the last snapshot.
void IsoRunScreen::ShowFaultListing() {
  m_RedrawAll = 1;
  ShowListing();
  SetFieldText(m_ProgramNameLine, m_CompileFault);
}

void IsoRunScreen::SetCompileProgress(int32_t percent) {
  DrawLock lock;
  m_CompileProgress->Update(percent);
  if (m_CompileProgress->IsVisible()) m_CompileProgress->Draw();
}

// One "ISO GUI" thread at a time: a new start first waits for the last one.
void IsoRunScreen::StartRefreshThread() {
  ReleaseRefreshThread();
  StartScreenThread(m_Machine, s_RefreshThread, &IsoRunScreen::RefreshThreadEntry, this, kStackSize, "ISO GUI");
}

unsigned IsoRunScreen::RefreshThreadEntry(void* screen) {
  return static_cast<IsoRunScreen*>(screen)->RefreshLoop();
}

uint32_t IsoRunScreen::RefreshLoop() {
  // The program's stop ends the refresh, and every wait of it.
  while (m_RefreshRunning == 1 && m_Closing == 0 && !krn::IsStopRequested()) {
    if (m_Suspended == 0) {
      DrawLock lock;
      RefreshDisplays();
    }
    if (m_Machine.IsProgramActive(m_Channel) == 0) {
      const int32_t result = m_Machine.GetRunResult(m_Channel);
      // The box is the GUI thread's; the end is not reported before it has closed.
      if (result != 0) {
        MessageQueue()->Push(PegMessage(kMsgShowRunResult, this, 0, result));
        ++m_ResultRequests;
        krn::WaitForObjectOrStop(m_ResultBoxClosed, INFINITE);
      }
      m_RefreshRunning = 0;
      break;
    }
    RestBetweenTurns();
  }
  while (m_SimulationOpen == 1 && m_Closing == 0 && !krn::IsStopRequested()) RestBetweenTurns();
  if (m_Closing == 0) QueueToSelf(kMsgRefreshEnded);
  return 0;
}

// The end is fixed before the rest is counted: a clock moved past it meanwhile ends it at once.
void IsoRunScreen::RestBetweenTurns() {
  const int64_t end = krn::NowUs() + int64_t{kTurnMs} * 1000;
  m_RestEndUs = end;
  ++m_Rests;
  for (int64_t now = krn::NowUs(); now < end; now = krn::NowUs()) {
    const DWORD woken =
        krn::WaitForObjectOrStop(m_WakeEvent, static_cast<DWORD>((end - now + 999) / 1000));
    if (woken == krn::WAIT_STOPPED) return;
    if (woken == WAIT_OBJECT_0) {
      // Woken by "Cycle|End": later rests wait again, unless the screen is going meanwhile.
      if (m_Closing == 0) {
        ResetEvent(m_WakeEvent);
        if (m_Closing == 1) SetEvent(m_WakeEvent);
      }
      return;
    }
  }
}

void IsoRunScreen::TakeSnapshot() {
  m_Machine.TakeSnapshot(m_Channel, m_RowMachineAxis, MachineSnapshot::kAxes, m_Snap);
}

void IsoRunScreen::RefreshDisplays() {
  TakeSnapshot();
  ShowAxisPositions();
  ShowAxisDistancesToGo();
  ShowFeeds();
  ShowSpindleSpeed();
  ShowFeedOverride();
  ShowSpindleOverride();
  ShowTool();
  ShowOrigin();
  ShowRadiusCorrector();
  ShowLengthCorrector();
  ShowWaitIndicator();
  ShowCpValue();
  ShowSvValue();
  ShowFnValue();
  ShowModalLines();
  ShowRunState();
  DrawLoadBar1();
  DrawLoadBar2();
  ShowHoldIndicators();
  ShowListing();
  ShowUsedTime();
  ShowTotalTime();
  ShowLoadLabel1();
  ShowLoadLabel2();
  ShowUserValue1();
  ShowUserValue2();
  ShowMFunctions(0);
  ShowRapidKey();
  ShowModalCell1();
  ShowModalCell2();
  ShowModalCell3();
  ShowToolLine();
}

// GUI thread. Plain boxes have the title "Warning!"; titled ones the error place: every end but
// the program's own is a failure named with its line. With the simulation screen open the box
// returns to no screen.
void IsoRunScreen::ShowRunResult(int32_t code) {
  int32_t text = 365;  // an end the screen does not know is no finished cycle
  bool titled = true;
  switch (code) {
    case 0: return;
    case -1: text = 361, titled = false; break;
    case 1: text = 362; break;
    case 2: text = 363; break;
    case 3: text = 364; break;
    case 4: text = 365; break;
    case 5: text = 374, titled = false; break;
    case 6: text = 366; break;
    case 7: text = 367; break;
    // A file that ends before the program's end is not a drip feed that ran dry.
    case 8: text = m_DncNetworkMode ? 368 : 369; break;
    case 9: {
      const int32_t alarm = m_Machine.GetRunEmergencyAlarm(m_Channel);
      text = MainWindow::AlarmTextId(alarm >= 0 ? alarm : kGeneralEmergency);
      break;
    }
    case 10: text = g_MainFrame.WarningTextId(kWarnLimitSwitch); break;
    case 11: text = 373, titled = false; break;
    case 12: text = g_MainFrame.WarningTextId(m_Machine.GetRunRefusalWarning(m_Channel)); break;
    default: break;
  }
  const bool toScreen = m_SimulationOpen == 0;
  std::wstring title, extra;
  PegPresentationManager::Watch self(this);  // the screen may be closed while a box runs
  if (code == -1) extra = PegTextThing::LookupString(kBlank);
  else FormatErrorPlace(title, extra);
  if (!self.Get()) return;
  if (titled) {
    if (toScreen) g_MainFrame.ShowMessageBoxTitledReturn(title.c_str(), text, this, extra.c_str());
    else g_MainFrame.ShowMessageBoxTitled(title.c_str(), text, extra.c_str());
  } else {
    if (toScreen) g_MainFrame.ShowMessageBox(kTitleWarning, text, this, extra.c_str());
    else g_MainFrame.ShowMessageBoxNoReturn(kTitleWarning, text, extra.c_str());
  }
}

void IsoRunScreen::FormatErrorPlace(std::wstring& title, std::wstring& extra) {
  ExecutionPosition pos;
  const int32_t line = m_Machine.GetDisplayPosition(m_Channel, &pos) + 1;
  const char* name = m_Machine.GetProgramName(m_Channel, pos.slot);
  wchar_t text[400];
  if (name == nullptr) {
    g_MainFrame.ShowMessageBox(kTitleWarning, 432, this, PegTextThing::LookupString(kBlank));
    std::swprintf(text, 400, L"%ls", PegTextThing::LookupString(458));
    title = text;
    extra.clear();
    return;
  }
  std::swprintf(text, 400, L"%ls %ld", PegTextThing::LookupString(409), long(line));
  extra = text;
  if (name[0] == 0) {
    title.clear();
    return;
  }
  std::swprintf(text, 400, L"%ls %ls", PegTextThing::LookupString(458), Widen(name).c_str());
  title = text;
}

// Reads the program text into pool blocks; 0 when a file above 999999 bytes is not forced.
int32_t IsoRunScreen::LoadListing(uint8_t force) {
  struct _stat st;
  int64_t length = (_stat(m_ProgramPath, &st) == 0 && !st.st_isdir) ? st.st_size : 0;
  if (force == 0 && length > kListingLimit) return 0;
  g_MainFrame.ShowBusyWindow(382);
  g_MainFrame.UpdateBusyWindow(0);
  if (FILE* file = krn::fopen(m_ProgramPath, "r")) {
    const bool keepCase =
        (static_cast<int32_t>(gen::Get(gen::ISO_OPTIONS)) & kKeepLowerCase) != 0;
    char piece[301];
    uint64_t total = 0;
    while (krn::fgets(piece, sizeof piece, file)) {
      if (!keepCase)
        for (char* c = piece; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
      const size_t n = std::strlen(piece);
      total += n;
      char* block = static_cast<char*>(m_LinePool.Alloc(n + 1, 0));
      if (!block) break;
      std::memcpy(block, piece, n + 1);
      m_ProgramLines.push_back(block);
      if (length != 0) {
        const uint64_t percent = total * 100 / uint64_t(length);
        if (percent % 5 == 0) g_MainFrame.UpdateBusyWindow(static_cast<int32_t>(percent));
      }
    }
    std::fclose(file);
    m_ListingLoaded = 1;
  }
  g_MainFrame.CloseBusyWindow(this);
  return 1;
}

// Key 4 follows the channel's rapid mode; written only when the mode changes.
void IsoRunScreen::ShowRapidKey() {
  static constexpr int32_t kCaptions[6] = {55, 56, 57, 58, 59, 60};
  m_RapidModeRead = m_Snap.rapidMode;
  if (m_RapidModeRead != m_RapidModeShown) {
    if (m_RapidModeRead >= 0 && m_RapidModeRead <= 5)
      g_MainFrame.SetSoftKeyText(kCaptions[m_RapidModeRead], 3);
  }
  m_RapidModeShown = m_RapidModeRead;
}

void IsoRunScreen::ShowOverrideKey() {
  m_OverrideShown[0] = m_Machine.GetOverride(1);
  m_OverrideShown[1] = m_Machine.GetOverride(2);
  wchar_t text[64];
  std::swprintf(text, 64, L"F %3.0f%c|S %3.0f%c", m_OverrideShown[0], L'%', m_OverrideShown[1], L'%');
  DrawLock lock;
  g_MainFrame.SetSoftKeyString(text, 5);
}

// Only over this screen's own keys: a box or dialog in front has its own (blank) ones.
void IsoRunScreen::FollowOverrideKey() {
  if (g_MainFrame.GetCurrentScreen() != this || Presentation()->First() != Parent()) return;
  if (m_Machine.GetOverride(1) == m_OverrideShown[0] && m_Machine.GetOverride(2) == m_OverrideShown[1]) return;
  ShowOverrideKey();
}

void IsoRunScreen::OpenOverrideLimits() {
  PegPresentationManager::Watch self(this);
  screens::Run("ui.override_limits", ScreenArgs{}, this);
  if (!self.Get()) return;
  ShowOverrideKey();
  {
    DrawLock lock;
    RepaintPanels();
  }
  m_RedrawAll = 1;
}
