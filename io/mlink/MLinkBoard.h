// Access to the field-bus interface board: its communication chip's 16-bit registers in
// physical memory, the memory test, the opening sequence and the per-cycle transfer of each
// station's command and response words.
//
// Every function returns 0 or a negative error number (the operator sees its alarm):
// -1 invalid handle, -2 invalid protocol bits, -3 invalid buffer mode, -4 parameter error
// reported by the chip, -5 chip not ready after reset, -6 system parameters not taken,
// -7 communication parameters not taken, -8 start not taken, -9 buffer memory too small,
// -11 memory test mismatch, -12 too many stations for the cycle time, -24 no answer.
// Only the driver touches the board: at start from the starting thread, then from the driver
// thread once per cycle. Waits poll the register a bounded number of times, never sleep.
#pragma once

#include <cstdint>

constexpr uint32_t MLINK_BOARD_ADDRESS = 0xD4000;
constexpr int MLINK_BUFFER_WORDS = 2048;
constexpr int MLINK_CONFIG_WORDS = 10;
constexpr int MLINK_SYSTEM_WORDS = 4;
constexpr int MLINK_COMM_WORDS = 18;
constexpr uint16_t MLINK_HANDLE_MAGIC = 0x1020;

// Register offsets from the board's base.
constexpr uint32_t MLINK_REG_CONTROL = 0x00;
constexpr uint32_t MLINK_REG_STATUS = 0x02;
constexpr uint32_t MLINK_REG_EVENT = 0x04;
constexpr uint32_t MLINK_REG_SYSTEM1 = 0x06;
constexpr uint32_t MLINK_REG_ERROR = 0x08;
constexpr uint32_t MLINK_REG_SYSTEM0 = 0x0A;
constexpr uint32_t MLINK_REG_ADDRESS = 0x12;
constexpr uint32_t MLINK_REG_DATA = 0x14;
constexpr uint32_t MLINK_REG_SYSTEM2 = 0x1C;
constexpr uint32_t MLINK_REG_SYSTEM3 = 0x1E;

// Control register commands.
constexpr uint16_t MLINK_CTL_RESET = 0x8000;
constexpr uint16_t MLINK_CTL_SYSTEM = 0x0400;
constexpr uint16_t MLINK_CTL_COMM = 0x0004;
constexpr uint16_t MLINK_CTL_START = 0x0100;
constexpr uint16_t MLINK_CTL_TO_CHIP = 0x0040;
constexpr uint16_t MLINK_CTL_TO_HOST = 0x0020;
// Status, event and error bits.
constexpr uint16_t MLINK_STS_READY = 0x2000;
constexpr uint16_t MLINK_EVT_SYSTEM = 0x0400;
constexpr uint16_t MLINK_EVT_COMM = 0x0004;
constexpr uint16_t MLINK_EVT_CYCLE = 0x0040;
constexpr uint16_t MLINK_ERR_PARAM = 0x0004;
constexpr uint16_t MLINK_ERR_MASK = 0xDE0C;

constexpr int MLINK_POLLS = 65535;

// One per board; the register base is a physical address.
struct MLINK_BoardHandle {
  uint32_t registers;
  uint16_t stationCount;
  uint16_t masterMode;
  uint16_t slotWords;  // frame bytes / 2 + 1
  uint16_t bufferMode;
  uint16_t bank;
  uint16_t savedAddress;
  uint16_t commandBase0, commandBase1;
  uint16_t responseBase0, responseBase1;
  uint16_t parameterAddress;
  uint16_t aux1, aux2, aux3, aux4;
  uint16_t dataWords;
  uint16_t magic;
  uint16_t transferCounter;
};

void MLinkBoardInitHandle(MLINK_BoardHandle* handle, uint32_t registers);
int32_t MLinkBoardComputeParams(const uint16_t config[MLINK_CONFIG_WORDS],
                                uint16_t system[MLINK_SYSTEM_WORDS],
                                uint16_t comm[MLINK_COMM_WORDS]);
int32_t MLinkBoardReset(MLINK_BoardHandle* handle);
int32_t MLinkBoardSetSystemParams(MLINK_BoardHandle* handle,
                                  const uint16_t system[MLINK_SYSTEM_WORDS]);
int32_t MLinkBoardSetCommParams(MLINK_BoardHandle* handle, const uint16_t comm[MLINK_COMM_WORDS]);
int32_t MLinkBoardStart(MLINK_BoardHandle* handle);
void MLinkBoardSetStationAddresses(MLINK_BoardHandle* handle,
                                   const uint16_t system[MLINK_SYSTEM_WORDS],
                                   const uint16_t comm[MLINK_COMM_WORDS], const uint8_t* addresses);
// addresses: the master's (index 0) and then one per station.
int32_t MLinkBoardOpen(MLINK_BoardHandle* handle, uint32_t registers,
                       const uint16_t config[MLINK_CONFIG_WORDS], const uint8_t* addresses);
int32_t MLinkBoardRamTest(uint32_t registers, uint16_t start, uint16_t count, uint16_t pattern);

// The transfer of one cycle.
int32_t MLinkBoardBeginTransfer(MLINK_BoardHandle* handle);
int32_t MLinkBoardEndTransfer(MLINK_BoardHandle* handle);
uint16_t MLinkBoardReadErrors(MLINK_BoardHandle* handle);
// True when the chip has run a network cycle since the last transfer acknowledged one.
bool MLinkBoardCyclePending(MLINK_BoardHandle* handle);
// station 1..n; returns the words written.
int32_t MLinkWriteStationCommand(MLINK_BoardHandle* handle, int32_t station, const uint16_t* words,
                                 int32_t count);
// station 1..n; returns the words read, or -24 when the chip put no new answer in the slot
// (the caller's buffer is then untouched).
int32_t MLinkReadStationResponse(MLINK_BoardHandle* handle, int32_t station, uint16_t* words,
                                 int32_t count);
