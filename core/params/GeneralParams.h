// General parameters (C:\PAR\GENPAR.TXT) by name, with the ranges checked when they are loaded.
#pragma once

#include <cstdint>

#include "core/params/ParamRange.h"

namespace gen {

enum Number : int32_t {
  CYCLE_TIME_MS = 21,          // period of the real-time cycle, ms, 1-100
  SCHEDULE_TIME_MS = 31,       // kernel time slice, ms, 5-100
  MOTION_MODE = 32,            // 1 channel mode, any other value direct mode
  MLINK_CONFIG = 33,           // field-bus configuration bits (bit 0 or 1: a network is present)
  LOOK_AHEAD_BLOCKS = 34,      // blocks of the look-ahead buffer, 0-4000 (the block ring)
  LANGUAGE = 48,               // language index, 0-10
  CNC_KEYBOARD = 49,           // keyboard layout of the panel
  MASK_GENERIC_INPUTS = 93,    // bit mask of the generic inputs
  SYNC_PLC = 99,               // 1: the PLC channel runs one scan per PLC period
  PLC_PERIOD_MS = 100,         // period of the PLC channel, ms, 10-100
  RAPID_RAMP_MS = 104,         // ramp of rapid moves in ISO cycles, ms
  INPUT_FILTER_READINGS = 106, // readings of the inputs for the noise filter, 0-100
  MAX_TOOL_ISO1 = 111,         // highest tool number of ISO 1, 0-250 (the tool table)
  CHANNEL1_AXES = 190,         // number of axes of ISO 1, 0-8
  STREAM_PORT = 216,           // TCP port of the streaming and DNC servers, 0-65535
  LED_BAR_TYPE = 218,          // RGB LED bar type, 0 none
  LED_BAR_PERIOD_MS = 219,     // refresh period of the RGB LED bar, ms
  AXIS_OVERRIDE_MAX = 220,     // largest default axis override, % (100, 120, 150 or 200)
  SPINDLE_OVERRIDE_MAX = 221,  // largest default spindle override, % (100, 120, 150 or 200)
  CHANNEL2_AXES = 500,         // number of axes of ISO 2, 0-8
  MAX_TOOL_ISO2 = 541,         // highest tool number of ISO 2, 0-250 (the tool table)
};

// Checked after GENPAR.TXT is loaded, in this order.
inline constexpr ParamRange kRanges[] = {
    {CYCLE_TIME_MS, 1, 100, OutOfRange::NearestLimit, OutOfRange::Default},
    {SCHEDULE_TIME_MS, 5, 100, OutOfRange::NearestLimit, OutOfRange::NearestLimit},
    {LOOK_AHEAD_BLOCKS, 0, 4000},
    {LANGUAGE, 0, 10},
    {PLC_PERIOD_MS, 10, 100, OutOfRange::NearestLimit, OutOfRange::NearestLimit},
    {INPUT_FILTER_READINGS, 0, 100, OutOfRange::Default, OutOfRange::NearestLimit},
    {MAX_TOOL_ISO1, 0, 250},
    {CHANNEL1_AXES, 0, 8},
    {STREAM_PORT, 0, 65535},
    {CHANNEL2_AXES, 0, 8},
    {MAX_TOOL_ISO2, 0, 250},
};

// The value in the store.
double Get(Number n);
// Its integer value: truncated toward zero, saturated to 32 bits, NaN 0.
int32_t Int(Number n);

}  // namespace gen
