// The simulated PC CAN card: two SJA1000 controllers, one per bus, each in a 512-byte window of
// physical memory (bus 0 at 0xD0000, bus 1 at 0xD0200) with its registers at offsets 0-31 and
// the card's reset register at 0x100 (writing it resets that controller).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/hw/CanBus.h"
#include "platform/hw/Sja1000.h"
#include "platform/kernel/hardware.h"

namespace hw {

class SimCanCard : public krn::IoDevice {
 public:
  static constexpr uint32_t kDefaultBase = 0xD0000;
  static constexpr uint32_t kBusWindow = 0x200;
  static constexpr uint32_t kResetRegister = 0x100;

  SimCanCard();
  ~SimCanCard() override;
  SimCanCard(const SimCanCard&) = delete;
  SimCanCard& operator=(const SimCanCard&) = delete;

  // Puts the card's two windows into physical memory; false when the range is taken.
  bool Install(uint32_t base = kDefaultBase);
  void Remove();

  CanBus& Bus(int bus) { return m_Buses[bus & 1]; }
  Sja1000& Controller(int bus) { return bus & 1 ? m_Controller1 : m_Controller0; }
  // Register and reset-register accesses since construction.
  uint32_t AccessCount() const { return m_Accesses.load(); }

  uint8_t Read8(uint32_t offset) override;
  void Write8(uint32_t offset, uint8_t value) override;

 private:
  CanBus m_Buses[2];
  Sja1000 m_Controller0{m_Buses[0]};
  Sja1000 m_Controller1{m_Buses[1]};
  std::atomic<uint32_t> m_Accesses{0};
  bool m_Installed = false;
};

}  // namespace hw
