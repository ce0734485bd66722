// Command codes and response bits of the servo drives on the field bus.
#pragma once

#include <cstdint>

enum MLinkCommand : uint8_t {
  MLINK_NOP = 0x00,
  MLINK_PRM_RD = 0x01,
  MLINK_PRM_WR = 0x02,
  MLINK_ID_RD = 0x03,
  MLINK_ALM_CLR = 0x06,
  MLINK_SYNC_SET = 0x0D,
  MLINK_CONNECT = 0x0E,
  MLINK_DISCONNECT = 0x0F,
  MLINK_PPRM_WR = 0x1C,
  MLINK_SENS_ON = 0x23,
  MLINK_HOLD = 0x25,
  MLINK_LTMOD_OFF = 0x29,
  MLINK_SV_ON = 0x31,
  MLINK_SV_OFF = 0x32,
  MLINK_INTERPOLATE = 0x34,
  MLINK_FEED = 0x36,
  MLINK_LATCH = 0x38,
  MLINK_VELCTRL = 0x3C,
  MLINK_TRQCTRL = 0x3D,
};

// Highest code the frame builder knows; anything above is ignored.
constexpr uint8_t MLINK_LAST_CODE = 0x3D;

// Response layout: byte 0 code echo, 1 drive alarm, 2-3 status word, 4-7 monitor 1,
// 8-11 monitor 2, 12 monitor selection echo, 13-14 I/O monitor, 15 watchdog.
constexpr int MLINK_FRAME_BYTES = 32;
constexpr int MLINK_RESPONSE_COPY = 16;
constexpr int MLINK_COMMAND_BYTES = 15;
constexpr int MLINK_WATCHDOG_BYTE = 15;
constexpr uint8_t MLINK_COMMAND_READY = 0x04;  // bit 2 of response byte 2

// Status word bits the driver reads.
constexpr uint16_t MLINK_ST_ALARM = 1u << 0;
constexpr uint16_t MLINK_ST_WARNING = 1u << 1;
constexpr uint16_t MLINK_ST_SERVO_ON = 1u << 3;
constexpr uint16_t MLINK_ST_MAIN_POWER = 1u << 4;
constexpr uint16_t MLINK_ST_DONE = 1u << 8;
constexpr uint16_t MLINK_ST_LATCHED = 1u << 10;

// Monitor codes of the monitor selection byte.
constexpr uint8_t MLINK_MON_FEEDBACK = 0x3;
constexpr uint8_t MLINK_MON_LATCHED = 0x4;
constexpr uint8_t MLINK_MON_TORQUE = 0xB;
// Monitor 1 feedback, monitor 2 torque; with a latch armed, monitor 2 latched position.
constexpr uint8_t MLINK_MONITORS_RUN = 0xB3;
constexpr uint8_t MLINK_MONITORS_LATCH = 0x43;
