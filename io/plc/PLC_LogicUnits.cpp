// Units of the built-in logic that keep their own state: the touch-probe capture, the three
// counting units, the blink clock and the absolute encoder read from the inputs.
#include "io/plc/PLC_Module.h"
#include "io/plc/PlcCycleMath.h"

using namespace plc;

namespace {

// A counting unit: its six words from `base` (counted, remaining, after-run ms, input number,
// output number, last input state), its after-run timer and its early-end flag.
struct CountingUnit {
  int32_t base;
  int32_t timer;
  int32_t flagByte;
  int32_t flagBit;
};

constexpr CountingUnit kCountingUnits[] = {{30, 5, 14, 3}, {39, 6, 7, 7}, {104, 7, 14, 4}};

enum CountingWord { COUNTED, REMAINING, AFTER_RUN_MS, INPUT, OUTPUT, LAST_STATE };

constexpr int32_t kBlinkTimer = 3;
constexpr int32_t kBlinkHalfPeriodMs = 500;

// Inputs and outputs numbered from 1, as the PLC programs give them; 0 outside the image.
bool NumberedBit(const uint8_t* image, int32_t bytes, int32_t number) {
  if (number < 1 || number > 8 * bytes) return false;
  return (image[(number - 1) / 8] >> ((number - 1) % 8)) & 1;
}

uint32_t GrayToBinary(uint32_t v) {
  for (uint32_t shift = 1; shift < 32; shift <<= 1) v ^= v >> shift;
  return v;
}

}  // namespace

// ---- Touch probe --------------------------------------------------------------------------------

// Armed (U323 = 1), the probe input U324 latches the measured positions of the axes U327-U329
// into #400-#402 of ISO 1 and stops the first of them. An input or axis number outside the
// machine is never used.
void PLC_Module::CaptureTouchProbe() {
  if (U(323) != 1) return;
  int32_t input = U(324);
  if (input < 1 || input > 8 * PLC_INPUT_BYTES) return;
  bool level = NumberedBit(m_Input, PLC_INPUT_BYTES, input);
  if (level != (U(326) != 0)) return;
  int32_t first = -1;
  for (int32_t i = 0; i < 3; ++i) {
    int32_t axis = U(327 + i) - 1;
    if (U(327 + i) <= 0 || !IsRecordAxis(axis)) continue;
    m_Channel->SetVariable(400 + i, m_Axes->GetAxisActualPosition(axis));
    if (first < 0) first = axis;
  }
  if (first >= 0) m_Axes->StopAxisNoWait(first);
  U(323) = 2;
}

// ---- Stop on an input edge ------------------------------------------------------------------------

// Set between two cycles, so that a cycle never reads half a setting.
void PLC_Module::ArmInputStop(int32_t byte, int32_t bit, int32_t level, int32_t axis) {
  krn::SchedulerGuard rt;
  m_InputStopInput = byte * 8 + bit + 1;
  m_InputStopLevel = level != 0 ? 1 : 0;
  m_InputStopAxis = axis;
  m_InputStopPosition = 0.0;
  m_InputStopState.store(1, std::memory_order_release);
}

void PLC_Module::WatchInputStop() {
  if (m_InputStopState.load(std::memory_order_acquire) != 1) return;
  const int32_t input = m_InputStopInput, axis = m_InputStopAxis;
  if (input < 1 || input > 8 * PLC_INPUT_BYTES || !IsRecordAxis(axis)) return;
  if (NumberedBit(m_Input, PLC_INPUT_BYTES, input) != (m_InputStopLevel != 0)) return;
  m_InputStopPosition = m_Axes->GetAxisActualPosition(axis);
  m_Axes->StopAxisNoWait(axis);
  m_InputStopState.store(2, std::memory_order_release);
}

// ---- Counting units -----------------------------------------------------------------------------

void PLC_Module::RunCountingUnits() {
  for (int32_t unit = 1; unit <= 3; ++unit) RunCountingUnit(unit);
}

// Keeps its output (switched on by a PLC program) until the counted input pulses have come,
// then for the after-run time.
void PLC_Module::RunCountingUnit(int32_t unit) {
  const CountingUnit& u = kCountingUnits[unit - 1];
  PlcMFunction& record = m_MFunction[unit];
  int32_t* w = &m_Temporary[u.base];
  int32_t input = NumberedBit(m_Input, PLC_INPUT_BYTES, w[INPUT]) ? 1 : 0;
  if (record.status & PLC_STARTED) w[LAST_STATE] = input;
  if (!(record.status & PLC_RUNNING)) return;
  bool rising = input != w[LAST_STATE] && w[LAST_STATE] == 0;
  if (rising && !TimerRunning(u.timer) && !TimerExpired(u.timer)) {
    w[REMAINING] = Narrow(static_cast<int64_t>(w[REMAINING]) - 1);
    w[COUNTED] = Narrow(static_cast<int64_t>(w[COUNTED]) + 1);
    if (w[REMAINING] <= 0 || FlagBit(u.flagByte, u.flagBit)) {
      w[REMAINING] = 1;
      StartTimer(u.timer, w[AFTER_RUN_MS]);
    }
  }
  w[LAST_STATE] = input;
  if (!TimerExpired(u.timer) && w[REMAINING] > 0) return;
  int32_t output = w[OUTPUT];
  if (output >= 1 && output <= 8 * PLC_OUTPUT_BYTES) PutOut((output - 1) / 8, (output - 1) % 8, false);
  record.status &= static_cast<uint8_t>(~PLC_RUNNING);
  w[REMAINING] = 0;
}

// ---- Blink clock --------------------------------------------------------------------------------

// F 1.5 with a period of one second.
void PLC_Module::RunBlinkClock() {
  if (m_FirstCycle) StartTimer(kBlinkTimer, kBlinkHalfPeriodMs);
  if (!TimerExpired(kBlinkTimer)) return;
  PutFlag(1, 5, !FlagBit(1, 5));
  StartTimer(kBlinkTimer, kBlinkHalfPeriodMs);
}

// ---- Absolute encoder ---------------------------------------------------------------------------

// GEN 96 type (1 plain, 2 Gray, 3 inverted Gray), GEN 97 bits, GEN 98 first input byte.
void PLC_Module::ReadAbsoluteEncoder() {
  int32_t type = m_Par.absEncoderType;
  if (type <= 0) {
    U(8) = 0;
    return;
  }
  int32_t bits = m_Par.absEncoderBits;
  int64_t first = m_Par.absEncoderInput;
  uint32_t b[4];
  for (int32_t i = 0; i < 4; ++i) {
    int64_t byte = first + i;
    b[i] = (byte >= 0 && byte < PLC_INPUT_BYTES) ? m_Input[byte] : 0;
    if (type == 3) b[i] = ~b[i] & 0xFF;
  }
  uint32_t value = b[0] | (b[1] << 8);
  if (bits > 16) value |= b[2] << 16;
  if (bits > 24) value |= b[3] << 24;
  uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (bits <= 0 ? 0u : (1u << bits) - 1);
  value &= mask;
  if (type == 2 || type == 3) value = GrayToBinary(value);
  U(8) = static_cast<int32_t>(value);
}
