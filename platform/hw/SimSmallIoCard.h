// A small remote CNC card (type 11) on a CAN bus: it takes B+0 (six output bytes) and B+1
// (analogue outputs 0 and 1, one latch request, an auxiliary bit) and after B+1 answers with
// B+0 (eight input bytes) and B+1 (two analogue inputs, one 15-bit encoder, its marker bit and a
// 15-bit latched count). Configuration frame of 2 bytes, reply of 3.
#pragma once

#include <atomic>

#include "platform/hw/CanUnit.h"

namespace hw {

class SimSmallIoCard : public CanUnit {
 public:
  SimSmallIoCard(CanBus& bus, uint8_t base, const UnitWiring& wiring, MachineIo& io = Machine());
  // Bit 6 of the last B+1 frame (its meaning belongs to the card's firmware).
  bool AuxiliaryBit() const { return m_Auxiliary; }

 protected:
  void OnCyclic(const CanFrame& frame) override;

 private:
  void TakeOutputs(const CanFrame& frame);
  void TakeAnalogOutputs(const CanFrame& frame);
  void SendInputs();

  UnitWiring m_Wiring;
  std::atomic<bool> m_Auxiliary{false};
};

}  // namespace hw
