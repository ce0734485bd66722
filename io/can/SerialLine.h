// The byte-frame transport of the remote unit on a serial port: one of COM1-COM4 at 115200
// baud, 8 data bits, no parity, 1 stop bit; a 32-byte transmit buffer with an additive checksum
// and a 32-byte receive buffer that the driver's callback fills.
//
// The owner (the real-time cycle) and the driver's callbacks share the buffers without a lock:
// every counter is a 32-bit word, and the protocol keeps the two sides apart in time.
#pragma once

#include <cstdint>

#include "platform/kernel/hardware.h"

constexpr uint32_t SERIAL_BUFFER_BYTES = 32;

class SerialLine {
 public:
  SerialLine();
  // The port stays open: nothing closes it.
  virtual ~SerialLine();
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  int32_t Open(int32_t port);
  void ResetRx();
  void ResetTx();
  int32_t PutByte(uint8_t value);
  int32_t AppendChecksum();
  int32_t Send();
  uint32_t GetRxCount() const { return m_RxCount; }
  uint8_t GetRxByte(int32_t index) const;
  int32_t CheckRxChecksum() const;
  uint16_t GetStatus();

  // ---- Fields, public for the diagnostic screens ----
  krn::ComPort* m_Port = nullptr;
  int32_t m_PortId = 0;
  uint32_t m_TotalSent = 0;
  uint32_t m_TotalReceived = 0;
  uint32_t m_TransmitResult = 0;  // 1 when the last transmit callback wrote bytes
  uint32_t m_Overruns = 0;
  uint32_t m_ParityErrors = 0;
  uint32_t m_FramingErrors = 0;
  uint32_t m_Breaks = 0;
  uint32_t m_FifoErrors = 0;
  // Sticky change flags and states of the modem lines.
  uint32_t m_CtsChanged = 0;
  uint32_t m_DsrChanged = 0;
  uint32_t m_RingChanged = 0;
  uint32_t m_DcdChanged = 0;
  uint32_t m_Cts = 0;
  uint32_t m_Dsr = 0;
  uint32_t m_Ring = 0;
  uint32_t m_Dcd = 0;
  uint32_t m_TxCount = 0;
  uint32_t m_TxSent = 0;
  uint32_t m_RxCount = 0;
  uint32_t m_RxRead = 0;
  uint8_t m_RxBuffer[SERIAL_BUFFER_BYTES] = {};
  uint8_t m_TxBuffer[SERIAL_BUFFER_BYTES] = {};

 private:
  int32_t WritePending(uint32_t* written);
  static int OnTransmitReady(void* context);
  static void OnBytesReceived(void* context, const uint8_t* bytes, uint32_t count);
  static void OnLineStatus(void* context, uint8_t status);
  static void OnModemStatus(void* context, uint8_t status);
  static const krn::ComCallbacks kCallbacks;
};
