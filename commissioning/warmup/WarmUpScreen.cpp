/*
 * Shows the warm-up window, from which the operator picks one of four programs, starts or stops it
 * and follows its progress. The constructor asks the installed cycle which level is due and
 * preselects it; the start key hands the chosen level to the cycle, whose own thread runs the
 * spindle. From then on a timer copies the cycle's status into the prompts, the bar and the speed
 * lines, until a tick finds the cycle idle. The window keeps no progress itself and cannot be
 * closed by its keys while a sequence runs.
 */
#include "commissioning/warmup/WarmUpScreen.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "commissioning/CommissioningMachine.h"
#include "commissioning/warmup/WarmUpCycle.h"
#include "core/Maintenance.h"
#include "platform/kernel/kernel.h"
#include "ui/frame/MainFrame.h"
#include "ui/widgets/ChoiceItems.h"

using namespace gui;

namespace {

constexpr int32_t kTitle = 3587;  // "Warm-up"
constexpr UCHAR kGreen = 82;
constexpr UCHAR kBlack = PegColorBlack;
constexpr UCHAR kGrey = PegColorLightGray;
constexpr int32_t kSoftKeys[8] = {3676, 3677, 3678, 3679, 3680, 3681, 3682, 3683};
// Indexed by level - 1, like kProgramTexts; the ids do not follow the order of the levels.
constexpr int kProgramIds[4] = {14, 18, 17, 16};
constexpr int32_t kProgramTexts[4] = {3686, 3688, 3690, 3687};
constexpr int32_t kChooseProgram = 4025;

// One prompt of the window, its edges relative to the window's corner. The id is also its index in
// m_Prompts, by which SetPrompt finds it.
struct Cell {
  int id;
  int left, top, right, bottom;
  int32_t text;  // 0: a value
};
constexpr Cell kCells[] = {
    {3, 40, 30, 309, 59, 3693},    {2, 310, 30, 429, 59, 0},      {15, 40, 75, 429, 104, 3689},
    {13, 40, 255, 213, 284, 3692}, {12, 256, 255, 429, 284, 3685}, {11, 40, 285, 213, 314, 0},
    {10, 256, 285, 429, 314, 0},   {9, 40, 320, 213, 349, 3691},   {8, 256, 320, 429, 349, 3684},
    {7, 40, 350, 213, 379, 0},     {6, 256, 350, 429, 379, 0},     {5, 40, 385, 429, 414, 3666},
    {4, 40, 415, 429, 444, 0},
};

// States 1 to 8 use the consecutive texts 3667 to 3674, so a new state in between would shift
// them. State 0, running, shows nothing.
const wchar_t* StateText(int32_t state) {
  if (state >= 1 && state <= 8) return PegTextThing::LookupString(3666 + state);
  if (state == 9) return L"Premre OK per continuare";
  return L"";
}

// Minutes are not carried into hours: 3725 s shows as 62:05.
std::wstring MinutesSeconds(uint32_t value) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%d:%02d", static_cast<int>(value / 60), static_cast<int>(value % 60));
  return text;
}

}  // namespace

WarmUpScreen::WarmUpScreen(int x, int y, CommissioningAxes& axes, CommissioningChannel& channel)
    : PegDecoratedWindow(PegRect(x, y, x + 719, y + 454), FF_RAISED), m_Axes(axes), m_Channel(channel) {
  Add(new PegTitle(PegTextThing::LookupString(kTitle)), false);
  for (const Cell& c : kCells) {
    PegPrompt* p = new PegPrompt(PegRect(x + c.left, y + c.top, x + c.right, y + c.bottom),
                                 c.text ? PegTextThing::LookupString(c.text) : L"", uint16_t(c.id),
                                 FF_NONE | TJ_LEFT | TT_COPY);
    p->SetFont(&Font13);
    if (c.text) p->SetColor(0, kGreen);
    m_Prompts[c.id] = p;
    Add(p, false);
  }
  WarmUpCycle* cycle = Cycle();
  int32_t due = 0;
  if (cycle) {
    // Called without the warning, only to bring the level up to date for the preselection.
    cycle->CheckDue(0);
    due = cycle->GetLevel();
  }
  m_Level = due;
  int32_t totals[4];
  ComputeProgramTimes(totals);
  const WarmUpData& data = m_Channel.WarmUpSettings();
  for (int k = 0; k < 4; ++k) {
    wchar_t caption[160];
    // The captions say hours: the total as hours, minutes and seconds.
    std::swprintf(caption, 160, L"%ls %d:%02d:%02d", PegTextThing::LookupString(kProgramTexts[k]),
                  static_cast<int>(totals[k] / 3600), static_cast<int>(totals[k] / 60 % 60),
                  static_cast<int>(totals[k] % 60));
    // Kept in a member so that the pointer given to the button outlives this loop.
    m_Captions[k] = caption;
    const int top = 110 + 35 * k;
    m_Programs[k] = new RadioButtonItem(PegRect(x + 40, y + top, x + 429, y + top + 29), m_Captions[k].c_str(),
                                        uint16_t(kProgramIds[k]), this);
    m_Programs[k]->SetFont(&Font13);
    AddToEnd(m_Programs[k], false);  // Tab goes down the list
  }
  // The due level is chosen; the shorter programs are not enough any more.
  for (int k = 0; k < 4; ++k) {
    // With level 3 due, programs 1 and 2 are disabled, 3 is chosen and 4 stays open to the
    // operator.
    if (k + 1 < due) m_Programs[k]->Disable();
    if (k + 1 == due) m_Programs[k]->SetSelected(true);
    // A threshold of 0 switches a program off. One of half an hour leaves it selectable, although
    // CheckDue, counting whole hours, does not make it due.
    if (data.idleHours[k] == 0.0) m_Programs[k]->Disable();
  }
  // None due: the first program that can run is chosen, so that Start has one.
  if (due == 0)
    for (int k = 0; k < 4; ++k)
      if (data.idleHours[k] != 0.0) {
        m_Programs[k]->SetSelected(true);
        break;
      }
  ShowIdleTime();
}

// Looked up anew on each use and null when no cycle is installed, so callers test it.
WarmUpCycle* WarmUpScreen::Cycle() const { return InstalledWarmUpCycle(m_Channel); }

// Sums without cutting the single times, unlike the cycle's own total: 2 repetitions of 90.5 s run
// and 30.5 s pause give 242 s in the caption and 240 s once the program runs.
void WarmUpScreen::ComputeProgramTimes(int32_t out[4]) {
  const WarmUpData& data = m_Channel.WarmUpSettings();
  for (int k = 0; k < 4; ++k) {
    const WarmUpProgram& p = data.programs[k];
    double total = 0.0;
    for (int i = 0; i < WARMUP_STEPS && p.speed[i] != 0.0; ++i) {
      double r = std::fabs(p.repetitions[i]);
      if (r == 0.0) r = 1.0;
      total += r * p.runTime[i] + r * p.pauseTime[i];
    }
    out[k] = static_cast<int32_t>(total);
  }
}

// The prompts are created with TT_COPY, so callers may pass a local buffer or a temporary string.
void WarmUpScreen::SetPrompt(int id, const PEGCHAR* text) {
  m_Prompts[id]->DataSet(text);
  m_Prompts[id]->Invalidate();
}

void WarmUpScreen::ShowIdleTime() {
  int32_t minutes = m_Channel.SecondsSinceSpindleStop() / 60;
  wchar_t text[32];
  // Hours and minutes: 7530 s are 125 minutes and show as 2:05.
  std::swprintf(text, 32, L"%d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
  SetPrompt(2, text);
}

void WarmUpScreen::ReadSelectedLevel() {
  // Stays 0 when no button is selected, which the start key answers with a message.
  m_Level = 0;
  for (int k = 0; k < 4; ++k)
    if (m_Programs[k]->IsSelected()) m_Level = k + 1;
}

void WarmUpScreen::Refresh() {
  WarmUpCycle* cycle = Cycle();
  if (!cycle) return;
  WarmUpStatus st;
  cycle->GetStatus(&st);
  ShowIdleTime();
  SetPrompt(11, MinutesSeconds(st.totalSeconds).c_str());
  SetPrompt(10, MinutesSeconds(st.elapsedSeconds).c_str());
  wchar_t text[16];
  std::swprintf(text, 16, L"%d", static_cast<int>(st.stepCount));
  SetPrompt(7, text);
  std::swprintf(text, 16, L"%d", static_cast<int>(st.currentStep));
  SetPrompt(6, text);
  SetPrompt(4, L"");
  // An empty or unknown program has a total of 0 and must not be divided by.
  if (st.totalSeconds > 0)
    DrawProgress(static_cast<float>(st.elapsedSeconds) / static_cast<float>(st.totalSeconds));
  ShowState(st.state);
  DrawSpeeds(static_cast<int32_t>(st.commandedSpeed));
}

// The scale, the bar and the speed lines use fixed coordinates, while the prompts and buttons are
// placed from x and y; a change of the window's position has to be followed here by hand.
void WarmUpScreen::DrawProgressScale() {
  Invalidate();
  BeginDraw();
  Screen()->Rectangle(this, PegRect(600, 90, 650, 420), PegColor(kBlack, kGrey, CF_NONE));
  Screen()->DrawText(this, PegPoint{550, 90}, L"100%", PegColor(kBlack, kGrey, CF_FILL), &Font13);
  Screen()->DrawText(this, PegPoint{550, 405}, L"0%", PegColor(kBlack, kGrey, CF_FILL), &Font13);
  EndDraw();
}

void WarmUpScreen::DrawProgress(float fraction) {
  // The elapsed time can pass the total, which leaves out fractions of seconds and the time the
  // spindle calls take.
  if (!(fraction <= 1.0f)) fraction = 1.0f;  // also not a number
  if (fraction < 0.0f) fraction = 0.0f;
  BeginDraw();
  // The bar grows upwards from 415 over 320 pixels: a quarter done puts its top at 335, all done
  // at 95, inside the frame.
  Screen()->Rectangle(this, PegRect(605, int(415 - 320 * fraction), 645, 415), PegColor(kGreen, kGreen, CF_FILL), 0);
  EndDraw();
}

void WarmUpScreen::ShowState(int32_t state) { SetPrompt(4, StateText(state)); }

void WarmUpScreen::DrawSpeeds(int32_t commanded) {
  int32_t actual = 0;
  const int32_t axis = m_Channel.SpindleMachineAxis(1);
  // Without a valid spindle axis the actual speed shows as 0.
  if (axis >= 0 && axis < 8) {
    // The guard's block ends before the drawing starts, so the scheduler is held only for the one
    // read.
    krn::SchedulerGuard rt;  // the real-time cycle's speed estimate, read whole
    actual = m_Axes.GetAxisRpm(axis);
  }
  wchar_t text[32];
  BeginDraw();
  std::swprintf(text, 32, L"RPM %9d", static_cast<int>(commanded));
  Screen()->DrawText(this, PegPoint{530, 430}, text, PegColor(kBlack, kGrey, CF_FILL), &Font23);
  std::swprintf(text, 32, L"RPM %9d", static_cast<int>(actual));
  Screen()->DrawText(this, PegPoint{530, 450}, text, PegColor(kBlack, kGrey, CF_FILL), &Font23);
  EndDraw();
}

SIGNED WarmUpScreen::Message(const PegMessage& mesg) {
  WarmUpCycle* cycle = Cycle();
  // Read once, before the message is handled; the timer branch relies on this order.
  const bool running = cycle && cycle->IsRunning();
  switch (mesg.wType) {
    case MSG_SHOW:
      for (int32_t k = 0; k < 8; ++k) g_MainFrame.SetSoftKeyText(kSoftKeys[k], k);
      // Queued rather than drawn here, so that the base class handles the show first and the scale
      // comes after it.
      MessageQueue()->Push(PegMessage(kDrawScale, this));
      return PegDecoratedWindow::Message(mesg);
    case kDrawScale:
      DrawProgressScale();
      return 0;
    case MSG_KEY:
      switch (mesg.iData) {
        case 650:
          if (running || !cycle) return 0;
          ReadSelectedLevel();
          if (m_Level == 0) {  // no program chosen: said, nothing starts
            g_MainFrame.ShowMessageBox(1123, kChooseProgram, this, L"");
            return 0;
          }
          DrawProgressScale();
          // The timer runs only for a sequence that was accepted.
          if (cycle->Start(m_Level)) SetTimer(kRefreshTimer, 5, 5);
          return 0;
        case 657:
          if (!running) return 0;
          // The window does not respond until the thread has ended. As the timer is then killed,
          // one last Refresh shows the final state.
          cycle->Stop();
          KillTimer(kRefreshTimer);
          Refresh();
          return 0;
        case 658:
          // The key has two meanings: during a sequence it is the OK after the tool change,
          // otherwise it closes the window.
          if (running)
            cycle->ClearWaitIfArmed();
          else
            MessageQueue()->Push(PegMessage(MSG_OK, this, ID_OK));
          return 0;
        case KEY_ESC:  // the window itself has the focus: as from a child
          if (!running) MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
          return 0;
        case 659:  // F10: the main menu, once this window has gone (not while the warm-up runs)
          if (running) return 0;
          // The cancel is queued ahead of the menu's key, so it is handled first.
          MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
          if (PegThing* menu = g_MainFrame.GetMainMenuWindow()) MessageQueue()->Push(PegMessage(MSG_KEY, menu, 659));
          return 0;
        case KEY_TAB:  // from program to program (Enter on one chooses it and moves on)
          return PegDecoratedWindow::Message(mesg);
        default:
          return 0;
      }
    case 16395:  // Esc from a child
      if (!running) MessageQueue()->Push(PegMessage(MSG_CANCEL, this, ID_CANCEL));
      return 0;
    case MSG_TIMER:
      Refresh();
      // The cycle publishes its final status before it reports idle. Since `running` was read
      // before the Refresh, a tick that finds it false has just shown that final status, and the
      // timer can go.
      if (!running) KillTimer(kRefreshTimer);
      return 0;
    default:
      return PegDecoratedWindow::Message(mesg);
  }
}
