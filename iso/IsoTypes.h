// Records shared by the compiler, the block reader and the executor of the ISO language.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/ParamValue.h"

// Kinds of channel.
enum ChannelKind : int32_t { CH_PLC = 0, CH_ISO1 = 1, CH_ISO2 = 2, CH_GRAPHIC = 3 };

// A point of the working plane: x on the first plane axis, y on the second.
struct ChannelPlanePoint {
  double x = 0.0;
  double y = 0.0;
};

constexpr int32_t PROGRAM_SLOTS = 134;
constexpr int32_t SLOT_PLC = 90;
constexpr int32_t SLOT_MAIN = 91;
constexpr int32_t SLOT_IMMEDIATE = 93;
constexpr int32_t SLOT_FIRST_CALL = 94;
constexpr int32_t SYSTEM_SLOTS = 91;  // system programs -1 (PLC) .. 89
constexpr int32_t BLOCK_WORDS = 40;
constexpr int32_t CHANNEL_VARIABLES = 500;
constexpr int32_t CHANNEL_AXES = 8;
constexpr int32_t LINE_CHARS = 299;  // longest stored source line

// Results of the block executor, the machining cycles and the channel commands; every
// non-zero result ends the run. A machining cycle may pass a result of its own.
enum ExecResult : int32_t {
  EXEC_OK = 0,
  EXEC_STOPPED = 1,           // emergency, travel limit, abort, a macro's stop, M2 or M30
  EXEC_CONTOUR_REJECTED = 2,  // the radius-compensated contour was rejected
  EXEC_INVALID = 3,           // invalid word group, target not found, refused in this state
  EXEC_NOT_AVAILABLE = 4,     // needs channel mode, a loaded kinematics table, ...
};

// Stages of the compile progress reports: 1 carries a percentage, 0 the end, the negative
// ones the reason the compile or the run ended.
enum CompileStage : int32_t {
  STAGE_DONE = 0,
  STAGE_PERCENT = 1,
  STAGE_GRAPHIC_CHANNEL = -1,  // refused: the graphic channel compiles no part program
  STAGE_PROGRAM_ACTIVE = -2,   // refused: a program is active on the channel
  STAGE_NO_MEMORY = -3,        // memory for a source line exhausted
  STAGE_INIT_FAILED = -4,      // the graphic channel could not be set up for the estimate
  STAGE_COMPILE_ERROR = -5,    // a compile error, or a run ended by an invalid block
  STAGE_STOPPED = -6,          // the run was stopped
  STAGE_OPEN_ERROR = -7,       // the file or the DNC mailbox cannot be opened
  STAGE_NOT_AVAILABLE = -8,    // the run needed a function that is not available
  STAGE_FAILED = -10,          // any other end of the run
};

// Codes of statement headers (the code byte of a compiled record that is not a letter).
enum StatementCode : uint8_t {
  ST_EMPTY = 0,
  ST_GOTO = 2,
  ST_GOSUB = 3,
  ST_RETURN = 4,
  ST_FOR = 5,
  ST_NEXT = 6,
  ST_BREAK = 7,
  ST_STOP = 8,
  ST_WAIT = 10,
  ST_OUT = 11,
  ST_ELSE = 12,
  ST_ENDIF = 13,
  ST_IF = 14,
  ST_ELSEIF = 15,
  ST_ASSIGN = 16,
  ST_GREATER = 17,
  ST_LESS = 18,
  ST_GREATER_EQUAL = 19,
  ST_LESS_EQUAL = 20,
  ST_NOT_EQUAL = 21,
  ST_ADD = 22,
  ST_SUB = 23,
  ST_MUL = 24,
  ST_DIV = 25,
  ST_DSP = 42,
  ST_TEXT = 52,
  ST_PT = 54,
  ST_NT = 55,
  ST_TIMSET = 57,
  ST_TIMRES = 58,
  ST_WARN = 61,
  ST_ALARM = 62,
};

// Flags of a compiled record.
constexpr uint8_t CS_GROUP = 0x01;      // starts a word group
constexpr uint8_t CS_VARIABLE = 0x02;   // the value is a variable index
constexpr uint8_t CS_INDIRECT = 0x10;   // the variable index is itself held by a variable
constexpr uint8_t CS_FILLER = 0x20;     // compensation filler
constexpr uint8_t CS_REWRITTEN = 0x80;  // rewritten by the contour processing

// One compiled record of a program line.
struct CompiledStatement {
  uint8_t flags = 0;
  uint8_t code = 0;
  double value = 0.0;
};

// One compiled line in a slot's block table.
struct BlockEntry {
  int32_t sourceLine = 0;
  int32_t statementCount = 0;
  int32_t firstStatement = 0;
  int32_t fourth = 0;
};

// Flags of a block word (bits 2..7 of word 0 hold the group's word count).
constexpr uint8_t BW_VARIABLE = 0x01;
constexpr uint8_t BW_INDIRECT = 0x02;
constexpr uint8_t BW_REWRITTEN = 0x04;

// One word of a word group.
struct BlockWord {
  uint8_t flags = 0;
  uint8_t letter = 0;
  double value = 0.0;
};

inline int32_t GetWordCount(const BlockWord* words) { return words[0].flags >> 2; }
inline void SetWordCount(BlockWord* words, int32_t count) {
  words[0].flags = static_cast<uint8_t>((words[0].flags & 3) | (count << 2));
}

// Per channel axis: the last arc-centre coordinate and the last programmed end position.
struct AxisRecord {
  double centre = 0.0;
  double end = 0.0;
};

// Where a channel executes.
struct ExecutionPosition {
  int32_t block = 0;
  int32_t slot = SLOT_MAIN;
  int32_t inMacro = 0;
  int32_t callKind = 0;
  int32_t reserved = 0;
  FILE* file = nullptr;
  int32_t fileSize = 0;
  int32_t bytesRead = 0;
};

// Holes that the modal cycles count, one counter each (the simulation view shows them).
enum CycleOperation : int32_t {
  OP_DRILLING = 0,
  OP_TAPPING = 1,
  OP_REAMING = 2,
  OP_BORING = 3,
  OP_THREADING = 4,
  CYCLE_OPERATIONS = 5
};

// A run restarted inside an interrupted cycle: flag 1 while the request stands; the level at
// which a cycle in depth passes takes up its work; the hole and row (from 1) of a hole pattern.
struct ResumeRequest {
  int32_t flag = 0;
  double depth = 0.0;
  int32_t hole = 1;
  int32_t row = 1;
};

// A double truncated toward zero to an int, without undefined behaviour on NaN or on values
// beyond the int range (program text can hold any number).
inline int32_t TruncInt(double v) { return TruncToInt32(v); }
