// Bits of the PLC image that the kernel, the channels and the axes test by their meaning. The
// machine's PLC program sets and reads them under the same byte and bit.
#pragma once

#include <cstdint>

#include "io/plc/PLC_Module.h"

struct PlcBit {
  int32_t byte;
  int32_t bit;
};

namespace plcbit {

// Flags.
inline constexpr PlcBit kAltSetPoint{1, 4};     // the axes take the alternative set-point
inline constexpr PlcBit kManualMode{1, 6};      // manual mode
inline constexpr PlcBit kAutoMode{1, 7};        // the PLC program runs the machine (automatic)
inline constexpr PlcBit kCycleStop{3, 0};       // set by cycle stop, cleared by cycle start
inline constexpr PlcBit kAbortFlag{23, 7};      // the operator's abort from the PLC program
inline constexpr PlcBit kPlcHalted{40, 0};      // the PLC halted until the channel reset
// Inputs.
inline constexpr PlcBit kAbortInput{19, 2};  // the operator's abort key
// Warning bits shown by the supervision.
inline constexpr PlcBit kReferenceAnomaly{2, 5};   // "W022 - Reference Point Anomaly"
inline constexpr PlcBit kReferenceNotFound{2, 6};  // "W023 - Reference Point not Found"

inline bool Flag(PLC_Module& plc, PlcBit b) { return plc.GetFlagBit(b.byte, b.bit) != 0; }
inline bool Input(PLC_Module& plc, PlcBit b) { return plc.GetInputBit(b.byte, b.bit) != 0; }
inline void SetFmd(PLC_Module& plc, PlcBit b, int32_t v) { plc.SetFmdBit(b.byte, b.bit, v); }

}  // namespace plcbit
