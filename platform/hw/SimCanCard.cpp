/*
 * Splits an offset in the card's memory window into a bus and a register, and passes the access to
 * that bus's controller.
 */
#include "platform/hw/SimCanCard.h"

namespace hw {

SimCanCard::SimCanCard() = default;

SimCanCard::~SimCanCard() { Remove(); }

bool SimCanCard::Install(uint32_t base) {
  // Dropping an earlier window first keeps this device from being attached twice.
  Remove();
  m_Installed = krn::AttachMemoryWindow(base, 2 * kBusWindow, this);
  return m_Installed;
}

void SimCanCard::Remove() {
  if (m_Installed) krn::DetachMemoryWindow(this);
  m_Installed = false;
}

// The reset register reads 0; offsets that decode to nothing read all ones.
uint8_t SimCanCard::Read8(uint32_t offset) {
  // Accesses to offsets that decode to nothing count too.
  ++m_Accesses;
  uint32_t reg = offset % kBusWindow;
  if (reg == kResetRegister) return 0;
  if (reg >= Sja1000::kRegisters) return 0xFF;
  // Offset 0x204 gives bus 1, register 4.
  return Controller(static_cast<int>(offset / kBusWindow)).Read(static_cast<int>(reg));
}

void SimCanCard::Write8(uint32_t offset, uint8_t value) {
  ++m_Accesses;
  uint32_t reg = offset % kBusWindow;
  Sja1000& controller = Controller(static_cast<int>(offset / kBusWindow));
  if (reg == kResetRegister)
    controller.HardwareReset();
  else if (reg < Sja1000::kRegisters)
    controller.Write(static_cast<int>(reg), value);
}

}  // namespace hw
