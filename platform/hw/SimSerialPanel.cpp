/*
 * Plays the panel's end of the serial line: OnBytes passes received bytes to Take, which gathers
 * one frame at a time in m_Frame and hands it to OnFrame once its sum is right. A configuration
 * frame must come first, because its data kind, together with the software version, fixes the
 * length and layout of the exchange frames that follow. Each exchange frame writes its outputs to
 * the MachineIo and is answered with inputs read from it at that moment. The fault switches alter
 * or suppress the replies, not the handling of received frames.
 */
#include "platform/hw/SimSerialPanel.h"

#include "platform/hw/UnitSignals.h"

namespace hw {
namespace {

constexpr uint8_t kConfigStart = 0xAB;
constexpr int kConfigLength = 11;
constexpr int kConfigReplyLength = 10;
constexpr uint8_t kPollBase = 0xA0;
constexpr uint8_t kDataKindWithCard = 7;
constexpr uint8_t kRxTimeoutBit = 0x40;
constexpr uint8_t kReplyMark = 0x20;  // set beside the length in byte 0 of a reply

// Only the low 8 bits are kept: 0xAB + 0xFF + 0x73 is 0x21D and gives 0x1D.
uint8_t Sum(const uint8_t* bytes, int count) {
  unsigned sum = 0;
  for (int i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<uint8_t>(sum);
}

}  // namespace

SimSerialPanel::SimSerialPanel(int comPort, const UnitWiring& wiring, MachineIo& io)
    : m_Port(comPort), m_Wiring(wiring), m_Io(io) {
  // Attached in the body, when the members are initialised, since the port may call OnBytes from
  // then on.
  krn::ComAttachDevice(m_Port, this);
}

SimSerialPanel::~SimSerialPanel() { krn::ComAttachDevice(m_Port, nullptr); }

void SimSerialPanel::SetVersions(uint8_t hardware, uint8_t software) {
  m_HardwareVersion = hardware;
  m_SoftwareVersion = software;
}

uint32_t SimSerialPanel::OnBytes(const uint8_t* bytes, uint32_t count, uint32_t baud,
                                 uint16_t lineControl) {
  // Bytes at wrong settings are still reported as consumed, and they leave a partly gathered frame
  // as it was.
  if (baud != kBaud || (lineControl & krn::COM_LINE_FRAMING) != krn::COM_LINE_8N1) return count;
  for (uint32_t i = 0; i < count; ++i) Take(bytes[i]);
  return count;
}

// The length of the output frame a poll byte announces must be the one this unit expects.
int SimSerialPanel::FrameLengthFor(uint8_t first) const {
  if (first == kConfigStart) return kConfigLength;
  if (!m_Configured) return 0;
  // Version 1 with kind 3 gives 9 bytes and poll byte 0xA9; version 16 with kind 7 gives 20 and
  // 0xB4. The possible lengths are 9, 10, 19 and 20, so no poll byte equals the configuration
  // start 0xAB.
  int length = 9 + (m_SoftwareVersion >= 16 ? 1 : 0) + (m_DataKind == kDataKindWithCard ? 10 : 0);
  return first == kPollBase + length ? length : 0;
}

void SimSerialPanel::Take(uint8_t byte) {
  // Zero means between frames. A byte that starts no known frame is dropped, which is how the
  // panel finds the next frame start after stray bytes.
  if (m_Expected == 0) {
    m_Expected = FrameLengthFor(byte);
    m_Have = 0;
    if (m_Expected == 0) return;
  }
  m_Frame[m_Have++] = byte;
  if (m_Have < m_Expected) return;
  int length = m_Expected;
  // Cleared before the sum is checked, so a frame with a wrong sum is dropped unanswered and the
  // next byte can start a new one.
  m_Expected = 0;
  if (Sum(m_Frame, length - 1) != m_Frame[length - 1]) return;
  OnFrame();
}

void SimSerialPanel::OnFrame() {
  if (m_Frame[0] == kConfigStart) {
    Configure();
    return;
  }
  TakeOutputs();
  ++m_FramesTaken;
  SendReply();
}

void SimSerialPanel::Configure() {
  // Any other header gets no reply and leaves the present configuration in force.
  if (m_Frame[1] != 0xFF || m_Frame[2] != 0x73) return;
  m_DataKind = m_Frame[4];
  m_Configured = true;
  uint8_t reply[kConfigReplyLength] = {kReplyMark | kConfigReplyLength, 0xFF,
                                       static_cast<uint8_t>(m_Faults.badReply ? 0x00 : 0x5A)};
  // The version is cut to 6 bits to keep bit 0x40 free for the receive timeout flag.
  reply[3] =
      static_cast<uint8_t>((m_HardwareVersion & 0x3F) | (m_Faults.rxTimeout ? kRxTimeoutBit : 0));
  reply[4] = m_SoftwareVersion;
  reply[5] = m_Io.GetPanelKey();
  for (int k = 0; k < PANEL_INPUT_BYTES; ++k) reply[6 + k] = m_Io.GetPanelInput(k);
  Deliver(reply, kConfigReplyLength);
}

void SimSerialPanel::TakeOutputs() {
  const UnitWiring& w = m_Wiring;
  m_Io.SetPanelOutput(0, m_Frame[2]);
  m_Io.SetPanelOutput(1, m_Frame[3]);
  // The index runs on from here through the latch byte, three output bytes and the analogue words,
  // so the order of the reads below is the frame layout.
  int i = m_SoftwareVersion >= 16 ? 5 : 4;  // past the LED bar byte
  SetChannelRequests(m_Io, w.encoder, m_Frame[i++], 0x1F);
  for (int k = 0; k < 3; ++k) m_Io.SetOutputByte(SignalAt(w.output, k), m_Frame[i++]);
  if (m_DataKind != kDataKindWithCard) return;
  for (int k = 0; k < 5; ++k, i += 2)
    m_Io.SetAnalogOutput(SignalAt(w.analogOut, k), Word(&m_Frame[i]));
}

// Each kind fills the same four bytes, so the full panel state takes four exchanges to reach the
// control.
void SimSerialPanel::FillPanelPart(uint8_t kind, uint8_t* b) {
  MachineIo& io = m_Io;
  switch (kind) {
    case 0x81:
      b[0] = io.GetPanelKey();
      for (int k = 0; k < PANEL_INPUT_BYTES; ++k) b[1 + k] = io.GetPanelInput(k);
      break;
    case 0x82:
      b[0] = io.GetPotentiometer(0);
      b[1] = io.GetPotentiometer(1);
      b[2] = io.GetPanelExtension(0);
      b[3] = io.GetSelector();
      break;
    case 0x83:
      b[0] = io.GetPanelByte4();
      b[1] = ChannelBits(io.GetMarkerBits(), m_Wiring.encoder, 0x1F);
      PutWord(&b[2], io.GetLatchedCount());
      break;
    default:
      for (int k = 0; k < 4; ++k) b[k] = io.GetPanelExtension(1 + k);
      break;
  }
}

void SimSerialPanel::SendReply() {
  const UnitWiring& w = m_Wiring;
  // Bytes 0-11 are common to both lengths; with the card five encoder words take bytes 12-21. The
  // last byte, 12 or 22, is left for the sum that Deliver writes.
  int length = m_DataKind == kDataKindWithCard ? 23 : 13;
  uint8_t reply[kMaxFrame] = {static_cast<uint8_t>(kReplyMark | length), m_NextKind};
  FillPanelPart(m_NextKind, &reply[2]);
  // The rotation advances even when the silent fault then holds the reply back.
  m_NextKind = m_NextKind == 0x84 ? 0x81 : static_cast<uint8_t>(m_NextKind + 1);
  for (int k = 0; k < 4; ++k) reply[6 + k] = m_Io.GetInputByte(SignalAt(w.input, k));
  reply[10] = m_Io.GetAnalogInput(SignalAt(w.analogIn, 0));
  reply[11] = m_Io.GetAnalogInput(SignalAt(w.analogIn, 1));
  if (length == 23) {
    for (int k = 0; k < 5; ++k)
      PutWord(&reply[12 + 2 * k], m_Io.GetEncoder(SignalAt(w.encoder, k)));
  }
  Deliver(reply, length);
}

void SimSerialPanel::Deliver(uint8_t* frame, int length) {
  if (m_Faults.silent) return;
  // The sum is written last because it covers all the bytes before it; the bad checksum fault
  // makes it one too high.
  frame[length - 1] = static_cast<uint8_t>(Sum(frame, length - 1) + (m_Faults.badChecksum ? 1 : 0));
  krn::ComDeliver(m_Port, frame, static_cast<uint32_t>(length));
}

}  // namespace hw
