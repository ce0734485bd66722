// Manual-mode jog, on the "Cycle Manual" worker: the jog-mode selector,
// the jog keys of the operator panel and their PLC flags, and one jog per key press (a step, or
// an impulse that becomes a continuous move while the key is held, switched to rapid by the
// rapid key).
#include <cmath>

#include "core/RealTimeConvert.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PlcBits.h"
#include "iso/IsoTypes.h"
#include "ui/manual/ManualChannel.h"
#include "ui/manual/ManualMachine.h"
#include "motion/AxisSettings.h"
#include "ui/manual/control/ManualControl.h"

namespace {

// A jog key: its input (byte -1: none) and its flag.
struct KeySource {
  int8_t inByte, inBit, flagByte, flagBit;
};

// Bits 0..7 of the jog key mask.
constexpr KeySource kMaskKeys[8] = {
    {20, 0, 23, 0}, {20, 2, 23, 1}, {19, 1, 23, 2}, {20, 6, 23, 3},
    {19, 0, 23, 4}, {20, 5, 23, 5}, {18, 7, 24, 0}, {20, 4, 24, 1},
};

// One row of the keypad of machine types 0 and 2.
struct PadKey {
  KeySource source;
  // Counted from 1; KeyAxis uses it to look up a reassigned axis.
  int32_t slot;
  char letter;  // 0: channel axis slot + 3 (keys 5..8)
  int32_t sign;
  // Must name the same key in IsJogKeyIdPressed as the source does here, or WaitJogKeyHeld takes a
  // held key for released.
  int32_t keyId;
};

constexpr PadKey kMillPad[8] = {
    {{20, 0, 23, 0}, 1, 'X', +1, 11}, {{19, 1, 23, 2}, 2, 'Y', +1, 14},
    {{19, 0, 23, 4}, 3, 'Z', +1, 17}, {{18, 7, 24, 0}, 4, 'C', +1, 20},
    {{20, 2, 23, 1}, 1, 'X', -1, 12}, {{20, 6, 23, 3}, 2, 'Y', -1, 15},
    {{20, 5, 23, 5}, 3, 'Z', -1, 18}, {{20, 4, 24, 1}, 4, 'C', -1, 21},
};

bool Pressed(ManualMachine& plc, const KeySource& k) {
  // Either source is enough, and a negative byte keeps that source from being read.
  return (k.inByte >= 0 && plc.GetInputBit(k.inByte, k.inBit)) ||
         (k.flagByte >= 0 && plc.GetFlagBit(k.flagByte, k.flagBit));
}

bool IsBusyForKeys(int32_t command) {
  // Commands 35 and 36 do not count as busy here, although SelectJogMode refuses the whole range
  // 30 to 46.
  return command == 25 || (command >= 30 && command <= 34) || (command >= 37 && command <= 46);
}

// An emergency or the program's stop ends every wait of a jog.
bool Halted(ManualMachine& machine) { return machine.IsEmergency() != 0 || krn::IsStopRequested(); }

}  // namespace

// ---- Keys of the panel ----------------------------------------------------------------------------

uint32_t ManualControl::GetJogKeyMask() {
  // The mask identifies the exact combination of keys, and JogAxis and SuperviseJog compare it for
  // equality. Bits 0 to 7 are the panel keys, 8 to 11 the plus and minus buttons, and 12 to 19
  // flags 39.0 to 39.7, so flag 39.2 alone gives 0x4000.
  uint32_t mask = 0;
  for (int i = 0; i < 8; ++i)
    if (Pressed(m_Machine, kMaskKeys[i])) mask |= 1u << i;
  // Bits 8 and 9 count only when this parameter bit enables them; ServiceJogButtons uses the same
  // condition.
  if (GenInt(gen::MASK_GENERIC_INPUTS) & 2) {
    if (Flag(plcbit::kPanelJogPlus) || Flag(plcbit::kRemoteJogPlus)) mask |= 1u << 8;
    if (Flag(plcbit::kPanelJogMinus) || Flag(plcbit::kRemoteJogMinus)) mask |= 1u << 9;
  }
  if (Flag(plcbit::kKeyJogPlus)) mask |= 1u << 10;
  if (Flag(plcbit::kKeyJogMinus)) mask |= 1u << 11;
  for (int b = 0; b < 8; ++b)
    if (Flag(39, b)) mask |= 1u << (12 + b);
  return mask;
}

// 0xFFF covers bits 0 to 11, so the keys on flag byte 39 do not count here.
bool ManualControl::IsJogKeyPressed() { return (GetJogKeyMask() & 0xFFFu) != 0; }

// Follows one key by its id, where the mask would also react to other keys. WaitJogKeyHeld polls
// it, and an unknown id reads as released.
bool ManualControl::IsJogKeyIdPressed(int32_t keyId) {
  switch (keyId) {
    case 7: return Flag(plcbit::kKeyJogPlus);
    case 8: return Flag(plcbit::kKeyJogMinus);
    case 9: return Flag(plcbit::kPanelJogPlus) || Flag(plcbit::kRemoteJogPlus);
    case 10: return Flag(plcbit::kPanelJogMinus) || Flag(plcbit::kRemoteJogMinus);
    case 11: return Pressed(m_Machine, kMaskKeys[0]);
    case 12: return Pressed(m_Machine, kMaskKeys[1]);
    case 14: return Pressed(m_Machine, kMaskKeys[2]);
    case 15: return Pressed(m_Machine, kMaskKeys[3]);
    case 17: return Pressed(m_Machine, kMaskKeys[4]);
    case 18: return Pressed(m_Machine, kMaskKeys[5]);
    case 20: return Pressed(m_Machine, kMaskKeys[6]);
    case 21: return Pressed(m_Machine, kMaskKeys[7]);
    default:
      // Ids 48 to 55 stand for flags 39.0 to 39.7: id 50 reads flag 39.2.
      return keyId >= 48 && keyId <= 55 && Flag(39, keyId - 48);
  }
}

bool ManualControl::IsRapidKeyPressed() {
  if (Input(plcbit::kRapidInput) || Flag(plcbit::kRapidFlag) || Flag(plcbit::kKeyRapid))
    return true;
  // The panel and remote rapid keys depend on the same parameter bit as their jog keys.
  return (GenInt(gen::MASK_GENERIC_INPUTS) & 2) &&
         (Flag(plcbit::kPanelRapid) || Flag(plcbit::kRemoteRapid));
}

bool ManualControl::IsStopKeyPressed() {
  return Input(plcbit::kAbortInput) || Flag(plcbit::kAbortFlag);
}

// ---- Shown axes ----------------------------------------------------------------------------------

int32_t ManualControl::ChannelAxisOfShown(int32_t shownIndex) const {
  // Returns -1 for a row outside the displayed ones, so callers can test for a negative value
  // instead of checking the range.
  return shownIndex >= 0 && shownIndex < m_AxisCount ? m_AxisChannel[shownIndex] : -1;
}

int32_t ManualControl::MachineAxisOfShown(int32_t shownIndex) const {
  return shownIndex >= 0 && shownIndex < m_AxisCount ? m_AxisMachine[shownIndex] : -1;
}

int32_t ManualControl::JogMachineAxis() const { return MachineAxisOfShown(m_JogAxis); }

// False has two meanings: with no matching row the output is left untouched, while a hidden row is
// still written to it. Callers should use the index only on true.
bool ManualControl::FindShownAxis(int32_t channelAxis, int32_t* shownIndex) const {
  for (int32_t row = 0; row < m_AxisCount; ++row)
    if (m_AxisChannel[row] == channelAxis) {
      *shownIndex = row;
      return m_AxisVisible[row] != 0;
    }
  return false;
}

// Axis parameter 94 sends the jog keys of a row to the channel axis of another machine axis.
void ManualControl::InitJogRedirect() {
  for (int32_t row = 0; row < kRows; ++row) {
    // Each row starts out pointing to itself, and keeps that when it has no axis, no valid
    // redirect, or a target letter the channel lacks.
    m_JogTarget[row] = row;
    if (row >= m_AxisCount) continue;
    // The parameter counts machine axes from 1 and its sign is ignored: -3 means machine axis 2,
    // whose letter is then looked up in this channel.
    const int32_t r =
        static_cast<int32_t>(std::fabs(AxisParam(m_AxisMachine[row], axp::JOG_REDIRECT)));
    if (r < 1 || r > 8) continue;
    const int32_t target = m_Iso.GetAxisIndexOfLetter(m_Channel, static_cast<uint8_t>(m_Machine.GetAxisLetter(r - 1)));
    if (target >= 0) m_JogTarget[row] = target;
  }
}

// Not a pure query: when the channel stands and command 34 is active, it also ends that command.
bool ManualControl::IsChannelMoving() {
  const int32_t count = m_Iso.GetAxisCount(m_Channel);
  if (count > 0) {
    const int32_t first = m_Iso.GetMachineAxis(m_Channel, 0);
    const double owner = first >= 0 ? m_Machine.GetAxisParam(first, axs::CHANNEL) : -1.0;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t m = m_Iso.GetMachineAxis(m_Channel, i);
      // Only axes with the same channel setting as the channel's first axis count, so an axis
      // currently assigned elsewhere does not make this channel look busy.
      if (m >= 0 && m_Machine.GetAxisParam(m, axs::CHANNEL) == owner && m_Machine.IsAxisMoving(m))
        return true;
    }
  }
  if (GetManualCommand() == 34) {
    // With the mode forgotten, the selector is applied again after command 34 instead of being
    // taken as unchanged.
    m_JogMode = -1;
    m_HandwheelMultiplierSelect = -1;
    SetManualCommand(0);
  }
  return false;
}

// ---- Jog mode ------------------------------------------------------------------------------------

void ManualControl::SelectJogMode() {
  if (m_JogInhibit == 1) {
    // Command 47 lies outside the ranges refused below, so it does not itself block a later
    // selection.
    SetManualCommand(47);
    return;
  }
  // This must come before the command is read: it can turn a finished 34 into 0, and then the
  // selector gets through in the same call.
  if (IsChannelMoving()) return;
  const int32_t command = GetManualCommand();
  if (command == 25 || (command >= 30 && command <= 46)) return;
  const int32_t selector = ReadSelector();
  // A selector of 0 means no choice, and a mode already applied is not applied twice. Setting
  // m_JogMode to -1 elsewhere forces a new pass.
  if (selector == 0 || selector == m_JogMode) return;
  ApplySelector(selector);
}

int32_t ManualControl::ReadSelector() {
  // This parameter bit hands the choice to the machine's mode word instead of m_JogSelector.
  if (GenInt(gen::MASK_GENERIC_INPUTS) & 0x400) return m_Machine.GetModeWord();
  return m_JogSelector;
}

void ManualControl::ApplySelector(int32_t selector) {
  struct Row {
    int32_t command;
    double step;  // < 0: unchanged
    const wchar_t* text;
    int32_t kind;
  };
  // The selector is the index: 1 to 6 are steps from 0.001 to 100, 7 is the rapid jog, 8 and 10
  // the feed jog and 9 the handwheel. Row 0 only fills the place, since selector 0 is refused.
  static const Row kRowsOf[11] = {
      {0, -1, L" ", 0},      {1, 0.001, L".001", 0}, {1, 0.01, L".010", 0}, {1, 0.1, L".10", 0},
      {1, 1.0, L"1", 0},     {1, 10.0, L"10", 0},    {1, 100.0, L"100", 0}, {3, -1, L" ", 1},
      {2, -1, L" ", 2},      {4, -1, L" ", 3},       {2, -1, L" ", 2},
  };
  if (selector < 1 || selector > 10) return;
  const bool ot = m_OtUnlockMode == 1;
  // In unlock mode only selectors 8, 9 and 10 pass, and 10 passes in no other mode.
  if ((selector <= 7 && ot) || (selector == 10 && !ot)) return;
  const Row& row = kRowsOf[selector];
  if (selector != 9) {
    std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
    // The coupling is taken down before the command changes, so another mode does not begin with
    // an axis still tied to the handwheel.
    if (GetManualCommand() == 4) LeaveHandwheel();
  }
  SetManualCommand(row.command);
  // Selectors 7 to 10 keep the last step.
  if (row.step > 0) m_JogStep = row.step;
  // For the handwheel, EnterHandwheelMode decides about the text and blanks it only if nothing is
  // coupled.
  if (selector != 9) m_View.SetStepText(row.text);
  m_JogKind = row.kind;
  m_JogMode = selector;
  m_LastFeedShown = -1.0;
  SetJogModeDirty(true);
  m_LastHandwheelFlags[0] = m_LastHandwheelFlags[1] = 0;
  if (selector == 10) m_HandwheelChanged = 1;
  // Must follow SetManualCommand, because the choice between screen and PLC is only evaluated
  // under command 4.
  if (selector == 9) EnterHandwheelMode();
}

// ---- Jog keys ------------------------------------------------------------------------------------

void ManualControl::ServiceJogKeys(int32_t command) {
  if (m_JogInhibit == 1) return;
  // In handwheel mode the jog keys work only if the PLC allows them.
  if (command == 4 && Flag(plcbit::kHandwheelJogKeys) == 0) return;
  // Both the caller's command and the current one are tested, since the command may have changed
  // in between.
  if (IsBusyForKeys(command) || IsBusyForKeys(GetManualCommand())) return;
  int32_t direction[8];
  const int32_t jogMachine = JogMachineAxis();
  int32_t jogChannelAxis = 0;
  bool found = false;
  for (int32_t i = 0; i < 8; ++i) {
    direction[i] = 1;
    if (i >= m_Iso.GetAxisCount(m_Channel)) continue;
    const int32_t m = m_Iso.GetMachineAxis(m_Channel, i);
    // Flag byte 16 holds one bit per machine axis that reverses its jog keys. The array is indexed
    // by channel axis, so with bit 2 set the channel axis mapped to machine axis 2 gets -1.
    if (m >= 0 && m <= 7 && Flag(16, m)) direction[i] = -1;
    if (!found && m == jogMachine) {
      jogChannelAxis = i;
      found = true;
    }
  }
  ServiceKeypad(command, direction);
  ServiceJogButtons(command, jogChannelAxis);
}

// The table counts channel axes from 1 and anything not positive means unassigned: a 3 gives axis
// 2, a 0 gives the default.
int32_t ManualControl::KeyAxis(int32_t slot, int32_t defaultAxis) const {
  const int32_t k = m_JogKeyAxis[slot - 1];
  return k > 0 ? k - 1 : defaultAxis;
}

void ManualControl::ServiceKeypad(int32_t command, const int32_t* direction) {
  auto jog = [&](int32_t slot, int32_t defaultAxis, int32_t sign, int32_t keyId) {
    const int32_t axis = KeyAxis(slot, defaultAxis);
    // A letter missing from the channel arrives as a negative index. The limit of 7 also protects
    // the eight entries of the direction array.
    if (axis < 0 || axis > 7) return;
    // The mask is read at each key, because an earlier jog in the same pass may have lasted until
    // its keys were released.
    JogAxis(command, GetJogKeyMask(), axis, sign * direction[axis], keyId);
  };
  auto letterAxis = [&](char letter) { return m_Iso.GetAxisIndexOfLetter(m_Channel, static_cast<uint8_t>(letter)); };
  const int32_t type = m_MachineType;
  if (type == 0 || type == 2) {
    for (const PadKey& k : kMillPad)
      if (Pressed(m_Machine, k.source)) jog(k.slot, letterAxis(k.letter), k.sign, k.keyId);
  } else if (type == 1 || type == 4) {
    // On a lathe (type 1) the X keys move Z and the Z keys X, tested flag first, then input.
    const char xLetter = type == 1 ? 'Z' : 'X';
    const char zLetter = type == 1 ? 'X' : 'Z';
    // Bit 1 of this parameter puts C instead of A on the fourth pair of keys.
    const char fourth = (GenInt(gen::PANEL_REMAP) & 2) ? 'C' : 'A';
    struct TurnKey {
      KeySource source;
      // Split keys have their flag and input tested one after the other, and each can start a jog;
      // the others take either source in one test.
      bool split;
      int32_t slot;
      char letter;
      int32_t sign, keyId;
    };
    const TurnKey keys[8] = {
        {{20, 0, 23, 0}, true, 1, xLetter, +1, 11}, {{19, 1, 23, 2}, false, 2, 'Y', +1, 14},
        {{19, 0, 23, 4}, true, 3, zLetter, +1, 17}, {{18, 7, 24, 0}, false, 4, fourth, +1, 20},
        {{20, 2, 23, 1}, true, 1, xLetter, -1, 12}, {{20, 6, 23, 3}, false, 2, 'Y', -1, 15},
        {{20, 5, 23, 5}, true, 3, zLetter, -1, 18}, {{20, 4, 24, 1}, false, 4, fourth, -1, 21},
    };
    for (const TurnKey& k : keys) {
      if (!k.split) {
        if (Pressed(m_Machine, k.source)) jog(k.slot, letterAxis(k.letter), k.sign, k.keyId);
        continue;
      }
      if (Flag(k.source.flagByte, k.source.flagBit))
        jog(k.slot, letterAxis(k.letter), k.sign, k.keyId);
      if (Input(k.source.inByte, k.source.inBit)) jog(k.slot, letterAxis(k.letter), k.sign, k.keyId);
    }
  } else {
    // Other machine types skip the keys on flag byte 39 too. There flag n gives slot 5 + n / 2,
    // default axis 4 + n / 2 and id 48 + n, odd flags being minus: flag 3 is slot 6, axis 5,
    // minus, id 51.
    return;
  }
  // Keys 5 to 8, flags 39.0 to 39.7.
  for (int32_t n = 0; n < 8; ++n)
    if (Flag(39, n)) jog(5 + n / 2, 4 + n / 2, (n & 1) ? -1 : +1, 48 + n);
}

void ManualControl::ServiceJogButtons(int32_t command, int32_t jogChannelAxis) {
  const int32_t machine = JogMachineAxis();
  // The plus and minus buttons need a chosen axis, and a redirected axis is not moved by them.
  if (m_NoJogAxis || machine < 0 || AxisParam(machine, axp::JOG_REDIRECT) != 0.0) return;
  // Direction is taken from the machine axis here, since these buttons follow the selected axis
  // and not a fixed letter.
  const int32_t d = (machine <= 7 && Flag(16, machine)) ? -1 : 1;
  if (Flag(plcbit::kKeyJogPlus)) JogAxis(command, GetJogKeyMask(), jogChannelAxis, d, 7);
  if (Flag(plcbit::kKeyJogMinus)) JogAxis(command, GetJogKeyMask(), jogChannelAxis, -d, 8);
  if (GenInt(gen::MASK_GENERIC_INPUTS) & 2) {
    if (Flag(plcbit::kPanelJogPlus) || Flag(plcbit::kRemoteJogPlus))
      JogAxis(command, GetJogKeyMask(), jogChannelAxis, d, 9);
    if (Flag(plcbit::kPanelJogMinus) || Flag(plcbit::kRemoteJogMinus))
      JogAxis(command, GetJogKeyMask(), jogChannelAxis, -d, 10);
  }
}

// One jog, from the key press to the release of every jog key; the worker does nothing else
// meanwhile but refresh the displays.
void ManualControl::JogAxis(int32_t command, uint32_t keyMask, int32_t channelAxis,
                           int32_t direction, int32_t keyId) {
  const int32_t keyMachine = m_Iso.GetMachineAxis(m_Channel, channelAxis);
  // A key for an axis already in motion is ignored, so one move is not started over another.
  if (keyMachine < 0 || m_Machine.IsAxisMoving(keyMachine)) return;
  if (m_Repositioning.load() && (GenInt(gen::RETURN_EXCLUDED_AXES) & (1 << keyMachine))) return;
  const double setting35 = m_Machine.GetAxisParam(keyMachine, axs::FOLLOWING_ALARM);
  int32_t shown = -1;
  // From here on the move belongs to the redirect target, while the checks above and setting35
  // concern the axis of the key.
  const int32_t target = channelAxis < kRows ? m_JogTarget[channelAxis] : channelAxis;
  if (!FindShownAxis(target, &shown)) return;
  m_NoJogAxis = 0;
  // If a key was pressed or released since the caller read the mask, the jog is dropped. Otherwise
  // SuperviseJog would compare against a combination that no longer holds.
  if (GetJogKeyMask() != keyMask) return;
  // Uncouples while m_HandwheelAxis still names the coupled axis, and before the jog moves
  // anything.
  if (command == 4) StopHandwheel(m_HandwheelAxis);
  // An axis whose following alarm setting is 0 is shown as selected but not moved.
  if (setting35 == 0.0) {
    m_HandwheelAxis = shown;
    SetAxisLabelsDirty(true);
    return;
  }
  m_JogAxis = shown;
  m_HandwheelAxis = shown;
  SetAxisLabelsDirty(true);
  m_View.Refresh();
  if (command == 1) {
    double step = m_JogStep;
    // On a diameter axis a step of 0.1 moves the slide 0.05.
    if (AxisParam(JogMachineAxis(), axp::DIAMETER) != 0.0) step /= 2.0;
    // The target is worked out before the move starts, because StartStepMove only passes
    // m_MoveTarget on.
    if (direction == 1)
      StepTargetPlus(&m_MoveTarget, step);
    else
      StepTargetMinus(&m_MoveTarget, step);
  }
  // Cleared before the move, so that a rapid switch noted from here on belongs to this jog.
  m_RapidSwitched = false;
  StartJogMove(command, keyId, direction);
  SuperviseJog(command, keyMask, JogMachineAxis());
  // If the axis came to rest while still in rapid, SuperviseJog has not undone the override of 0
  // set by EnterRapid, so it is put back here.
  if (m_RapidSwitched)
    m_Machine.SetAxisParam(JogMachineAxis(), axs::OVERRIDE,
                      AxisParam(JogMachineAxis(), axp::POTENTIOMETER));
  m_RapidSwitched = false;
  while (GetJogKeyMask() != 0 && !Halted(m_Machine)) WaitNextTick();
  // After a jog in handwheel mode only the axes with their own handwheel are coupled again; the
  // shared one waits for a new selection. The restart flag is cleared because that restart has
  // just been done.
  if (command == 4) {
    std::lock_guard<std::recursive_mutex> lock(m_HandwheelLock);
    m_NoJogAxis = 1;
    StartHandwheel(-1);
    SetAxisLabelsDirty(true);
    SetJogModeDirty(true);
    m_HandwheelRestart = false;
  }
  if (command == 4) m_View.Refresh();
}

void ManualControl::SuperviseJog(int32_t command, uint32_t keyMask, int32_t machineAxis) {
  // Read once, so a change of the flag does not alter a jog under way. A latched jog runs on after
  // the key is released, until the stop key or its target.
  const bool latched = Flag(plcbit::kLatchedJog) && (command == 2 || command == 4);
  while (m_Machine.IsAxisMoving(machineAxis) && !Halted(m_Machine)) {
    const uint32_t mask = GetJogKeyMask();
    const bool rapid = IsRapidKeyPressed();
    if (latched) {
      if (IsStopKeyPressed()) {
        m_Machine.StopAxis(machineAxis);
        break;
      }
    } else {
      // Rapid is switched only while the same keys are held and the unlock mode is off.
      // m_RapidSwitched ensures one switch per change of the rapid key, not one per tick.
      if ((command == 2 || command == 3) && m_OtUnlockMode == 0 && mask == keyMask) {
        if (rapid && !m_RapidSwitched) {
          EnterRapid();
          m_RapidSwitched = true;
        } else if (!rapid && m_RapidSwitched) {
          LeaveRapid(command);
          m_RapidSwitched = false;
        }
      }
      // Any change of the keys stops a continuous move, an added key included. An impulse move has
      // m_ContinuousMove false and finishes its distance.
      if (mask != keyMask && command != 1 && m_ContinuousMove) {
        m_Machine.StopAxis(machineAxis);
        if (m_RapidSwitched)
          m_Machine.SetAxisParam(machineAxis, axs::OVERRIDE, AxisParam(machineAxis, axp::POTENTIOMETER));
        m_RapidSwitched = false;
        // Clearing this lets the stop be issued once while the axis slows down over the following
        // ticks.
        m_ContinuousMove = false;
      }
      // A step ignores the release of its key and ends early only on the stop key.
      if (command == 1) StopStepOnStopKey(machineAxis);
    }
    m_View.Refresh();
    WaitNextTick();
  }
}

// ---- Moves ---------------------------------------------------------------------------------------

void ManualControl::StartJogMove(int32_t command, int32_t keyId, int32_t direction) {
  // A command without a case starts nothing, and SuperviseJog then returns at once if the axis
  // stands.
  switch (command) {
    case 1: StartStepMove(); break;
    case 2: StartFeedJog(keyId, direction); break;
    case 3: StartRapidJog(keyId, direction); break;
    case 4:
      // In handwheel mode a PLC flag chooses between rapid and feed, as there is no selector
      // position for it.
      if (Flag(plcbit::kHandwheelRapid))
        StartRapidJog(keyId, direction);
      else
        StartFeedJog(keyId, direction);
      break;
    default: break;
  }
}

// Steps run at rapid jog speed to the target JogAxis has already computed. Parameters go by
// machine axis, but the move call takes the channel axis.
void ManualControl::StartStepMove() {
  const int32_t m = JogMachineAxis();
  m_MoveFeed = AxisParam(m, axp::RAPID_JOG_SPEED);
  m_MoveRamp1 = AxisParam(m, axp::RAPID_JOG_RAMP);
  m_MoveRamp2 = AxisParam(m, axp::MANUAL_RAMP2);
  m_Iso.ManualMoveAxis(m_Channel, 1, ChannelAxisOfShown(m_JogAxis), m_MoveFeed,
                                                m_MoveRamp1, m_MoveRamp2, m_MoveTarget);
}

void ManualControl::StartRapidJog(int32_t keyId, int32_t direction) {
  const int32_t m = JogMachineAxis();
  m_MoveFeed = AxisParam(m, axp::RAPID_JOG_SPEED);
  // The unlock mode changes only the ramps to the slow ones; the rapid speed stays.
  const bool ot = m_OtUnlockMode == 1;
  m_MoveRamp1 = AxisParam(m, ot ? axp::SLOW_JOG_RAMP : axp::RAPID_JOG_RAMP);
  m_MoveRamp2 = AxisParam(m, ot ? axp::SLOW_JOG_RAMP : axp::MANUAL_RAMP2);
  StartImpulseJog(keyId, direction, 1);
}

void ManualControl::StartFeedJog(int32_t keyId, int32_t direction) {
  const int32_t m = JogMachineAxis();
  // Copied once, so the value tested is the value used. A manual feed of 0 or less falls back to
  // the slow jog speed of the axis.
  const double feed = s_ManualFeed;
  m_MoveFeed = feed > 0.0 ? feed : AxisParam(m, axp::SLOW_JOG_SPEED);
  m_MoveRamp1 = m_MoveRamp2 = AxisParam(m, axp::SLOW_JOG_RAMP);
  StartImpulseJog(keyId, direction, 0);
}

// A tap moves the impulse distance; a key held past 200 ms runs on to the travel end.
void ManualControl::StartImpulseJog(int32_t keyId, int32_t direction, int32_t mode) {
  const int32_t m = JogMachineAxis();
  const int32_t axis = ChannelAxisOfShown(m_JogAxis);
  const double impulse = AxisParam(m, axp::JOG_STEP);
  const double travel = AxisParam(m, axp::JOG_TRAVEL);
  // With an impulse of 0 there is no first move: WaitJogKeyHeld returns 1 at once and the
  // continuous move starts directly.
  if (impulse != 0.0) {
    const double from = m_Iso.GetTargetPosition(m_Channel, axis);
    // The impulse counts from the target position: from 100 with an impulse of 0.1 it goes to
    // 100.1 or 99.9. Any direction other than 1 means minus.
    m_MoveTarget = direction == 1 ? from + impulse : from - impulse;
    m_Iso.ManualMoveAxis(m_Channel, mode, axis, m_MoveFeed, m_MoveRamp1, m_MoveRamp2, m_MoveTarget);
  }
  if (!WaitJogKeyHeld(keyId, impulse)) {
    // The impulse already started keeps running; this value tells SuperviseJog not to cut it short
    // when the key is released.
    m_ContinuousMove = false;
    return;
  }
  // An absolute position, the same distance on both sides of zero: a travel of 500 gives 500 or
  // -500.
  m_MoveTarget = direction == 1 ? travel : -travel;
  m_ContinuousMove = true;
  m_Iso.ManualMoveAxis(m_Channel, mode, axis, m_MoveFeed, m_MoveRamp1, m_MoveRamp2, m_MoveTarget);
}

int32_t ManualControl::WaitJogKeyHeld(int32_t keyId, double impulse) {
  if (impulse == 0.0) return 1;
  const int32_t start = m_Machine.GetTimeMs();
  while (ElapsedMs(start, m_Machine.GetTimeMs()) < 200) {
    // A release after 150 ms ends the wait with 0, so the press counts as a tap; an emergency or a
    // program stop does the same.
    if (!IsJogKeyIdPressed(keyId) || Halted(m_Machine)) return 0;
    m_View.Refresh();
    WaitNextTick();
  }
  // Checked once more because the key may have been released during the last tick.
  return IsJogKeyIdPressed(keyId) ? 1 : 0;
}

// Waits until a stopped axis stands, so that the move started next is not refused as busy.
static void WaitAxisStands(ManualMachine& machine, int32_t machineAxis) {
  while (machine.IsAxisMoving(machineAxis) && !Halted(machine)) krn::WaitForTicksOrStop(1);
}

// Restarts the running move at rapid speed towards the unchanged m_MoveTarget. LeaveRapid,
// SuperviseJog or JogAxis must later put the override back.
void ManualControl::EnterRapid() {
  const int32_t m = JogMachineAxis();
  m_MoveFeed = AxisParam(m, axp::RAPID_JOG_SPEED);
  m_MoveRamp1 = AxisParam(m, axp::RAPID_JOG_RAMP);
  m_MoveRamp2 = AxisParam(m, axp::MANUAL_RAMP2);
  m_Machine.SetAxisParam(m, axs::OVERRIDE, 0.0);
  // Stop, wait and new move must stay in this order, since a move started while the axis is still
  // slowing down may be refused.
  m_Machine.StopAxis(m);
  WaitAxisStands(m_Machine, m);
  m_Iso.ManualMoveAxis(m_Channel, 1, ChannelAxisOfShown(m_JogAxis), m_MoveFeed,
                                                m_MoveRamp1, m_MoveRamp2, m_MoveTarget);
}

void ManualControl::LeaveRapid(int32_t command) {
  const int32_t m = JogMachineAxis();
  // Under command 2 the feed is read again, so a manual feed changed during the rapid phase
  // applies now. Command 3 keeps the rapid values and changes only the move mode to 0.
  if (command == 2) {
    const double feed = s_ManualFeed;
    m_MoveFeed = feed > 0.0 ? feed : AxisParam(m, axp::SLOW_JOG_SPEED);
    m_MoveRamp1 = m_MoveRamp2 = AxisParam(m, axp::SLOW_JOG_RAMP);
  } else {
    m_MoveFeed = AxisParam(m, axp::RAPID_JOG_SPEED);
    m_MoveRamp1 = AxisParam(m, axp::RAPID_JOG_RAMP);
    m_MoveRamp2 = AxisParam(m, axp::MANUAL_RAMP2);
  }
  m_Machine.StopAxis(m);
  WaitAxisStands(m_Machine, m);
  // The override is restored while the axis stands, before the move that is to run under it.
  m_Machine.SetAxisParam(m, axs::OVERRIDE, AxisParam(m, axp::POTENTIOMETER));
  m_Iso.ManualMoveAxis(m_Channel, 0, ChannelAxisOfShown(m_JogAxis), m_MoveFeed,
                                                m_MoveRamp1, m_MoveRamp2, m_MoveTarget);
}

// Called on each pass of a step, so the stop is repeated while the key is held and the axis still
// moves.
void ManualControl::StopStepOnStopKey(int32_t machineAxis) {
  if (IsStopKeyPressed()) m_Machine.StopAxis(machineAxis);
}

// Uses the row in m_JogAxis, so JogAxis must have set it first. Starting from the target position
// makes successive steps add up exactly from the last target.
void ManualControl::StepTargetPlus(double* out, double step) {
  *out = m_Iso.GetTargetPosition(m_Channel, ChannelAxisOfShown(m_JogAxis)) + step;
}

// Mirrors StepTargetPlus: from 10 with a halved step of 0.05 the target is 9.95.
void ManualControl::StepTargetMinus(double* out, double step) {
  *out = m_Iso.GetTargetPosition(m_Channel, ChannelAxisOfShown(m_JogAxis)) - step;
}
