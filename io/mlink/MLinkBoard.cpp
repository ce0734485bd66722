// The board's memory test and opening sequence: reset, system parameters, communication
// parameters, start and the station addresses.
#include "io/mlink/MLinkBoard.h"

#include <cstring>
#include <initializer_list>

#include "io/mlink/MLinkBoardAccess.h"

namespace {

bool ValidHandle(const MLINK_BoardHandle* handle) {
  return handle && handle->magic == MLINK_HANDLE_MAGIC;
}

// The protocol bits 1-2 must be clear, and buffer mode 2 does not exist.
int32_t CheckSystemWord0(uint16_t word0) {
  if (word0 & 0x0006) return -2;
  if ((word0 & 0x0300) == 0x0200) return -3;
  return 0;
}

uint16_t Word(uint32_t value) { return static_cast<uint16_t>(value); }

// Layout of the buffer memory when the chip runs the second protocol (c0 bit 0): a command
// and a response area of one slot per station and the master, then the parameter block.
int32_t ComputeSlotLayout(const uint16_t c[], uint16_t s[], uint16_t comm[]) {
  uint32_t area = (c[5] / 2u + 1u) * (c[2] + 1u) * 2u;
  uint32_t parameters = (s[0] & 0x0300) == 0 ? area + 1u : 2u * area;
  s[3] = Word(area);
  s[2] = Word(parameters);
  comm[10] = s[3];
  comm[11] = c[7];
  comm[12] = c[8];
  comm[13] = Word(parameters + 32u);
  if (parameters + 32u + 512u > MLINK_BUFFER_WORDS) return -9;
  uint32_t needed = uint32_t{comm[3]} * (comm[11] + comm[1] + comm[12] + 1u) + 44u;
  if ((s[0] & 0x4000) && needed > comm[2]) return -12;
  comm[14] = comm[15] = 0x80;
  comm[16] = c[9];
  comm[17] = 180;
  return 0;
}

void FixedSlotLayout(uint16_t s[], uint16_t comm[]) {
  s[3] = 0x300;
  s[2] = 0x780;
  comm[10] = 0x300;
  for (int k = 11; k < MLINK_COMM_WORDS; ++k) comm[k] = 0;
}

void FillHandle(MLINK_BoardHandle* h, const uint16_t comm[]) {
  h->stationCount = comm[1];
  h->masterMode = comm[0];
  h->slotWords = static_cast<uint16_t>(comm[4] / 2 + 1);
  h->dataWords = static_cast<uint16_t>((comm[4] - 1) / 2);
  h->commandBase0 = 0;
  h->commandBase1 = comm[10];
  h->responseBase0 = static_cast<uint16_t>(comm[10] / 2);
  h->responseBase1 = static_cast<uint16_t>(comm[10] * 3 / 2);
  h->aux1 = comm[14];
  h->aux2 = comm[15];
  h->aux3 = comm[13];
  h->aux4 = static_cast<uint16_t>(comm[13] + 2 * comm[14]);
}

}  // namespace

void MLinkBoardInitHandle(MLINK_BoardHandle* handle, uint32_t registers) {
  std::memset(handle, 0, sizeof *handle);
  handle->registers = registers;
  handle->magic = MLINK_HANDLE_MAGIC;
}

int32_t MLinkBoardComputeParams(const uint16_t c[MLINK_CONFIG_WORDS],
                                uint16_t s[MLINK_SYSTEM_WORDS], uint16_t comm[MLINK_COMM_WORDS]) {
  if (int32_t r = CheckSystemWord0(c[0])) return r;
  s[0] = static_cast<uint16_t>((c[0] & 0xDBFF) | 0x00C0);
  s[1] = 0;
  for (int k = 0; k < 6; ++k) comm[k] = c[k + 1];
  comm[6] = 1;
  comm[7] = 0x20;
  comm[8] = comm[9] = 0;
  if (c[0] & 1) return ComputeSlotLayout(c, s, comm);
  FixedSlotLayout(s, comm);
  return 0;
}

int32_t MLinkBoardReset(MLINK_BoardHandle* handle) {
  if (!ValidHandle(handle)) return -1;
  MLinkRegWrite(handle->registers, MLINK_REG_CONTROL, MLINK_CTL_RESET);
  return MLinkPollSet(handle->registers, MLINK_REG_STATUS, MLINK_STS_READY) ? 0 : -5;
}

int32_t MLinkBoardSetSystemParams(MLINK_BoardHandle* handle, const uint16_t s[MLINK_SYSTEM_WORDS]) {
  if (!ValidHandle(handle)) return -1;
  if (int32_t r = CheckSystemWord0(s[0])) return r;
  handle->bufferMode = s[0] & 0x0300;
  handle->parameterAddress = s[2];
  uint32_t regs = handle->registers;
  MLinkRegWrite(regs, MLINK_REG_SYSTEM1, s[1]);
  MLinkRegWrite(regs, MLINK_REG_SYSTEM0, s[0]);
  MLinkRegWrite(regs, MLINK_REG_SYSTEM2, s[2]);
  MLinkRegWrite(regs, MLINK_REG_SYSTEM3, s[3]);
  MLinkRegWrite(regs, MLINK_REG_CONTROL, MLINK_CTL_SYSTEM);
  if (!MLinkPollSet(regs, MLINK_REG_EVENT, MLINK_EVT_SYSTEM)) return -6;
  MLinkRegWrite(regs, MLINK_REG_EVENT, MLINK_EVT_SYSTEM);
  return 0;
}

int32_t MLinkBoardSetCommParams(MLINK_BoardHandle* handle, const uint16_t comm[MLINK_COMM_WORDS]) {
  if (!ValidHandle(handle)) return -1;
  FillHandle(handle, comm);
  uint32_t regs = handle->registers;
  MLinkRegWrite(regs, MLINK_REG_ADDRESS, handle->parameterAddress);
  for (int k = 0; k < MLINK_COMM_WORDS; ++k) MLinkRegWrite(regs, MLINK_REG_DATA, comm[k]);
  MLinkRegWrite(regs, MLINK_REG_CONTROL, MLINK_CTL_COMM);
  if (!MLinkPollSet(regs, MLINK_REG_EVENT, MLINK_EVT_COMM)) return -7;
  MLinkRegWrite(regs, MLINK_REG_EVENT, MLINK_EVT_COMM);
  if (MLinkRegRead(regs, MLINK_REG_ERROR) & MLINK_ERR_PARAM) {
    MLinkRegWrite(regs, MLINK_REG_ERROR, MLINK_ERR_PARAM);
    return -4;
  }
  return 0;
}

int32_t MLinkBoardStart(MLINK_BoardHandle* handle) {
  if (!ValidHandle(handle)) return -1;
  MLinkRegWrite(handle->registers, MLINK_REG_CONTROL, MLINK_CTL_START);
  return MLinkPollClear(handle->registers, MLINK_REG_CONTROL, MLINK_CTL_START) ? 0 : -8;
}

// Each station's header carries its bus address; the master's slot takes its own address and
// the timing words.
void MLinkBoardSetStationAddresses(MLINK_BoardHandle* handle, const uint16_t s[MLINK_SYSTEM_WORDS],
                                   const uint16_t comm[MLINK_COMM_WORDS],
                                   const uint8_t* addresses) {
  uint32_t regs = handle->registers;
  for (int n = 1; n <= handle->stationCount; ++n) {
    MLinkRegWrite(regs, MLINK_REG_ADDRESS, static_cast<uint16_t>(handle->slotWords * n));
    MLinkRegWrite(regs, MLINK_REG_DATA, static_cast<uint16_t>(0x0300 | addresses[n]));
  }
  uint16_t master = static_cast<uint16_t>(addresses[0] | ((s[0] & 1) ? 0x0800 : 0));
  MLinkRegWrite(regs, MLINK_REG_ADDRESS, 0);
  for (uint16_t word : {master, comm[2], comm[3], comm[12]}) MLinkRegWrite(regs, MLINK_REG_DATA, word);
}

int32_t MLinkBoardOpen(MLINK_BoardHandle* handle, uint32_t registers,
                       const uint16_t config[MLINK_CONFIG_WORDS], const uint8_t* addresses) {
  uint16_t s[MLINK_SYSTEM_WORDS] = {};
  uint16_t comm[MLINK_COMM_WORDS] = {};
  MLinkBoardInitHandle(handle, registers);
  if (int32_t r = MLinkBoardComputeParams(config, s, comm)) return r;
  if (int32_t r = MLinkBoardReset(handle)) return r;
  if (int32_t r = MLinkBoardSetSystemParams(handle, s)) return r;
  if (int32_t r = MLinkBoardSetCommParams(handle, comm)) return r;
  if (int32_t r = MLinkBoardStart(handle)) return r;
  MLinkBoardSetStationAddresses(handle, s, comm, addresses);
  MLinkRegWrite(registers, MLINK_REG_CONTROL, MLINK_CTL_TO_CHIP);
  return 0;
}

int32_t MLinkBoardRamTest(uint32_t registers, uint16_t start, uint16_t count, uint16_t pattern) {
  MLinkRegWrite(registers, MLINK_REG_CONTROL, MLINK_CTL_RESET);
  if (!MLinkPollSet(registers, MLINK_REG_STATUS, MLINK_STS_READY)) return -5;
  MLinkRegWrite(registers, MLINK_REG_ADDRESS, start);
  for (int k = 0; k < count; ++k) MLinkRegWrite(registers, MLINK_REG_DATA, pattern);
  MLinkRegWrite(registers, MLINK_REG_ADDRESS, start);
  for (int k = 0; k < count; ++k)
    if (MLinkRegRead(registers, MLINK_REG_DATA) != pattern) return -11;
  return 0;
}
