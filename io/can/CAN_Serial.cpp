// The panel (with or without the built-in card No. 1) on a serial line instead of the CAN
// buses: configuration at start-up, then one exchange every 4 ms of tick time or more — the poll
// byte after the drive feedback, the output frame after the axes' step, the reply decoded at the
// start of every cycle until the next poll.
#include "core/params/CanParams.h"
#include "core/params/GeneralParams.h"
#include "io/can/CAN_Module.h"
#include "io/can/CanFields.h"
#include "io/can/CanHost.h"
#include "io/plc/PlcLayout.h"

namespace {

constexpr int32_t SERIAL_CONFIG_ERROR = 8;
constexpr uint8_t DATA_KIND_PANEL = 3;
// The kind is a set of bits that DecodeSerialReply tests: 7 adds bit 4, the encoder part, to the 3
// of a panel alone.
constexpr uint8_t DATA_KIND_WITH_CARD = 7;
constexpr uint8_t POLL_BASE = 0xA0;
constexpr uint8_t FRAME_KIND = 0x81;
constexpr uint8_t LED_FRAME_START = 0x20;
constexpr uint8_t LED_BAR_VERSION = 16;
constexpr double EXCHANGE_PERIOD_MS = 4.0;
constexpr int64_t POLL_TO_FRAME_US = 200;
constexpr uint32_t CONFIG_REPLY_LENGTH = 10;

}  // namespace

// A missing or bad reply still returns 0 and shows only in ConfigMissing[0] or ConfigBad[0]; the
// error code is kept for a port that does not open.
int32_t CAN_Module::ConfigSerialUnit(int32_t port) {
  m_SerialPort = port;
  if (!m_Serial.Open(port)) {
    m_SerialPort = 0;
    InitError = 1;
    return SERIAL_CONFIG_ERROR;
  }
  // The offsets must stand before the entries are filled and sent: the card's entry copies the
  // panel's, and EncoderSetup picks the axes by encoderOffset.
  PreloadOffsets();
  FillSerialEntries(port);
  SendSerialConfig();
  GetCanHost().WaitMs(50);
  TakeSerialConfigReply();
  // On the serial line the expected and received counts are bytes, not frames: 13, or 23 with the
  // card.
  GetCanHost().SetRemoteExpected(0, m_Nodes[0].rxCount);
  return 0;
}

void CAN_Module::FillSerialEntries(int32_t port) {
  CanNode& panel = m_Nodes[0];
  panel.kind = canp::Int(canp::PANEL1_TYPE);
  panel.bus = static_cast<uint8_t>(port - 1);
  panel.baseId = 0;
  panel.unitFlag = 1;
  panel.linkedFlag = 0;
  panel.dataKind = DATA_KIND_PANEL;
  // Nine bytes are poll, kind, two panel bytes, command bits, three digital bytes and checksum.
  // The 13 of the reply are bytes 0-11 and checksum.
  panel.txCount = 9;
  panel.rxCount = 13;
  if (canp::Int(canp::CARD1_TYPE) != panel.kind || canp::Int(canp::CARD1_BUS) != 1 ||
      canp::Int(canp::CARD1_BASE_ID) != 16)
    return;
  panel.dataKind = DATA_KIND_WITH_CARD;
  // Five 16-bit values more each way: 9 + 10 = 19 out, 13 + 10 = 23 in.
  panel.txCount = 19;
  panel.rxCount = 23;
  CanNode& card = m_Nodes[1];
  card = panel;
  // The panel's entry carries the whole exchange, so the linked card has no byte counts of its
  // own.
  card.txCount = card.rxCount = 0;
  card.unitFlag = 0;
  card.linkedFlag = 1;
}

void CAN_Module::SendSerialConfig() {
  uint8_t frame[10] = {0xAB, 0xFF, 0x73};
  frame[3] = static_cast<uint8_t>(canp::Int(canp::BUS1_TIMEOUT) / 10);
  frame[4] = m_Nodes[0].dataKind;
  int32_t epld = canp::Int(canp::PANEL1_EPLD);
  // The value is held to 0-7 and sits in bits 4-6, so 5 gives 0x50. It must be written before
  // EncoderSetup, which ORs the mode bits into bits 0-2 of the same byte and fills bytes 6-8.
  frame[5] = static_cast<uint8_t>((epld < 0 ? 0 : epld > 7 ? 7 : epld) << 4);
  EncoderSetup(&frame[5], &frame[6], m_Nodes[0].encoderOffset);
  frame[9] = static_cast<uint8_t>(gen::Int(gen::LED_BAR_TYPE));
  m_Serial.ResetRx();
  m_Serial.ResetTx();
  for (uint8_t b : frame) m_Serial.PutByte(b);
  m_Serial.AppendChecksum();
  m_Serial.Send();
}

void CAN_Module::TakeSerialConfigReply() {
  const SerialLine& s = m_Serial;
  // Silence counts as missing, while an answer of the wrong form counts as bad; either way the
  // versions and PLC bytes are left alone.
  if (s.GetRxCount() == 0) {
    ConfigMissing[0] = 1;
    return;
  }
  if (s.GetRxCount() != CONFIG_REPLY_LENGTH || s.GetRxByte(1) != 0xFF || s.GetRxByte(2) != 0x5A ||
      !s.CheckRxChecksum()) {
    ConfigBad[0] = 1;
    return;
  }
  CanNode& panel = m_Nodes[0];
  // Byte 3 is shared: 0x45 means hardware version 5 with the receive timeout bit (0x40) set.
  panel.hwVersion = s.GetRxByte(3) & 0x3F;
  panel.swVersion = s.GetRxByte(4);
  CanHost& host = GetCanHost();
  host.SetPlcTemporary(PLC_U_PANEL_KEY, s.GetRxByte(5));
  for (int32_t k = 0; k < 3; ++k) host.SetPlcInputByte(18 + k, s.GetRxByte(6 + k));
  // From this version on PutSerialFrame adds one LED byte, so the count in the poll byte must grow
  // with it: 9 becomes 10, 19 becomes 20.
  if (panel.swVersion >= LED_BAR_VERSION) ++panel.txCount;
  if (s.GetRxByte(3) & 0x40) UnitRxTimeout[0] = 1;
}

// Phases 1 and 3 form one exchange and both test m_SerialTime. Only phase 3 clears it, so a poll
// sent in phase 1 is followed by its frame in the same cycle.
void CAN_Module::SerialCycleStep(int32_t phase, RemoteOutputRecord* out) {
  int64_t t0 = can::Counter();
  if (phase == 1) {
    m_PollStamp = t0;
    m_SerialTime += m_TickPeriod;
    // With a 1 ms tick every fourth cycle polls; with 3 ms every second one, at 6, as the excess
    // is not carried over.
    if (m_SerialTime < EXCHANGE_PERIOD_MS) return;
    // This drops the previous reply, which SerialCycleStart has been decoding until now.
    m_Serial.ResetRx();
    m_Serial.ResetTx();
    // The low bits announce the length of the whole output: 0xA0 + 19 = 0xB3 with the card and no
    // LED byte.
    m_Serial.PutByte(static_cast<uint8_t>(POLL_BASE + m_Nodes[0].txCount));
    m_Serial.Send();
  } else if (phase == 3) {
    if (m_SerialTime < EXCHANGE_PERIOD_MS) return;
    m_SerialTime = 0.0;
    while (can::Counter() - m_PollStamp <= POLL_TO_FRAME_US) {
    }
    // The transmit buffer must not be reset here, because the frame is appended to the poll byte.
    PutSerialFrame(out);
    m_Serial.AppendChecksum();
    m_Serial.Send();
  } else {
    return;
  }
  // Reached only when something was sent; in phase 3 the time includes the wait above.
  AddTime(m_Nodes[0], CAN_TIME_TX, can::Counter() - t0);
}

// The rest of the output frame behind the poll byte that is still in the transmit buffer.
void CAN_Module::PutSerialFrame(RemoteOutputRecord* out) {
  const CanNode& panel = m_Nodes[0];
  CanHost& host = GetCanHost();
  // The LED start bit is set or cleared in the record itself, and the other bits of panelOutput1
  // stay as they are.
  if (host.IsLedFrameDue() == 1)
    out->panelOutput1 = static_cast<uint8_t>(out->panelOutput1 | LED_FRAME_START);
  else
    out->panelOutput1 = static_cast<uint8_t>(out->panelOutput1 & ~LED_FRAME_START);
  SerialLine& s = m_Serial;
  s.PutByte(FRAME_KIND);
  s.PutByte(out->panelOutput0);
  s.PutByte(out->panelOutput1);
  // The LED byte sits in the middle, so all bytes after it move up by one.
  if (panel.swVersion >= LED_BAR_VERSION) s.PutByte(host.NextLedByte());
  s.PutByte(can::UnitBits(out->commandBits, panel.encoderOffset, 0x1F));
  for (int32_t k = 0; k < 3; ++k)
    s.PutByte(can::Take(out->digitalOutput, panel.digitalOutputOffset, k));
  if (panel.dataKind != DATA_KIND_WITH_CARD) return;
  for (int32_t k = 0; k < 5; ++k) {
    uint16_t value = can::Take(out->analogOutput, panel.analogOutputOffset, k);
    // Low byte first: 0x1234 goes out as 0x34, 0x12.
    s.PutByte(static_cast<uint8_t>(value));
    s.PutByte(static_cast<uint8_t>(value >> 8));
  }
}

// A reply of the wrong length, length byte or checksum is ignored: the fields keep their values.
void CAN_Module::SerialCycleStart(RemoteInputRecord* in, RemoteOutputRecord* out) {
  int64_t t0 = can::Counter();
  CanNode& panel = m_Nodes[0];
  uint32_t n = panel.rxCount;
  // The low five bits of byte 0 repeat the length, 0x17 for 23 bytes. A count of 0 means that no
  // unit has been set up.
  if (n == 0 || m_Serial.GetRxCount() != n || (m_Serial.GetRxByte(0) & 0x1F) != n ||
      !m_Serial.CheckRxChecksum())
    return;
  GetCanHost().AddRemoteReceived(0, static_cast<int32_t>(n));
  DecodeSerialReply(in, out);
  AddTime(panel, CAN_TIME_RX, can::Counter() - t0);
}

void CAN_Module::DecodeSerialReply(RemoteInputRecord* in, RemoteOutputRecord* out) {
  const CanNode& panel = m_Nodes[0];
  const SerialLine& s = m_Serial;
  DecodeSerialPanelPart(in, out);
  if (panel.dataKind & 2) {
    for (int32_t k = 0; k < 4; ++k)
      can::Store(in->digitalInput, panel.digitalInputOffset, k, s.GetRxByte(6 + k));
    can::Store(in->analogInput, panel.analogInputOffset, 0, s.GetRxByte(10));
    can::Store(in->analogInput, panel.analogInputOffset, 1, s.GetRxByte(11));
  }
  if (panel.dataKind & 4) {
    for (int32_t k = 0; k < 5; ++k) {
      // The five counters fill bytes 12-21, low byte first; k = 4 reads bytes 20 and 21.
      uint16_t count =
          static_cast<uint16_t>(s.GetRxByte(12 + 2 * k) | (s.GetRxByte(13 + 2 * k) << 8));
      can::Store(in->encoder, panel.encoderOffset, k, count);
    }
  }
}

// Bytes 2-5 carry one part of the panel's data, named by the frame kind in byte 1.
void CAN_Module::DecodeSerialPanelPart(RemoteInputRecord* in, RemoteOutputRecord* out) {
  const SerialLine& s = m_Serial;
  int32_t enc = m_Nodes[0].encoderOffset;
  uint8_t b[4] = {s.GetRxByte(2), s.GetRxByte(3), s.GetRxByte(4), s.GetRxByte(5)};
  switch (s.GetRxByte(1)) {
    case 0x81:
      for (int32_t k = 0; k < 4; ++k) in->panel[k] = b[k];
      break;
    case 0x82:
      in->potentiometer1 = b[0];
      in->potentiometer2 = b[1];
      in->panelExtension[0] = b[2];
      in->panelPercent = b[3];
      break;
    case 0x83: {
      in->panel4 = b[0];
      can::PutUnitBits(&in->statusBits, enc, b[1], 0x1F);
      uint16_t value = can::Word(&b[2]);
      // The units share requestedValue, so a unit writes it only while one of its own command bits
      // is set. PLC temporary 10 takes the value regardless, as a signed number: 0xFFFF becomes
      // -1.
      if (can::UnitBits(out->commandBits, enc, 0x1F)) in->requestedValue = value;
      GetCanHost().SetPlcTemporary(10, static_cast<int16_t>(value));
      break;
    }
    case 0x84:
      // Element 0 of the extension comes with kind 0x82, hence the shift by one.
      for (int32_t k = 0; k < 4; ++k) in->panelExtension[1 + k] = b[k];
      break;
    // An unknown kind leaves the panel fields alone, yet the caller still decodes the inputs and
    // encoders from byte 6 on.
    default:
      break;
  }
}
