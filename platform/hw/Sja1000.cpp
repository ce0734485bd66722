/*
 * Models the controller as a set of registers behind one lock. Read and Write dispatch on the
 * register number, a command write sends or releases frames, and OnFrame queues what the bus
 * delivers until the host releases it. The reset bit of the control register decides the mode:
 * while it is set, the acceptance, timing and output registers are open, incoming frames are
 * dropped, transmit requests are ignored and the bit rate is 0.
 */
#include "platform/hw/Sja1000.h"

namespace hw {
namespace {

enum Register : int {
  kControl = 0,
  kCommand = 1,
  kStatus = 2,
  kInterrupt = 3,
  kAcceptCode = 4,
  kAcceptMask = 5,
  kTiming0 = 6,
  kTiming1 = 7,
  kOutputControl = 8,
  kTransmitFirst = 10,
  kTransmitLast = 19,
  kReceiveFirst = 20,
  kReceiveLast = 29,
  kClockDivider = 31,
};

constexpr uint8_t kResetRequest = 0x01;
constexpr uint8_t kControlWritable = 0x1F;
constexpr uint8_t kControlAlwaysOne = 0x20;
constexpr uint8_t kTransmitRequest = 0x01;
constexpr uint8_t kReleaseReceive = 0x04;
constexpr uint8_t kClearOverrun = 0x08;

}  // namespace

// Attached for its whole lifetime, so the bus must outlive the controller: the destructor still
// calls it.
Sja1000::Sja1000(CanBus& bus) : m_Bus(bus) { m_Bus.Attach(this); }

Sja1000::~Sja1000() { m_Bus.Detach(this); }

// Acceptance, timing and output settings and the transmit buffer keep their values.
void Sja1000::HardwareReset() {
  std::lock_guard<DeviceLock> lock(m_Lock);
  m_Control = kResetRequest;
  m_ClockDivider = 0;
  m_TransmitComplete = true;
  m_Overrun = false;
  m_FifoHead = m_FifoCount = m_FifoBytes = 0;
  UpdateBitRate();
}

void Sja1000::SetFailsInit(bool on) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  m_FailsInit = on;
  // Switching the fault off does not clear this bit; the host has to write the control register to
  // leave reset mode.
  if (on) m_Control |= kResetRequest;
  UpdateBitRate();
}

bool Sja1000::InResetMode() const {
  std::lock_guard<DeviceLock> lock(m_Lock);
  return (m_Control & kResetRequest) != 0;
}

// Bit time = (1 + TSEG1 + TSEG2) time quanta of 2 × BRP clock periods.
uint32_t Sja1000::BitRate() const { return m_BitRate.load(std::memory_order_acquire); }

// Under the lock, after every write of the control and timing registers.
void Sja1000::UpdateBitRate() {
  uint32_t rate = 0;
  if (!(m_Control & kResetRequest)) {
    uint32_t prescaler = (m_Timing0 & 0x3Fu) + 1;
    uint32_t quanta = 1 + ((m_Timing1 & 0x0Fu) + 1) + (((m_Timing1 >> 4) & 0x07u) + 1);
    // Timing bytes 0x01 and 0x1C give prescaler 2 and 1 + 13 + 2 = 16 quanta, so 16,000,000 / 64 =
    // 250,000 bit/s. There are at least 3 quanta, so the divisor is never zero.
    rate = kClockHz / (2 * prescaler * quanta);
  }
  m_BitRate.store(rate, std::memory_order_release);
}

uint8_t Sja1000::ReadStatus() const {
  // Loaded once, so the buffer-free and complete bits agree even if the fault is switched
  // meanwhile.
  bool stuck = m_StuckTransmitter.load();
  uint8_t status = 0;
  if (m_FifoCount > 0) status |= 0x01;
  if (m_Overrun) status |= 0x02;
  if (!stuck) status |= 0x04;
  if (m_TransmitComplete && !stuck) status |= 0x08;
  if (m_ErrorStatus.load()) status |= 0x40;
  return status;
}

// The receive buffer shows the oldest frame of the FIFO: identifier bits 10-3, then bits 2-0
// with the remote bit and the length code, then the data.
uint8_t Sja1000::ReceiveRegister(int reg) const {
  if (m_FifoCount == 0) return 0xFF;
  const CanFrame& f = m_Fifo[m_FifoHead];
  if (reg == kReceiveFirst) return static_cast<uint8_t>(f.id >> 3);
  // Identifier 0x123 with 8 data bytes reads as 0x24, then 0x68.
  if (reg == kReceiveFirst + 1)
    return static_cast<uint8_t>(((f.id & 7) << 5) | (f.remote ? 0x10 : 0) | f.length);
  int i = reg - (kReceiveFirst + 2);
  return i < f.length ? f.data[i] : 0;
}

uint8_t Sja1000::Read(int reg) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  bool reset = (m_Control & kResetRequest) != 0;
  switch (reg) {
    case kControl:
      return static_cast<uint8_t>(m_Control | kControlAlwaysOne);
    case kStatus:
      return ReadStatus();
    case kInterrupt:
      return 0;
    case kAcceptCode:
      // Outside reset mode the set-up registers read 0xFF, as do registers that no case or range
      // covers.
      return reset ? m_AcceptCode : 0xFF;
    case kAcceptMask:
      return reset ? m_AcceptMask : 0xFF;
    case kTiming0:
      return reset ? m_Timing0 : 0xFF;
    case kTiming1:
      return reset ? m_Timing1 : 0xFF;
    case kOutputControl:
      return reset ? m_OutputControl : 0xFF;
    case kClockDivider:
      return m_ClockDivider;
    default:
      break;
  }
  if (reg >= kTransmitFirst && reg <= kTransmitLast) return m_Transmit[reg - kTransmitFirst];
  if (reg >= kReceiveFirst && reg <= kReceiveLast) return ReceiveRegister(reg);
  return 0xFF;
}

// The set-up registers take writes in reset mode only.
void Sja1000::Write(int reg, uint8_t value) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  bool reset = (m_Control & kResetRequest) != 0;
  switch (reg) {
    case kControl:
      m_Control = static_cast<uint8_t>(value & kControlWritable);
      // Forced before the rate is worked out, so a controller with this fault keeps reporting rate
      // 0.
      if (m_FailsInit) m_Control |= kResetRequest;
      UpdateBitRate();
      return;
    case kCommand:
      WriteCommand(value);
      return;
    case kAcceptCode:
      if (reset) m_AcceptCode = value;
      return;
    case kAcceptMask:
      if (reset) m_AcceptMask = value;
      return;
    case kTiming0:
      if (reset) m_Timing0 = value;
      // The rate stays 0 in reset mode; new timing takes effect when a control write clears the
      // reset request.
      UpdateBitRate();
      return;
    case kTiming1:
      if (reset) m_Timing1 = value;
      UpdateBitRate();
      return;
    case kOutputControl:
      if (reset) m_OutputControl = value;
      return;
    case kClockDivider:
      m_ClockDivider = value;
      return;
    default:
      break;
  }
  if (reg >= kTransmitFirst && reg <= kTransmitLast) m_Transmit[reg - kTransmitFirst] = value;
}

void Sja1000::WriteCommand(uint8_t value) {
  // Command bits combine: 0x0C drops the oldest frame and clears the overrun. A transmit request
  // in reset mode is lost, not kept for later.
  if (value & kReleaseReceive) PopFrame();
  if (value & kClearOverrun) m_Overrun = false;
  if ((value & kTransmitRequest) && !(m_Control & kResetRequest)) Transmit();
}

// A stuck transmitter keeps the frame: transmission complete never comes.
void Sja1000::Transmit() {
  m_TransmitComplete = false;
  if (m_StuckTransmitter.load()) return;
  CanFrame frame;
  frame.id = static_cast<uint16_t>((m_Transmit[0] << 3) | (m_Transmit[1] >> 5));
  frame.remote = (m_Transmit[1] & 0x10) != 0;
  frame.length = static_cast<uint8_t>(m_Transmit[1] & 0x0F);
  // The length code can reach 15, but the buffer holds only 8 data bytes after its two descriptor
  // bytes.
  if (frame.length > 8) frame.length = 8;
  for (int i = 0; i < frame.length; ++i) frame.data[i] = m_Transmit[2 + i];
  // Sent with the lock held; BitRate reads an atomic instead of locking, so it can be asked
  // meanwhile.
  m_Bus.Send(this, frame);
  m_TransmitComplete = true;
}

// The acceptance filter compares identifier bits 10-3; a mask bit of 1 ignores its bit.
bool Sja1000::Accepts(uint16_t id) const {
  uint8_t top = static_cast<uint8_t>(id >> 3);
  // Code 0x24 with mask 0x03 passes identifiers 0x120 to 0x13F.
  return ((top ^ m_AcceptCode) & static_cast<uint8_t>(~m_AcceptMask)) == 0;
}

// A frame takes its two descriptor bytes and its data in the FIFO; one that does not fit is
// lost and the overrun bit shows it.
void Sja1000::OnFrame(const CanFrame& frame) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  if ((m_Control & kResetRequest) || !Accepts(frame.id)) return;
  int bytes = 2 + frame.length;
  // Frames of 8 data bytes cost 10 each, so six fit and a seventh is lost; empty frames cost 2, so
  // 32 fill both limits.
  if (m_FifoCount == kFifoFrames || m_FifoBytes + bytes > kFifoBytes) {
    m_Overrun = true;
    return;
  }
  // The slot after the newest frame, wrapping round: head 30 with 3 frames queued gives slot 1.
  m_Fifo[(m_FifoHead + m_FifoCount) % kFifoFrames] = frame;
  ++m_FifoCount;
  m_FifoBytes += bytes;
}

void Sja1000::PopFrame() {
  if (m_FifoCount == 0) return;
  // The length is read before the head moves on, so the bytes given back are those OnFrame charged
  // for this frame.
  m_FifoBytes -= 2 + m_Fifo[m_FifoHead].length;
  m_FifoHead = (m_FifoHead + 1) % kFifoFrames;
  --m_FifoCount;
}

}  // namespace hw
