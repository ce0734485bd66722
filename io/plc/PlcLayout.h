// The PLC image's sizes and the temporaries with a fixed role, for the modules that address the
// image through the PLC module or an interface without its header.
#pragma once

#include <cstdint>

#include "io/plc/PlcParams.h"

// Sizes of the image.
constexpr int32_t PLC_INPUT_BYTES = 24;
constexpr int32_t PLC_OUTPUT_BYTES = 20;
constexpr int32_t PLC_FLAG_BYTES = 50;
constexpr int32_t PLC_FMD_BYTES = 3;
constexpr int32_t PLC_TIMERS = 10;
constexpr int32_t PLC_MFUNCTIONS = 5;
constexpr int32_t PLC_TEMPORARIES = 400;
constexpr int32_t PLC_AXES = 8;
static_assert(PLC_PARAM_AXES == PLC_AXES);
constexpr int32_t PLC_FILTER_SAMPLES = 100;
constexpr int32_t PLC_KEYS = 256;
constexpr int32_t PLC_EVENTS = 16;

// Temporaries with a fixed role (U<n>).
constexpr int32_t PLC_U_POTENTIOMETER1 = 0;
constexpr int32_t PLC_U_POTENTIOMETER2 = 1;
constexpr int32_t PLC_U_HANDWHEEL1 = 2;
constexpr int32_t PLC_U_ALARM = 3;
constexpr int32_t PLC_U_PANEL_KEY = 17;
constexpr int32_t PLC_U_SILENCE_BUS0 = 21;      // then its maximum; U23/U24 for bus 1
constexpr int32_t PLC_U_HANDWHEEL2 = 25;        // handwheels 2-4: U25-U27
constexpr int32_t PLC_U_JOYSTICK1 = 28;
constexpr int32_t PLC_U_JOYSTICK2 = 29;
constexpr int32_t PLC_U_JOYSTICK3 = 100;
constexpr int32_t PLC_U_JOYSTICK4 = 101;
constexpr int32_t PLC_U_ENCODER_COUNT = 120;    // + axis
constexpr int32_t PLC_U_ANALOG_TEST = 130;      // + axis: set-point of the analogue output test
constexpr int32_t PLC_U_MOTOR_SPEED = 140;      // + axis
constexpr int32_t PLC_U_AXIS_RPM = 150;         // + axis
constexpr int32_t PLC_U_DRIVE_MONITOR = 160;    // + axis
constexpr int32_t PLC_U_AXIS_SPEED = 170;       // + axis
constexpr int32_t PLC_U_FORCED_SELECTOR = 191;  // selectors 1-4: U191-U194
constexpr int32_t PLC_U_TRAVEL = 310;           // + axis
constexpr int32_t PLC_U_TORQUE_REQUEST = 350;   // + axis
constexpr int32_t PLC_U_SPEED_LIMIT = 360;      // + axis
