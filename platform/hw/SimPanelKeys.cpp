/*
 * Turns key events from the kernel's key filter into bits of the simulated panel's input bytes.
 * OnKey settles each event in a fixed order: a release first, then a repeat of a held key, then a
 * new combination looked up in kCombos. Press picks the signals and Hold stores them with the scan
 * code in m_Held, the table that repeats and releases are matched against. The emergency button
 * and the feed knob have no such signal and are changed directly in the MachineIo.
 */
#include "platform/hw/SimPanelKeys.h"

#include <cmath>

#include "platform/kernel/hardware.h"

namespace hw {
namespace {

// Press computes the axis index as action - CHOOSE_X, so the four CHOOSE values must stay
// consecutive and in the order of kJogKeys.
enum Action { CHOOSE_X, CHOOSE_Y, CHOOSE_Z, CHOOSE_FOURTH, JOG_PLUS, JOG_MINUS, RAPID, CYCLE_START,
              CYCLE_HOLD, CYCLE_STOP, EMERGENCY, FEED_UP, FEED_DOWN };

struct ComboKey {
  // A key with the 0xE0 prefix carries it in the high byte, as 0xE049 does.
  uint16_t scan;  // PC set 1
  Action action;
};

constexpr ComboKey kCombos[] = {
    {0x2D, CHOOSE_X},    {0x15, CHOOSE_Y},   {0x2C, CHOOSE_Z},   {0x05, CHOOSE_FOURTH},
    {0x0D, JOG_PLUS},    {0x0C, JOG_MINUS},  {0x13, RAPID},      {0x1F, CYCLE_START},
    {0x23, CYCLE_HOLD},  {0x10, CYCLE_STOP}, {0x12, EMERGENCY},  {0xE049, FEED_UP},
    {0xE051, FEED_DOWN},
};

// Panel input bits (panel byte 1-3 as 0-2, * 8 + bit) as the control reads them: PLC input
// 18.b is panel byte 1 bit b, 19.b byte 2, 20.b byte 3.
constexpr int Signal(int plcInput, int bit) { return (plcInput - 18) * 8 + bit; }
struct JogPair {
  int plus;
  int minus;
};
constexpr JogPair kJogKeys[] = {
    {Signal(20, 0), Signal(20, 2)},  // X
    {Signal(19, 1), Signal(20, 6)},  // Y
    {Signal(19, 0), Signal(20, 5)},  // Z
    {Signal(18, 7), Signal(20, 4)},  // fourth axis
};
constexpr int kRapidKey = Signal(20, 1);
constexpr int kCycleStartKey = Signal(18, 6);
constexpr int kCycleStopKey = Signal(19, 2);
constexpr int kCycleHoldKey = Signal(20, 3);

// The knob reads 0-225 over its travel.
constexpr double kKnobPerPercent = 2.25;

// AltGr counts as Alt here, but Ctrl must be reported as well.
bool PanelCombo(uint32_t modifiers) {
  return (modifiers & krn::MOD_CTRL) && (modifiers & (krn::MOD_ALT | krn::MOD_ALTGR));
}

bool Filter(uint16_t scanCode, bool down, uint32_t modifiers, void* context) {
  return static_cast<SimPanelKeys*>(context)->OnKey(scanCode, down, modifiers);
}

}  // namespace

SimPanelKeys::SimPanelKeys(MachineIo& io, int emergencyBit) : m_Io(io), m_EmergencyBit(emergencyBit) {}

SimPanelKeys::~SimPanelKeys() { Remove(); }

void SimPanelKeys::Install() {
  krn::SetKeyFilter(Filter, this);
  m_Installed = true;
}

void SimPanelKeys::Remove() {
  // Without this guard an object that never installed itself would clear a filter set by another.
  if (!m_Installed) return;
  krn::SetKeyFilter(nullptr, nullptr);
  m_Installed = false;
}

bool SimPanelKeys::OnKey(uint16_t scanCode, bool down, uint32_t modifiers) {
  // Releases are handled before the modifiers are looked at, so letting go of Ctrl or Alt first
  // cannot leave a signal on.
  if (!down) return Release(scanCode);
  if (FindHeld(scanCode)) return true;  // the keyboard's repeat
  if (!PanelCombo(modifiers)) return false;
  for (const ComboKey& c : kCombos)
    if (c.scan == scanCode) return Press(scanCode, c.action, modifiers);
  return false;
}

bool SimPanelKeys::Press(uint16_t scan, int action, uint32_t modifiers) {
  const JogPair& jog = kJogKeys[m_Axis];
  const int rapid = (modifiers & krn::MOD_SHIFT) ? kRapidKey : -1;
  switch (action) {
    case CHOOSE_X: case CHOOSE_Y: case CHOOSE_Z: case CHOOSE_FOURTH:
      m_Axis = action - CHOOSE_X;
      break;
    case JOG_PLUS: return Hold(scan, jog.plus, rapid), true;
    case JOG_MINUS: return Hold(scan, jog.minus, rapid), true;
    case RAPID: return Hold(scan, kRapidKey), true;
    case CYCLE_START: return Hold(scan, kCycleStartKey), true;
    case CYCLE_HOLD: return Hold(scan, kCycleHoldKey), true;
    case CYCLE_STOP: return Hold(scan, kCycleStopKey), true;
    case EMERGENCY: ToggleEmergency(); break;
    case FEED_UP: StepFeedKnob(10); break;
    case FEED_DOWN: StepFeedKnob(-10); break;
  }
  Hold(scan, -1);  // held without a signal, so that its repeat does not act again
  return true;
}

// A key that is not held (its press was the screens') goes on to the screens.
bool SimPanelKeys::Release(uint16_t scan) {
  Held* h = FindHeld(scan);
  if (!h) return false;
  // The signals come from the press itself, so a jog key held while another axis is chosen still
  // clears the bits it set. Resetting the entry puts its scan back to 0, which frees it.
  for (int s : h->signals) SetSignal(s, false);
  *h = Held{};
  return true;
}

SimPanelKeys::Held* SimPanelKeys::FindHeld(uint16_t scan) {
  for (Held& h : m_Held)
    if (h.scan == scan) return &h;
  return nullptr;
}

// More keys held than the panel has fingers for: the press does nothing.
void SimPanelKeys::Hold(uint16_t scan, int signal, int second) {
  // Scan code 0 marks a free entry.
  Held* h = FindHeld(0);
  if (!h) return;
  *h = Held{scan, {signal, second}};
  SetSignal(signal, true);
  SetSignal(second, true);
}

void SimPanelKeys::SetSignal(int signal, bool on) {
  if (signal < 0) return;
  const int index = signal / 8;
  const auto mask = static_cast<uint8_t>(1u << (signal % 8));
  const uint8_t byte = m_Io.GetPanelInput(index);
  m_Io.SetPanelInput(index, static_cast<uint8_t>(on ? byte | mask : byte & ~mask));
}

void SimPanelKeys::ToggleEmergency() {
  if (m_EmergencyBit < 0) return;
  const int index = m_EmergencyBit / 8;
  const auto mask = static_cast<uint8_t>(1u << (m_EmergencyBit % 8));
  m_Io.SetPanelExtension(index, static_cast<uint8_t>(m_Io.GetPanelExtension(index) ^ mask));
}

// Works in whole percent so that rounding does not build up over steps: a reading of 100 is 44 %,
// one step up gives 54 % and stores 122, which reads back as 54 %. The clamp to 0-100 keeps the
// stored value within 0-225, so it fits the byte.
void SimPanelKeys::StepFeedKnob(int percent) {
  double now = std::round(m_Io.GetPotentiometer(0) / kKnobPerPercent);
  double next = std::fmin(100.0, std::fmax(0.0, now + percent));
  m_Io.SetPotentiometer(0, static_cast<uint8_t>(std::lround(next * kKnobPerPercent)));
}

}  // namespace hw
