// The serial line of the remote panel: frames out through the COM driver, bytes in through its
// callbacks.
#include "io/can/SerialLine.h"

namespace {

constexpr uint32_t kBaud = 115200;
constexpr uint16_t kDataBits8 = 0x0003;
constexpr uint16_t kStopParityBits = 0x003C;
constexpr uint16_t kDtrRts = 0x0300;

// The sum is kept modulo 256, so 0xF0 + 0x20 gives 0x10.
uint8_t Sum(const uint8_t* bytes, uint32_t count) {
  unsigned sum = 0;
  for (uint32_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<uint8_t>(sum);
}

}  // namespace

// The callbacks are static, so each finds its line through the context pointer, the `this` that
// Open hands to ComOpen.
const krn::ComCallbacks SerialLine::kCallbacks = {
    sizeof(krn::ComCallbacks), &SerialLine::OnTransmitReady, &SerialLine::OnBytesReceived,
    &SerialLine::OnLineStatus, &SerialLine::OnModemStatus};

SerialLine::SerialLine() = default;

SerialLine::~SerialLine() = default;

// Counters and flags are cleared before ComOpen registers the callbacks, which write the same
// fields. Returns 1 only when every step succeeded.
int32_t SerialLine::Open(int32_t port) {
  ResetRx();
  ResetTx();
  m_TotalSent = m_TotalReceived = m_TransmitResult = 0;
  m_Overruns = m_ParityErrors = m_FramingErrors = m_Breaks = m_FifoErrors = 0;
  m_CtsChanged = m_DsrChanged = m_RingChanged = m_DcdChanged = 0;
  if (port < 1 || port > 4) return 0;
  char name[] = "COM1";
  name[3] = static_cast<char>('0' + port);
  m_PortId = krn::ComResolvePort(name);
  m_Port = krn::ComOpen(m_PortId, &kCallbacks, this);
  if (!m_Port || !krn::ComSetBaudRate(m_Port, kBaud)) return 0;
  uint16_t line = 0;
  if (!krn::ComGetLineControl(m_Port, &line)) return 0;
  // Sets the two data-length bits, clears stop and parity bits, raises DTR and RTS and keeps all
  // others: 0x001A becomes 0x0303.
  line = static_cast<uint16_t>(((line | kDataBits8) & ~kStopParityBits) | kDtrRts);
  if (!krn::ComSetLineControl(m_Port, line)) return 0;
  uint16_t status = 0;
  if (!krn::ComGetStatus(m_Port, &status)) return 0;
  // Seeds the modem line levels, which OnModemStatus then replaces; bits 12-15 here match bits 4-7
  // of its status byte.
  m_Cts = (status >> 12) & 1;
  m_Dsr = (status >> 13) & 1;
  m_Ring = (status >> 14) & 1;
  m_Dcd = (status >> 15) & 1;
  return 1;
}

void SerialLine::ResetRx() { m_RxCount = m_RxRead = 0; }

// Needed before each new frame; otherwise PutByte appends to the old one and the checksum covers
// both.
void SerialLine::ResetTx() { m_TxCount = m_TxSent = 0; }

// A full buffer refuses the byte and stays unchanged. The checksum takes a slot too, which leaves
// 31 for the payload.
int32_t SerialLine::PutByte(uint8_t value) {
  if (m_TxCount >= SERIAL_BUFFER_BYTES) return 0;
  m_TxBuffer[m_TxCount++] = value;
  return 1;
}

// The checksum covers the whole frame, the bytes already sent included.
int32_t SerialLine::AppendChecksum() { return PutByte(Sum(m_TxBuffer, m_TxCount)); }

// Shared by Send and OnTransmitReady. The driver may take only part of a frame: with 6 of 10 bytes
// written, the next call sends 4 from index 6. Nothing pending counts as success.
int32_t SerialLine::WritePending(uint32_t* written) {
  *written = 0;
  if (m_TxSent >= m_TxCount) return 1;
  if (!krn::ComWrite(m_Port, &m_TxBuffer[m_TxSent], m_TxCount - m_TxSent, written)) return 0;
  m_TxSent += *written;
  m_TotalSent += *written;
  return 1;
}

int32_t SerialLine::Send() {
  uint32_t written = 0;
  return WritePending(&written);
}

// The index is checked against the buffer size, not m_RxCount, so a position past the received
// bytes yields an old value.
uint8_t SerialLine::GetRxByte(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(SERIAL_BUFFER_BYTES)) return 0;
  return m_RxBuffer[index];
}

// An empty buffer has no checksum to match.
int32_t SerialLine::CheckRxChecksum() const {
  // One local copy serves both the range check and the indexing, as OnBytesReceived can change
  // m_RxCount meanwhile.
  uint32_t count = m_RxCount;
  if (count == 0 || count > SERIAL_BUFFER_BYTES) return 0;
  return Sum(m_RxBuffer, count - 1) == m_RxBuffer[count - 1] ? 1 : 0;
}

// Line status bits 0x02, 0x04, 0x08, 0x80, 0x10 become 1, 2, 4, 8, 16.
uint16_t SerialLine::GetStatus() {
  uint16_t status = 0;
  // A result of 0 can also mean that the port is not open or the query failed.
  if (!m_Port || !krn::ComGetStatus(m_Port, &status)) return 0;
  uint16_t bits = 0;
  if (status & 0x02) bits |= 1;
  if (status & 0x04) bits |= 2;
  if (status & 0x08) bits |= 4;
  if (status & 0x80) bits |= 8;
  if (status & 0x10) bits |= 16;
  return bits;
}

// ---- Callbacks of the serial driver ----------------------------------------------------------

int SerialLine::OnTransmitReady(void* context) {
  auto* line = static_cast<SerialLine*>(context);
  uint32_t written = 0;
  line->WritePending(&written);
  // Reports whether bytes moved, not whether the call succeeded: with nothing pending it is 0.
  line->m_TransmitResult = written > 0 ? 1 : 0;
  return static_cast<int>(line->m_TransmitResult);
}

// A burst longer than the buffer wraps to its start; the receiver then finds a wrong count or
// checksum and ignores the frame.
void SerialLine::OnBytesReceived(void* context, const uint8_t* bytes, uint32_t count) {
  auto* line = static_cast<SerialLine*>(context);
  line->m_TotalReceived += count;
  for (uint32_t i = 0; i < count; ++i) {
    line->m_RxBuffer[line->m_RxCount % SERIAL_BUFFER_BYTES] = bytes[i];
    line->m_RxCount = (line->m_RxCount + 1) % SERIAL_BUFFER_BYTES;
  }
}

void SerialLine::OnLineStatus(void* context, uint8_t status) {
  auto* line = static_cast<SerialLine*>(context);
  // The bits are tested independently, so 0x12 counts both an overrun and a break.
  if (status & 0x02) ++line->m_Overruns;
  if (status & 0x04) ++line->m_ParityErrors;
  if (status & 0x08) ++line->m_FramingErrors;
  if (status & 0x10) ++line->m_Breaks;
  if (status & 0x80) ++line->m_FifoErrors;
}

void SerialLine::OnModemStatus(void* context, uint8_t status) {
  auto* line = static_cast<SerialLine*>(context);
  // Change flags accumulate until the next Open, while the levels below are overwritten on each
  // call: 0x11 marks CTS as changed and on.
  line->m_CtsChanged |= status & 1;
  line->m_DsrChanged |= (status >> 1) & 1;
  line->m_RingChanged |= (status >> 2) & 1;
  line->m_DcdChanged |= (status >> 3) & 1;
  line->m_Cts = (status >> 4) & 1;
  line->m_Dsr = (status >> 5) & 1;
  line->m_Ring = (status >> 6) & 1;
  line->m_Dcd = (status >> 7) & 1;
}
