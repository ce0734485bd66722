/*
 * Sorts the frames that the bus delivers into a configuration exchange or cyclic traffic for the
 * derived unit. The constructor puts the unit on the bus and the destructor takes it off. Cyclic
 * frames are dropped until a configuration frame has come, and the silent fault stops whatever
 * goes out through Transmit.
 */
#include "platform/hw/CanUnit.h"

namespace hw {
namespace {

constexpr uint8_t kReplyOffset = 14;
constexpr uint8_t kConfigOffset = 15;
constexpr uint8_t kRxTimeoutBit = 0x40;

}  // namespace

CanUnit::CanUnit(CanBus& bus, uint8_t base, MachineIo& io) : m_Bus(bus), m_Base(base), m_Io(io) {
  m_Bus.Attach(this);
}

CanUnit::~CanUnit() { m_Bus.Detach(this); }

void CanUnit::SetVersions(uint8_t hardware, uint8_t software) {
  m_HardwareVersion = hardware;
  m_SoftwareVersion = software;
}

void CanUnit::OnFrame(const CanFrame& frame) {
  if (frame.remote) return;
  if (frame.id == m_Base + kConfigOffset) {
    Configure(frame);
    return;
  }
  if (m_Configured) OnCyclic(frame);
}

void CanUnit::Transmit(uint16_t id, const uint8_t* data, uint8_t length) {
  if (m_Faults.silent) return;
  CanFrame frame;
  frame.id = id;
  frame.length = length > 8 ? 8 : length;
  for (int i = 0; i < frame.length; ++i) frame.data[i] = data[i];
  m_Bus.Send(this, frame);
}

void CanUnit::BuildReply(CanFrame* reply) {
  reply->length = 3;
  reply->data[0] = m_Faults.badReply ? 0x00 : kAccepted;
  // The mask keeps the version out of bit 6: version 1 with the time-out fault reads 0x41.
  reply->data[1] =
      static_cast<uint8_t>((m_HardwareVersion & 0x3F) | (m_Faults.rxTimeout ? kRxTimeoutBit : 0));
  reply->data[2] = m_SoftwareVersion;
}

// The reply still goes out at the old speed; byte 0 of the frame (speed / 10 kbit/s) sets the
// new one.
void CanUnit::Configure(const CanFrame& frame) {
  m_Configuration = frame;
  CanFrame reply;
  BuildReply(&reply);
  Transmit(static_cast<uint16_t>(m_Base + kReplyOffset), reply.data, reply.length);
  // 50 gives 500,000 bit/s; other values leave the rate alone, yet the unit still counts as
  // configured.
  if (frame.length >= 1 && (frame.data[0] == 50 || frame.data[0] == 100))
    m_BitRate = frame.data[0] * 10'000u;
  m_Configured = true;
}

}  // namespace hw
