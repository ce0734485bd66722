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
inline constexpr PlcBit kAltSetPoint{1, 4};     // analogue axes output U130 + axis (output test)
inline constexpr PlcBit kManualMode{1, 6};      // manual mode
inline constexpr PlcBit kAutoMode{1, 7};        // the PLC program runs the machine (automatic)
inline constexpr PlcBit kCycleStop{3, 0};       // set by cycle stop, cleared by cycle start
inline constexpr PlcBit kAbortFlag{23, 7};      // the operator's abort from the PLC program
inline constexpr PlcBit kPlcHalted{40, 0};      // the PLC halted until the channel reset
inline constexpr PlcBit kOverrideSubstitute{41, 3};  // the programmed override of selector 1 gives way
// Flag bytes of one bit per axis n.
inline constexpr int32_t kPlcOutputAxes = 5;   // axis n outputs its PLC analogue word
inline constexpr int32_t kZonesOffAxes = 42;   // the limit zones of channel axis n are ignored;
                                               // bits 0-2 also choose X, Y, Z for the shared handwheel
// Flags the screens and cycles test.
inline constexpr PlcBit kAxesHomed{1, 0};          // all axes referenced
inline constexpr PlcBit kStartPermit{2, 7};        // power start and jog allowed (GEN 93 bit 0x80)
inline constexpr PlcBit kSpindlePositionMode{2, 4};  // the spindle runs as a positioned axis
inline constexpr PlcBit kHomingRunning{3, 5};      // a homing runs (its axis is the selected one)
inline constexpr PlcBit kLatchedJog{4, 5};         // a feed jog goes on after the key is released
inline constexpr PlcBit kAbortRequest{4, 6};       // the run is aborted (channel abort, DNC peer)
inline constexpr PlcBit kGearShown{4, 7};          // the manual screen shows the gear
inline constexpr PlcBit kHandwheelJogKeys{6, 6};   // jog keys also jog in handwheel mode
inline constexpr PlcBit kHandwheelRapid{6, 7};     // in handwheel mode the jog keys jog rapid
inline constexpr PlcBit kHandwheelRequest{11, 4};  // the PLC asks for the handwheel
inline constexpr PlcBit kHandwheelX1{11, 5};       // handwheel multiplier 1
inline constexpr PlcBit kHandwheelX10{11, 6};      // handwheel multiplier 10
inline constexpr PlcBit kHandwheelX100{11, 7};     // handwheel multiplier 100
inline constexpr PlcBit kPanelRapid{13, 5};        // generic panel keys: rapid, jog -, jog +
inline constexpr PlcBit kPanelJogMinus{13, 6};
inline constexpr PlcBit kPanelJogPlus{13, 7};
inline constexpr PlcBit kRemoteJogMinus{14, 0};    // remote panel keys: jog -, jog +, rapid
inline constexpr PlcBit kRemoteJogPlus{14, 1};
inline constexpr PlcBit kRemoteRapid{14, 2};
inline constexpr PlcBit kPanelLowerCase{19, 3};    // the panel's keys type lower case
inline constexpr PlcBit kKeyRapid{19, 5};          // panel keys: rapid, jog -, jog +
inline constexpr PlcBit kKeyJogMinus{19, 6};
inline constexpr PlcBit kKeyJogPlus{19, 7};
inline constexpr PlcBit kManualHold{22, 5};        // the PLC holds the manual service
inline constexpr PlcBit kStartFlag{23, 6};         // the operator's START from the PLC program
inline constexpr PlcBit kRapidFlag{24, 2};         // rapid from the PLC program
inline constexpr PlcBit kTestJogPlus{24, 0};       // the PLC program's jog of the axis test
inline constexpr PlcBit kTestJogMinus{24, 1};
inline constexpr PlcBit kThreadCorrection{41, 4};  // the handwheel may correct a thread pass
inline constexpr PlcBit kCouplingActive{0, 3};     // an axis coupling runs (handwheel, G-code)
// Flags the tapping and threading cycles set for the machine's logic.
inline constexpr PlcBit kThreadCutting{0, 2};  // a thread or tap is cut: no spindle-at-speed wait,
                                               // no interruption point, no spindle M toggle
inline constexpr PlcBit kSpindleMHeld{0, 5};   // M3, M4 and M5 of the blocks reach no spindle
inline constexpr PlcBit kFeedPerRevActive{6, 3};  // the current move is fed per revolution
inline constexpr PlcBit kMenuLock0{43, 0};         // set by the machine's PLC program: menu locks
inline constexpr PlcBit kMenuLock1{43, 1};
inline constexpr PlcBit kMenuLock2{43, 2};
// Inputs.
inline constexpr PlcBit kStartPermitInput{3, 0};  // power start and jog allowed (GEN 93 bit 0x100)
inline constexpr PlcBit kStartInput{18, 6};     // the operator's START key
inline constexpr PlcBit kAbortInput{19, 2};     // the operator's abort key
inline constexpr PlcBit kRapidInput{20, 1};     // the rapid key
inline constexpr PlcBit kTestJogPlusInput{18, 7};   // the axis test's jog inputs
inline constexpr PlcBit kTestJogMinusInput{20, 4};
// Outputs.
inline constexpr PlcBit kPowerOutput{1, 0};     // machine power
inline constexpr PlcBit kMachineOnOutput{1, 4};  // machine on (drives enabled)
inline constexpr PlcBit kSpindleRunsM3{0, 4};    // the spindle runs clockwise (O5)
inline constexpr PlcBit kSpindleRunsM4{0, 0};    // the spindle runs counter-clockwise (O1)
inline constexpr PlcBit kSpindleM3Output{1, 6};  // spindle clockwise commanded
inline constexpr PlcBit kSpindleM4Output{1, 7};  // spindle counter-clockwise commanded
// Warning bits shown by the supervision.
inline constexpr PlcBit kReferenceAnomaly{2, 5};   // "W022 - Reference Point Anomaly"
inline constexpr PlcBit kReferenceNotFound{2, 6};  // "W023 - Reference Point not Found"

inline bool Flag(PLC_Module& plc, PlcBit b) { return plc.GetFlagBit(b.byte, b.bit) != 0; }
inline bool Input(PLC_Module& plc, PlcBit b) { return plc.GetInputBit(b.byte, b.bit) != 0; }
inline bool Output(PLC_Module& plc, PlcBit b) { return plc.GetOutputBit(b.byte, b.bit) != 0; }
inline bool PhysicalOutput(PLC_Module& plc, PlcBit b) {
  return plc.GetPhysicalOutputBit(b.byte, b.bit) != 0;
}
inline void SetFmd(PLC_Module& plc, PlcBit b, int32_t v) { plc.SetFmdBit(b.byte, b.bit, v); }

}  // namespace plcbit
