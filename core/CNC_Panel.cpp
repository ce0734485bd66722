// The operator panel's image: the steps of the real-time cycle that carry the remote units'
// records into and out of the PLC image, and the overrides built on the potentiometers and
// joysticks.
#include <cstdlib>
#include <cstring>

#include "core/CNC.h"
#include "core/RealTimeConvert.h"
#include "core/params/AxisParams.h"
#include "core/params/GeneralParams.h"
#include "io/can/CAN_Module.h"
#include "io/plc/PlcBits.h"
#include "motion/AXES_Module.h"
#include "motion/AxisSettings.h"

namespace {

constexpr int32_t kJoystickWord[4] = {PLC_U_JOYSTICK1, PLC_U_JOYSTICK2, PLC_U_JOYSTICK3,
                                      PLC_U_JOYSTICK4};

// The panel's digital input bytes A, B and C (extension bytes 1, 2 and 4).
enum PanelSource : uint8_t { kA, kB, kC };
struct PanelBit {
  PanelSource source;
  uint8_t bit;
};

// Hardware input bytes 0, 1 and 22 gather single bits of A, B and C, bit 0 first.
constexpr PanelBit kInputByte0[8] = {{kB, 0}, {kB, 1}, {kB, 3}, {kB, 2},
                                     {kB, 4}, {kA, 4}, {kA, 5}, {kA, 6}};
constexpr PanelBit kInputByte1[8] = {{kC, 0}, {kC, 1}, {kC, 2}, {kC, 3},
                                     {kA, 0}, {kA, 1}, {kA, 2}, {kA, 3}};
constexpr PanelBit kInputByte22[5] = {{kC, 5}, {kC, 6}, {kC, 7}, {kA, 7}, {kC, 4}};

template <size_t N>
uint8_t Gather(const PanelBit (&map)[N], const uint8_t (&sources)[3]) {
  uint8_t byte = 0;
  for (size_t i = 0; i < N; ++i)
    if (sources[map[i].source] & (1u << map[i].bit)) byte = static_cast<uint8_t>(byte | (1u << i));
  return byte;
}

uint8_t ReverseBits(uint8_t byte) {
  uint8_t reversed = 0;
  for (int32_t i = 0; i < 8; ++i)
    if (byte & (1u << i)) reversed = static_cast<uint8_t>(reversed | (0x80u >> i));
  return reversed;
}

// Potentiometer in 0-255 from its raw 0-225 reading, or from the software potentiometer's
// percent while general parameter 93 has bit 2; a forced value of 0 or more wins.
int32_t PotentiometerValue(int32_t raw, int32_t softPercent, int32_t p93, int32_t forced) {
  if (forced >= 0) return forced;
  return (p93 & 4) ? softPercent * 255 / 100 : raw * 255 / 225;
}

int32_t Clamp(int64_t v, int32_t low, int32_t high) {
  return static_cast<int32_t>(v < low ? low : (v > high ? high : v));
}

// Signed joystick byte with its dead band and end zones.
int32_t JoystickValue(int32_t raw) {
  int32_t v = raw < 128 ? raw : raw - 255;
  if (v > 0) return v < 5 ? 0 : (v > 122 ? 127 : v);
  return v > -5 ? 0 : (v < -122 ? -127 : v);
}

// Override percent of a selector: its forced value when 0 or more, else value × 100 / full.
double SelectorPercent(int32_t forced, int64_t value, int64_t full) {
  if (forced >= 0) return forced;
  return static_cast<double>(value * 100 / full);
}

// An encoder or analogue output routed to another index: setting m < 0 names index -1 - m.
int32_t RoutedIndex(int32_t axis, double setting) {
  int32_t m = SaturateInt(setting);
  return m < 0 ? -1 - m : axis;
}

}  // namespace

// ---- Encoders -----------------------------------------------------------------------------------

// In channel mode an axis may read another remote encoder; one outside the panel's eight
// reads 0.
int32_t CNC::RemoteEncoderSource(int32_t axis) {
  if (m_AxesModule.IsChannelMode() == 0) return axis;
  const int32_t source = RoutedIndex(axis, m_AxesModule.GetAxisParam(axis, axs::FEEDBACK_AXIS));
  return IsAxis(source) ? source : -1;
}

// The small card counts in 15 bits, the full-size unit and the serial panel in 16: a counter
// unwrapped at another width than its own loses (or gains) half its range at every wrap.
int32_t CNC::RemoteEncoderRange(int32_t axis) {
  return 1 << m_CanModule.GetEncoderBits(RemoteEncoderSource(axis));
}

void CNC::MapRemoteEncoderWords() {
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    const int32_t source = RemoteEncoderSource(a);
    m_PlcModule.SetRemoteEncoder(a, source >= 0 ? m_RemoteInput.encoder[source] : 0);
  }
}

void CNC::ExtendRemoteEncoders() {
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    const int32_t c = m_PlcModule.GetRemoteEncoder(a);
    const int32_t range = RemoteEncoderRange(a);
    m_RemoteEncoderWraps[a] += EncoderWrapDirection(a, m_RemoteEncoderPrevious[a], c, range);
    m_RemoteEncoderPrevious[a] = c;
    m_PlcModule.SetRemoteEncoderCount(
        a, LowWord(static_cast<double>(m_RemoteEncoderWraps[a]) * range + c));
  }
}

// ---- Outputs to the panel -----------------------------------------------------------------------

// Status bits S: bits 0-3 outputs 3.4-3.7, bit 4 F14.5 or F14.6, bit 6 F14.7, bit 7 F2.3;
// bit 5 belongs to the CAN module.
void CNC::BuildOutputStatus() {
  PLC_Module& plc = m_PlcModule;
  m_RemoteOutput.panelOutput0 = ReverseBits(static_cast<uint8_t>(plc.GetPhysicalOutputByte(0)));
  uint8_t s = static_cast<uint8_t>((m_RemoteOutput.panelOutput1 & 0x20) |
                                   ((plc.GetPhysicalOutputByte(3) >> 4) & 0x0F));
  if (plc.GetFlagBit(14, 5) || plc.GetFlagBit(14, 6)) s |= 0x10;
  if (plc.GetFlagBit(14, 7)) s |= 0x40;
  if (plc.GetFlagBit(2, 3)) s |= 0x80;
  m_RemoteOutput.panelOutput1 = s;
}

void CNC::CopyPhysicalOutputs() {
  for (size_t k = 0; k < sizeof m_RemoteOutput.digitalOutput; ++k)
    m_RemoteOutput.digitalOutput[k] =
        static_cast<uint8_t>(m_PlcModule.GetPhysicalOutputByte(static_cast<int32_t>(k) + 1));
  m_RemoteOutput.unused = 0;
}

// ---- Inputs from the panel ----------------------------------------------------------------------

void CNC::MapHardwareInputs() {
  const RemoteInputRecord& in = m_RemoteInput;
  PLC_Module& plc = m_PlcModule;
  const uint8_t abc[3] = {in.panelExtension[1], in.panelExtension[2], in.panelExtension[4]};
  plc.SetHardwareInputByte(0, Gather(kInputByte0, abc));
  plc.SetHardwareInputByte(1, Gather(kInputByte1, abc));
  for (size_t k = 0; k < sizeof in.digitalInput; ++k)
    plc.SetHardwareInputByte(2 + static_cast<int32_t>(k), in.digitalInput[k]);
  plc.SetHardwareInputByte(18, in.panel[1]);
  plc.SetHardwareInputByte(19, in.panel[2]);
  plc.SetHardwareInputByte(20, in.panel[3]);
  plc.SetHardwareInputByte(21, in.panelExtension[3]);
  plc.SetHardwareInputByte(22, (plc.GetHardwareInputByte(22) & 0xE0) | Gather(kInputByte22, abc));
  plc.SetHardwareInputByte(23, in.statusBits);
}

// U0 and U1, and the rapid ramp that flag 3.0 runs down and its absence runs up.
void CNC::MapPotentiometers() {
  PLC_Module& plc = m_PlcModule;
  int32_t p93 = AppliedGeneralInt(*this, gen::MASK_GENERIC_INPUTS);
  int32_t pot1 = PotentiometerValue(m_RemoteInput.potentiometer1, m_SoftPot[0], p93,
                                    plc.GetForcedAnalog(0));
  int64_t step = plcbit::Flag(plc, plcbit::kCycleStop)
                     ? -static_cast<int64_t>(plc.GetRapidRampStep())
                     : plc.GetRapidRampStep();
  plc.SetRapidRampValue(Clamp(plc.GetRapidRampValue() + step, 0, 1000));
  pot1 = pot1 < 3 ? 0 : Clamp(pot1, 0, 255);
  int32_t pot2 = PotentiometerValue(m_RemoteInput.potentiometer2, m_SoftPot[1], p93,
                                    plc.GetForcedAnalog(1));
  pot2 = (pot2 < 3 || plc.GetFlagBit(3, 1)) ? 0 : Clamp(pot2, 0, 255);
  if (plc.GetFlagBit(1, 1)) pot2 = 255;
  plc.SetTemporary(PLC_U_POTENTIOMETER1, pot1);
  plc.SetTemporary(PLC_U_POTENTIOMETER2, pot2);
}

void CNC::MapPanelWords() {
  PLC_Module& plc = m_PlcModule;
  plc.SetSelectorWord(m_RemoteInput.panelPercent < 100 ? m_RemoteInput.panelPercent : 10);
  plc.SetTemporary(PLC_U_PANEL_KEY, m_RemoteInput.panel[0]);
  plc.SetPanelWord(m_RemoteInput.panel4);
}

void CNC::MapJoysticks() {
  for (int32_t j = 0; j < 4; ++j)
    m_PlcModule.SetTemporary(kJoystickWord[j], JoystickValue(m_RemoteInput.analogInput[j]));
}

// The 8-bit handwheel counter extended by its wraps into U2.
void CNC::MapHandwheel() {
  uint8_t b = m_RemoteInput.panelExtension[0];
  if (b < 75 && m_HandwheelPrevious > 200) ++m_HandwheelWraps;
  if (b > 200 && m_HandwheelPrevious < 75) --m_HandwheelWraps;
  m_PlcModule.SetTemporary(
      PLC_U_HANDWHEEL1, static_cast<int32_t>(static_cast<uint32_t>(m_HandwheelWraps) * 256u + b));
  m_HandwheelPrevious = b;
}

// ---- Set-points of analogue drives --------------------------------------------------------------

// An analogue axis takes the PLC's direct set-point when its record enables it (or the axis has
// no following-error alarm and is no gantry slave), the PLC set-point value on flag 5.axis or
// when it has a station without analogue output, and the alternative set-point on flag 1.4.
void CNC::SelectAnalogSetPoints() {
  PLC_Module& plc = m_PlcModule;
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    if (plc.GetAnalogDrive(a) != 1) continue;
    int32_t& setPoint = m_AxesOutput.setPoints[a];
    const PlcAxisRecord& record = plc.GetAxisRecord(a);
    if (plc.GetFlagBit(5, a)) {
      setPoint = plc.GetSetPointValue(a);
    } else if (record.setPointEnable != 0 ||
               (m_AxesModule.GetAxisParam(a, axs::FOLLOWING_ALARM) == 0.0 &&
                m_AxesModule.GetAxisParam(a, axs::GANTRY_LINK) <= 0.0)) {
      setPoint = record.setPoint;
    }
    if (m_StationWord[a] != 0 && (m_StationWord[a] & axp::kStationLoopSetPoint) == 0)
      setPoint = plc.GetSetPointValue(a);
    if (plcbit::Flag(plc, plcbit::kAltSetPoint)) setPoint = plc.GetAlternativeSetPoint(a);
  }
}

// An analogue drive gets its negated set-point, limited to ±32767 and one lower when negative,
// on its own output or the one its routing names; any other axis its set-point's low 16 bits.
void CNC::WriteAnalogOutputs() {
  for (int32_t a = 0; a < CNC_AXES; ++a) {
    int32_t setPoint = m_AxesOutput.setPoints[a];
    if (m_PlcModule.GetAnalogDrive(a) != 1) {
      m_RemoteOutput.analogOutput[a] = static_cast<uint16_t>(setPoint);
      continue;
    }
    int32_t index = RoutedIndex(a, m_AxesModule.GetAxisParam(a, axs::ANALOG_OUTPUT));
    if (!IsAxis(index)) continue;
    int32_t v = Clamp(-static_cast<int64_t>(setPoint), -32767, 32767);
    m_RemoteOutput.analogOutput[index] = static_cast<uint16_t>(v < 0 ? v - 1 : v);
  }
}

// ---- Overrides ----------------------------------------------------------------------------------
// Read by the cycle and by the screens; the cycle writes the words they come from under the
// scheduler lock, so the screens read them under it too, and the setters write under it.

double CNC::GetOverrideFromSelector(int32_t selector) {
  krn::SchedulerGuard rt;
  PLC_Module& plc = m_PlcModule;
  auto u = [&plc](int32_t n) { return plc.GetTemporary(n); };
  auto forced = [&plc](int32_t s) { return plc.GetTemporary(PLC_U_FORCED_SELECTOR + s); };
  switch (selector) {
    case 0: return 100.0;
    case 1: return SelectorPercent(forced(0), u(PLC_U_POTENTIOMETER1), 255);
    case 2: return SelectorPercent(forced(1), u(PLC_U_POTENTIOMETER2), 255);
    case 3: return SelectorPercent(forced(2), std::llabs(u(PLC_U_JOYSTICK1)), 127);
    case 4: return SelectorPercent(forced(3), std::llabs(u(PLC_U_JOYSTICK2)), 127);
    default: return 0.0;
  }
}

// The piece-test maximum (general parameter 222) replaces the axis override's while flag 41.3
// is set.
double CNC::GetOverride(int32_t i) {
  if (i < 0 || i >= 6) return 0.0;
  krn::SchedulerGuard rt;
  if (i == 1 && m_PlcModule.GetFlagBit(41, 3)) {
    double pieceTest = GetParam(PAR_GENERAL, 0, gen::PIECE_TEST_OVERRIDE);
    if (pieceTest > 0.0) return pieceTest;
  }
  return m_AxesInput.overrideMax[i];
}

// Selector reading times the selector's override; 0 % for an axis or selector out of range.
double CNC::GetAxisOverride(int32_t axis) {
  if (axis < 0 || axis >= CNC_AXES) return 0.0;
  double selector = m_AxesModule.GetAxisParam(axis, axs::OVERRIDE);
  if (!(selector > -1.0 && selector < 6.0)) return 0.0;
  int32_t s = static_cast<int32_t>(selector);
  return GetOverrideFromSelector(s) * GetOverride(s) / 100.0;
}

double CNC::GetSpindleOverride() { return GetOverrideFromSelector(2) * GetOverride(2) / 100.0; }

double CNC::ToMotorTurns(int32_t axis, double value) {
  if (axis < 0 || axis >= CNC_AXES) return 0.0;
  double perTurn = m_AxesModule.GetAxisParam(axis, axs::COUNTS_NUMERATOR);
  double gearIn = m_AxesModule.GetAxisParam(axis, axs::POSITION_DENOMINATOR2);
  if (perTurn == 0.0 || gearIn == 0.0) return 0.0;
  return value * m_AxesModule.GetAxisParam(axis, axs::POSITION_NUMERATOR2) / (gearIn * perTurn);
}

int32_t CNC::GetAxisParamRatio(int32_t axis) {
  if (axis < 0 || axis >= CNC_AXES) return 0;
  return SaturateInt(ToMotorTurns(axis, m_AxesModule.GetAxisParam(axis, axs::REFERENCE_SPEED)));
}

int32_t CNC::GetAxisParam23(int32_t axis) {
  if (axis < 0 || axis >= CNC_AXES) return 0;
  return SaturateInt(m_AxesModule.GetAxisParam(axis, axs::POSITION_NUMERATOR));
}

void CNC::SetOverride(int32_t i, double percent) {
  krn::SchedulerGuard rt;
  if (i >= 0 && i < 6) m_AxesInput.overrideMax[i] = percent;
}

// ---- Software potentiometers: only while general parameter 93 has bit 2 -------------------------

namespace {

void StepSoftPot(CNC& cnc, int32_t& percent, int32_t step) {
  krn::SchedulerGuard rt;  // the cycle reads the percentage
  if (AppliedGeneralInt(cnc, gen::MASK_GENERIC_INPUTS) & 4)
    percent = Clamp(static_cast<int64_t>(percent) + step, 0, 100);
}

}  // namespace

void CNC::IncreaseSoftPot1() { StepSoftPot(*this, m_SoftPot[0], 5); }
void CNC::DecreaseSoftPot1() { StepSoftPot(*this, m_SoftPot[0], -5); }
void CNC::IncreaseSoftPot2() { StepSoftPot(*this, m_SoftPot[1], 5); }
void CNC::DecreaseSoftPot2() { StepSoftPot(*this, m_SoftPot[1], -5); }
