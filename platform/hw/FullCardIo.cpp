/*
 * Moves signals between the machine's shared state and the card's frames, with the wiring choosing
 * which machine signal each place in a frame stands for. Outputs are stored as their frames
 * arrive. The analogue frame also sets off the answers, so the inputs are sampled once for each
 * such frame.
 */
#include "platform/hw/FullCardIo.h"

#include "platform/hw/UnitSignals.h"

namespace hw {

FullCardIo::FullCardIo(uint8_t base, const UnitWiring& wiring, MachineIo& io)
    : m_Base(base), m_Wiring(wiring), m_Io(io) {}

void FullCardIo::SetStatusByte(int index, uint8_t value) {
  if (index >= 0 && index < 5) m_Status[index] = value;
}

bool FullCardIo::OnCyclic(const CanFrame& frame, CanUnit& unit) {
  // The length is part of the match: a frame of another size is left unclaimed, and the fixed
  // offsets below stay within the received bytes.
  if (frame.id == m_Base + 3 && frame.length == 6) {
    TakeOutputs(frame);
    return true;
  }
  if (frame.id == m_Base + 6 && frame.length == 8) {
    TakeAnalogOutputs(frame);
    SendInputs(unit);
    return true;
  }
  return false;
}

void FullCardIo::TakeOutputs(const CanFrame& frame) {
  for (int k = 0; k < 3; ++k) m_Io.SetOutputByte(SignalAt(m_Wiring.output, k), frame.data[k]);
  SetChannelRequests(m_Io, m_Wiring.encoder, frame.data[3], 0x1F);
  m_Io.SetAnalogOutput(SignalAt(m_Wiring.analogOut, 4), Word(&frame.data[4]));
}

void FullCardIo::TakeAnalogOutputs(const CanFrame& frame) {
  // Two bytes a channel: channel 2 is read from bytes 4 and 5.
  for (int k = 0; k < 4; ++k)
    m_Io.SetAnalogOutput(SignalAt(m_Wiring.analogOut, k), Word(&frame.data[2 * k]));
}

void FullCardIo::SendInputs(CanUnit& unit) {
  const UnitWiring& w = m_Wiring;
  uint8_t d[8];
  for (int k = 0; k < 4; ++k) d[k] = m_Io.GetInputByte(SignalAt(w.input, k));
  d[4] = m_Io.GetAnalogInput(SignalAt(w.analogIn, 0));
  d[5] = m_Io.GetAnalogInput(SignalAt(w.analogIn, 1));
  PutWord(&d[6], m_Io.GetEncoder(SignalAt(w.encoder, 4)));
  unit.Transmit(static_cast<uint16_t>(m_Base + 3), d, 8);
  // The buffer can be filled again because Transmit copies the bytes into its own frame.
  for (int k = 0; k < 4; ++k) PutWord(&d[2 * k], m_Io.GetEncoder(SignalAt(w.encoder, k)));
  unit.Transmit(static_cast<uint16_t>(m_Base + 6), d, 8);
  for (int k = 0; k < 5; ++k) d[k] = m_Status[k];
  d[5] = ChannelBits(m_Io.GetMarkerBits(), w.encoder, 0x1F);
  PutWord(&d[6], m_Io.GetLatchedCount());
  unit.Transmit(static_cast<uint16_t>(m_Base + 7), d, 8);
}

}  // namespace hw
