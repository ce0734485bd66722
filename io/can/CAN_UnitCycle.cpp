// The CAN exchange of one real-time cycle: the units' frames that arrived since the last cycle
// are decoded into the remote input record at its start; the panel frame goes out after the
// drive feedback (phase 1), the cards' frames after the PLC cycle (phase 2) and after the axes'
// step (phase 3).
#include "io/can/CAN_Module.h"
#include "io/can/CanFields.h"
#include "io/can/CanHost.h"
#include "io/plc/PlcLayout.h"

namespace {

constexpr int32_t FRAMES_PER_BUS = 6;
constexpr int32_t KIND_FULL = 1;
constexpr int32_t KIND_SMALL = 11;
constexpr uint8_t PANEL_INPUT_ID = 16;
constexpr uint8_t PANEL_EXTENSION_ID = 17;
constexpr uint8_t LED_FRAME_START = 0x20;
constexpr uint16_t CARD_STOP_BITS = 0x2F42;
constexpr uint8_t LED_BAR_VERSION = 16;

// Anything but entry 1 lands in card 2's bytes, so the caller must first make sure that the entry
// is 1 or 2.
uint8_t& StatusBytesOf(RemoteInputRecord* in, int32_t entry, int32_t k) {
  return entry == 1 ? in->card1Status[k] : in->card2Status[k];
}

// Low byte first: 0x1234 is stored as 0x34, 0x12, the order that can::Word reads back.
void PutLowHigh(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

// Within a bus the frames are decoded in the order read, so of two frames with the same identifier
// the later one's values stand.
void CAN_Module::CanCycleStart(RemoteInputRecord* in, RemoteOutputRecord* out) {
  for (int32_t bus = 0; bus < CAN_BUSES; ++bus) ReceiveFrames(bus, in, out);
}

// Reads at most what is already waiting, and at most 6 frames per bus.
void CAN_Module::ReceiveFrames(int32_t bus, RemoteInputRecord* in, RemoteOutputRecord* out) {
  // The limit bounds the time spent in the real-time cycle; a frame past the sixth is not read
  // before the next call.
  for (int32_t i = 0; i < FRAMES_PER_BUS; ++i) {
    int64_t t0 = can::Counter();
    CanMessage m;
    if (!ReceiveMessage(bus, &m)) return;
    // Only the reading is timed. DecodeFrame books this time to each entry that accepts the frame.
    int64_t dt = can::Counter() - t0;
    // Counted before decoding, so a frame that no entry accepts counts as well.
    GetCanHost().AddRemoteReceived(bus, 1);
    DecodeFrame(bus, m, static_cast<int32_t>(dt), in, out);
  }
}

// Every entry that the frame belongs to (bus, identifier and exact length) decodes it.
void CAN_Module::DecodeFrame(int32_t bus, const CanMessage& m, int32_t time, RemoteInputRecord* in,
                             RemoteOutputRecord* out) {
  for (int32_t e = 0; e < CAN_NODES; ++e) {
    CanNode& node = m_Nodes[e];
    // Only two buses are served, and any larger bus number is taken as the second; SendCardFrame
    // does the same.
    int32_t nodeBus = node.bus > 1 ? 1 : node.bus;
    if (nodeBus != bus) continue;
    bool match = false;
    // Entry 0 is tried only as the panel. A built-in card has entry 1 with the panel's base 16, so
    // it takes identifiers 19, 22 and 23 while the panel takes 16 and 17. An entry of kind 0
    // matches nothing.
    if (e == 0)
      match = node.kind == KIND_FULL && DecodePanel(m, in);
    else if (node.kind == KIND_FULL)
      match = DecodeFullCard(e, m, in, out);
    else if (node.kind == KIND_SMALL)
      match = DecodeSmallCard(e, m, in, out);
    if (match) AddTime(node, CAN_TIME_RX, time);
  }
}

bool CAN_Module::DecodePanel(const CanMessage& m, RemoteInputRecord* in) {
  if (m.identifier == PANEL_INPUT_ID && (m.length == 7 || m.length == 8)) {
    for (int32_t k = 0; k < 4; ++k) in->panel[k] = m.data[k];
    in->potentiometer1 = m.data[4];
    in->potentiometer2 = m.data[5];
    // A percentage above 100 is taken as 0, not as 100: 100 stays, 101 gives 0.
    in->panelPercent = m.data[6] > 100 ? 0 : m.data[6];
    // The 7-byte form has no byte for panel4, which is then cleared rather than left at its old
    // value.
    in->panel4 = m.length == 8 ? m.data[7] : 0;
    return true;
  }
  if (m.identifier == PANEL_EXTENSION_ID && m.length == 5) {
    for (int32_t k = 0; k < 5; ++k) in->panelExtension[k] = m.data[k];
    return true;
  }
  return false;
}

// The card's data comes in three 8-byte frames. With base 32 they are 35 (inputs and encoder 4),
// 38 (encoders 0-3) and 39 (status and requested value).
bool CAN_Module::DecodeFullCard(int32_t entry, const CanMessage& m, RemoteInputRecord* in,
                                RemoteOutputRecord* out) {
  const CanNode& n = m_Nodes[entry];
  int32_t enc = n.encoderOffset;
  if (m.length != 8) return false;
  if (m.identifier == static_cast<uint8_t>(n.baseId + 3)) {
    for (int32_t k = 0; k < 4; ++k)
      can::Store(in->digitalInput, n.digitalInputOffset, k, m.data[k]);
    can::Store(in->analogInput, n.analogInputOffset, 0, m.data[4]);
    can::Store(in->analogInput, n.analogInputOffset, 1, m.data[5]);
    // Encoder 4 travels here because the four 16-bit counters of B+6 already fill that frame.
    can::Store(in->encoder, enc, 4, can::Word(&m.data[6]));
    return true;
  }
  if (m.identifier == static_cast<uint8_t>(n.baseId + 6)) {
    for (int32_t k = 0; k < 4; ++k) can::Store(in->encoder, enc, k, can::Word(&m.data[2 * k]));
    return true;
  }
  if (m.identifier != static_cast<uint8_t>(n.baseId + 7)) return false;
  // The record has status bytes for entries 1 and 2 only; another entry skips them but still
  // delivers its status bits and value.
  if (entry == 1 || entry == 2)
    for (int32_t k = 0; k < 5; ++k) StatusBytesOf(in, entry, k) = m.data[k];
  // Five bits are replaced from the encoder offset on: offset 2 touches bits 2-6 and leaves the
  // other units' bits alone.
  can::PutUnitBits(&in->statusBits, enc, m.data[5], 0x1F);
  uint16_t value = can::Word(&m.data[6]);
  // requestedValue is shared by all units, so only a card with one of its command bits set may
  // write it.
  if (can::UnitBits(out->commandBits, enc, 0x1F)) in->requestedValue = value;
  // PLC temporary 10 follows entry 1 alone, whether or not a command bit is set.
  if (entry == 1) GetCanHost().SetPlcTemporary(10, static_cast<int16_t>(value));
  return true;
}

bool CAN_Module::DecodeSmallCard(int32_t entry, const CanMessage& m, RemoteInputRecord* in,
                                 RemoteOutputRecord* out) {
  const CanNode& n = m_Nodes[entry];
  int32_t enc = n.encoderOffset;
  if (m.identifier == n.baseId && m.length == 8) {
    for (int32_t k = 0; k < 8; ++k)
      can::Store(in->digitalInput, n.digitalInputOffset, k, m.data[k]);
    return true;
  }
  if (m.identifier != static_cast<uint8_t>(n.baseId + 1) || m.length != 7) return false;
  can::Store(in->analogInput, n.analogInputOffset, 0, m.data[0]);
  can::Store(in->analogInput, n.analogInputOffset, 1, m.data[1]);
  // Bit 15 is masked off, so the counter runs from 0 to 32767 and 0x8005 is stored as 5.
  can::Store(in->encoder, enc, 0, can::Word(&m.data[2]) & 0x7FFF);
  // A small card owns a single status and command bit, hence mask 0x01 where a full card uses
  // 0x1F.
  can::PutUnitBits(&in->statusBits, enc, m.data[4], 0x01);
  if (can::UnitBits(out->commandBits, enc, 0x01))
    in->requestedValue = static_cast<uint16_t>(can::Word(&m.data[5]) & 0x7FFF);
  return true;
}

void CAN_Module::CanCycleStep(int32_t phase, RemoteOutputRecord* out) {
  if (phase == 1) {
    if (m_Nodes[0].kind == KIND_FULL) SendPanelFrame(out);
    return;
  }
  if (phase != 2 && phase != 3) return;
  for (int32_t e = 1; e < CAN_NODES; ++e) {
    // The test is on the base identifier and not on unitFlag, which is 0 for a built-in card that
    // still needs its own frames. A cleared entry has base 0 and is skipped.
    if (m_Nodes[e].baseId != 0) SendCardFrame(e, phase, out);
  }
}

// The panel frame goes out whatever the bus's error bits show.
void CAN_Module::SendPanelFrame(RemoteOutputRecord* out) {
  CanNode& panel = m_Nodes[0];
  // The start bit is decided before NextLedByte is called below, so that bit and byte go out in
  // the same frame.
  if (GetCanHost().IsLedFrameDue() == 1)
    out->panelOutput1 = static_cast<uint8_t>(out->panelOutput1 | LED_FRAME_START);
  else
    out->panelOutput1 = static_cast<uint8_t>(out->panelOutput1 & ~LED_FRAME_START);
  CanMessage m;
  m.identifier = PANEL_INPUT_ID;
  m.length = 2;
  m.data[0] = out->panelOutput0;
  m.data[1] = out->panelOutput1;
  // Older panels get the 2-byte frame, and no LED byte is drawn from the host for them.
  if (panel.swVersion >= LED_BAR_VERSION) {
    m.length = 3;
    m.data[2] = GetCanHost().NextLedByte();
  }
  int64_t t0 = can::Counter();
  SendMessage(0, m);
  AddTime(panel, CAN_TIME_TX, can::Counter() - t0);
}

// A card whose bus shows a fault gets nothing until the bits clear.
void CAN_Module::SendCardFrame(int32_t entry, int32_t phase, RemoteOutputRecord* out) {
  CanNode& node = m_Nodes[entry];
  if (node.kind != KIND_FULL && node.kind != KIND_SMALL) return;
  int32_t bus = node.bus > 1 ? 1 : node.bus;
  // The bits are read again for every frame, so a fault that appears between phases 2 and 3 holds
  // back only the later frame.
  if (GetBusErrorBits(bus) & CARD_STOP_BITS) return;
  CanMessage m = BuildCardFrame(node, phase, out);
  // The clock starts after the frame is built, so the booked time covers the sending alone.
  int64_t t0 = can::Counter();
  SendMessage(bus, m);
  AddTime(node, CAN_TIME_TX, can::Counter() - t0);
}

// Phase 2 carries the digital outputs just set by the PLC cycle, phase 3 the analogue values of
// the axes' step. CanCycleStep lets no other phase through, so "not 2" means 3 here.
CanMessage CAN_Module::BuildCardFrame(const CanNode& n, int32_t phase,
                                      const RemoteOutputRecord* out) {
  if (n.kind == KIND_FULL) return phase == 2 ? FullCardOutputs(n, out) : FullCardAnalog(n, out);
  return phase == 2 ? SmallCardOutputs(n, out) : SmallCardAnalog(n, out);
}

// B+3: three output bytes, the card's five command bits, analogue output 4.
CanMessage CAN_Module::FullCardOutputs(const CanNode& n, const RemoteOutputRecord* out) {
  CanMessage m;
  m.identifier = static_cast<uint8_t>(n.baseId + 3);
  m.length = 6;
  for (int32_t k = 0; k < 3; ++k)
    m.data[k] = can::Take(out->digitalOutput, n.digitalOutputOffset, k);
  m.data[3] = can::UnitBits(out->commandBits, n.encoderOffset, 0x1F);
  // Output 4 goes with the digital bytes, as outputs 0-3 fill all 8 bytes of B+6; it is therefore
  // sent in phase 2, ahead of the other four.
  PutLowHigh(&m.data[4], can::Take(out->analogOutput, n.analogOutputOffset, 4));
  return m;
}

// B+6: analogue outputs 0-3.
CanMessage CAN_Module::FullCardAnalog(const CanNode& n, const RemoteOutputRecord* out) {
  CanMessage m;
  m.identifier = static_cast<uint8_t>(n.baseId + 6);
  m.length = 8;
  for (int32_t k = 0; k < 4; ++k)
    PutLowHigh(&m.data[2 * k], can::Take(out->analogOutput, n.analogOutputOffset, k));
  return m;
}

// B+0: six output bytes.
CanMessage CAN_Module::SmallCardOutputs(const CanNode& n, const RemoteOutputRecord* out) {
  CanMessage m;
  m.identifier = n.baseId;
  m.length = 6;
  // Bytes beyond the mapped range go out as 0, so the frame keeps its length of 6.
  for (int32_t k = 0; k < 6; ++k)
    m.data[k] = can::Take(out->digitalOutput, n.digitalOutputOffset, k);
  return m;
}

// B+1: analogue outputs 0 and 1, the card's command bit and flag F120 (flag byte 14, bit 7).
CanMessage CAN_Module::SmallCardAnalog(const CanNode& n, const RemoteOutputRecord* out) {
  CanMessage m;
  m.identifier = static_cast<uint8_t>(n.baseId + 1);
  m.length = 5;
  PutLowHigh(&m.data[0], can::Take(out->analogOutput, n.analogOutputOffset, 0));
  PutLowHigh(&m.data[2], can::Take(out->analogOutput, n.analogOutputOffset, 1));
  // The command bit takes bit 0 and the flag bit 6; with both set the byte is 0x41.
  m.data[4] = static_cast<uint8_t>(can::UnitBits(out->commandBits, n.encoderOffset, 0x01) |
                                   (GetCanHost().GetPlcFlagBit(14, 7) ? 0x40 : 0));
  return m;
}
