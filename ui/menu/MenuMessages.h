// What other screens and threads send the main menu (its user messages) and the record of the
// restore options that the restore dialog edits: the main menu's outside, without its screen.
#pragma once

#include <cstdint>

#include "commissioning/drivetest/OpenLoopTest.h"

// The choices of the restore dialog (1 chosen, 0 not).
struct RestoreOptions {
  uint8_t EraseFirst = 0;
  uint8_t BinFiles = 0;  // the CHCONF.BIN files
  uint8_t ToolsTable = 0;
  uint8_t OriginsTable = 0;
  uint8_t Plc = 1;
  uint8_t CncParameters = 1;
};

namespace menu {
// User messages of the main menu screen.
constexpr uint16_t MSG_NO_USB = 0x400C;
constexpr uint16_t MSG_BACKUP_PAR_C = 0x4011;
constexpr uint16_t MSG_BACKUP_PLC_C = 0x400D;
constexpr uint16_t MSG_BACKUP_ALL_C = 0x4037;
constexpr uint16_t MSG_BACKUP_PAR_D = 0x4012;
constexpr uint16_t MSG_BACKUP_PLC_D = 0x400E;
constexpr uint16_t MSG_BACKUP_ALL_D = 0x4038;
constexpr uint16_t MSG_RESTORE_PAR_C = 0x4013;
constexpr uint16_t MSG_RESTORE_PLC_C = 0x400F;
constexpr uint16_t MSG_RESTORE_PAR_D = 0x4014;
constexpr uint16_t MSG_RESTORE_PLC_D = 0x4010;
constexpr uint16_t MSG_RESTORE_ALL_C = 0x4039;
constexpr uint16_t MSG_RESTORE_ALL_D = 0x403A;
constexpr uint16_t MSG_PROGRAM_START = 0x4025;
constexpr uint16_t MSG_CHOOSE_LINE = 0x404E;
constexpr uint16_t MSG_STARTUP_DONE = 0x402C;
constexpr uint16_t MSG_TOOL_QUESTION = 0x402D;
constexpr uint16_t MSG_OPEN_LOOP_MANUAL = 0x4040;
constexpr uint16_t MSG_OPEN_LOOP_END = 0x403F;
constexpr uint16_t MSG_HOMED = 0x404F;
constexpr uint16_t MSG_WRONG_PASSWORD = 39;
constexpr int32_t kWrongPasswordData = 1005;
// An open-loop test whose drives never come on (output 1.4) ends after this time.
constexpr int32_t kOpenLoopArmSeconds = OpenLoopTest::kArmSeconds;
}  // namespace menu
