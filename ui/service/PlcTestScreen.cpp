/*
 * Displays and switches three PLC channels, with one timer driving both the value fields and a
 * timed wait. StartCompileWait stops the channels and takes the first step; further ticks advance
 * the shared progress figure until EndCompileWait posts kCompileDone back to this screen. Message
 * then either reloads the programs or shows a message box. The two child screens are given the
 * address of an open flag in this object, and that flag decides whether the stored screen pointer
 * may be used.
 */
#include "ui/service/PlcTestScreen.h"

#include <cwchar>
#include <utility>

#include "ui/service/ServicePlcMachine.h"
#include "platform/gui/PegFont.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/PlcReload.h"
#include "ui/frame/ScreenRegistry.h"

using namespace gui;

namespace {

constexpr UCHAR kPaleYellow = 195;
constexpr UCHAR kGreen = 82;
constexpr uint16_t kCaptionStyle = 0x21;
constexpr uint16_t kValueStyle = 0x81;
// Added at each step of the wait. The wait completes on step 112: 111 steps give 99.9, which
// truncates to 99, and the next gives 100.8. The first step runs at the key press, so 111 timer
// ticks follow.
constexpr double kProgressStep = 0.9;

// The position in kGroups is the channel number passed to the machine. The run and stop ids also
// become the click signals compared in Message, so no id may occur twice across the groups.
struct GroupLayout {
  int32_t caption;  // text id of the group
  int top;
  uint16_t runId, stopId;
};
// PLC channel, ISO channel 1, ISO channel 2.
constexpr GroupLayout kGroups[3] = {{3395, 20, 47, 32}, {3393, 180, 49, 30}, {3394, 340, 48, 3}};


}  // namespace

PlcTestScreen::PlcTestScreen(int x, int y, PegThing* owner, ServicePlcMachine& machine)
    : TestScreenFrame<PlcTestScreen>(x, y, owner, 3425, 3547, kTimer), m_Machine(machine) {
  for (int32_t c = 0; c < 3; ++c) BuildGroup(c, kGroups[c].top);
}

// A screen opened from here and still open when this one goes (at the end of the run) goes
// first, while the flag it clears still exists.
PlcTestScreen::~PlcTestScreen() {
  // The flag is tested as well as the pointer because this class does not reset the pointer when a
  // child closes. The screen leaves the main frame's register before it is deleted, so the frame
  // keeps no entry for a dead screen.
  for (auto [open, screen] : {std::pair{&m_PlcFilesOpen, m_PlcFilesScreen}, std::pair{&m_FileManagerOpen, m_FileManager}}) {
    if (!*open || !screen) continue;
    g_MainFrame.UnregisterScreen(screen, 0);
    delete screen;
  }
}

uint16_t PlcTestScreen::ButtonSignal(int32_t channel, bool run) {
  return SignalType(run ? kGroups[channel].runId : kGroups[channel].stopId, SIGNAL_CLICKED);
}

void PlcTestScreen::BuildGroup(int32_t channel, int top) {
  const int x = mReal.wLeft, y = mReal.wTop + top;
  auto* group = new PegGroup(PegRect(x + 10, y, x + 789, y + 134), PegTextThing::LookupString(kGroups[channel].caption));
  group->SetFont(&Font13);
  Add(group, false);
  auto prompt = [&](int left, int right, int row, const PEGCHAR* text, uint16_t style, UCHAR colour) {
    // TT_COPY makes the prompt keep its own copy of the text. The value fields depend on it, since
    // RefreshGroup formats the numbers in a buffer on the stack.
    auto* p = new PegPrompt(PegRect(x + left, y + row, x + right, y + row + 24), text, 0, style | TT_COPY);
    if (colour != PegColorNone) p->SetColor(0, colour);
    p->SetFont(&Font13);
    Add(p, false);
    return p;
  };
  prompt(25, 234, 30, PegTextThing::LookupString(3124), kCaptionStyle, kPaleYellow);
  prompt(25, 234, 60, PegTextThing::LookupString(3169), kCaptionStyle, kPaleYellow);
  prompt(25, 234, 90, PegTextThing::LookupString(3164), kCaptionStyle, kPaleYellow);
  prompt(315, 524, 60, PegTextThing::LookupString(3160), kCaptionStyle, kPaleYellow);
  prompt(315, 524, 90, PegTextThing::LookupString(3170), kCaptionStyle, kPaleYellow);
  prompt(525, 594, 30, PegTextThing::LookupString(3167), kValueStyle, kGreen);
  prompt(600, 669, 30, PegTextThing::LookupString(3179), kValueStyle, kGreen);
  // Only the fields that change are remembered; the captions are left to the window once added.
  // RUN_STATE gets no colour here because each refresh sets it.
  PegPrompt** v = m_Values[channel];
  v[RUN_STATE] = prompt(235, 304, 30, L"", kValueStyle, PegColorNone);
  v[PERIOD] = prompt(235, 304, 60, L"", kValueStyle, PegColorNone);
  v[TOGGLE] = prompt(235, 304, 90, L"", kValueStyle, PegColorNone);
  v[EXEC_TIME] = prompt(525, 594, 60, L"", kValueStyle, PegColorNone);
  v[EXEC_MAX] = prompt(600, 669, 60, L"", kValueStyle, PegColorNone);
  v[LATENCY] = prompt(525, 594, 90, L"", kValueStyle, PegColorNone);
  v[LATENCY_MAX] = prompt(600, 669, 90, L"", kValueStyle, PegColorNone);
  auto* run = new PegTextButton(PegRect(x + 680, y + 30, x + 779, y + 64), PegTextThing::LookupString(3122),
                                kGroups[channel].runId);
  run->SetColor(0, kGreen);
  run->SetFont(&Font13);
  Add(run, false);
  auto* stop = new PegTextButton(PegRect(x + 680, y + 80, x + 779, y + 114), PegTextThing::LookupString(3128),
                                 kGroups[channel].stopId);
  stop->SetColor(0, PegColorRed);
  Add(stop, false);
}

// The text is stored even while the field is hidden, so it is current when the field appears; only
// the drawing depends on visibility.
void PlcTestScreen::SetValue(int32_t channel, Value v, const wchar_t* text) {
  PegPrompt* p = m_Values[channel][v];
  p->DataSet(text);
  if (p->IsVisible()) p->Draw();
}

void PlcTestScreen::RefreshGroup(int32_t channel) {
  ServicePlcMachine& m = m_Machine;
  const int32_t period = m.GetPlcPeriod(channel);
  const bool on = m.IsPlcEnabled(channel);
  const int32_t toggle = m.GetPlcToggleBit(channel);
  // The order must follow the enum from EXEC_TIME to LATENCY_MAX, because the loop below derives
  // the field from the position: k = 2 gives EXEC_TIME + 2, which is LATENCY.
  const int32_t values[4] = {m.GetPlcExecTime(channel), m.GetPlcExecTimeMax(channel), m.GetPlcLatency(channel),
                             m.GetPlcLatencyMax(channel)};
  wchar_t text[32];
  std::swprintf(text, 32, L"%d", int(period));
  SetValue(channel, PERIOD, text);
  // The colour is set before the text because SetValue does the drawing, so both change in the
  // same draw.
  m_Values[channel][RUN_STATE]->SetColor(0, on ? kGreen : PegColorRed);
  SetValue(channel, RUN_STATE, on ? L"RUN" : L"STOP");
  SetValue(channel, TOGGLE, toggle == 0 ? L"0" : L"1");
  for (int k = 0; k < 4; ++k) {
    std::swprintf(text, 32, L"%d", int(values[k]));
    SetValue(channel, Value(EXEC_TIME + k), text);
  }
}

void PlcTestScreen::SetAllPlc(bool on) {
  for (int32_t c = 0; c < 3; ++c) m_Machine.SetPlcEnabled(c, on);
}

// ---- Compile and run ------------------------------------------------------------------------

void PlcTestScreen::StartCompileWait() {
  m_CompileWaitActive = 1;
  SetAllPlc(false);
  StepCompileWait();
}

// Resetting the progress to 0.0 matters for the next wait, since StepCompileWait opens the busy
// window only at exactly that value. The outcome is queued rather than acted on here, so the
// reload starts from Message, after the busy window has been closed.
void PlcTestScreen::EndCompileWait(int32_t completed) {
  m_CompileWaitActive = 0;
  s_CompileProgress = 0.0;
  MessageQueue()->Push(PegMessage(kCompileDone, this, 0, completed));
  g_MainFrame.CloseBusyWindow(this);
}

void PlcTestScreen::StepCompileWait() {
  if (s_CompileProgress == 0.0) g_MainFrame.ShowBusyWindow(325);
  // The stop request is checked before the progress moves, so a stop seen on what would be the
  // last step still ends the wait as interrupted and no reload follows.
  if (plcreload::IsStopRequested(m_Machine)) {
    EndCompileWait(0);
    return;
  }
  g_MainFrame.UpdateBusyWindow(static_cast<int32_t>(s_CompileProgress));
  s_CompileProgress += kProgressStep;
  if (static_cast<int32_t>(s_CompileProgress) >= 100) EndCompileWait(1);
}

void PlcTestScreen::CompileAndRunAll() { plcreload::LoadChannels(m_Machine, this, false); }

// ---- Child screens ----------------------------------------------------------------------------

void PlcTestScreen::OpenFileManager() {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  // The limit of two counts file managers opened from other places too. If this screen already has
  // one, it is brought to the front; if others have used up the limit, the key does nothing.
  if (screens::LiveCount("program.file_manager") < 2 && !m_FileManagerOpen) {
    m_FileManagerOpen = 1;
    ScreenArgs a;
    a.parent = Owner();
    a.opener = this;
    a.openFlag = &m_FileManagerOpen;
    a.values[0] = 0;  // free space of C:
    a.values[1] = 1;  // a chosen file opens in the program editor
    a.values[2] = 0;  // starts in the folder given
    a.text = L"C:\\PLC";
    m_FileManager = screens::Open("program.file_manager", a);
    // The flag was raised before the call, so a failed open must lower it again, or Esc would stay
    // blocked and later presses would try to show a null screen.
    if (!m_FileManager) m_FileManagerOpen = 0;
    return;
  }
  if (m_FileManagerOpen) g_MainFrame.ShowScreen(m_FileManager);
}

void PlcTestScreen::OpenPlcFiles() {
  if (g_MainFrame.CheckWindowLimit(this)) return;
  // A single files screen may be alive in the whole program. One opened from elsewhere leaves this
  // screen's flag clear, and the key then has no effect.
  if (screens::LiveCount("service.plc_files") == 0) {
    ScreenArgs a;
    a.parent = Owner();
    a.opener = this;
    a.openFlag = &m_PlcFilesOpen;
    m_PlcFilesScreen = screens::Open("service.plc_files", a);
    return;
  }
  if (m_PlcFilesOpen) g_MainFrame.ShowScreen(m_PlcFilesScreen);
}

// ---- Messages -----------------------------------------------------------------------------------

void PlcTestScreen::OnShow() { SetTimer(kTimer, TICKS_PER_SECOND / 40, TICKS_PER_SECOND / 40); }

// The wait advances by one step per tick, so a change to the timer period in OnShow also changes
// how long the wait lasts.
void PlcTestScreen::OnTimer(uint16_t /*id*/) {
  if (m_CompileWaitActive) StepCompileWait();
  for (int32_t c = 0; c < 3; ++c) RefreshGroup(c);
}

bool PlcTestScreen::OnKey(int32_t key) {
  switch (key) {
    case KEY_F1:
      SetAllPlc(false);
      return true;
    case KEY_F1 + 1:
      if (!m_PlcFilesOpen) StartCompileWait();
      return true;
    case KEY_F1 + 2:
      SetAllPlc(true);
      return true;
    case KEY_F1 + 5:
      OpenFileManager();
      return true;
    case KEY_F1 + 6:
      OpenPlcFiles();
      return true;
    case KEY_F1 + 7:
      for (int32_t c = 0; c < 3; ++c) m_Machine.ResetPlcTimeMax(c);
      return true;
    case KEY_ESC:
      return m_FileManagerOpen || m_PlcFilesOpen;  // the frame closes the screen otherwise
    default:
      // Keys the frame reserves are reported as unhandled so that it can act on them; other unused
      // keys are swallowed here.
      return !IsFrameKey(key);
  }
}

SIGNED PlcTestScreen::Message(const PegMessage& mesg) {
  // Keys are dropped during the wait, so a second press cannot restart it and Esc cannot close the
  // screen under the busy window.
  if (mesg.wType == MSG_KEY && m_CompileWaitActive) return 0;
  if (mesg.wType == kCompileDone) {
    if (mesg.lData == 1)
      CompileAndRunAll();
    else
      g_MainFrame.ShowMessageBox(1123, 448, this, PegTextThing::LookupString(651));
    return 0;
  }
  // A matching click switches that one channel and stops here; whatever matches none of the
  // buttons goes on to the frame, which also dispatches the keys and the timer.
  for (int32_t c = 0; c < 3; ++c)
    for (bool run : {true, false})
      if (mesg.wType == ButtonSignal(c, run)) {
        m_Machine.SetPlcEnabled(c, run);
        return 0;
      }
  return TestScreenFrame<PlcTestScreen>::Message(mesg);
}
