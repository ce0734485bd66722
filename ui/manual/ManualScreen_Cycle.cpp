// The "Cycle Manual" worker of the manual-mode screen: its start, turn and end; the machine side
// of a turn is the manual control's (ui/manual/control), the screen's side the channel's requests
// and the readouts.
#include <cwchar>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoTypes.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "ui/frame/MainFrame.h"
#include "ui/manual/ManualScreen.h"

namespace {
constexpr unsigned kWorkerStack = 32768;
}

// One worker for the whole program: a new start first waits for the previous one to be gone.
void ManualScreen::StartCycleThread() {
  m_CycleThreadRunning = 1;
  if (s_CycleThread != 0) JoinCycleThread();
  s_CycleThread = _beginthreadex(nullptr, kWorkerStack, &ManualScreen::CycleThreadEntry, this, 0,
                                 nullptr);
  if (s_CycleThread != 0) m_Machine.RegisterThread(s_CycleThread, "Cycle Manual");
}

// The ended worker's handle given back.
void ManualScreen::JoinCycleThread() {
  WaitForSingleObject(s_CycleThread, INFINITE);
  m_Machine.UnregisterThread(s_CycleThread);
  CloseHandle(s_CycleThread);
  s_CycleThread = 0;
}

unsigned ManualScreen::CycleThreadEntry(void* screen) {
  return static_cast<unsigned>(static_cast<ManualScreen*>(screen)->CycleThreadLoop());
}

int32_t ManualScreen::CycleThreadLoop() {
  while (m_CycleThreadRunning && m_Machine.IsEmergency() == 0 && !krn::IsStopRequested()) CycleTurn();
  // The screen must outlive any dialog it still shows (at the stop the screens close, and the
  // dialogs with them, as the GUI ends).
  while (m_ModalChildOpen) WaitNextTick();
  m_CycleThreadRunning = 0;
  PostToSelf(MSG_THREAD_ENDED);
  return 0;
}

void ManualScreen::CycleTurn() {
  const bool held = CycleTurnServices();
  if (held || m_SlowLoop)
    PauseTurn();
  else
    WaitNextTick();
  RefreshUnderLock();
}

// The turn's work without its pause; true when the machine holds the manual service.
bool ManualScreen::CycleTurnServices() {
  m_Control.ComputeJogInhibit();
  MonitorChannelRequests();
  if (m_IsoMemoMode == 1) {
    ServicePlcMemoRequest();
    ServicePlcMLineRequest();
  }
  return !m_Control.Turn();
}

void ManualScreen::RefreshUnderLock() {
  DrawGuard guard(this);
  RefreshReadouts();
}

void ManualScreen::Refresh() { RefreshUnderLock(); }

void ManualScreen::SetStepText(const wchar_t* text) {
  DrawGuard guard(this);
  std::wcsncpy(m_StepText, text, kTextSize - 1);
  m_StepText[kTextSize - 1] = 0;
}

void ManualScreen::WaitNextTick() { krn::WaitForTicks(1); }

// The slow turn's 50 ms, spent in tick waits as every poller of the machine waits, so the worker
// stays a tick waiter (suspension, the tests' tick-by-tick handshake) through the pause.
void ManualScreen::PauseTurn() {
  const int64_t until = krn::NowUs() + 50'000;
  while (krn::NowUs() < until && !krn::IsStopRequested()) WaitNextTick();
}

// The box is the GUI thread's to show; the worker waits for the operator's answer, keeping the
// screen alive meanwhile as any open dialog does. A screen that goes meanwhile ends the wait
// without an answer (0); so does the program's stop, the box still counted as open until the
// screen goes.
int32_t ManualScreen::RunBoxOnGuiThread(int32_t titleId, int32_t textId, const std::wstring& extra) {
  m_BoxTitle = titleId;
  m_BoxText = textId;
  m_BoxExtra = extra;
  m_BoxResult = 0;
  m_ModalChildOpen = 1;
  PostToSelf(MSG_WORKER_BOX);
  for (;;) {
    const DWORD r = krn::WaitForObjectOrStop(m_BoxDone, INFINITE);
    if (r == WAIT_OBJECT_0) break;
    if (r == krn::WAIT_STOPPED) return 0;
  }
  m_ModalChildOpen = 0;
  return m_BoxResult;
}
