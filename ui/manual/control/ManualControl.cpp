// Manual-mode machine control: the manual command shared with the screen, the worker's turn, the
// preset moves and the move to a stored point.
#include "ui/manual/control/ManualControl.h"

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoTypes.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"

// Carries out manual commands one worker turn at a time: a turn that is not held selects the jog
// mode, reads the command under the lock, services the handwheel and then dispatches. Preset and
// point moves span several turns, with a pending flag per move telling the starting turn from the
// waiting ones. The command stays set until the move ends; the code then arms the flag again and
// writes the next command, or 0.
std::atomic<double> ManualControl::s_ManualFeed{0.0};

ManualControl::ManualControl(ManualMachine& machine, ManualChannel& iso, ManualControlView& view)
    : m_Machine(machine), m_Iso(iso), m_AxesCouplings(&machine), m_View(view) {
  InitializeCriticalSection(&m_Lock);
}

// The machine, channel and view are references held, not owned. The worker must have ended before
// this runs, because every command access enters the lock deleted here.
ManualControl::~ManualControl() { DeleteCriticalSection(&m_Lock); }

double ManualControl::Gen(gen::Number n) { return gen::Get(n); }

int32_t ManualControl::GenInt(gen::Number n) { return static_cast<int32_t>(Gen(n)); }

double ManualControl::AxisParam(int32_t machineAxis, axp::Number n) {
  // An axis outside 0 to 7 reads as 0.0 instead of indexing the parameters, so a caller can get a
  // zero feed or ramp.
  return machineAxis >= 0 && machineAxis < 8 ? axp::Get(machineAxis, n) : 0.0;
}

int32_t ManualControl::Input(int32_t byte, int32_t bit) { return m_Machine.GetInputBit(byte, bit); }

int32_t ManualControl::Flag(int32_t byte, int32_t bit) { return m_Machine.GetFlagBit(byte, bit); }

int32_t ManualControl::Input(const PlcBit& b) { return Input(b.byte, b.bit); }

int32_t ManualControl::Flag(const PlcBit& b) { return Flag(b.byte, b.bit); }

void ManualControl::SetFlag(int32_t byte, int32_t bit, int32_t value) {
  m_Machine.SetFlagBit(byte, bit, value);
}

void ManualControl::SetFlag(const PlcBit& b, int32_t value) { SetFlag(b.byte, b.bit, value); }

void ManualControl::Configure(int32_t channel, int32_t otUnlock, int32_t machineType) {
  m_Channel = channel;
  m_OtUnlockMode = otUnlock;
  m_MachineType = machineType;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t k = GenInt(gen::At(gen::JOG_KEY_FIRST, i));
    m_JogKeyAxis[i] = k > 0 ? k : 0;
  }
  InitJogRedirect();
  InitHandwheelAxes();
}

void ManualControl::SetShownAxes(int32_t count, const int32_t* channelAxis,
                                 const int32_t* machineAxis, const int32_t* visible) {
  // A count of 9 is cut to 6 and -1 becomes 0; rows past the count keep their old contents.
  m_AxisCount = count < 0 ? 0 : count > kRows ? kRows : count;
  for (int32_t row = 0; row < m_AxisCount; ++row) {
    m_AxisChannel[row] = channelAxis[row];
    m_AxisMachine[row] = machineAxis[row];
    m_AxisVisible[row] = visible[row];
  }
}

void ManualControl::SetPointTargets(double first, double second) {
  m_PointTargets[0] = first;
  m_PointTargets[1] = second;
}

template <class T>
void ManualControl::Locked(T& field, T value) {
  // The lock covers one access only. A read followed by a write is two separate steps, and another
  // thread can change the field between them.
  EnterCriticalSection(&m_Lock);
  field = value;
  LeaveCriticalSection(&m_Lock);
}

template <class T>
T ManualControl::Locked(const T& field) {
  EnterCriticalSection(&m_Lock);
  const T value = field;
  LeaveCriticalSection(&m_Lock);
  return value;
}

void ManualControl::SetManualCommand(int32_t command) { Locked(m_ManualCommand, command); }

int32_t ManualControl::GetManualCommand() { return Locked(m_ManualCommand); }

void ManualControl::SetAxisLabelsDirty(bool dirty) { Locked(m_AxisLabelsDirty, dirty); }

bool ManualControl::AreAxisLabelsDirty() { return Locked(m_AxisLabelsDirty); }

void ManualControl::SetJogModeDirty(bool dirty) { Locked(m_JogModeDirty, dirty); }

bool ManualControl::IsJogModeDirty() { return Locked(m_JogModeDirty); }

bool ManualControl::Turn() {
  if (IsHeld()) return false;
  SelectJogMode();
  // Read once, so that the handwheel and the dispatch act on the same command even if the GUI
  // thread changes it meanwhile.
  const int32_t command = GetManualCommand();
  ServiceHandwheel(command);
  DispatchCommand(command);
  return true;
}

void ManualControl::ComputeJogInhibit() {
  const int32_t p93 = GenInt(gen::MASK_GENERIC_INPUTS);
  // Bit 0x100 wins when both are set: 0x180 uses the input and 0x80 alone the flag. The inhibit is
  // the inverse of the permit, so a permit of 1 gives 0.
  if (p93 & 0x100)
    m_JogInhibit = 1 - Input(plcbit::kStartPermitInput);
  else if (p93 & 0x80)
    m_JogInhibit = 1 - Flag(plcbit::kStartPermit);
  else
    m_JogInhibit = 0;
}

// An M function or a PLC hold stops the manual service, unless the channel keeps an interruption.
bool ManualControl::IsHeld() {
  // The automatic-mode flag holds the service too. The channel is asked only when one of these
  // three conditions is present.
  if (!m_MFunctionPending && Flag(plcbit::kManualHold) == 0 && Flag(plcbit::kAutoMode) == 0)
    return false;
  return m_Iso.IsInterruptionSaved(m_Channel) != 1;
}

void ManualControl::DispatchCommand(int32_t command) {
  switch (command) {
    case 34:
    // Nothing is run or cleared here, so these commands keep the jog keys unserviced until another
    // command is set.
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

void ManualControl::RunPresetMoveAbsolute() { RunPresetMove(0, m_PresetValue); }

void ManualControl::RunPresetMoveIncremental() {
  const int32_t axis = ChannelAxisOfShown(m_JogAxis);
  if (!m_PresetPending[1]) {
    RunPresetMove(1, 0.0);
    return;
  }
  // Computed only on the starting turn; waiting turns pass 0.0, which is never used. A target
  // position of 120 and a preset of 5 give 125.
  RunPresetMove(1, m_Iso.GetTargetPosition(m_Channel, axis) + m_PresetValue);
}

void ManualControl::RunPresetMove(int32_t index, double target) {
  const int32_t machine = JogMachineAxis();
  m_MoveRamp1 = AxisParam(machine, axp::RAPID_JOG_RAMP);
  m_MoveRamp2 = AxisParam(machine, axp::MANUAL_RAMP2);
  if (m_PresetPending[index]) {
    // Cleared first, so the next turn waits for the axis instead of starting the move again.
    m_PresetPending[index] = false;
    m_MoveFeed = m_PresetFeed;
    m_MoveTarget = target;
    m_Iso.ManualMoveAxis(m_Channel, m_PresetMoveMode, ChannelAxisOfShown(m_JogAxis), m_MoveFeed, m_MoveRamp1,
                      m_MoveRamp2, target);
    m_Iso.TellManualLimitCut(m_Channel);
    return;
  }
  if (m_Machine.IsAxisMoving(machine)) {
    // While the axis moves, returning leaves the command set and the next turn checks again. A
    // stop key falls through and ends the command in this same turn.
    if (!IsStopKeyPressed()) return;
    m_Machine.StopAxis(machine);
  }
  m_PresetPending[index] = true;
  SetManualCommand(0);
}

void ManualControl::MovePointFirstAxis() {
  const int32_t axis = m_Iso.GetPlaneAxis1(m_Channel);
  // Passing 36 as the next command chains the second axis, so 35 moves both axes in sequence while
  // 36 alone moves just the second.
  MovePoint(0, 0, axis, m_PointTargets[0], 36);
}

void ManualControl::MovePointSecondAxis() {
  const int32_t axis = m_Iso.GetPlaneAxis2(m_Channel);
  MovePoint(1, 1, axis, m_PointTargets[1], 0);
}

void ManualControl::MovePoint(int32_t index, int32_t shownAxis, int32_t channelAxis, double target,
                             int32_t next) {
  const int32_t machine = MachineAxisOfShown(shownAxis);
  m_MoveFeed = AxisParam(machine, axp::RAPID_JOG_SPEED);
  m_MoveRamp1 = AxisParam(machine, axp::RAPID_JOG_RAMP);
  m_MoveRamp2 = AxisParam(machine, axp::MANUAL_RAMP2);
  if (m_PointMovePending[index]) {
    m_PointMovePending[index] = false;
    m_MoveTarget = target;
    m_Iso.ManualMoveAxis(m_Channel, 1, channelAxis, m_MoveFeed, m_MoveRamp1, m_MoveRamp2, target);
    m_Iso.TellManualLimitCut(m_Channel);
    return;
  }
  // The wait is for the channel, not for the single axis as in a preset move; only then does the
  // next command take over.
  if (IsChannelMoving()) return;
  m_PointMovePending[index] = true;
  SetManualCommand(next);
}

void ManualControl::WaitNextTick() { krn::WaitForTicksOrStop(1); }
