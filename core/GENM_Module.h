// Channel-level machine functions: M-function handshake, tool change, spindle, coolant,
// machine sequences and the internal emergency.
#pragma once

#include <cstdint>

class GENM_Module {
 public:
  GENM_Module() = default;
  virtual ~GENM_Module() = default;
  int32_t Init_Module();
  void Stop();
  void StopAllSpindles();
};
