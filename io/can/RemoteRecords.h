// Records exchanged every real-time cycle between the CAN module, which talks to the remote
// units (operator panel and remote CNC cards), and the kernel's real-time cycle, which carries
// them into and out of the PLC image.
//
// The byte offsets are those of the panel firmware's image; the static_asserts below pin them.
#pragma once

#include <cstddef>
#include <cstdint>

// Inputs of the remote units, filled by CAN_Module::CycleStart at the start of every cycle.
struct RemoteInputRecord {
  uint8_t digitalInput[16] = {};  // hardware input bytes 2-17
  uint16_t analogInput[4] = {};   // one unsigned byte each: the panel's joysticks 1-4
  uint16_t encoder[8] = {};       // counters of the remote encoders 0-7
  uint16_t requestedValue = 0;    // counter latched at the last marker, while a latch is requested
  // Not carried by the exchange; keeps the panel fields at the offsets the cycle maps them from.
  uint8_t reserved[14] = {};
  uint8_t statusBits = 0;         // marker latched, one bit per encoder: hardware input byte 23
  uint8_t panel[4] = {};          // 0 key number; 1-3 hardware input bytes 18-20
  uint16_t potentiometer1 = 0;    // raw 0-225
  uint16_t potentiometer2 = 0;    // raw 0-225
  uint8_t panelPercent = 0;       // selector position
  uint8_t panel4 = 0;             // panel value handed to the PLC
  // 0 handwheel counter, 1 inputs A, 2 inputs B, 3 hardware input byte 21, 4 inputs C.
  uint8_t panelExtension[5] = {};
  uint8_t card1Status[5] = {};    // status bytes of the card in node entry 1
  uint8_t card2Status[5] = {};    // status bytes of the card in node entry 2
};

// Outputs to the remote units, written by the real-time cycle before each exchange step.
struct RemoteOutputRecord {
  uint8_t unused = 0;              // cleared by the cycle, not read by the units
  uint8_t commandBits = 0;         // marker latch requests, one bit per encoder
  uint8_t digitalOutput[19] = {};  // physical output bytes 1-19
  uint16_t analogOutput[8] = {};   // analogue set-points of axes 0-7, 16-bit two's complement
  uint8_t panelOutput1 = 0;        // status bits S; bit 5 marks the start of an LED bar frame
  uint8_t panelOutput0 = 0;        // physical output byte 0 with its bit order reversed
};

static_assert(sizeof(RemoteInputRecord) == 84);
static_assert(offsetof(RemoteInputRecord, analogInput) == 16);
static_assert(offsetof(RemoteInputRecord, encoder) == 24);
static_assert(offsetof(RemoteInputRecord, requestedValue) == 40);
static_assert(offsetof(RemoteInputRecord, statusBits) == 56);
static_assert(offsetof(RemoteInputRecord, panel) == 57);
static_assert(offsetof(RemoteInputRecord, potentiometer1) == 62);
static_assert(offsetof(RemoteInputRecord, potentiometer2) == 64);
static_assert(offsetof(RemoteInputRecord, panelPercent) == 66);
static_assert(offsetof(RemoteInputRecord, panel4) == 67);
static_assert(offsetof(RemoteInputRecord, panelExtension) == 68);
static_assert(offsetof(RemoteInputRecord, card1Status) == 73);
static_assert(offsetof(RemoteInputRecord, card2Status) == 78);

static_assert(sizeof(RemoteOutputRecord) == 40);
static_assert(offsetof(RemoteOutputRecord, commandBits) == 1);
static_assert(offsetof(RemoteOutputRecord, digitalOutput) == 2);
static_assert(offsetof(RemoteOutputRecord, analogOutput) == 22);
static_assert(offsetof(RemoteOutputRecord, panelOutput1) == 38);
static_assert(offsetof(RemoteOutputRecord, panelOutput0) == 39);
