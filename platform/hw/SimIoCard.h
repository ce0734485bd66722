// A full-size remote CNC card (type 1) on a CAN bus: digital inputs and outputs, five encoder
// channels, analogue inputs and outputs; configuration frame of 8 bytes, reply of 3.
#pragma once

#include "platform/hw/CanUnit.h"
#include "platform/hw/FullCardIo.h"

namespace hw {

class SimIoCard : public CanUnit {
 public:
  SimIoCard(CanBus& bus, uint8_t base, const UnitWiring& wiring, MachineIo& io = Machine());
  void SetStatusByte(int index, uint8_t value) { m_Card.SetStatusByte(index, value); }

 protected:
  void OnCyclic(const CanFrame& frame) override;

 private:
  FullCardIo m_Card;
};

}  // namespace hw
