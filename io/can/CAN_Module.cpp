// The CAN module's life: construction, the choice of link, initialisation and stop, the cycle
// entry points and the error word of each bus.
#include "io/can/CAN_Module.h"

#include "core/params/CanParams.h"
#include "io/can/CanFields.h"
#include "io/can/CanHost.h"
#include "io/plc/PlcLayout.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr uint32_t CAN_BASE_SEGMENT = 0xD000;
constexpr uint16_t ERR_LINE = 0x02;
constexpr uint16_t ERR_TX_TIMEOUT = 0x100;
constexpr uint16_t ERR_SILENT = 0x200;
constexpr uint16_t ERR_CONFIG_MISSING = 0x400;
constexpr uint16_t ERR_CONFIG_BAD = 0x800;
constexpr uint16_t ERR_UNIT_RX_TIMEOUT = 0x1000;
constexpr uint16_t ERR_INIT = 0x2000;
constexpr uint16_t SERIAL_LINE_ERRORS = 0x1F;
constexpr int32_t SILENCE_LIMIT_MS = 100;
constexpr int32_t KIND_FULL_UNIT = 1;
constexpr int32_t KIND_SMALL_CARD = 11;

// Only exactly 1000 runs the bus at 1000 kbit/s; anything else at 500.
CanBusTiming TimingFor(double speed) {
  CanBusTiming t;
  t.acceptanceCode = 0xFF;
  t.acceptanceMask = 0xFF;
  t.busTiming0 = speed == 1000.0 ? 0x00 : 0x01;
  t.busTiming1 = 0x14;
  return t;
}

}  // namespace

CAN_Module::CAN_Module() = default;

CAN_Module::~CAN_Module() = default;

int32_t Config_Remote_Data(int32_t cardType, int32_t serialPort, double tickPeriodMs) {
  CAN_Module& can = GetCanHost().Can();
  can.m_TickPeriod = tickPeriodMs;
  if (serialPort >= 1) return can.ConfigSerialUnit(serialPort);
  if (cardType >= 1) return can.ConfigCanUnits(cardType);
  return 0;
}

int32_t CAN_Module::Init_Module() {
  TxTimeout[0] = TxTimeout[1] = 0;
  if (m_CardType == 0) return 1;
  CanBusTiming bus0 = TimingFor(canp::Get(canp::BUS1_SPEED));
  CanBusTiming bus1 = TimingFor(canp::Get(canp::BUS2_SPEED));
  if (!InitController(CAN_BASE_SEGMENT) || !ResetBus(0) || !ResetBus(1)) return 0;
  if (!ConfigureBus(0, bus0) || !ConfigureBus(1, bus1)) return 0;
  return StartBus(0) && StartBus(1) ? 1 : 0;
}

// The controllers stay in reset.
void CAN_Module::Stop() {
  if (m_CardType <= 0) return;
  ResetBus(0);
  ResetBus(1);
}

void CAN_Module::CycleStart(RemoteInputRecord* in, RemoteOutputRecord* out) {
  if (!in || !out) return;
  if (m_SerialPort > 0)
    SerialCycleStart(in, out);
  else if (m_CardType > 0)
    CanCycleStart(in, out);
}

void CAN_Module::CycleStep(int32_t phase, RemoteOutputRecord* out) {
  if (!out) return;
  if (m_SerialPort > 0)
    SerialCycleStep(phase, out);
  else if (m_CardType > 0)
    CanCycleStep(phase, out);
}

uint16_t CAN_Module::GetBusErrorBits(int32_t bus) {
  uint16_t bits = 0;
  if (bus == 0 && m_SerialPort > 0) {
    bits = (m_Serial.GetStatus() & SERIAL_LINE_ERRORS) ? ERR_LINE : 0;
  } else if ((bus == 0 || bus == 1) && m_CardType > 0) {
    bits = ReadRegister(bus, 2);
  } else {
    // A link that failed to start leaves neither: its init alarm must still show.
    return bus == 0 && InitError ? ERR_INIT : 0;
  }
  if (InitError) bits |= ERR_INIT;
  if (TxTimeout[bus]) bits |= ERR_TX_TIMEOUT;
  if (ConfigMissing[bus]) bits |= ERR_CONFIG_MISSING;
  if (ConfigBad[bus]) bits |= ERR_CONFIG_BAD;
  if (UnitRxTimeout[bus]) bits |= ERR_UNIT_RX_TIMEOUT;
  if (GetCanHost().GetPlcTemporary(PLC_U_SILENCE_BUS0 + 2 * bus + 1) > SILENCE_LIMIT_MS)
    bits |= ERR_SILENT;
  return bits;
}

void CAN_Module::ClearErrorFlags() {
  InitError = 0;
  for (int32_t bus = 0; bus < CAN_BUSES; ++bus) {
    TxTimeout[bus] = 0;
    ConfigMissing[bus] = 0;
    ConfigBad[bus] = 0;
    UnitRxTimeout[bus] = 0;
  }
}

void CAN_Module::CopyNodes(CanNode (&nodes)[CAN_NODES]) const {
  krn::SchedulerGuard rt;
  for (int32_t i = 0; i < CAN_NODES; ++i) nodes[i] = m_Nodes[i];
}

void CAN_Module::ResetNodeMaxTimes() {
  krn::SchedulerGuard rt;
  for (CanNode& n : m_Nodes) n.times[CAN_TIME_TX_MAX] = n.times[CAN_TIME_RX_MAX] = 0;
}

// Cards No. 1-3 take their offsets from their resource mapping parameters; the panel's
// entry starts with card No. 1's, so a card built into the panel uses them.
void CAN_Module::PreloadOffsets() {
  for (int32_t entry = 1; entry <= 3; ++entry) {
    // 10 numbers apart
    canp::Number first = canp::At(canp::CARD1_MAP_FIRST, 10 * (entry - 1));
    CanNode& n = m_Nodes[entry];
    n.digitalInputOffset = canp::Int(first);
    n.digitalOutputOffset = canp::Int(canp::At(first, 1));
    n.encoderOffset = canp::Int(canp::At(first, 2));
    n.analogInputOffset = canp::Int(canp::At(first, 3));
    n.analogOutputOffset = canp::Int(canp::At(first, 4));
  }
  CanNode& panel = m_Nodes[0];
  panel.digitalInputOffset = m_Nodes[1].digitalInputOffset;
  panel.digitalOutputOffset = m_Nodes[1].digitalOutputOffset;
  panel.encoderOffset = m_Nodes[1].encoderOffset;
  panel.analogInputOffset = m_Nodes[1].analogInputOffset;
  panel.analogOutputOffset = m_Nodes[1].analogOutputOffset;
}

// On the serial link the panel's counters; on CAN the first unit's that maps the counter, a
// full-size unit's five or a small card's one.
int32_t CAN_Module::GetEncoderBits(int32_t encoder) const {
  constexpr int32_t kUnitBits = 16, kSmallCardBits = 15, kUnitEncoders = 5;
  auto maps = [encoder](const CanNode& n, int32_t count) {
    return n.encoderOffset >= 0 && encoder >= n.encoderOffset && encoder < n.encoderOffset + count;
  };
  if (m_SerialPort > 0) return kUnitBits;
  for (int32_t e = 1; e < CAN_NODES; ++e) {
    const CanNode& n = m_Nodes[e];
    if (n.kind == KIND_FULL_UNIT && maps(n, kUnitEncoders)) return kUnitBits;
    if (n.kind == KIND_SMALL_CARD && maps(n, 1)) return kSmallCardBits;
  }
  return kUnitBits;
}

void CAN_Module::AddTime(CanNode& node, int32_t which, int64_t counts) {
  int64_t t = static_cast<int64_t>(node.times[which]) + counts;
  node.times[which] = t > INT32_MAX ? INT32_MAX : static_cast<int32_t>(t);
  int32_t max = which == CAN_TIME_TX ? CAN_TIME_TX_MAX : CAN_TIME_RX_MAX;
  if (node.times[which] > node.times[max]) node.times[max] = node.times[which];
}
