/*
 * Hands every cyclic frame to a FullCardIo built with the same base, wiring and machine.
 */
#include "platform/hw/SimIoCard.h"

namespace hw {

SimIoCard::SimIoCard(CanBus& bus, uint8_t base, const UnitWiring& wiring, MachineIo& io)
    : CanUnit(bus, base, io), m_Card(base, wiring, io) {}

void SimIoCard::OnCyclic(const CanFrame& frame) { m_Card.OnCyclic(frame, *this); }

}  // namespace hw
