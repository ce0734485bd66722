/*
 * Plays the card's side of the cyclic exchange, moving frame bytes to and from the machine's
 * signals at the wired offsets. The analogue frame is the trigger: the reply goes out after its
 * values are stored, so an output frame alone gets no answer. Frames with another identifier or
 * length are ignored here.
 */
#include "platform/hw/SimSmallIoCard.h"

#include "platform/hw/UnitSignals.h"

namespace hw {

SimSmallIoCard::SimSmallIoCard(CanBus& bus, uint8_t base, const UnitWiring& wiring, MachineIo& io)
    : CanUnit(bus, base, io), m_Wiring(wiring) {}

void SimSmallIoCard::OnCyclic(const CanFrame& frame) {
  if (frame.id == Base() && frame.length == 6) {
    TakeOutputs(frame);
  } else if (frame.id == Base() + 1 && frame.length == 5) {
    TakeAnalogOutputs(frame);
    SendInputs();
  }
}

void SimSmallIoCard::TakeOutputs(const CanFrame& frame) {
  for (int k = 0; k < 6; ++k) Io().SetOutputByte(SignalAt(m_Wiring.output, k), frame.data[k]);
}

void SimSmallIoCard::TakeAnalogOutputs(const CanFrame& frame) {
  Io().SetAnalogOutput(SignalAt(m_Wiring.analogOut, 0), Word(&frame.data[0]));
  Io().SetAnalogOutput(SignalAt(m_Wiring.analogOut, 1), Word(&frame.data[2]));
  // With the encoder wired at 3, bit 0 becomes machine request bit 3; an encoder outside 0 to 7
  // changes nothing.
  SetChannelRequests(Io(), m_Wiring.encoder, frame.data[4], 0x01);
  m_Auxiliary = (frame.data[4] & 0x40) != 0;
}

void SimSmallIoCard::SendInputs() {
  uint8_t d[8];
  for (int k = 0; k < 8; ++k) d[k] = Io().GetInputByte(SignalAt(m_Wiring.input, k));
  Transmit(Base(), d, 8);
  d[0] = Io().GetAnalogInput(SignalAt(m_Wiring.analogIn, 0));
  d[1] = Io().GetAnalogInput(SignalAt(m_Wiring.analogIn, 1));
  // Only 15 bits travel, so the count wraps: 0x8001 goes out as 1.
  PutWord(&d[2], Io().GetEncoder(SignalAt(m_Wiring.encoder, 0)) & 0x7FFF);
  d[4] = ChannelBits(Io().GetMarkerBits(), m_Wiring.encoder, 0x01);
  PutWord(&d[5], Io().GetLatchedCount() & 0x7FFF);
  Transmit(static_cast<uint16_t>(Base() + 1), d, 7);
}

}  // namespace hw
