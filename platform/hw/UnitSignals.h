// Helpers the simulated units share to reach their stretch of machine signals.
#pragma once

#include <cstdint>

#include "platform/hw/MachineIo.h"

namespace hw {

// Signal k of a group wired at base; -1 (never a valid signal) when the group is not wired.
inline int SignalAt(int32_t base, int k) { return base < 0 ? -1 : base + k; }

// The channels' bits from the encoder base on, as the unit numbers them from 0.
inline uint8_t ChannelBits(uint8_t machineBits, int32_t encoder, uint8_t mask) {
  if (encoder < 0 || encoder > 7) return 0;
  return static_cast<uint8_t>((machineBits >> encoder) & mask);
}

// Puts the unit's channel bits back at the encoder base among the machine's bits.
inline void SetChannelRequests(MachineIo& io, int32_t encoder, uint8_t bits, uint8_t mask) {
  if (encoder < 0 || encoder > 7) return;
  io.SetLatchRequests(static_cast<uint8_t>((bits & mask) << encoder),
                      static_cast<uint8_t>(mask << encoder));
}

inline uint16_t Word(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

inline void PutWord(uint8_t* bytes, uint16_t value) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace hw
