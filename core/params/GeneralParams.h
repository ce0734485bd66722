// General parameters (C:\PAR\GENPAR.TXT) by name, with the ranges checked when they are loaded.
// Below 500 the machine and ISO 1, from 500 ISO 2.
#pragma once

#include <cstdint>

#include "core/params/ParamRange.h"

namespace gen {

enum Number : int32_t {
  POWER_OFF_POSITION_FIRST = 1,  // 1-8 position of machine axes 0-7 stored at the last power off
  CYCLE_TIME_MS = 21,            // period of the real-time cycle, ms, 1-100
  AXIS_TYPE_FIRST = 22,          // 22-29 type of axes 0-7: 0 pulse, 1 analogue, 2 pulse closed loop
  USER_PLC_PERIOD_ISO1 = 30,     // period of the user PLC of ISO 1, ms
  SCHEDULE_TIME_MS = 31,         // kernel time slice, ms, 5-100
  MOTION_MODE = 32,              // 1 channel mode, any other value direct mode
  MLINK_CONFIG = 33,             // field-bus configuration bits (bit 0 or 1: a network is present)
  LOOK_AHEAD_BLOCKS = 34,        // blocks of the look-ahead buffer, 0-4000 (the block ring)
  BLEND_TOLERANCE = 35,          // blending tolerance of the look-ahead, mm
  BLEND_ANGLE = 36,              // largest angle for forced blending
  PS2_LAYOUT = 37,               // PS/2 keyboard layout: 0 US, 1 Italian, 2 German
  PANEL_REMAP = 38,              // bit 0: panel selector inputs remapped
  APPLICATION = 39,              // application, 0 or 1: the families of the cycle keys
  DOOR_SPINDLE_LIMIT = 40,       // spindle limit with open doors, rpm (50 below 1)
  DOOR_FEED_LIMIT = 41,          // feed limit with open doors, mm/min (2000 when not positive)
  RAPID_ISO_FEED = 42,           // feed of the rapid ISO cycle, mm/min (2000 when not positive)
  RETURN_EXCLUDED_AXES = 43,     // machine axes (bit n: axis n) the return to a stop point skips
  MENU_PICTURE = 44,             // below 0: built-in picture 1-7 of the main menu; 0 animated
  FAN_TEMPERATURE = 45,          // temperature that starts the internal fan, degrees
  WARNING_TEMPERATURE = 46,      // warning temperature, degrees
  TEMPERATURE_HYSTERESIS = 47,   // hysteresis of the temperatures, degrees
  LANGUAGE = 48,                 // language index, 0-10
  CNC_KEYBOARD = 49,             // keyboard layout of the panel, also the machine type, 0-10
  PLC_EMERGENCY = 50,            // non-zero: the PLC manages the emergencies
  PLC_LIMITS = 51,               // non-zero: the PLC manages the limit switches
  HANDWHEEL_SLOT = 53,           // coupling slot of the shared handwheel
  HANDWHEEL_SOURCE = 54,         // shared handwheel: 0 none, 1-4 counter, -(n+1) axis n
  HANDWHEEL_MULTIPLIER = 55,     // multiplication factor of the shared handwheel
  HANDWHEEL_DIVISOR = 56,        // division factor of the shared handwheel (0: none)
  SPINDLE_KNEE_RPM = 57,         // speed below which the spindle takes the slow ramp, rpm
  SPINDLE_KNEE_RAMP_MS = 58,     // ramp time up to that speed, ms (0: one ramp)
  SPINDLE_AXIS_ISO1 = 59,        // channel axis of the spindle of ISO 1, -1 none
  SPINDLE_OPTIONS_ISO1 = 60,     // spindle options of ISO 1 (bits 0-1: 1 ramp)
  SPINDLE_MAX_REFERENCE = 61,    // largest reference of the spindle drive (10000 when 0)
  SPINDLE_RAMP_ISO1 = 62,        // spindle start/stop ramp of ISO 1 at full speed, ms
  ROTARY_AXIS_ISO1 = 63,         // channel axis of the rotary axis C of ISO 1, -1 none
  TILT_AXIS_ISO1 = 64,           // channel axis of the tilting axis B of ISO 1, -1 none
  TOOL_AXIS_ISO1 = 65,           // channel axis of the tool length correction of ISO 1, 0-7
  TOOL_AXIS_SIGN_ISO1 = 66,      // direction of the tool length axis of ISO 1, -1 or 1
  PLANE_AXIS1_ISO1 = 67,         // first cartesian axis of the plane of ISO 1, 0-7
  PLANE_AXIS2_ISO1 = 68,         // second cartesian axis of the plane of ISO 1, 0-7
  LENGTH_AXIS2_ISO1 = 69,        // second tool length axis of ISO 1, -1 none
  HOMING_BEFORE_CYCLE = 70,      // 1: a cycle start needs the axes homed
  HOMING_ORDER_COUNT = 71,       // axes in the homing and return order, 0-8
  HOMING_ORDER_FIRST = 72,       // 72-79 machine axes in the homing and return order
  HOMING_BEFORE_MANUAL = 80,     // 1: manual moves need the axes homed
  ZERO_MOVES_AFTER_STOP = 81,    // 0: axes zeroed after an emergency of the shutdown
  SPINDLE_LOAD_SOURCE = 82,      // below 0: -n, PLC word n the spindle load, n+1 its axis 1-8
  AXIS_LOAD_SOURCE = 83,         // the same for the axis load
  USER_LINE1_VALUE = 84,         // manual screen user line 1: PLC word of the value (< 0: / 1000)
  USER_LINE1_TAG = 85,           // PLC word that holds the index of the line's tag name
  USER_LINE2_VALUE = 86,         // user line 2, as 84
  USER_LINE2_TAG = 87,           // user line 2, as 85
  ISO_OPTIONS = 88,              // option bits of the ISO language (kIso... below)
  RETURN_APPROACH = 89,          // approach distance of the return to a stop point, mm
  EMERGENCY1_TYPE = 90,          // emergency input: 1 active high, 2 active low
  EMERGENCY2_TYPE = 91,          // drive-ready input: 1 active high, 2 active low
  ALARM_INPUT_MASK = 92,         // bit mask of the alarm inputs
  MASK_GENERIC_INPUTS = 93,      // bit mask of the generic inputs
  DRIVE_ENABLE_WAIT_MS = 94,     // wait between power and drive activation, ms
  DOOR_MANAGEMENT = 95,          // door management mode, 0-5
  ABS_ENCODER_TYPE = 96,         // absolute encoder type (0 or less: none, 3 inverted inputs)
  ABS_ENCODER_BITS = 97,         // bits of resolution of the absolute encoder
  ABS_ENCODER_INPUT = 98,        // first input byte of the absolute encoder
  SYNC_PLC = 99,                 // 1: the PLC channel runs one scan per PLC period
  PLC_PERIOD_MS = 100,           // period of the PLC channel, ms, 10-100
  SPEED_FILTER_S = 101,          // speed filter time of the interpolator, s (0 none)
  COMP_TOLERANCE = 102,          // tolerance of the radius correction, mm
  WORK_RAMP_MS = 103,            // ramp of work moves in ISO cycles, ms
  RAPID_RAMP_MS = 104,           // ramp of rapid moves in ISO cycles, ms
  RECALL_PROGRAM = 105,          // sub-program the manual screen's "Recall" runs (M98 P)
  INPUT_FILTER_READINGS = 106,   // readings of the inputs for the noise filter, 0-100
  PIECE_LIMIT = 107,             // workpiece count that ends the counting of G38
  PIECE_COUNT = 108,             // current workpiece count
  STEP_APPROACH = 109,           // step of the stepwise approach, mm (0 or less: one move)
  TOOL_CHANGE_ISO1 = 110,        // tool change type of ISO 1
  MAX_TOOL_ISO1 = 111,           // highest tool number of ISO 1, 0-250 (the tool table)
  SPINDLE_TOOL_ISO1 = 112,       // tool in the spindle of ISO 1, 0-250
  POT_STOP_AXIS = 118,           // machine axis whose potentiometer a spindle alarm stops
  GEAR_CHANGE_TYPE = 130,        // spindle gear change: 0 manual, 1-2 automatic, -1 none
  GEAR_OSCILLATION_MS = 131,     // reversal time of the gear change oscillation, ms (0 none)
  GEAR_OSCILLATION_SPEED = 132,  // spindle speed of the gear change oscillation
  GEAR_TIMEOUT_MS = 133,         // time-out of the gear change, ms
  GEAR_WAIT_MS = 134,            // wait of the gear change outputs, ms
  TOOL_CLAMP_TYPE = 135,         // tool clamp type, 0-4
  TOOL_CLAMP_PULSE_MS = 136,     // pulse time of the tool clamp, ms
  TOOL_CLAMP_TIMEOUT_MS = 137,   // time-out of the tool clamp confirmation, ms (0 none)
  TOOL_CLAMP_WARNING_MS = 138,   // wait with the tool clamp warning shown, ms (0 none)
  TOOL_CLAMP_INVERTED = 139,     // 1: clamp output of type 1 inverted
  AXIS_LUBE_MODE = 140,          // axis lubrication mode bits (0 off)
  AXIS_LUBE_OFF_MS = 141,        // axis lubrication: off time, ms
  AXIS_LUBE_ON_MS = 142,         // axis lubrication: on time, ms
  AXIS_LUBE_PRESSURE_MS = 143,   // axis lubrication: pressure time-out, ms (0 none)
  AXIS_LUBE_TRAVEL = 144,        // axis lubrication after this travel, thousands of counts
  HEAD_LUBE_MODE = 145,          // spindle-head lubrication mode bits (0 off)
  HEAD_LUBE_OFF_MS = 146,        // spindle-head lubrication: off time, ms
  HEAD_LUBE_ON_MS = 147,         // spindle-head lubrication: on time, ms
  HEAD_LUBE_PRESSURE_MS = 148,   // spindle-head lubrication: pressure time-out, ms (0 none)
  AXIS_CLAMP_TYPE = 160,         // axis clamps: bits 0-3 type (1 managed), bit 4 one by one
  AXIS_UNLOCK_WAIT_MS = 161,     // wait after an axis unlock, ms
  AXIS_LOCK_TIMEOUT_MS = 162,    // time-out of an axis lock, ms
  AXIS_LOCK_WAIT_MS = 163,       // wait after an axis lock, ms
  TABLE_HOMING_GATED = 165,      // non-zero: the table axis is homed only with input 4.7
  TABLE_AXIS = 166,              // machine axis of the rotary table
  TABLE_LOCK_WAIT_MS = 167,      // wait of the table lock, ms
  TABLE_LOCK_TIMEOUT_MS = 168,   // time-out of the table lock, ms
  TAILSTOCK_TYPE = 170,          // tailstock type: 0 none, 1 output 3.0
  TAILSTOCK_WAIT_MS = 171,       // wait after the tailstock output, ms
  TOUCH_PROBE_TYPE = 175,        // touch probe type (0: none)
  PROBE_INPUT_BYTE = 176,        // input byte of the touch probe
  PROBE_INPUT_BIT = 177,         // input bit of the touch probe
  PROBE_FAST_FEED = 178,         // probe search speed, mm/min
  PROBE_SLOW_FEED = 179,         // probe accurate speed, mm/min
  CHAIN_INDEX = 181,             // entry of the chain table M97 uses without a number
  CHAIN_FIRST = 182,             // 182 on: programs M97 chains to
  OSCILLATION_MODE = 185,        // oscillating axis: bits 0-3 mode (1 on), 4 feedback, 5 servo
  OSCILLATION_AXIS = 186,        // machine axis of the oscillating axis
  CHANNEL1_AXES = 190,           // number of axes of ISO 1, 0-8
  CHANNEL1_AXIS_FIRST = 191,     // 191-198 machine axis of channel axes 0-7 of ISO 1
  SCREENSHOT_OPTIONS = 199,      // bit 1 (kScreenshotsOn): PLC event 613 saves a screenshot
  F12_ACTIVE_MACRO = 200,        // above 0: the G number whose active macro F12 edits on the macro selection
  CYCLE_KEY_FIRST = 201,         // 201-210 G number of cycle keys 1-10 (0: the default)
  SPINDLE_MIN_OVERRIDE = 211,    // smallest spindle override, % (0-100)
  SPINDLE_SPEED_TOLERANCE = 212,   // spindle speed deviation allowed, % (0 or less: no watch)
  SPINDLE_SPEED_TIMEOUT_MS = 213,  // time the deviation is allowed, ms
  MAX_JOG_STEP = 214,              // largest jog step: 1, 10 or 100
  STREAM_PORT = 216,               // TCP port of the streaming and DNC servers, 0-65535
  PRODUCTION_OPTIONS = 217,        // bit 0 (kProductionData): production data screen and key
  LED_BAR_TYPE = 218,              // RGB LED bar type, 0 none
  LED_BAR_PERIOD_MS = 219,         // refresh period of the RGB LED bar, ms
  AXIS_OVERRIDE_MAX = 220,         // largest default axis override, % (100, 120, 150 or 200)
  SPINDLE_OVERRIDE_MAX = 221,      // largest default spindle override, % (100, 120, 150 or 200)
  PIECE_TEST_OVERRIDE = 222,       // largest override of the piece test, % (0 none)
  PIECE_TEST_FEED = 223,           // largest feed of the piece test (0 none)
  PECK_RETRACT_G73 = 224,          // G73: retract after each peck, tool axis unit
  PECK_CLEARANCE_G83 = 225,        // G83: rapid re-approach stops this short of the last peck
  TAP_RETRACT_FACTOR = 226,        // G74/G84: retract spindle speed = this x S (S when <= 0)
  TAP_PECK_MODE = 227,             // G74/G84 pecking: 0 back to R after a pass, else short retract
  TAP_PECK_RETRACT = 228,          // G74/G84: length of the short retract (absolute value)
  ACTIVE_ORIGIN_ISO1 = 239,        // active origin of ISO 1, 1-250
  JOG_KEY_FIRST = 240,             // 240-247 channel axis of jog keys 1-8 (0 standard, 1-8)
  CHANNEL2_AXES = 500,             // number of axes of ISO 2, 0-8
  CHANNEL2_AXIS_FIRST = 501,       // 501-508 machine axis of channel axes 0-7 of ISO 2
  CHANNEL2_LETTER_FIRST = 511,     // 511-518 letter (ASCII code) of channel axes 0-7 of ISO 2
  USER_PLC_PERIOD_ISO2 = 520,      // period of the user PLC of ISO 2, ms
  ROTARY_AXIS_ISO2 = 521,          // as 63, for ISO 2
  TILT_AXIS_ISO2 = 522,            // as 64, for ISO 2
  TOOL_AXIS_ISO2 = 523,            // as 65, for ISO 2
  TOOL_AXIS_SIGN_ISO2 = 524,       // as 66, for ISO 2
  PLANE_AXIS1_ISO2 = 525,          // as 67, for ISO 2
  PLANE_AXIS2_ISO2 = 526,          // as 68, for ISO 2
  LENGTH_AXIS2_ISO2 = 527,         // as 69, for ISO 2
  SPINDLE_AXIS_ISO2 = 530,         // as 59, for ISO 2
  SPINDLE_OPTIONS_ISO2 = 531,      // as 60, for ISO 2
  SPINDLE_RAMP_ISO2 = 533,         // as 62, for ISO 2
  ACTIVE_ORIGIN_ISO2 = 539,        // active origin of ISO 2, 1-250
  TOOL_CHANGE_ISO2 = 540,          // tool change type of ISO 2
  MAX_TOOL_ISO2 = 541,             // highest tool number of ISO 2, 0-250 (the tool table)
  SPINDLE_TOOL_ISO2 = 542,         // tool in the spindle of ISO 2, 0-250
  CORRECTOR_BASE_ISO2 = 543,       // first tool of the tool table of ISO 2
};

// Bits of ISO_OPTIONS.
inline constexpr int32_t kIsoToolCuttingData = 0x1;  // T takes the tool table's cutting data
inline constexpr int32_t kIsoFromTarget = 0x2;      // G15 and surface speed use the target position
inline constexpr int32_t kIsoDiameterGraphics = 0x8;  // graphics show diameter axes doubled
inline constexpr int32_t kIsoRadialPassDepth = 0x20;  // lathe cycles: X pass depths on the radius
inline constexpr int32_t kIsoNoMirroredPass = 0x40;  // the two-axis drawing has no mirrored second pass
inline constexpr int32_t kIsoNoCycleSafetyMoves = 0x100;  // lathe cycles: tool change where it stands
inline constexpr int32_t kIsoToolCylinder = 0x200;  // the tool marker draws the tool's length
inline constexpr int32_t kIsoCadRelativeCentres = 0x400;  // CAD programs give arc centres from the start
inline constexpr int32_t kIsoKeepCase = 0x800;      // program lines are not upper-cased
inline constexpr int32_t kIsoUpdateMacroData = 0x1000;  // a running user macro takes new values from its window
inline constexpr int32_t kIsoRadiusOnlyD = 0x2000;  // D sets the radius corrector only
inline constexpr int32_t kIsoNoPrecompile = 0x20000;  // programs are never compiled whole

// Bits of PANEL_REMAP.
inline constexpr int32_t kNoComposedReturnMoves = 0x2;  // composed macro programs end without return moves

// Bits of SCREENSHOT_OPTIONS.
inline constexpr int32_t kAxisStreamOn = 0x1;  // the axis-position streaming server
inline constexpr int32_t kScreenshotsOn = 0x2;
inline constexpr int32_t kDncServerOn = 0x4;   // the DNC server

// Bits of PRODUCTION_OPTIONS.
inline constexpr int32_t kProductionData = 0x1;      // the production data screen and its key
inline constexpr int32_t kProductionRequired = 0x2;  // with it: no cycle without a production

// The n-th of a run of parameters (axis types, channel axes, homing order, ...).
constexpr Number At(Number first, int32_t n) { return static_cast<Number>(first + n); }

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
// True when the integer value has any of the bits of mask.
bool Bit(Number n, int32_t mask);
// The value in force: the copy taken when the general parameters were last applied.
double Applied(Number n);
int32_t AppliedInt(Number n);

}  // namespace gen
