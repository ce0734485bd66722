// What the axes object and the motion channels ask of the PLC image outside the real-time step:
// a move's start, the in-position and handwheel questions and the PLC's own questions through
// PlcAxesAccess see a flag as it stands at the call, not as the last tick's input record had it
// (the step reads only its input record). Declared here so that motion needs no PLC header; the
// PLC side implements it (io/plc/PlcAxesFlags.h) and the CNC object installs it at
// construction, as motion/HomingChannels.h is.
#pragma once

#include <cstdint>

class AxesPlcFlags {
 public:
  virtual ~AxesPlcFlags() = default;
  // Flag 42.n: the limit zones of channel axis n are ignored.
  virtual bool AreLimitZonesOff(int32_t axis) = 0;
  // Flag 42.k, k = 0, 1, 2: the operator chose X, Y or Z for the shared handwheel.
  virtual bool IsHandwheelAxisChosen(int32_t k) = 0;
  // Flag 5.n: axis n outputs its PLC analogue word (its in-position test is masked).
  virtual bool TakesPlcOutput(int32_t axis) = 0;
  // Flag 1.7 without 1.6: the machine's PLC program is in charge outside manual mode.
  virtual bool IsPlcInCharge() = 0;
  // The PLC's mode word selects the handwheel.
  virtual bool IsHandwheelMode() = 0;
};

// The flags the axes read (installed by the CNC object before any axis moves).
void SetAxesPlcFlags(AxesPlcFlags* flags);
AxesPlcFlags& GetAxesPlcFlags();
