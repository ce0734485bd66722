// The handwheel of manual mode: the current axis is coupled to the shared handwheel
// (and axes with a handwheel of their own to theirs) through the axes module's coupling slots,
// with the axis and the multiplier chosen on the screen or by the PLC's flag byte 10.
//
// The worker's service and the GUI thread's stops and starts run under m_HandwheelLock, so a
// coupling is never started by one thread while the other takes it down.
#include <cmath>

#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoTypes.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "motion/AxisSettings.h"
#include "ui/manual/control/ManualControl.h"

// Shared by all ManualControl objects; while it is null, Couplings() falls back to the object's
// own m_AxesCouplings.
HandwheelCouplings* ManualControl::s_Couplings = nullptr;

int32_t HandwheelCouplings::Start(int32_t slot, int32_t slave, int32_t master, double num,
                                  double den) {
  return m_Machine->StartAxisCoupling(slot, slave, master, num, den);
}

void HandwheelCouplings::Stop(int32_t slot, int32_t axis) {
  m_Machine->StopAxisCoupling(slot, axis);
}

namespace {

// Outside the handwheel these axis settings follow their axis parameters.
struct DynamicSetting {
  axs::Id setting;
  axp::Number param;
};
// RestoreAxisDynamics walks this table to undo SoftenAxis, so a setting changed there needs a row
// here, or it keeps its handwheel value after the stop.
constexpr DynamicSetting kDynamicSettings[] = {{axs::PID_GAIN, axp::PID_GAIN},
                                               {axs::FOLLOWING_ALARM, axp::FOLLOWING_ALARM},
                                               {axs::FEED_FORWARD, axp::FEED_FORWARD},
                                               {axs::PID_DERIVATIVE, axp::PID_DERIVATIVE}};

}  // namespace

// The pointer is kept but not owned, and it is looked up again at each start and stop. Swap it
// only while nothing is coupled, or the stop goes to another object than the start did.
void ManualControl::SetCouplings(HandwheelCouplings* couplings) { s_Couplings = couplings; }

HandwheelCouplings& ManualControl::Couplings() { return s_Couplings ? *s_Couplings : m_AxesCouplings; }

// Under any command but 4 this answers true, so callers that need the real choice must have
// command 4 set first.
bool ManualControl::IsHandwheelSelectedOnScreen() {
  return !(GetManualCommand() == 4 && (GenInt(gen::MASK_GENERIC_INPUTS) & 0x2000) == 0);
}

bool ManualControl::HasPlcHandwheelRequest() {
  // Bits 0 to 4 name the axis and bits 5 to 7 the factor, and both parts are needed: 0x21 is a
  // request, 0x01 or 0x20 alone is not.
  const int32_t byte10 = m_Machine.GetFlagByte(10);
  return ((byte10 & 0x1F) && (byte10 & 0xE0)) || Flag(plcbit::kHandwheelRequest);
}

void ManualControl::ServiceHandwheel(int32_t command) {
  if (m_JogInhibit == 1 || IsChannelMoving() || command != 4) return;
  if (IsHandwheelSelectedOnScreen()) {
    if (!m_HandwheelChanged) return;
    std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
    const int32_t machine = MachineAxisOfShown(m_HandwheelAxis);
    // m_HandwheelChanged stays set on this exit, so the next service tries again.
    if (machine < 0) return;
    ServiceHandwheelOnScreen(static_cast<int32_t>(AxisParam(machine, axp::HANDWHEEL_RANGE)),
                             m_Machine.GetAxisParam(machine, axs::FOLLOWING_ALARM));
    return;
  }
  ServiceHandwheelFromPlc();
}

// Range 1 takes the multiplier as chosen, 10 forces a step of 1, and 100 only cuts a step of 100
// down to 10. Other ranges leave the step as it is.
void ManualControl::ServiceHandwheelOnScreen(int32_t axisParam27, double setting35) {
  // The step enters the coupling ratio when the coupling is started, so a new step needs this stop
  // first and the start at the end.
  StopHandwheel(m_HandwheelAxis);
  if (axisParam27 == 1)
    m_JogStep = m_HandwheelMultiplier.load();
  else if (axisParam27 == 10)
    m_JogStep = 1.0;
  else if (axisParam27 == 100 && m_JogStep == 100.0)
    m_JogStep = 10.0;
  const double step = m_JogStep;
  if (step == 1.0) m_View.SetStepText(L"1");
  if (step == 10.0) m_View.SetStepText(L"10");
  if (step == 100.0) m_View.SetStepText(L"100");
  SetJogModeDirty(true);
  m_HandwheelChanged = 0;
  if (setting35 != 0.0) StartHandwheel(m_HandwheelAxis);
}

void ManualControl::ServiceHandwheelFromPlc() {
  if (!HasPlcHandwheelRequest()) {
    std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
    m_NoJogAxis = 1;
    // The restart flag makes the teardown below run once after a selection ends, not on each pass
    // without a request.
    if (!m_HandwheelRestart) return;
    StopHandwheel(m_HandwheelAxis);
    // With the stored codes at 0, the same selector position counts as a change when it comes
    // back.
    m_LastHandwheelFlags[0] = m_LastHandwheelFlags[1] = 0;
    m_HandwheelAxisSelect = -1;
    m_HandwheelMultiplierSelect = -1;
    m_View.SetStepText(L" ");
    // -1 leaves the shared handwheel uncoupled and starts only the axes that have a handwheel of
    // their own.
    StartHandwheel(-1);
    SetAxisLabelsDirty(true);
    SetJogModeDirty(true);
    m_HandwheelRestart = false;
    return;
  }
  bool recouple = false;
  if (Flag(plcbit::kHandwheelRequest)) {
    // Clearing the flag first makes one request cause one recoupling.
    SetFlag(plcbit::kHandwheelRequest, 0);
    std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
    StopHandwheel(-1);
    // Remembered for the end of the method: a selector change restarts the couplings anyway, so
    // the plain restart is needed only without one.
    recouple = true;
  }
  if (ReadPanelSelector()) {
    // The selector's contacts settle before the new selection is taken.
    m_Machine.WaitMs(30);
    // The lock is taken after the wait, so the GUI thread is not held up for those 30 ms.
    std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
    // The stop must come before the selection, which overwrites m_HandwheelAxis; StopHandwheel
    // needs the old axis to release the shared slot.
    StopHandwheel(m_HandwheelAxis);
    SelectHandwheelAxisFromFlags();
    const int32_t machine = MachineAxisOfShown(m_HandwheelAxis);
    const double setting35 =
        machine >= 0 ? m_Machine.GetAxisParam(machine, axs::FOLLOWING_ALARM) : 0.0;
    // The factor depends on the range of the axis just selected and goes into the ratio, so it is
    // chosen between the selection and the start.
    SelectHandwheelFactorFromFlags();
    StartHandwheel(setting35 != 0.0 && !m_NoJogAxis ? m_HandwheelAxis.load() : -1);
    m_HandwheelRestart = true;
  } else if (recouple) {
    std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
    StartHandwheel(-1);
  }
}

bool ManualControl::ReadPanelSelector() {
  const int32_t byte10 = m_Machine.GetFlagByte(10);
  int32_t axisCode = 0, factorCode = 0;
  // The highest set bit wins in both groups: 0x23 gives axis code 2 and factor code 0x20.
  for (int b = 4; b >= 0 && !axisCode; --b)
    if (byte10 & (1 << b)) axisCode = 1 << b;
  for (int b = 7; b >= 5 && !factorCode; --b)
    if (byte10 & (1 << b)) factorCode = 1 << b;
  const bool changed = axisCode != m_LastHandwheelFlags[0] || factorCode != m_LastHandwheelFlags[1];
  m_LastHandwheelFlags[0] = axisCode;
  m_LastHandwheelFlags[1] = factorCode;
  // Forgetting the earlier choices lets the two Select methods apply the new position even if it
  // names the same axis or factor.
  if (changed) {
    m_HandwheelAxisSelect = -1;
    m_HandwheelMultiplierSelect = -1;
  }
  return changed;
}

void ManualControl::SelectHandwheelAxisFromFlags() {
  if (m_MachineType != 0 && m_MachineType != 1 && m_MachineType != 2 && m_MachineType != 4) return;
  const int32_t byte10 = m_Machine.GetFlagByte(10);
  if ((byte10 & 0xE0) == 0) return;
  for (int32_t k = 0; k <= 4; ++k) {
    // Bit 0 does not end the search but a higher bit does, so 0x23 first selects entry 0 and then
    // settles on entry 1.
    if ((byte10 & (1 << k)) == 0 || m_HandwheelAxisSelect == k) continue;
    m_HandwheelAxisSelect = k;
    int32_t shown = -1;
    // An axis that is not on display keeps the old m_HandwheelAxis, but m_NoJogAxis makes the
    // caller start with -1 instead of it.
    if (!FindShownAxis(m_HandwheelAxisTable[k], &shown)) {
      m_NoJogAxis = 1;
      SetAxisLabelsDirty(true);
      return;
    }
    m_NoJogAxis = 0;
    m_HandwheelAxis = shown;
    m_JogAxis = shown;
    SetAxisLabelsDirty(true);
    if (k >= 1) return;
  }
}

void ManualControl::SelectHandwheelFactorFromFlags() {
  const int32_t machine = MachineAxisOfShown(m_HandwheelAxis);
  const int32_t h =
      machine >= 0 ? static_cast<int32_t>(AxisParam(machine, axp::HANDWHEEL_RANGE)) : 0;
  struct Line {
    int bit, select;
    double step;
    const wchar_t* text;
  };
  // The axis range limits the factor: bit 7 gives 100 only for range 1, and bit 6 gives 10 for
  // ranges 1 and 100. With range 10 each of the bits gives a step of 1.
  const Line lines[3] = {
      {5, 1, 1.0, L"1"},
      {6, 2, (h == 1 || h == 100) ? 10.0 : 1.0, (h == 1 || h == 100) ? L"10" : L"1"},
      {7, 3, h == 1 ? 100.0 : 1.0, h == 1 ? L"100" : L"1"},
  };
  // The lowest set factor bit decides, and without one the step stays as it was.
  for (const Line& l : lines) {
    if (!Flag(10, l.bit)) continue;
    if (m_HandwheelMultiplierSelect != l.select) {
      m_HandwheelMultiplierSelect = l.select;
      m_JogStep = l.step;
      m_View.SetStepText(l.text);
      SetJogModeDirty(true);
    }
    return;
  }
}

// Entry k belongs to bit k of flag byte 10 and holds a channel axis index. X, Y and Z have fixed
// places and the other axes follow in channel order, so a channel X, Y, Z, A, C gives 0, 1, 2, 3,
// 4.
void ManualControl::InitHandwheelAxes() {
  for (int32_t& e : m_HandwheelAxisTable) e = -1;
  m_HandwheelAxisTable[0] = m_Iso.GetAxisIndexOfLetter(m_Channel, 'X');
  m_HandwheelAxisTable[1] = m_Iso.GetAxisIndexOfLetter(m_Channel, 'Y');
  m_HandwheelAxisTable[2] = m_Iso.GetAxisIndexOfLetter(m_Channel, 'Z');
  int32_t next = 3;
  for (int32_t i = 0; i < m_Iso.GetAxisCount(m_Channel) && next < 7; ++i) {
    const uint8_t letter = m_Iso.GetAxisLetter(m_Channel, i);
    if (letter == 'X' || letter == 'Y' || letter == 'Z') continue;
    m_HandwheelAxisTable[next++] = i;
  }
}

// Nothing is coupled here. The two flags set at the end make the next ServiceHandwheel do it,
// m_HandwheelChanged on the screen path and m_HandwheelRestart on the PLC path.
void ManualControl::EnterHandwheelMode() {
  std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
  if (!m_CouplingActive) m_View.SetStepText(L" ");
  m_JogKind = 3;
  const bool onScreen = IsHandwheelSelectedOnScreen();
  if (onScreen && m_OtUnlockMode == 0) {
    const int32_t index = m_HandwheelMultiplierIndex;
    m_HandwheelMultiplier = index == 0 ? 1.0 : index == 1 ? 10.0 : 100.0;
  }
  // This reads the stored axis code, so it must precede the clearing below. ApplySelector has
  // already cleared it, so on that path only the PLC choice counts.
  if (!onScreen && m_LastHandwheelFlags[0] == 0) m_NoJogAxis = 1;
  m_LastHandwheelFlags[0] = m_LastHandwheelFlags[1] = 0;
  m_HandwheelRestart = true;
  m_HandwheelChanged = 1;
  SetAxisLabelsDirty(true);
}

// Works while command 4 is still set; ApplySelector calls it before changing the command, already
// holding the recursive lock.
void ManualControl::LeaveHandwheel() {
  std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
  StopHandwheel(m_HandwheelAxis);
  m_HandwheelMultiplierSelect = -1;
  m_HandwheelAxisSelect = -1;
  m_HandwheelRestart = true;
}

// In direct axes mode a coupled axis runs with its acceleration softened by axis parameter 57.
void ManualControl::SoftenAxis(int32_t machineAxis, int32_t paramAxis, double factor) {
  // A factor of 4 turns a gain of 20 into 5 and a following alarm of 2 into 8. Both start from the
  // parameters, not the current settings, so repeated calls do not add up.
  if (factor != 1.0) {
    m_Machine.SetAxisParam(machineAxis, axs::PID_GAIN, AxisParam(paramAxis, axp::PID_GAIN) / factor);
    m_Machine.SetAxisParam(machineAxis, axs::FOLLOWING_ALARM,
                      AxisParam(paramAxis, axp::FOLLOWING_ALARM) * factor);
  }
  m_Machine.SetAxisParam(machineAxis, axs::FEED_FORWARD, 0.0);
  m_Machine.SetAxisParam(machineAxis, axs::PID_DERIVATIVE, 0.0);
}

void ManualControl::RestoreAxisDynamics(int32_t machineAxis) {
  for (const auto& s : kDynamicSettings)
    m_Machine.SetAxisParam(machineAxis, s.setting, AxisParam(machineAxis, s.param));
}

// A reduction factor below 1 (0 included) would speed the axis up or divide by zero: such a
// factor counts as 1.
static double ReductionFactor(double f) {
  // The sign is dropped before the limit: -4 counts as 4 and 0.5 as 1.
  f = std::fabs(f);
  return f < 1.0 ? 1.0 : f;
}

// Takes a shown row, or -1 for only the axes with their own handwheel. A row that is invalid,
// moving or excluded ends the whole start, those axes included.
void ManualControl::StartHandwheel(int32_t shownAxis) {
  std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
  const double m = m_JogStep;
  m_HandwheelAxisSelect = -1;
  const int32_t machine = shownAxis >= 0 ? MachineAxisOfShown(shownAxis) : -1;
  if (shownAxis >= 0 && (machine < 0 || m_Machine.IsAxisMoving(machine))) return;
  // The parameter is a bit mask over machine axes: axis 2 is tested with 4.
  if (machine >= 0 && m_Repositioning.load() && (GenInt(gen::RETURN_EXCLUDED_AXES) & (1 << machine)))
    return;
  // The command is read afresh, since it may have changed after the caller looked at it.
  if (GetManualCommand() != 4 || m_MFunctionPending) return;
  const bool direct = !m_Machine.IsChannelMode();
  HandwheelCouplings& couplings = Couplings();
  if (machine >= 0 && AxisParam(machine, axp::HANDWHEEL_RANGE) != 0.0 &&
      Gen(gen::HANDWHEEL_SOURCE) != 0.0) {
    SetFlag(plcbit::kCouplingActive, 1);
    if (direct) {
      const double f = m != 1.0 ? ReductionFactor(AxisParam(machine, axp::HANDWHEEL_ACCEL)) : 1.0;
      // The axis is softened before its coupling starts, so it does not follow the first pulses
      // with full gain.
      SoftenAxis(machine, machine, f);
      // A gantry slave names its master as a negative number counted from 1: master axis 2 is
      // stored as -3. The slave takes the master's base values but its own reduction factor.
      for (int32_t j = 0; j < 8; ++j)
        if (AxisParam(j, axp::GANTRY_MASTER) == -machine - 1.0)
          SoftenAxis(j, machine,
                     m != 1.0 ? ReductionFactor(AxisParam(j, axp::HANDWHEEL_ACCEL)) : 1.0);
    }
    double numerator = Gen(gen::HANDWHEEL_MULTIPLIER) * m;
    // On a diameter axis the slide travels half the value: a multiplier of 1 with step 10 gives 5.
    if (AxisParam(machine, axp::DIAMETER) == 1.0) numerator /= 2.0;
    couplings.Start(GenInt(gen::HANDWHEEL_SLOT), machine, GenInt(gen::HANDWHEEL_SOURCE), numerator,
                    Gen(gen::HANDWHEEL_DIVISOR));
    m_CouplingActive = true;
  }
  for (int32_t j = 0; j < 8; ++j) {
    if (AxisParam(j, axp::HANDWHEEL_RANGE) == 0.0 || AxisParam(j, axp::HANDWHEEL_SOURCE) == 0.0 ||
        m_Machine.IsAxisMoving(j))
      continue;
    SetFlag(plcbit::kCouplingActive, 1);
    double multiplier = m;
    // Axes 1 and 2 can have a multiplier from the PLC; X1 goes before X10 and X10 before X100, and
    // without a flag the common step applies.
    if (j == 1 || j == 2) {
      if (Flag(plcbit::kHandwheelX1))
        multiplier = 1.0;
      else if (Flag(plcbit::kHandwheelX10))
        multiplier = 10.0;
      else if (Flag(plcbit::kHandwheelX100))
        multiplier = 100.0;
    }
    if (direct)
      SoftenAxis(j, j,
                 multiplier != 1.0 ? ReductionFactor(AxisParam(j, axp::HANDWHEEL_ACCEL)) : 1.0);
    couplings.Start(static_cast<int32_t>(AxisParam(j, axp::HANDWHEEL)), j,
                    static_cast<int32_t>(AxisParam(j, axp::HANDWHEEL_SOURCE)),
                    AxisParam(j, axp::HANDWHEEL_MULTIPLIER) * multiplier,
                    AxisParam(j, axp::HANDWHEEL_DIVISOR));
    m_CouplingActive = true;
  }
}

void ManualControl::StopHandwheel(int32_t shownAxis) {
  std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
  if (!m_CouplingActive) return;
  const bool direct = !m_Machine.IsChannelMode();
  HandwheelCouplings& couplings = Couplings();
  const int32_t machine = shownAxis >= 0 ? MachineAxisOfShown(shownAxis) : -1;
  // Only a valid row releases the shared slot, so callers pass the axis that is still coupled,
  // before they change m_HandwheelAxis.
  if (machine >= 0 && Gen(gen::HANDWHEEL_SOURCE) != 0.0) {
    couplings.Stop(GenInt(gen::HANDWHEEL_SLOT), machine);
    m_CouplingActive = false;
    if (direct) {
      RestoreAxisDynamics(machine);
      for (int32_t j = 0; j < 8; ++j)
        if (AxisParam(j, axp::GANTRY_MASTER) == -machine - 1.0) RestoreAxisDynamics(j);
    }
  }
  for (int32_t j = 0; j < 8; ++j) {
    // Only the source is tested, so a stop can also reach a slot that StartHandwheel passed over
    // because its axis was moving.
    if (AxisParam(j, axp::HANDWHEEL_SOURCE) != 0.0) {
      couplings.Stop(static_cast<int32_t>(AxisParam(j, axp::HANDWHEEL)), j);
      m_CouplingActive = false;
    }
    if (direct) RestoreAxisDynamics(j);
  }
  SetFlag(plcbit::kCouplingActive, 0);
}

// The row must be a displayed one, because it indexes m_AxisMachine directly in handwheel mode.
void ManualControl::SelectShownAxis(int32_t row) {
  std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
  const bool handwheel = GetManualCommand() == 4;
  m_NoJogAxis = 0;
  // Stopped while m_HandwheelAxis still names the old axis.
  if (handwheel) StopHandwheel(m_HandwheelAxis);
  m_JogAxis = row;
  m_HandwheelAxis = row;
  SetAxisLabelsDirty(true);
  if (handwheel) {
    const double setting35 = m_Machine.GetAxisParam(m_AxisMachine[row], axs::FOLLOWING_ALARM);
    StartHandwheel(!m_NoJogAxis && setting35 != 0.0 ? row : -1);
  }
  // No selector value equals -1, so the next SelectJogMode applies the selector again.
  m_JogMode = -1;
  m_HandwheelMultiplierSelect = -1;
}
