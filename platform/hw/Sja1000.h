// One stand-alone CAN controller of the simulated CAN card, in BasicCAN mode: control, command
// and status registers, acceptance filter, bus timing, output control, transmit buffer, a 64-byte
// receive FIFO seen through the receive buffer, and the clock divider. Polled only: it raises
// no interrupt. Register reads have no side effects, so any thread may read the status.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/hw/CanBus.h"
#include "platform/hw/DeviceLock.h"

namespace hw {

class Sja1000 : public CanBusNode {
 public:
  static constexpr uint32_t kClockHz = 16'000'000;
  static constexpr int kRegisters = 32;

  explicit Sja1000(CanBus& bus);
  ~Sja1000() override;
  Sja1000(const Sja1000&) = delete;
  Sja1000& operator=(const Sja1000&) = delete;

  uint8_t Read(int reg);
  void Write(int reg, uint8_t value);
  // The card's reset line: back to reset mode, receive FIFO emptied, transmitter idle.
  void HardwareReset();

  void OnFrame(const CanFrame& frame) override;
  uint32_t BitRate() const override;
  bool InResetMode() const;

  // ---- Faults ----
  // The transmit buffer never frees: transmission complete stays clear.
  void SetStuckTransmitter(bool on) { m_StuckTransmitter = on; }
  // The controller cannot leave reset mode.
  void SetFailsInit(bool on);
  // Error counters past the warning limit: error status set.
  void SetErrorStatus(bool on) { m_ErrorStatus = on; }

 private:
  static constexpr int kFifoBytes = 64;
  static constexpr int kFifoFrames = 32;

  uint8_t ReadStatus() const;
  void WriteCommand(uint8_t value);
  void Transmit();
  bool Accepts(uint16_t id) const;
  void PopFrame();
  uint8_t ReceiveRegister(int reg) const;
  // After a change of the control or timing registers.
  void UpdateBitRate();

  CanBus& m_Bus;
  mutable DeviceLock m_Lock;
  uint8_t m_Control = 0x01;
  uint8_t m_AcceptCode = 0;
  uint8_t m_AcceptMask = 0;
  uint8_t m_Timing0 = 0;
  uint8_t m_Timing1 = 0;
  uint8_t m_OutputControl = 0;
  uint8_t m_ClockDivider = 0;
  uint8_t m_Transmit[10] = {};
  bool m_TransmitComplete = true;
  bool m_Overrun = false;
  CanFrame m_Fifo[kFifoFrames];
  int m_FifoHead = 0;
  int m_FifoCount = 0;
  int m_FifoBytes = 0;
  std::atomic<bool> m_StuckTransmitter{false};
  std::atomic<bool> m_FailsInit{false};
  std::atomic<bool> m_ErrorStatus{false};
  // What BitRate answers, kept for the bus, which asks for every frame and node.
  std::atomic<uint32_t> m_BitRate{0};
};

}  // namespace hw
