// Axis parameters (C:\PAR\<axis>AXEPAR.TXT) by name, with the ranges checked when they are loaded.
#pragma once

#include <cstdint>

#include "core/params/ParamRange.h"

namespace axp {

enum Number : int32_t {
  POTENTIOMETER = 0,        // override potentiometer of the axis, 0-4
  INTERPOLATOR = 1,         // channel motion object of the axis, 0-3
  PID_GAIN = 20,            // proportional gain (its sign is the direction), -1e6 to 1e6
  UNITS_PER_REV = 25,       // user units per revolution, a divisor: not 0, -1e9 to 1e9
  ENCODER_PPR = 26,         // encoder pulses per revolution, 1 to 1e9
  MOTOR_PPR = 84,           // motor pulses per revolution (0: that of the encoder)
  DRIVE_ADDRESS = 89,       // 0 analogue, else the field-bus station (bits 0-4) and flags, 0-127
  AXIS_NAME = 90,           // letter of the axis as an ASCII code (65-90), else the default
  DISPLAY_DECIMALS = 91,    // decimals shown, 0-9
  RAPID_POTENTIOMETER = 99, // override potentiometer of rapid moves, 0-4
};

// Checked after each axis file is loaded, in this order.
inline constexpr ParamRange kRanges[] = {
    {POTENTIOMETER, 0, 4},
    {INTERPOLATOR, 0, 3},
    {PID_GAIN, -1e6, 1e6},
    {UNITS_PER_REV, -1e9, 1e9, OutOfRange::Default, OutOfRange::Default, true},
    {ENCODER_PPR, 1, 1e9},
    {DRIVE_ADDRESS, 0, 127},
    {DISPLAY_DECIMALS, 0, 9},
    {RAPID_POTENTIOMETER, 0, 4},
};

// The value of an axis 0-7 in the store.
double Get(int32_t axis, Number n);
// Its integer value: truncated toward zero, saturated to 32 bits, NaN 0.
int32_t Int(int32_t axis, Number n);

}  // namespace axp
