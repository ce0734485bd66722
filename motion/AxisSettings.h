// Axis setting ids: the numbers under which AXES_Module::SetAxisParam and GetAxisParam address
// one axis's settings. Routing ids stay in the axes object; the others reach the axis's motion
// channel (channel mode) or the direct axis controller (direct mode). The AXIS parameter that
// feeds an id at start-up is named after the comma.
#pragma once

#include <cstdint>

namespace axs {

enum Id : int32_t {
  CHANNEL = 0,                // the axis's motion channel (direct mode: its group), AXIS 1
  SLOT = 1,                   // the axis's place in that channel, AXIS 2
  STATION_WORD = 2,           // field-bus station word
  FEEDBACK_AXIS = 3,          // >= 0 own counter, -(n+1) counter of axis n, AXIS 64
  ANALOG_OUTPUT = 4,          // analogue output routing, AXIS 97
  MAX_ACCEL = 5,              // maximum acceleration, AXIS 10
  TICK_CONSTANT1 = 6,         // AXIS 10 x AXIS 54
  TICK_CONSTANT2 = 7,         // AXIS 10 / AXIS 57
  SMOOTHING_MS = 8,           // S-curve time, AXIS 11
  JERK = 9,                   // queue constant, AXIS 96
  PATH_CONSTANT = 10,         // general 101
  LOOK_AHEAD_COUNT = 11,      // general 34
  TOLERANCE = 12,             // path tolerance, set by the ISO side
  CORNER_VALUE = 13,          // corner value, set by the ISO side
  CONTROL_FACTOR = 14,        // set by the ISO side
  ACCEL_SCALE = 15,           // acceleration scale, set by the ISO side
  CONTROL_SETTING = 16,       // general 222
  CONTROL_SPEED = 17,         // general 223
  OVERRIDE = 18,              // override selector 0-5, AXIS 0
  ALT_OVERRIDE = 19,          // override selector of rapid moves, AXIS 99
  COUNTS_NUMERATOR = 20,      // counts to position, AXIS 25
  COUNTS_DENOMINATOR = 21,    // AXIS 26
  DRIVE_CONSTANT = 22,        // AXIS 83
  POSITION_NUMERATOR = 23,    // position to counts, AXIS 84
  POSITION_DENOMINATOR2 = 24, // AXIS 85
  POSITION_NUMERATOR2 = 25,   // AXIS 86
  COUNTS_NUMERATOR2 = 26,     // AXIS 87
  COUNTS_DENOMINATOR2 = 27,   // AXIS 88
  GROUP_MEMBER = 28,          // direct mode only
  MIN_SPEED = 29,             // mm/min, AXIS 12
  REFERENCE_SPEED = 30,       // speed at the full reference, mm/min, AXIS 13
  MAX_SPEED = 31,             // AXIS 58
  MAX_SPEED_KINEMATICS = 32,  // AXIS 98
  REFERENCE_DIAMETER = 33,    // of a rotary axis; not readable in direct mode
  MODULO_PERIOD = 34,         // AXIS 16
  FOLLOWING_ALARM = 35,       // following-error alarm threshold (0: off), AXIS 17
  FOLLOWING_ALLOWANCE = 36,   // AXIS 95
  IN_POSITION = 37,           // in-position band, mm (0: no test), AXIS 18
  DEAD_BAND = 38,             // AXIS 19
  PID_GAIN = 39,              // AXIS 20
  PID_DERIVATIVE = 40,        // AXIS 21
  PID_INTEGRAL = 41,          // AXIS 22
  PID_INTEGRAL_LIMIT = 42,    // AXIS 23
  FEED_FORWARD = 43,          // velocity feed-forward, AXIS 24
  SPEED_FEED_FORWARD = 44,    // AXIS 65
  ACCEL_FEED_FORWARD = 45,    // AXIS 66
  THREAD_FEED_FORWARD = 46,   // AXIS 138
  FEED_FORWARD_STEP = 47,     // AXIS 139
  OUTPUT_OFFSET = 48,         // AXIS 52
  FLAGS = 49,                 // AXIS 75
  HW_LIMIT_PLUS_ON = 50,      // AXIS 4
  HW_LIMIT_MINUS_ON = 51,     // AXIS 5
  SW_LIMIT_PLUS_ON = 52,      // AXIS 8
  SW_LIMIT_MINUS_ON = 53,     // AXIS 9
  SW_LIMIT_PLUS = 54,         // programmed coordinate, AXIS 6
  SW_LIMIT_MINUS = 55,        // programmed coordinate, AXIS 7
  ZONE0_AXIS = 56,            // 1-8: the axis whose coordinates 57-60 are, AXIS 105
  ZONE0_FIRST = 57,           // 57-64 limit zone 0: ranges A and B, limits in A and B
  ZONE1_AXIS = 65,            // 1-8: the axis whose coordinates 66-69 are, AXIS 114
  ZONE1_FIRST = 66,           // 66-73 limit zone 1, as zone 0
  MAX_SPEED_STEP = 74,        // mm/min, direct mode only, AXIS 3
  CLAMP_PLUS_ON = 75,         // direct mode only
  CLAMP_MINUS_ON = 76,        // direct mode only
  CLAMP_PLUS = 77,            // direct mode only
  CLAMP_MINUS = 78,           // direct mode only
  COMPENSATIONS = 79,         // compensation enables (the tables are reloaded), AXIS 49
  MEASURING_AXIS = 80,        // direct mode only
  BACKLASH = 81,              // AXIS 50
  BACKLASH_STEP = 82,         // AXIS 53
  KICK_AMPLITUDE = 83,        // reversal kick, AXIS 78
  KICK_TIME = 84,             // AXIS 79
  KICK_STEP = 85,             // AXIS 80
  GANTRY_LINK = 86,           // -(n+1): slave of axis n, AXIS 71
  GANTRY_MAX_DIFF = 87,       // AXIS 72
  SLAVE_OFFSET = 88,          // written and read by homing
  BALANCE_OFFSET = 89,        // AXIS 100
  BALANCE_SCALE = 90,         // AXIS 101
  BALANCE_GAIN = 91,          // AXIS 102
  DRIVE_TYPE = 92,            // 1 analogue set-point, else drive counts
  COUNT_SIGN = 93,            // -1 or 1, from the sign of AXIS 20
};

// The limit zones' ids: the range coordinates belong to the axis their zone names, the limits
// to the axis itself.
inline constexpr int32_t ZONE0_RANGE_LAST = 60;   // 57-60 ranges A and B
inline constexpr int32_t ZONE0_LIMIT_FIRST = 61;  // 61-64 limits in A and B
inline constexpr int32_t ZONE0_LAST = 64;
inline constexpr int32_t ZONE1_RANGE_LAST = 69;
inline constexpr int32_t ZONE1_LIMIT_FIRST = 70;
inline constexpr int32_t ZONE1_LAST = 73;
// The ids index tables of this many entries.
inline constexpr int32_t ID_LIMIT = 128;

}  // namespace axs
