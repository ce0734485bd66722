// Register access of the field-bus board: 16-bit words in physical memory, and the bounded
// polls the opening sequence waits with.
#pragma once

#include <cstdint>

#include "io/mlink/MLinkBoard.h"
#include "platform/kernel/hardware.h"

inline uint16_t MLinkRegRead(uint32_t registers, uint32_t offset) {
  return krn::ReadPhysWord(registers + offset);
}

inline void MLinkRegWrite(uint32_t registers, uint32_t offset, uint16_t value) {
  krn::WritePhysWord(registers + offset, value);
}

// True once any of the bits reads set.
inline bool MLinkPollSet(uint32_t registers, uint32_t offset, uint16_t bits) {
  for (int k = 0; k < MLINK_POLLS; ++k)
    if (MLinkRegRead(registers, offset) & bits) return true;
  return false;
}

// True once all of the bits read clear.
inline bool MLinkPollClear(uint32_t registers, uint32_t offset, uint16_t bits) {
  for (int k = 0; k < MLINK_POLLS; ++k)
    if ((MLinkRegRead(registers, offset) & bits) == 0) return true;
  return false;
}
