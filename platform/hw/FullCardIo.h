// The frames of a full-size remote CNC card (type 1) at base B: it takes B+3 (three output
// bytes, five latch requests, analogue output 4) and B+6 (analogue outputs 0-3); after B+6 it
// answers with B+3 (four input bytes, two analogue inputs, encoder 4), B+6 (encoders 0-3) and
// B+7 (five status bytes, marker bits, latched count). Used by the stand-alone card and by the
// card built into the operator panel.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/hw/CanUnit.h"

namespace hw {

class FullCardIo {
 public:
  FullCardIo(uint8_t base, const UnitWiring& wiring, MachineIo& io);
  // True when the frame was one of the card's; the answers go out through the unit.
  bool OnCyclic(const CanFrame& frame, CanUnit& unit);
  void SetStatusByte(int index, uint8_t value);

 private:
  void TakeOutputs(const CanFrame& frame);
  void TakeAnalogOutputs(const CanFrame& frame);
  void SendInputs(CanUnit& unit);

  uint8_t m_Base;
  UnitWiring m_Wiring;
  MachineIo& m_Io;
  std::atomic<uint8_t> m_Status[5] = {};
};

}  // namespace hw
