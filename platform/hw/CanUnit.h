// What every remote unit on a CAN bus does alike: it owns the identifiers from its base B
// (B+0 … B+7 cyclic data, B+15 configuration), powers up at 500 kbit/s, answers its
// configuration frame and then runs at the speed that frame told it, and only then exchanges
// cyclic frames. Fault switches make it misbehave for tests.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/hw/CanBus.h"
#include "platform/hw/MachineIo.h"

namespace hw {

// Faults a unit can be told to show.
struct UnitFaults {
  std::atomic<bool> silent{false};       // sends nothing at all
  std::atomic<bool> badReply{false};     // its configuration reply does not say "accepted"
  std::atomic<bool> rxTimeout{false};    // its configuration reply reports its own receive time-out
  std::atomic<bool> badChecksum{false};  // serial frames carry a checksum off by one
};

class CanUnit : public CanBusNode {
 public:
  static constexpr uint32_t kPowerUpBitRate = 500'000;
  static constexpr uint8_t kAccepted = 0x5A;

  CanUnit(CanBus& bus, uint8_t base, MachineIo& io);
  ~CanUnit() override;
  CanUnit(const CanUnit&) = delete;
  CanUnit& operator=(const CanUnit&) = delete;

  UnitFaults& Faults() { return m_Faults; }
  void SetVersions(uint8_t hardware, uint8_t software);
  bool IsConfigured() const { return m_Configured; }
  uint8_t Base() const { return m_Base; }
  // The configuration frame as last received (length 0 before any).
  const CanFrame& Configuration() const { return m_Configuration; }

  void OnFrame(const CanFrame& frame) final;
  uint32_t BitRate() const override { return m_BitRate; }

  // Sends a data frame unless the unit is silent.
  void Transmit(uint16_t id, const uint8_t* data, uint8_t length);

 protected:
  MachineIo& Io() { return m_Io; }
  // A cyclic frame addressed to this unit or not: each kind of unit picks its own.
  virtual void OnCyclic(const CanFrame& frame) = 0;
  // The configuration reply: accepted/refused, versions and the receive time-out bit; a unit
  // may lengthen it.
  virtual void BuildReply(CanFrame* reply);

 private:
  void Configure(const CanFrame& frame);

  CanBus& m_Bus;
  uint8_t m_Base;
  MachineIo& m_Io;
  UnitFaults m_Faults;
  std::atomic<uint8_t> m_HardwareVersion{1};
  std::atomic<uint8_t> m_SoftwareVersion{1};
  uint32_t m_BitRate = kPowerUpBitRate;
  bool m_Configured = false;
  CanFrame m_Configuration;
};

}  // namespace hw
