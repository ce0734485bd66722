// The automatic execution screen's messages, keys and soft keys, and the start of the program.
#include <cstdio>

#include "ui/auto/AutoMachine.h"
#include "core/params/GeneralParams.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/auto/IsoRunScreen.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/program/SimulationOpener.h"

namespace {

constexpr int32_t kTitleCycle = 635;
constexpr int32_t kKeyStart = 52, kKeyStop = 53, kKeyStep = 54, kKeyRapid = 55;
constexpr int32_t kKeyInspection = 61, kKeyGraphic = 84, kKeyEnd = 64, kBlank = 651;
constexpr uint16_t kTimerRefresh = 19;
constexpr uint16_t kTimerFault = 20;  // the looks at the panel's START after a failed compile
constexpr int32_t kTitleWarning = 1123;
constexpr int32_t kTextNoRunToStart = 3902;


}  // namespace

SIGNED IsoRunScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      OnShow();
      return PegWindow::Message(mesg);
    case gui::MSG_CLOSE:
      KillTimer(kTimerRefresh);
      KillTimer(kTimerFault);
      // Its last turn would write the run's soft keys over those of the screen in front again.
      StopRefresh();
      g_MainFrame.UnregisterScreen(this, 1);
      g_MainFrame.QueueLinesForRelease(m_ProgramLines);
      return PegWindow::Message(mesg);
    case gui::MSG_CURRENT:
      OnShownAgain();
      return 0;
    case gui::MSG_TIMER:
      if (mesg.iData == kTimerFault) WatchStartAfterFault();
      FollowOverrideKey();
      return 0;
    case kMsgCompileProgress:
      OnCompileProgress(mesg);
      return 0;
    case kMsgStartCompile:
      StartCompile();
      return 0;
    case kMsgRefreshEnded:
      if (m_InspectionActive == 0) QueueToSelf(gui::MSG_CLOSE);
      return 0;
    case kMsgInspectionReturn:
      ReturnFromInspection();
      return 0;
    case kMsgShowRunResult: {
      PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
      ShowRunResult(mesg.lData);
      if (self.Get()) SetEvent(m_ResultBoxClosed);
      return 0;
    }
    case gui::MSG_KEY:
      OnKey(mesg.iData);
      return 0;
    default:
      return PegWindow::Message(mesg);
  }
}

// The soft keys; with the soft potentiometers on (generic input mask bit 2) page up and down
// turn the first, right and left the second.
void IsoRunScreen::OnKey(int32_t key) {
  const int32_t options = static_cast<int32_t>(gen::Get(gen::MASK_GENERIC_INPUTS));
  const bool softPots = (options & 4) != 0;
  switch (key) {
    case 650:
      // After a failed compile there is no run for the start: the operator is told so.
      if (!m_CompileFault.empty())
        TellNothingToRun();
      else
        m_Machine.PostCycleStart(1);
      break;
    case 651: m_Machine.PostCycleStop(1); break;
    case 652: m_Machine.PostCycleHold(1); break;
    case 653: NextRapidMode(); break;
    case 654: StartToolInspection(); break;
    case 655: OpenOverrideLimits(); break;
    case 656: OpenSimulation(); break;
    case 657: EndCycle(); break;
    case 659:
    case 660:
      // The main menu, or the next screen: the run goes on behind them (not from the manual screen).
      if (m_FromManual != 0) break;
      m_Suspended = 1;
      if (key == 659)
        g_MainFrame.SetMainMenuSoftKeys();
      else
        g_MainFrame.SwitchToNextScreen(this);
      break;
    case gui::KEY_PAGE_UP: if (softPots) m_Machine.IncreaseSoftPot1(); break;
    case gui::KEY_PAGE_DOWN: if (softPots) m_Machine.DecreaseSoftPot1(); break;
    case gui::KEY_RIGHT: if (softPots) m_Machine.IncreaseSoftPot2(); break;
    case gui::KEY_LEFT: if (softPots) m_Machine.DecreaseSoftPot2(); break;
    default: break;
  }
}

// Registers the title and soft keys, repaints, and asks for the compile start.
void IsoRunScreen::OnShow() {
  const int32_t key7 = m_StartLineMode == 1 ? kBlank : kKeyGraphic;
  const int32_t key5 =
      m_Machine.IsChannelMode() == 1 && m_FromManual == 0 ? kKeyInspection : kBlank;
  g_MainFrame.RegisterScreen(this, kTitleCycle, kKeyStart, kKeyStop, kKeyStep, kKeyRapid, key5,
                             kBlank, key7, kKeyEnd);
  {
    DrawLock lock;
    RepaintPanels();
  }
  QueueToSelf(kMsgStartCompile);
}

// Shows the compile progress and starts the compile on channel 1; a refusal comes back as a
// progress message.
void IsoRunScreen::StartCompile() {
  {
    DrawLock lock;
    RepaintPanels();
    Add(m_CompileProgress);
  }
  int32_t stream = 0, dnc = 0;
  if (m_StartLineMode == 1 && m_DncNetworkMode == 0) stream = 1;
  if (m_StartLineMode == 1 && m_DncNetworkMode == 1) dnc = 1;
  m_Machine.StartProgramCompile(m_Channel, m_ProgramPath, this, m_StartLine, m_SubProgramLine,
                                         m_ResumeA, m_ResumeB, stream, dnc);
  ShowOverrideKey();
}

void IsoRunScreen::NextRapidMode() {
  int32_t mode = m_Machine.GetRapidMode(m_Channel) + 1;
  if (mode >= 6) mode = 0;
  m_Machine.SetRapidMode(m_Channel, mode);
}

// Saves the interruption point and opens the manual screen in its repositioning mode; every
// refusal is silent.
void IsoRunScreen::StartToolInspection() {
  if (screens::LiveCount("manual.screen") != 0) return;
  if (m_Machine.IsChannelMode() != 1) return;
  if (m_Machine.SaveInterruptionPoint(m_Channel) != 1) return;
  m_InspectionActive = 1;
  if (screens::LiveCount("manual.screen") == 0 && m_ManualOpen == 0) {
    m_ManualOpen = 1;
    ScreenArgs args;
    args.parent = m_Parent;
    args.opener = this;
    args.openFlag = &m_ManualOpen;
    args.values[2] = m_Channel;
    args.values[5] = 1;  // repositioning: this screen is told when it goes
    m_ManualScreen = screens::Open("manual.screen", args);
    if (!m_ManualScreen) m_ManualOpen = 0;
  } else if (m_ManualOpen == 1) {
    g_MainFrame.ShowScreen(m_ManualScreen);
    MessageQueue()->Push(PegMessage(gui::MSG_CURRENT, m_ManualScreen));
  }
}

void IsoRunScreen::ReturnFromInspection() {
  g_MainFrame.ShowScreen(this);
  ShowOverrideKey();
  m_Machine.RequestReturnToInterruption(m_Channel);
  m_InspectionActive = 0;
}

// Opens the simulation screen, or shows again the one this screen opened; refusals are silent.
void IsoRunScreen::OpenSimulation() {
  if (m_Machine.IsCalledProgramActive(m_Channel) == 1) return;
  if (m_Machine.IsProgramCompileRunning(m_Channel) == 1) return;
  if (m_Machine.IsGraphCompileRunning(CH_GRAPHIC) == 1 || m_Machine.IsProgramActive(CH_GRAPHIC) == 1) return;
  if (g_MainFrame.CheckWindowLimit(this)) return;
  if (screens::LiveCount("program.simulation") != 0) {
    if (m_SimulationOpen == 1) g_MainFrame.ShowScreen(m_SimulationScreen);
    return;
  }
  // The whole program (lines -1, -1) in mode 2.
  ScreenArgs args;
  args.parent = m_Parent;
  args.opener = this;
  args.path = m_ProgramPath;
  args.values[0] = -1;
  args.values[1] = -1;
  args.values[2] = 2;
  if (m_Machine.IsProgramPrecompiled(m_Channel) != 0 && m_Machine.GetGraphPathRecordCount() >= 1) {
    SetSimulationPathDrawn(0);
    args.values[3] = 1;  // draws the recorded path
  } else {
    if (m_ListingLoaded == 0) {
      LoadListing(1);
      SetSimulationPathDrawn(0);
    }
    args.service = &m_ProgramLines;
    args.values[3] = m_ListingLoaded;
  }
  m_SimulationOpen = 1;
  m_SimulationScreen = screens::Open("program.simulation", args);
  if (!m_SimulationScreen) m_SimulationOpen = 0;
}

// "Cycle|End": stops the compiles and the run, then closes the screen (at once, or through the
// refresh thread's end when it runs). Refused silently while a child screen, a macro or the
// estimate is under way.
void IsoRunScreen::EndCycle() {
  if (m_ManualOpen == 1 || m_SimulationOpen == 1) return;
  ExecutionPosition pos;
  m_Machine.GetExecutionPosition(m_Channel, &pos);
  if (pos.inMacro == 1) return;
  if (m_GraphPending == 1) return;
  m_Ending = 1;
  m_Machine.StopProgramCompile(m_Channel);
  m_Machine.StopGraphCompile(CH_GRAPHIC);
  // The refresh thread, when it runs, ends without a result box and asks for the close itself.
  uint8_t running = 1;
  if (m_RefreshRunning.compare_exchange_strong(running, 0)) SetEvent(m_WakeEvent);
  else QueueToSelf(gui::MSG_CLOSE);
}

void IsoRunScreen::TellNothingToRun() {
  if (m_TellingNothingToRun) return;
  m_TellingNothingToRun = true;
  PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
  g_MainFrame.ShowMessageBox(kTitleWarning, kTextNoRunToStart, this, m_CompileFault.c_str());
  if (!self.Get()) return;
  m_TellingNothingToRun = false;
  // The box gave the screen its registered keys back: the override key's caption is not one.
  ShowOverrideKey();
}

// The panel's START reaches the channel, which has nothing to run after a failed compile and
// says nothing: the screen tells the operator, as for its own Start key.
void IsoRunScreen::WatchStartAfterFault() {
  if (m_CompileFault.empty() || m_RefreshRunning == 1) return;
  {
    DrawLock lock;
    TakeSnapshot();
  }
  const bool pressed = m_Snap.startKey && !m_StartWasDown;
  m_StartWasDown = m_Snap.startKey;
  if (pressed && g_MainFrame.GetCurrentScreen() == this && Presentation()->First() == Parent())
    TellNothingToRun();
}

void IsoRunScreen::OnShownAgain() {
  {
    DrawLock lock;
    RepaintPanels();
  }
  ShowOverrideKey();
  m_Suspended = 0;
  m_RedrawAll = 1;
  m_RapidModeShown = -1;
  ShowCompileFault();
}
