// The manual-mode screen's message handler: showing and closing, the user messages between the
// screen, its worker and its children, the keys and the soft-key pages.
#include <cstdio>
#include <mutex>
#include <string>
#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoTypes.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "motion/AxisSettings.h"
#include "platform/gui/PegPresentationManager.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/MainWindow.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/manual/ManualScreen.h"

namespace {

// Ids given to RegisterScreen as titles and soft-key captions. They are not key codes: the 651
// compared in HandleSoftKey arrives in a key message and has nothing to do with kBlank.
constexpr int32_t kBlank = 651;
constexpr int32_t kTitleManual = 642;
constexpr int32_t kTitleOtUnlock = 643;
constexpr int32_t kMdi = 235;

// For these kinds the fourth key of page 0 is blank and HandleSoftKey does not cycle the radius
// display.
bool IsTurning(int32_t kind) { return kind == 1 || kind == 4; }

}  // namespace

// Runs on the GUI thread; the worker reaches the screen by posting here. A close goes on to
// PegWindow only when OnClose agrees, so a refused close leaves the window as it was. Messages
// without a case are offered to OnSecondHalfMessage before the base class.
SIGNED ManualScreen::Message(const PegMessage& mesg) {
  switch (mesg.wType) {
    case gui::MSG_SHOW:
      return OnShow(mesg);
    case gui::MSG_CLOSE:
      if (!OnClose()) return 0;
      return PegWindow::Message(mesg);
    case gui::MSG_CURRENT:
      OnMadeCurrent();
      return 0;
    case gui::MSG_KEY:
      return OnKey(mesg);
    case MSG_START_REQUEST:
      OnStartRequest();
      return 0;
    case MSG_THREAD_ENDED:
      OnThreadEnded();
      return 0;
    case MSG_CHILD_CLOSED:
      OnChildClosed();
      return 0;
    case MSG_RUN_SCREEN_CLOSED:
      OnRunScreenClosed();
      return 0;
    case MSG_RUN_MACRO:
      OnRunMacro();
      return 0;
    case MSG_RUN_MACRO_PROGRAM:
      OnRunMacroProgram();
      return 0;
    case MSG_WORKER_BOX:
      OnWorkerBox();
      return 0;
    case MSG_WORKER_SOFT_KEYS:
      ShowPageSoftKeys();
      return 0;
    default:
      if (OnSecondHalfMessage(mesg)) return 0;
      return PegWindow::Message(mesg);
  }
}

// Must run before ShowPageSoftKeys when the screen is shown: in the unlock mode it also picks the
// page whose keys are then drawn.
void ManualScreen::RegisterWithFrame() {
  if (m_OtUnlockMode == 0) {
    if (m_Page == 0)
      g_MainFrame.RegisterScreen(this, kTitleManual, 221, 222, 223, 224, 226, kBlank, kBlank, kMdi);
    else
      g_MainFrame.RegisterScreen(this, kTitleManual, kBlank, kBlank, kBlank, kBlank, kBlank,
                                 kBlank, kBlank, kMdi);
    return;
  }
  g_MainFrame.RegisterScreen(this, kTitleOtUnlock, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
                             kBlank, kMdi);
  // The unlock mode knows two pages, 6 and 8. Page 8 is kept when the screen is shown again; any
  // other value becomes 6.
  if (m_Page != 8) m_Page = 6;
}

// The worker's start is posted, not called, so the base class has handled the show before
// OnStartRequest runs and perhaps opens its box.
SIGNED ManualScreen::OnShow(const PegMessage& mesg) {
  RegisterWithFrame();
  ShowPageSoftKeys();
  if (m_IsoMemoMode == 1) TakeIsoMemoSnapshot();
  ReloadCorrectors();
  PostToSelf(MSG_START_REQUEST);
  return PegWindow::Message(mesg);
}

// A jog key held while the screen comes up would start a move the operator did not ask for.
void ManualScreen::OnStartRequest() {
  if (m_CycleThreadRunning) return;  // shown again while its worker runs
  if (m_Control.IsJogKeyPressed()) {
    m_ModalChildOpen = 1;
    // The box handles messages while it is open, so the screen can be destroyed under this call.
    // Once Get() returns null no member may be touched; the handlers below that open a box or
    // dialog keep the same rule.
    PegPresentationManager::Watch self(this);
    g_MainFrame.ShowMessageBox(1123, 305, this, nullptr);
    if (!self.Get()) return;
    m_ModalChildOpen = 0;
    // No worker runs yet, so the close is posted directly instead of through CloseSequence.
    PostToSelf(gui::MSG_CLOSE);
    return;
  }
  StartCycleThread();
}

// The ended worker is waited for and its handle closed here, so that no finished thread is left
// behind the last manual screen of the program.
void ManualScreen::OnThreadEnded() {
  // The handle is 0 when StartCycleThread has already joined this worker. Otherwise the wait is
  // short, because posting MSG_THREAD_ENDED is the last thing the worker does before it returns.
  if (s_CycleThread) {
    WaitForSingleObject(s_CycleThread, INFINITE);
    m_Machine.UnregisterThread(s_CycleThread);
    CloseHandle(s_CycleThread);
    s_CycleThread = 0;
  }
  // Done after the join: no worker of this screen is left that could couple the handwheel again.
  m_Control.LeaveHandwheel();
  PostToSelf(gui::MSG_CLOSE);
}

// Changed safety limits are saved before the screen goes; when the AXIS file cannot be written
// the screen stays, its worker running again, so that the operator can retry or go on jogging.
bool ManualScreen::OnClose() {
  PegPresentationManager::Watch self(this);  // the screen may be closed while the box runs
  // Without changed limits nothing is written and the close goes through. The screen is checked
  // first after a failed save, before the worker flag is read.
  if (m_LimitsChanged == 1 && !SaveAxisParams()) {
    if (!self.Get()) return false;
    // CloseSequence has normally ended the worker before the close message arrives, so staying
    // open needs a new one.
    if (!m_CycleThreadRunning) StartCycleThread();
    return false;
  }
  g_MainFrame.UnregisterScreen(this, 1);
  return true;
}

void ManualScreen::OnMadeCurrent() {
  ShowPageSoftKeys();
  ReloadCorrectors();
  ForgetJogSelection();
  SetJogModeDirty(true);
}

// When the worker has been told to stop, the screen is on its way out and is not brought to the
// front again.
void ManualScreen::OnChildClosed() {
  m_MacroScreenOpen = 0;
  if (!m_CycleThreadRunning) return;
  g_MainFrame.SetCurrentScreen(this);
  ResumePage();
}

// The modal flag was set by OpenRunScreen and is cleared last. A worker that left its loop
// meanwhile waits on it in CycleThreadLoop, so its end message cannot come before the page is
// resumed.
void ManualScreen::OnRunScreenClosed() {
  g_MainFrame.SetCurrentScreen(this);
  ResumePage();
  m_ModalChildOpen = 0;
}

void ManualScreen::OnRunMacro() {
  m_MacroScreenOpen = 0;
  // With the parameter set, a macro is refused with a message until the axes are homed; the jog
  // selection is then forgotten so that jogging resumes from the selector.
  if (Gen(gen::HOMING_BEFORE_CYCLE) != 0.0 && Flag(plcbit::kAxesHomed) == 0) {
    m_ModalChildOpen = 1;
    PegPresentationManager::Watch self(this);
    g_MainFrame.ShowMessageBox(1123, 438, this, nullptr);
    if (!self.Get()) return;
    m_ModalChildOpen = 0;
    ForgetJogSelection();
    return;
  }
  // The run screen is opened only when the file was written. If either step fails, the jog
  // selection is forgotten and the manual screen carries on.
  if (!WriteManualMacroFile() || !OpenRunScreen("C:\\TEMP\\MACRO_MANUAL.TXT")) ForgetJogSelection();
}

void ManualScreen::OnRunMacroProgram() {
  // Runs the macro file as it already stands; unlike OnRunMacro it does not write it first.
  if (!OpenRunScreen("C:\\TEMP\\MACRO_MANUAL.TXT")) ForgetJogSelection();
}

// The box a worker asked for: shown here, on the GUI thread, while the worker waits. A screen
// closed meanwhile has woken its worker as it went; the answer has nowhere to go.
void ManualScreen::OnWorkerBox() {
  PegPresentationManager::Watch self(this);
  const int32_t result = g_MainFrame.ShowMessageBox(m_BoxTitle, m_BoxText, this,
                                                    m_BoxExtra.empty() ? nullptr : m_BoxExtra.c_str());
  if (!self.Get()) return;
  // The answer is stored before the event is set, because RunBoxOnGuiThread reads m_BoxResult as
  // soon as it wakes. The worker itself clears m_ModalChildOpen.
  m_BoxResult = result;
  SetEvent(m_BoxDone);
}

// With a worker running, only its flag is cleared: it finishes its turn, waits for open dialogs
// and posts MSG_THREAD_ENDED, and OnThreadEnded then leaves the handwheel and posts the close.
// Without a worker both are done here at once.
void ManualScreen::CloseSequence() {
  if (m_CycleThreadRunning) {
    m_CycleThreadRunning = 0;
    return;
  }
  m_Control.LeaveHandwheel();
  PostToSelf(gui::MSG_CLOSE);
}

// The handwheel stops and the new command stands before the worker's service can couple again.
void ManualScreen::LeaveHandwheelForOperation(int32_t command) {
  std::lock_guard<std::recursive_mutex> lock(m_Control.m_HandwheelLock);
  // Command 4 is the handwheel mode. Under any other command there is nothing to stop and the
  // command is simply replaced.
  if (GetManualCommand() == 4) m_Control.StopHandwheel(m_Control.m_HandwheelAxis);
  SetManualCommand(command);
}

// -1 matches no selector position, so the worker takes the present position of the selector and of
// the multiplier as new and applies them again.
void ManualScreen::ForgetJogSelection() {
  m_Control.m_JogMode = -1;
  m_Control.m_HandwheelMultiplierSelect = -1;
}

// ---- Keys ---------------------------------------------------------------------------------------

SIGNED ManualScreen::OnKey(const PegMessage& mesg) {
  // The order of the tests is the priority of the keys. Each step that takes the key ends the
  // handling, and the steps above a guard still work in the state the guard blocks.
  const int32_t key = mesg.iData;
  const int32_t p93 = GenInt(gen::MASK_GENERIC_INPUTS);
  if (key == 660 && m_IsoMemoMode != 1) {
    if (!m_ReturnScreen.load()) g_MainFrame.SwitchToNextScreen(this);
    return 0;
  }
  // Ahead of the movement test, so the soft potentiometers can be turned while the channel moves.
  // The keys below it, Esc included, wait for standstill.
  if (HandleSoftPotKey(key, p93)) return 0;
  if (m_Control.IsChannelMoving()) return 0;
  if (key == 659 && m_IsoMemoMode != 1) {
    if (!m_ReturnScreen.load()) g_MainFrame.SetMainMenuSoftKeys();
    return 0;
  }
  if (m_Control.m_MFunctionPending) return 0;
  if (key == gui::KEY_ESC) {
    HandleEscape();
    return 0;
  }
  // An open sub-page takes the key whether it uses it or not, so axis letters, entries and Tab do
  // not work there.
  if (!m_ReturnScreen.load() && HandlePageKey(mesg)) return 0;
  // Axis letters come before the entry letters: if a visible axis is named S, the S key selects
  // that axis and the spindle speed entry is not reached.
  if (key > 0 && key < 256 && SelectAxisByKey(static_cast<wchar_t>(key))) return 0;
  if (m_Page == 8) {
    HandleSafetyLimitPageKey(mesg);
    return 0;
  }
  if (HandleTab(mesg, p93)) return 0;
  if (!m_ReturnScreen.load() && (HandleCycleKeys(key) || HandleEntryLetter(key))) return 0;
  if (key == '1') {
    HandleMultiplierKey();
    return 0;
  }
  // The codes 650 to 656 have two meanings: the normal soft keys, or the repositioning keys while
  // the screen serves a return.
  if (!m_ReturnScreen.load() ? HandleSoftKey(key) : HandleRepositioningKey(key)) return 0;
  if (key == 657) {
    if (!m_EntryBusy) {
      LeaveHandwheelForOperation(42);
      OpenMdiList();
    }
    return 0;
  }
  if (key == gui::KEY_F9) {
    if (m_Page == 0 || m_Page == 8) CloseSequence();
    return 0;
  }
  if (key == gui::KEY_UP) SelectPreviousAxis();
  if (key == gui::KEY_DOWN) SelectNextAxis();
  return 0;
}

bool ManualScreen::HandleSoftPotKey(int32_t key, int32_t p93) {
  // Bit 4 of the parameter gives the four keys to the soft potentiometers. With 5 they are taken
  // here (5 & 4 is 4); with 3 they go on to the later steps.
  if ((p93 & 4) == 0) return false;
  switch (key) {
    case gui::KEY_PAGE_UP: m_Machine.IncreaseSoftPot1(); return true;
    case gui::KEY_PAGE_DOWN: m_Machine.DecreaseSoftPot1(); return true;
    case gui::KEY_RIGHT: m_Machine.IncreaseSoftPot2(); return true;
    case gui::KEY_LEFT: m_Machine.DecreaseSoftPot2(); return true;
    default: return false;
  }
}

// Pages 0, 6 and 8 are the outermost, and Esc on them closes the screen. While the macro screen is
// open Esc is swallowed.
bool ManualScreen::HandleEscape() {
  if (m_MacroScreenOpen == 1) return true;
  const int32_t page = m_Page;
  if (page == 0 || page == 6 || page == 8) {
    CloseSequence();
    return true;
  }
  // One level back: from page 5 the first Esc leads to 3, the next to 0, and a third closes. The
  // page's command is dropped only on reaching page 0, so going from 5 to 3 keeps it.
  m_Page = (page == 1 || page == 2 || page == 3) ? 0 : 3;
  ShowPageSoftKeys();
  if (m_Page == 0) {
    SetManualCommand(0);
    ForgetJogSelection();
  }
  return true;
}

// True means that a sub-page is open, not that the key did something; pages 0, 6 and 8 return
// false and leave the key to OnKey.
bool ManualScreen::HandlePageKey(const PegMessage& mesg) {
  switch (m_Page.load()) {
    case 1: HandlePresetPageKey(mesg); return true;
    case 2: HandleToolMemoPageKey(mesg); return true;
    case 3: HandleLearnPageKey(mesg); return true;
    case 4: HandleRectanglePageKey(mesg); return true;
    case 5: HandleCirclePageKey(mesg); return true;
    case 7: HandleInclinedRectanglePageKey(mesg); return true;
    case 9: HandlePlanePageKey(mesg); return true;
    default: return false;
  }
}

namespace {

// Soft key first..last of a page (0 is F1).
bool IsPageKey(const PegMessage& mesg, int32_t first, int32_t last) {
  return mesg.iData >= gui::KEY_F1 + first && mesg.iData <= gui::KEY_F1 + last;
}

}  // namespace

void ManualScreen::HandlePresetPageKey(const PegMessage& mesg) {
  if (IsPageKey(mesg, 0, 1)) OnPresetPageKey(mesg);
}

void ManualScreen::HandleToolMemoPageKey(const PegMessage& mesg) {
  if (IsPageKey(mesg, 0, 3)) OnToolMemoPageKey(mesg);
}

// Keys 1-4 lead to the measuring pages, 7 and 8 memorise G28 and G29.
void ManualScreen::HandleLearnPageKey(const PegMessage& mesg) {
  if (IsPageKey(mesg, 0, 3) || IsPageKey(mesg, 6, 7)) OnLearnPageKey(mesg);
}

void ManualScreen::HandleRectanglePageKey(const PegMessage& mesg) {
  if (IsPageKey(mesg, 0, 4)) OnRectangle4PKey(mesg);
}

void ManualScreen::HandleCirclePageKey(const PegMessage& mesg) {
  if (IsPageKey(mesg, 0, 3)) OnCircle3PKey(mesg);
}

void ManualScreen::HandleInclinedRectanglePageKey(const PegMessage& mesg) {
  if (IsPageKey(mesg, 0, 4)) OnRectangle3PKey(mesg);
}

// The four limit keys, and Up and Down for the axis.
void ManualScreen::HandleSafetyLimitPageKey(const PegMessage& mesg) {
  if (IsPageKey(mesg, 0, 3) || mesg.iData == gui::KEY_UP || mesg.iData == gui::KEY_DOWN)
    OnSafetyLimitPageKey(mesg);
}

void ManualScreen::HandlePlanePageKey(const PegMessage& mesg) {
  if (IsPageKey(mesg, 0, 7)) OnPlane7PKey(mesg);
}

bool ManualScreen::HandleTab(const PegMessage& mesg, int32_t p93) {
  if (mesg.iData != gui::KEY_TAB) return false;
  // With this bit set Tab is swallowed and the selector stays where it is.
  if (p93 & 0x400) return true;
  const int32_t selector = m_Control.m_JogSelector;
  if ((mesg.lData & gui::KEY_SHIFT_FLAG) == 0) {
    // The selector stops at its ends and does not wrap: at 9 Tab changes nothing. Shift+Tab stops
    // at 0, or at 8 in the unlock mode, which leaves only positions 8 and 9 there.
    if (selector + 1 <= 9) {
      m_Control.m_JogSelector = selector + 1;
      SkipDisabledJogSteps(true);
    }
  } else if (selector - 1 >= (m_OtUnlockMode == 1 ? 8 : 0)) {
    m_Control.m_JogSelector = selector - 1;
    SkipDisabledJogSteps(false);
  }
  return true;
}

// General parameter 214 takes the largest steps out of the selector's round.
void ManualScreen::SkipDisabledJogSteps(bool up) {
  // First position that is switched off; the block runs from there to 6. With a largest step of 10
  // it is 5, so going up from 4 lands on 7 and going down from 7 lands on 4. Any other value of
  // m_MaxJogStep leaves all positions in.
  int32_t first = 0;
  switch (m_MaxJogStep) {
    case 1: first = 4; break;
    case 10: first = 5; break;
    case 100: first = 6; break;
    default: return;
  }
  const int32_t s = m_Control.m_JogSelector;
  if (s >= first && s <= 6) m_Control.m_JogSelector = up ? 7 : first - 1;
}

bool ManualScreen::HandleCycleKeys(int32_t key) {
  // A key that is not allowed is still reported as taken, so it does not fall through to the later
  // steps of OnKey.
  const bool allowed = m_OtUnlockMode == 0 && m_Control.m_JogInhibit == 0 && m_IsoMemoMode == 0;
  if (key >= 10001 && key <= 10010) {
    if (allowed) OpenCycleMacro(key);
    return true;
  }
  if (key == gui::KEY_F12) {
    if (allowed) {
      LeaveHandwheelForOperation(44);
      OpenMacroSelection();
    }
    return true;
  }
  return false;
}

bool ManualScreen::HandleEntryLetter(int32_t key) {
  if (key != 'F' && key != 'S' && key != 'T' && key != 'D' && key != 'O' && key != 'H') return false;
  // Without this option bit H is not an entry key and is left to the rest of OnKey.
  if (key == 'H' && (GenInt(gen::ISO_OPTIONS) & 0x2000) == 0) return false;
  if (m_OtUnlockMode != 0) return false;
  if (m_EntryBusy) return true;
  switch (key) {
    // The command is set before the dialog opens, so the handwheel is already stopped and the
    // worker sees the entry's command throughout. D and H share one command; they differ only in
    // the argument of EnterCorrector.
    case 'F': LeaveHandwheelForOperation(40); break;
    case 'S': LeaveHandwheelForOperation(41); break;
    case 'T': LeaveHandwheelForOperation(37); break;
    case 'D': case 'H': LeaveHandwheelForOperation(46); break;
    default: LeaveHandwheelForOperation(38); break;
  }
  // Cleared by EndEntry. The entry runs its dialog inside the call below and the screen may be
  // gone when it returns, so nothing of the screen is used afterwards.
  m_EntryBusy = 1;
  switch (key) {
    case 'F': EnterFeed(); break;
    case 'S': EnterSpindleSpeed(); break;
    case 'T': EnterTool(); break;
    case 'D': EnterCorrector(0); break;
    case 'H': EnterCorrector(1); break;
    default: EnterOrigin(); break;
  }
  return true;
}

bool ManualScreen::HandleMultiplierKey() {
  if (m_Control.m_JogInhibit != 0 || m_EntryBusy) return true;
  if (GetManualCommand() == 4 && m_Control.IsHandwheelSelectedOnScreen()) {
    // Under the handwheel lock: the worker entering handwheel mode sets the multiplier from the
    // index, and without it could write back the one before this key.
    std::lock_guard<std::recursive_mutex> lock(m_Control.m_HandwheelLock);
    // The index goes round 0, 1, 2, giving 1, 10 and 100. From 2 the next is (2 + 1) % 3 = 0, back
    // to 1.
    const int32_t index = (m_Control.m_HandwheelMultiplierIndex + 1) % 3;
    m_Control.m_HandwheelMultiplierIndex = index;
    m_Control.m_HandwheelMultiplier = index == 0 ? 1.0 : index == 1 ? 10.0 : 100.0;
    m_Control.m_HandwheelChanged = 1;
  }
  return true;
}

// A soft key's page, entered from the first page with the handwheel left for its operation.
void ManualScreen::EnterPage(int32_t page, int32_t operation) {
  // Only page 0 changes page and command; from elsewhere the present page's keys are just drawn
  // again.
  if (m_Page == 0) {
    m_Page = page;
    LeaveHandwheelForOperation(operation);
  }
  ShowPageSoftKeys();
}

bool ManualScreen::HandleSoftKey(int32_t key) {
  // Once the code is in range the key counts as taken, even where the mode refuses it.
  if (key < 650 || key > 656) return false;
  if (m_EntryBusy && key != 653) return true;
  // A memorised line's box (no memory for it) may see the screen closed: no close sequence then.
  PegPresentationManager::Watch self(this);
  const bool ot = m_OtUnlockMode != 0;
  const bool memo = m_IsoMemoMode == 1;
  const bool inhibit = m_Control.m_JogInhibit != 0;
  switch (key) {
    case 650:
      if (ot || m_Control.m_NoJogAxis) return true;
      LeaveHandwheelForOperation(39);
      m_EntryBusy = 1;
      ResetOrigin();
      return true;
    case 651:
      if (ot || inhibit || m_Control.m_NoJogAxis) return true;
      // The preset page is refused for an axis whose following alarm parameter is 0.
      if (m_Machine.GetAxisParam(m_Control.MachineAxisOfShown(m_Control.m_HandwheelAxis), axs::FOLLOWING_ALARM) ==
          0.0)
        return true;
      EnterPage(1, 30);
      return true;
    case 652:
      if (!ot) EnterPage(2, 33);
      return true;
    case 653:
      if (ot && !memo) return true;
      // When memorising, the key adds a line of kind 1 and closes the screen, in the unlock mode
      // too. Otherwise it cycles the radius display.
      if (memo) {
        AppendIsoMemoLine(1);
        if (!self.Get()) return true;
        CloseSequence();
      } else if (!m_Control.m_NoJogAxis && !IsTurning(m_MachineType)) {
        CycleRadiusDisplay();
      }
      return true;
    case 654:
      // Memorising overrides both blocks: the key is refused only when not memorising and either
      // the unlock mode or the jog inhibit is on.
      if ((ot && !memo) || (inhibit && !memo)) return true;
      if (memo) {
        AppendIsoMemoLine(2);
        if (!self.Get()) return true;
        CloseSequence();
        return true;
      }
      if (m_Page == 0) {
        LeaveHandwheelForOperation(25);
        m_Page = 3;
      }
      ShowPageSoftKeys();
      return true;
    default: {  // 655 the recall, 656 the touch probe; memorising, an arc line of kind 3 or 4
      const bool recall = key == 655;
      const bool offered = recall ? m_RecallProgramNumber != 0 : m_TouchProbeEnabled != 0;
      if (ot || (!offered && !memo) || (inhibit && !memo)) return true;
      if (memo) {
        // When no radius is given, no line is added and the screen stays open.
        if (AskArcRadius()) {
          AppendIsoMemoLine(recall ? 3 : 4);
          if (!self.Get()) return true;
          CloseSequence();
        }
        return true;
      }
      if (recall) RunRecall();
      else RunTouchProbe();
      return true;
    }
  }
}

void ManualScreen::RunRecall() {
  LeaveHandwheelForOperation(45);
  // If the file cannot be written, the command set above is taken back and the jog selection is
  // applied afresh.
  if (!WriteManualCallFile()) {
    SetManualCommand(0);
    ForgetJogSelection();
    return;
  }
  OpenRunScreen(m_RecallFileName);
}

void ManualScreen::RunTouchProbe() {
  LeaveHandwheelForOperation(43);
  // While this is 1, a worker that leaves its loop waits in CycleThreadLoop and posts no end
  // message under the open dialog. It is cleared only after the screen is in front again with its
  // keys.
  m_ModalChildOpen = 1;
  PegPresentationManager::Watch self(this);  // the screen may be closed while the dialog runs
  OpenTouchProbe();
  if (!self.Get()) return;
  g_MainFrame.SetCurrentScreen(this);
  ShowPageSoftKeys();
  m_ModalChildOpen = 0;
  ForgetJogSelection();
  SetManualCommand(0);
}

bool ManualScreen::HandleRepositioningKey(int32_t key) {
  if (key < 650 || key > 656) return false;
  if (m_EntryBusy || m_Control.m_NoJogAxis) return true;
  // The selected axis is a row of the screen; the return functions take the machine axis.
  const int32_t axis = m_Control.MachineAxisOfShown(m_Control.m_HandwheelAxis);
  switch (key) {
    case 654: m_Iso.PrepareAxisReturn(m_Channel, axis); break;
    case 655: m_Iso.RestoreAxisReturnSettings(m_Channel, axis); break;
    case 656:
      LeaveHandwheelForOperation(34);
      // Without a saved interruption there is no point to return to, so only the command changes.
      // Codes 650 to 653 are taken without effect.
      if (m_Iso.IsInterruptionSaved(m_Channel) == 1) m_Iso.ReturnAxisToInterruption(m_Channel, axis);
      break;
    default: break;
  }
  return true;
}

// ---- Soft-key pages -----------------------------------------------------------------------------

void ManualScreen::ShowPageSoftKeys() {
  const int32_t count = m_Iso.GetAxisCount(m_Channel);
  // Refreshed at every redraw, with -1 for an axis the channel lacks: three axes give 2 and -1.
  // Page 2 leaves the key of a missing axis blank.
  m_ThirdAxis = count > 2 ? 2 : -1;
  m_FourthAxis = count > 3 ? 3 : -1;
  const int32_t title = m_OtUnlockMode == 1 ? kTitleOtUnlock : kTitleManual;
  int32_t keys[8] = {kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank};
  std::wstring strings[8];
  const bool memo = m_IsoMemoMode == 1;
  auto letter = [&](int32_t axis) { return static_cast<wchar_t>(m_Iso.GetAxisLetter(m_Channel, axis)); };
  // Caption made of the text, a bar, the axis letter and a number: for axis X and n = 2 it ends in
  // "|X2".
  auto memoOf = [&](int32_t textId, int32_t axis, int n) {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%ls|%lc%d", PegTextThing::LookupString(textId), letter(axis), n);
    return std::wstring(buffer);
  };
  // During a return the page number is ignored and one fixed set of keys is shown.
  if (m_ReturnScreen.load()) {
    const int32_t rep[8] = {kBlank, kBlank, kBlank, kBlank, 228, 231, 234, kMdi};
    std::copy(rep, rep + 8, keys);
  } else {
    switch (m_Page.load()) {
      case 0: {
        const bool turning = IsTurning(m_MachineType);
        const bool ot = m_OtUnlockMode != 0;
        // Keys 4 to 7 correspond to codes 653 to 656 in HandleSoftKey; a change to what they do or
        // when they are offered there has to be matched here.
        const int32_t k[8] = {
            221, 222, 223, memo ? 225 : (turning ? kBlank : 224),
            memo ? 227 : ((!ot && m_Control.m_JogInhibit == 0) ? 226 : kBlank),
            memo ? 230 : (m_RecallProgramNumber != 0 ? 229 : kBlank),
            memo ? 233 : (m_TouchProbeEnabled != 0 ? 232 : kBlank), kMdi};
        std::copy(k, k + 8, keys);
        break;
      }
      case 1: keys[0] = 236; keys[1] = 237; break;
      case 2:
        if (m_ThirdAxis >= 0) strings[0] = std::wstring(L"L") + letter(m_ThirdAxis);
        if (m_FourthAxis >= 0) strings[1] = std::wstring(L"L") + letter(m_FourthAxis);
        strings[2] = L"R";
        keys[3] = 685;
        break;
      case 3:
        // Without a tool axis the first three captions stay blank.
        if (m_Iso.GetToolAxis(m_Channel) != -1) {
          keys[0] = 189;
          keys[1] = 190;
          keys[2] = 191;
        }
        keys[3] = 192;
        keys[6] = 195;
        keys[7] = 196;
        break;
      case 4:
        strings[0] = memoOf(197, 0, 1);
        strings[1] = memoOf(198, 0, 2);
        strings[2] = memoOf(199, 1, 1);
        strings[3] = memoOf(200, 1, 2);
        keys[4] = 201;
        break;
      case 5: keys[0] = 181; keys[1] = 182; keys[2] = 183; keys[3] = 184; break;
      case 6: keys[7] = kMdi; break;
      case 7: keys[0] = 205; keys[1] = 206; keys[2] = 207; keys[3] = 208; keys[4] = 209; break;
      case 8: keys[0] = 213; keys[1] = 214; keys[2] = 215; keys[3] = 216; break;
      case 9:
        keys[0] = 173; keys[1] = 174; keys[2] = 175; keys[3] = 176;
        strings[4] = memoOf(197, 0, 1);
        strings[5] = memoOf(198, 0, 2);
        strings[6] = memoOf(199, 1, 1);
        keys[7] = 180;
        break;
      default: break;
    }
  }
  g_MainFrame.RegisterScreen(this, title, keys[0], keys[1], keys[2], keys[3], keys[4], keys[5],
                             keys[6], keys[7]);
  // Set after RegisterScreen, which gives these keys the blank caption; the other way round the
  // built texts would be replaced.
  for (int i = 0; i < 8; ++i)
    if (!strings[i].empty()) g_MainFrame.SetSoftKeyString(strings[i].c_str(), i);
  if (m_Page == 8 && !m_ReturnScreen.load() && m_MainWindow) {
    // A software limit that is on shows its key in the colour of "OK".
    const int32_t axis = m_Control.MachineAxisOfShown(m_Control.m_HandwheelAxis);
    for (int i = 0; i < 2; ++i)
      if (AxisParam(axis, axp::At(axp::SW_LIMIT_PLUS_ON, i)) == 1.0) m_MainWindow->SetSoftKeyColorForId(i, 653);
  }
  if (memo) g_MainFrame.ForwardToMainWindow(1059, L" ");
}

// The automatic screen runs the program; the worker keeps the screen alive until it returns
// (0x4033).
bool ManualScreen::OpenRunScreen(const char* path) {
  // Only one run screen may exist at a time. On false nothing has been opened and the modal flag
  // is not left set.
  if (screens::LiveCount("auto.run") != 0 || !m_MainWindow) return false;
  ScreenArgs args = ChildArgs();
  args.path = path;
  args.values[6] = 1;  // opened from the manual screen
  // Set before the opening, so a worker ending at that moment already waits; taken back when the
  // screen could not be made, and otherwise cleared in OnRunScreenClosed.
  m_ModalChildOpen = 1;
  m_RunScreen = screens::Open("auto.run", args);
  if (!m_RunScreen) m_ModalChildOpen = 0;
  return m_RunScreen != nullptr;
}

bool ManualScreen::SelectAxisByKey(wchar_t letter) {
  // Held from the test of the command to the selection, so the worker cannot enter or leave the
  // handwheel mode in between.
  std::lock_guard<std::recursive_mutex> lock(m_Control.HandwheelLock());
  if (m_EntryBusy) return false;
  const bool handwheel = GetManualCommand() == 4;
  if (handwheel && !m_Control.IsHandwheelSelectedOnScreen()) return false;
  const wchar_t key = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(letter)));
  int32_t row = -1;
  // The first visible row whose text is exactly this one letter is taken: X matches "X" but not
  // "X1". With no match the result is false and OnKey goes on with the key.
  for (int32_t r = 0; r < m_AxisCount && row < 0; ++r)
    if (m_AxisVisible[r] != 0 && m_AxisLetterTexts[r][0] == key && m_AxisLetterTexts[r][1] == 0)
      row = r;
  if (row < 0) return false;
  m_Control.SelectShownAxis(row);
  return true;
}
