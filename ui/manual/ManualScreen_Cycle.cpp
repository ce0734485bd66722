// The "Cycle Manual" worker of the manual-mode screen: the manual command shared with the GUI
// thread, the worker's start, turn and end, the preset moves and the move to a stored point.
#include "core/CNC.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoChannel.h"
#include "iso/IsoModule.h"
#include "motion/AXES_Module.h"
#include "ui/frame/MainFrame.h"
#include "ui/manual/ManualScreen.h"

namespace {
constexpr unsigned kWorkerStack = 32768;
}

void ManualScreen::SetManualCommand(int32_t command) {
  EnterCriticalSection(&m_Lock);
  m_ManualCommand = command;
  LeaveCriticalSection(&m_Lock);
}

int32_t ManualScreen::GetManualCommand() {
  EnterCriticalSection(&m_Lock);
  const int32_t command = m_ManualCommand;
  LeaveCriticalSection(&m_Lock);
  return command;
}

void ManualScreen::SetAxisLabelsDirty(bool dirty) {
  EnterCriticalSection(&m_Lock);
  m_AxisLabelsDirty = dirty;
  LeaveCriticalSection(&m_Lock);
}

bool ManualScreen::AreAxisLabelsDirty() {
  EnterCriticalSection(&m_Lock);
  const bool dirty = m_AxisLabelsDirty;
  LeaveCriticalSection(&m_Lock);
  return dirty;
}

void ManualScreen::SetJogModeDirty(bool dirty) {
  EnterCriticalSection(&m_Lock);
  m_JogModeDirty = dirty;
  LeaveCriticalSection(&m_Lock);
}

bool ManualScreen::IsJogModeDirty() {
  EnterCriticalSection(&m_Lock);
  const bool dirty = m_JogModeDirty;
  LeaveCriticalSection(&m_Lock);
  return dirty;
}

// One worker for the whole program: a new start first waits for the previous one to be gone.
void ManualScreen::StartCycleThread() {
  m_CycleThreadRunning = 1;
  if (s_CycleThread != 0) {
    WaitForSingleObject(s_CycleThread, INFINITE);
    g_CNC.UnregisterThread(s_CycleThread);
    CloseHandle(s_CycleThread);
    s_CycleThread = 0;
  }
  s_CycleThread = _beginthreadex(nullptr, kWorkerStack, &ManualScreen::CycleThreadEntry, this, 0,
                                 nullptr);
  if (s_CycleThread != 0) g_CNC.RegisterThread(s_CycleThread, "Cycle Manual");
}

unsigned ManualScreen::CycleThreadEntry(void* screen) {
  return static_cast<unsigned>(static_cast<ManualScreen*>(screen)->CycleThreadLoop());
}

int32_t ManualScreen::CycleThreadLoop() {
  while (m_CycleThreadRunning && g_CNC.IsEmergency() == 0) CycleTurn();
  // The screen must outlive any dialog it still shows.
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
  ComputeJogInhibit();
  MonitorChannelRequests();
  if (m_IsoMemoMode == 1) {
    ServicePlcMemoRequest();
    ServicePlcMLineRequest();
  }
  if (IsHeld()) return true;
  SelectJogMode();
  const int32_t command = GetManualCommand();
  ServiceHandwheel(command);
  DispatchCommand(command);
  return false;
}

void ManualScreen::ComputeJogInhibit() {
  const int32_t p93 = GenInt(gen::MASK_GENERIC_INPUTS);
  if (p93 & 0x100)
    m_JogInhibit = 1 - Input(plcbit::kStartPermitInput);
  else if (p93 & 0x80)
    m_JogInhibit = 1 - Flag(plcbit::kStartPermit);
  else
    m_JogInhibit = 0;
}

// An M function or a PLC hold stops the manual service, unless the channel keeps an interruption.
bool ManualScreen::IsHeld() {
  if (!m_MFunctionPending && Flag(plcbit::kManualHold) == 0 && Flag(plcbit::kAutoMode) == 0)
    return false;
  return g_CNC.Iso().Channel(m_Channel).IsInterruptionSaved() != 1;
}

void ManualScreen::DispatchCommand(int32_t command) {
  switch (command) {
    case 34:
    case 25:
      break;
    case 35: MovePointFirstAxis(); break;
    case 36: MovePointSecondAxis(); break;
    case 31:
      if (m_NoJogAxis)
        SetManualCommand(0);
      else
        RunPresetMoveAbsolute();
      break;
    case 32:
      if (m_NoJogAxis)
        SetManualCommand(0);
      else
        RunPresetMoveIncremental();
      break;
    default: ServiceJogKeys(command); break;
  }
}

void ManualScreen::RunPresetMoveAbsolute() { RunPresetMove(0, m_PresetValue); }

void ManualScreen::RunPresetMoveIncremental() {
  const int32_t axis = ChannelAxisOfShown(m_JogAxis);
  if (!m_PresetPending[1]) {
    RunPresetMove(1, 0.0);
    return;
  }
  RunPresetMove(1, g_CNC.Iso().Channel(m_Channel).GetTargetPosition(axis) + m_PresetValue);
}

void ManualScreen::RunPresetMove(int32_t index, double target) {
  const int32_t machine = JogMachineAxis();
  m_MoveRamp1 = AxisParam(machine, axp::RAPID_JOG_RAMP);
  m_MoveRamp2 = AxisParam(machine, axp::MANUAL_RAMP2);
  if (m_PresetPending[index]) {
    m_PresetPending[index] = false;
    m_MoveFeed = m_PresetFeed;
    m_MoveTarget = target;
    g_CNC.Iso().Channel(m_Channel).ManualMoveAxis(m_PresetMoveMode, ChannelAxisOfShown(m_JogAxis),
                                                  m_MoveFeed, m_MoveRamp1, m_MoveRamp2, target);
    return;
  }
  AXES_Module& axes = g_CNC.Axes();
  if (axes.IsAxisMoving(machine)) {
    if (!IsStopKeyPressed()) return;
    axes.StopAxis(machine);
  }
  m_PresetPending[index] = true;
  SetManualCommand(0);
}

void ManualScreen::MovePointFirstAxis() {
  const int32_t axis = g_CNC.Iso().Channel(m_Channel).GetPlaneAxis1();
  MovePoint(0, 0, axis, m_MeasurePoints[6], 36);
}

void ManualScreen::MovePointSecondAxis() {
  const int32_t axis = g_CNC.Iso().Channel(m_Channel).GetPlaneAxis2();
  MovePoint(1, 1, axis, m_MeasurePoints[7], 0);
}

void ManualScreen::MovePoint(int32_t index, int32_t shownAxis, int32_t channelAxis, double target,
                             int32_t next) {
  const int32_t machine = MachineAxisOfShown(shownAxis);
  m_MoveFeed = AxisParam(machine, axp::RAPID_JOG_SPEED);
  m_MoveRamp1 = AxisParam(machine, axp::RAPID_JOG_RAMP);
  m_MoveRamp2 = AxisParam(machine, axp::MANUAL_RAMP2);
  if (m_PointMovePending[index]) {
    m_PointMovePending[index] = false;
    m_MoveTarget = target;
    g_CNC.Iso().Channel(m_Channel).ManualMoveAxis(1, channelAxis, m_MoveFeed, m_MoveRamp1,
                                                  m_MoveRamp2, target);
    return;
  }
  if (IsChannelMoving()) return;
  m_PointMovePending[index] = true;
  SetManualCommand(next);
}

void ManualScreen::RefreshUnderLock() {
  DrawGuard guard(this);
  RefreshReadouts();
}

void ManualScreen::WaitNextTick() { krn::WaitForTicks(1); }

// The slow turn's 50 ms, spent in tick waits as every poller of the machine waits, so the worker
// stays a tick waiter (suspension, the tests' tick-by-tick handshake) through the pause.
void ManualScreen::PauseTurn() {
  const int64_t until = krn::NowUs() + 50'000;
  while (krn::NowUs() < until) WaitNextTick();
}

// The box is the GUI thread's to show; the worker waits for the operator's answer, keeping the
// screen alive meanwhile as any open dialog does.
int32_t ManualScreen::RunBoxOnGuiThread(int32_t titleId, int32_t textId) {
  m_BoxTitle = titleId;
  m_BoxText = textId;
  m_ModalChildOpen = 1;
  PostToSelf(MSG_WORKER_BOX);
  while (WaitForSingleObject(m_BoxDone, INFINITE) != WAIT_OBJECT_0) {
  }
  m_ModalChildOpen = 0;
  return m_BoxResult;
}
