// The operator panel on a serial line (115200 baud, 8 data bits, no parity, 1 stop bit), alone
// (data kind 3) or with the remote CNC card No. 1 built in (data kind 7, told by the
// configuration frame). Every frame ends with the 8-bit sum of the bytes before it.
//
// Configuration: 0xAB 0xFF 0x73 … (11 bytes) → reply of 10 bytes (0xFF, 0x5A, versions, key,
// switch bytes). Exchange: the poll byte 0xA0 + frame length, the rest of the output frame
// (lamps, LED bar byte from software version 16 on, latch requests, three output bytes, with
// kind 7 five analogue outputs) → reply of 13 (kind 3) or 23 (kind 7) bytes, whose panel part
// rotates through the frame kinds 0x81-0x84. Bytes at other line settings are lost.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/hw/CanUnit.h"
#include "platform/hw/MachineIo.h"
#include "platform/kernel/hardware.h"

namespace hw {

class SimSerialPanel : public krn::ComDevice {
 public:
  static constexpr uint32_t kBaud = 115200;

  // Connects itself to the COM port (1-4) and disconnects when destroyed.
  SimSerialPanel(int comPort, const UnitWiring& wiring, MachineIo& io = Machine());
  ~SimSerialPanel() override;
  SimSerialPanel(const SimSerialPanel&) = delete;
  SimSerialPanel& operator=(const SimSerialPanel&) = delete;

  UnitFaults& Faults() { return m_Faults; }
  void SetVersions(uint8_t hardware, uint8_t software);
  bool IsConfigured() const { return m_Configured; }
  uint8_t DataKind() const { return m_DataKind; }
  // Output frames taken since construction.
  int FramesTaken() const { return m_FramesTaken; }

  uint32_t OnBytes(const uint8_t* bytes, uint32_t count, uint32_t baud,
                   uint16_t lineControl) override;

 private:
  static constexpr int kMaxFrame = 32;

  void Take(uint8_t byte);
  int FrameLengthFor(uint8_t first) const;
  void OnFrame();
  void Configure();
  void TakeOutputs();
  void SendReply();
  void FillPanelPart(uint8_t kind, uint8_t* bytes);
  void Deliver(uint8_t* frame, int length);

  int m_Port;
  UnitWiring m_Wiring;
  MachineIo& m_Io;
  UnitFaults m_Faults;
  std::atomic<uint8_t> m_HardwareVersion{1};
  std::atomic<uint8_t> m_SoftwareVersion{1};
  uint8_t m_Frame[kMaxFrame] = {};
  int m_Expected = 0;
  int m_Have = 0;
  std::atomic<bool> m_Configured{false};
  std::atomic<uint8_t> m_DataKind{3};
  uint8_t m_NextKind = 0x81;
  std::atomic<int> m_FramesTaken{0};
};

}  // namespace hw
