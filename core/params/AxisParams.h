// Axis parameters (C:\PAR\<axis>AXEPAR.TXT) by name, with the ranges checked when they are loaded.
#pragma once

#include <cstdint>

#include "core/params/ParamRange.h"

namespace axp {

enum Number : int32_t {
  POTENTIOMETER = 0,            // override potentiometer of the axis, 0-4
  INTERPOLATOR = 1,             // channel motion object of the axis, 0-3
  CARTESIAN_NUMBER = 2,         // the axis's place within its interpolator, 0-7
  JOIN_SPEED_DIFF = 3,          // largest speed difference where blocks join, mm/min
  HW_LIMIT_PLUS = 4,            // hardware limit enable +, 0/1
  HW_LIMIT_MINUS = 5,           // hardware limit enable -, 0/1
  SW_LIMIT_PLUS = 6,            // software limit +, mm
  SW_LIMIT_MINUS = 7,           // software limit -, mm
  SW_LIMIT_PLUS_ON = 8,         // software limit enable +, 0/1
  SW_LIMIT_MINUS_ON = 9,        // software limit enable -, 0/1
  MAX_ACCEL = 10,               // maximum acceleration, mm/s2
  S_CURVE_MS = 11,              // S-curve time, ms
  MIN_SPEED = 12,               // minimum speed, mm/min
  SPEED_AT_10V = 13,            // speed at the 10 V reference, mm/min
  SPINDLE_RPM_HIGH = 14,        // spindle rpm at 10 V in high gear (the largest speed)
  SPINDLE_RPM_LOW = 15,         // spindle rpm at 10 V in low gear
  DEGREES_PER_REV = 16,         // degrees per revolution: 360 rotary axis, 0 linear axis
  FOLLOWING_ALARM = 17,         // following-error alarm threshold, mm (0 off)
  IN_POSITION = 18,             // in-position threshold, mm (0 off)
  DEAD_BAND = 19,               // dead band, mm
  PID_GAIN = 20,                // proportional gain (its sign is the direction), -1e6 to 1e6
  PID_DERIVATIVE = 21,          // derivative gain
  PID_INTEGRAL = 22,            // integral gain
  PID_INTEGRAL_LIMIT = 23,      // integral error limit
  FEED_FORWARD = 24,            // velocity feed-forward
  UNITS_PER_REV = 25,           // user units per revolution, a divisor: not 0, -1e9 to 1e9
  ENCODER_PPR = 26,             // encoder pulses per revolution, 1 to 1e9
  HANDWHEEL_RANGE = 27,         // 0 no handwheel; multipliers 1: 1/10/100, 10: 1, 100: 1 and 10
  SLOW_JOG_SPEED = 28,          // slow manual speed, mm/min
  RAPID_JOG_SPEED = 29,         // rapid manual speed, mm/min
  SLOW_JOG_RAMP = 30,           // ramp of slow manual and probing moves, ms
  RAPID_JOG_RAMP = 31,          // ramp of rapid manual moves, ms
  JOG_STEP = 32,                // impulse distance of a jog step, mm
  JOG_TRAVEL = 33,              // travel of a continuous jog or probing move, mm
  HOME_SWITCH_BYTE = 34,        // input byte of the home switch
  HOME_SWITCH_BIT = 35,         // input bit of the home switch
  HOME_SWITCH_SOURCE = 36,      // home switch: 0 active low, 1 active high, 2-3 drive input
  HOME_SEARCH = 37,             // home switch search distance, mm (its sign the direction)
  HOME_SEARCH_FEED = 38,        // feed of the switch search and the final move, mm/min
  HOME_LEAVE_FEED = 39,         // feed of the move that leaves the switch, mm/min
  HOME_SEARCH_RAMP = 40,        // ramp of the switch search and the final move, ms
  HOME_LEAVE_RAMP = 41,         // ramp of the move that leaves the switch, ms
  HOME_SWITCH_WAIT = 42,        // wait after the switch was found, ms
  HOME_PREPOSITION = 43,        // pre-positioning distance before the marker search, mm
  MARKER_FEED = 44,             // marker search feed, mm/min
  MARKER_RAMP = 45,             // marker search ramp, ms
  MARKER_SEARCH = 46,           // marker search distance, mm (0: no marker search)
  HOME_FINAL_POSITION = 47,     // final position of the homing, mm
  HOME_POSITION = 48,           // reference position value, mm
  COMPENSATIONS = 49,           // compensation enables: 1 pitch, 2 thermal, 16 map
  BACKLASH = 50,                // backlash, mm
  DIRECTION = 51,               // plane direction and display sign, -1 or 1
  ANALOG_OFFSET = 52,           // offset of the analogue reference (1 = 0.3 mV)
  BACKLASH_SPEED = 53,          // backlash recovery speed, mm per sample
  THREAD_ACCEL = 54,            // acceleration factor in threading cycles (1 when 0 or less)
  CLAMPED = 55,                 // non-zero: axes 0-3 are clamped by output 4.4 + axis
  DIAMETER = 56,                // 1: diameter axis (positions shown and programmed doubled)
  HANDWHEEL_ACCEL = 57,         // acceleration reduction with the handwheel (1 when 0 or less)
  ISO_MAX_SPEED = 58,           // maximum speed in ISO cycles, mm/min
  MANUAL_RAMP2 = 59,            // second ramp of manual and preset moves, ms
  HANDWHEEL = 60,               // handwheel of the axis
  HANDWHEEL_SOURCE = 61,        // handwheel counter of the axis, 1-4 (0: the shared one)
  HANDWHEEL_MULTIPLIER = 62,    // handwheel multiplication factor
  HANDWHEEL_DIVISOR = 63,       // handwheel division factor (0: none)
  ENCODER_NUMBER = 64,          // encoder number of the axis (0 standard)
  ACCEL_FEED_FORWARD = 65,      // feed-forward on acceleration
  JERK_FEED_FORWARD = 66,       // feed-forward on jerk
  PLC_OPEN_LOOP = 67,           // open-loop axis managed by the PLC, 0 off
  MIN_DAC = 68,                 // minimum DAC reference while moving, 0-4095
  DAC_SLOW_DISTANCE = 69,       // distance before the end where the minimum DAC applies, mm
  DAC_STOP_DISTANCE = 70,       // distance before the end where the axis stops, mm
  GANTRY_MASTER = 71,           // -(m+1): slave of machine axis m, 0 none
  GANTRY_MAX_DIFF = 72,         // largest master-slave following-error difference, mm
  GANTRY_MARKER_DISTANCE = 73,  // nominal distance of master and slave markers (0: not referenced)
  GANTRY_MAX_DEVIATION = 74,    // largest deviation from that distance, mm
  FUNCTIONS = 75,               // option bits of the axis (bit 3 motor counts, bit 7 own latch)
  G28_POSITION = 76,            // first reference point (G28), machine coordinates
  G29_POSITION = 77,            // second reference point (G29), machine coordinates
  OPEN_LOOP_AMPLITUDE = 78,     // open-loop backlash pulse amplitude, mV
  OPEN_LOOP_TIME = 79,          // open-loop backlash pulse time, ms
  OPEN_LOOP_VELOCITY = 80,      // open-loop backlash pulse velocity, mV per sample
  SCALE_ALARM_COUNTER = 81,     // counter of the linear-scale alarm (1 or more: on)
  SCALE_ALARM_MS = 82,          // filter time of the linear-scale alarm, ms
  MOTOR_MAX_RPM = 83,           // motor maximum rpm (0 linear motor; 0 when negative)
  MOTOR_PPR = 84,               // motor pulses per revolution (0: that of the encoder)
  MOTOR_PULLEY = 85,            // gear ratio: motor pulley (1 when 0 or less)
  SCREW_PULLEY_MOTOR = 86,      // gear ratio: screw pulley on the motor side (1 when 0 or less)
  ENCODER_PULLEY = 87,          // gear ratio: encoder pulley (1 when 0 or less)
  SCREW_PULLEY_ENCODER = 88,    // gear ratio: screw pulley on the encoder side (1 when 0 or less)
  DRIVE_ADDRESS = 89,         // 0 analogue, else the field-bus station (bits 0-4) and flags, 0-127
  AXIS_NAME = 90,             // letter of the axis as an ASCII code (65-90), else the default
  DISPLAY_DECIMALS = 91,      // decimals shown, 0-9
  DISPLAY_ENABLE = 92,        // non-zero: the axis is shown
  DISPLAY_MODE = 93,          // 1 or 3: the commanded position is shown, else less the error
  JOG_REDIRECT = 94,          // r 1-8 (sign ignored): jog keys move the axis of machine axis r-1
  FOLLOWING_TOLERANCE = 95,   // dynamic following-error tolerance
  MAX_JERK = 96,              // maximum jerk, mm/s3
  ANALOG_OUTPUT_NUMBER = 97,  // analogue reference number of the axis (0 standard)
  RTCP_MAX_SPEED = 98,        // maximum speed with dynamic RTCP, mm/min
  RAPID_POTENTIOMETER = 99,   // override potentiometer of rapid moves, 0-4
  TANDEM_PRELOAD = 100,       // master-slave tandem: preload torque, %
  TANDEM_DISTRIBUTION = 101,  // master-slave tandem: torque distribution, %
  TANDEM_GAIN = 102,          // master-slave tandem: torque gain, %
  // While the configuration wizard has an axis out of ISO 1's axis list: its following-error and
  // in-position thresholds (AXIS 17, 18, then 0: out of the position loop), given back when the
  // axis is put back; 0 and 0: none kept.
  KEPT_FOLLOWING_ALARM = 103,
  KEPT_IN_POSITION = 104,
  ZONE_FIRST = 105,           // 105-113 software-limit zones of zone axis 1, 114-122 of zone axis 2
  // 1: the axis was ISO 1's spindle when the configuration wizard took the spindle away (the
  // wizard proposes it again when the spindle is put back); else 0.
  KEPT_SPINDLE = 123,
  MAP_AXIS_FIRST = 125,       // 125-129 machine axis of map compensations 1-5, 1-8 (else none)
  PROBE_OFFSET_PLUS = 130,    // probe offset in the positive direction, mm
  PROBE_OFFSET_MINUS = 131,   // probe offset in the negative direction, mm
  CODED_PASS = 132,           // distance-coded marks: pass distance (sign: direction)
  CODED_SPACING = 133,        // distance-coded marks: basic spacing (sign: counting direction)
  CODED_FEED = 134,           // feed of the distance-coded passes (absolute value)
  CODED_OFFSET = 135,         // position added to the distance-coded position
  CODED_FINAL_MOVE = 136,     // 1: distance-coded homing ends with the final move and preset
  THREAD_FEED_FORWARD = 138,  // feed-forward in threading cycles
  THREAD_FF_STEP = 139,       // its change per sample
  TAPPING_SET_FIRST = 141,    // 141-148 PID set for rigid tapping (0: the normal value stays)
};

// Bits of DRIVE_ADDRESS and of the station words the start-up builds from it.
inline constexpr uint32_t kStationNumber = 31;         // bits 0-4: the station, 0 none
inline constexpr uint32_t kStationOtherFeedback = 32;  // the feedback is not the station's
inline constexpr uint32_t kStationLoopSetPoint = 64;   // added with bit 5: no PLC set-point
inline constexpr uint32_t kStationExtraWords = 2048;   // torque request and speed limit sent

// Bits of FUNCTIONS.
inline constexpr int32_t kFollowingAlarmOff =
    1;                                         // manual DRO mode switches the following alarm off
inline constexpr int32_t kMotorCounts = 8;     // the encoder range is the motor's pulses
inline constexpr int32_t kKeepsPosition = 32;  // homing keeps the absolute encoder's position
inline constexpr int32_t kOwnLatch = 128;      // the marker latch is the axis's own

// What a running axis keeps as the start-up gave it: its scale from counts to units (and the
// sign of that scale, the feedback's direction) and the sign of its gain (the drive's direction,
// which the start-up also takes into the PLC's direction word). Changed under the axis they would
// move its position, its limits and its loop; a new value waits in the store and the files for
// the next start. The magnitude of the gain is taken at once.
inline constexpr Number kTakenAtStartUp[] = {UNITS_PER_REV,  ENCODER_PPR,   MOTOR_PPR,           MOTOR_PULLEY,
                                             SCREW_PULLEY_MOTOR, ENCODER_PULLEY, SCREW_PULLEY_ENCODER};
constexpr bool TakenAtStartUp(int32_t number) {
  for (Number n : kTakenAtStartUp)
    if (n == number) return true;
  return false;
}
// The gain a running axis takes for `stored`: its magnitude, with the sign it runs with.
constexpr double GainWithRunningSign(double stored, double running) {
  const double magnitude = stored < 0.0 ? -stored : stored;
  return running < 0.0 ? -magnitude : magnitude;
}

// The n-th of a run of parameters (zones, map axes, tapping set).
constexpr Number At(Number first, int32_t n) { return static_cast<Number>(first + n); }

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
// True when the integer value has any of the bits of mask.
bool Bit(int32_t axis, Number n, int32_t mask);
// The value in force: the copy taken when the axis was last applied.
double Applied(int32_t axis, Number n);
int32_t AppliedInt(int32_t axis, Number n);

}  // namespace axp
