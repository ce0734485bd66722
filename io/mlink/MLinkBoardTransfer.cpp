// The transfer of one cycle: the host takes the buffers, writes each station's command words,
// reads its response words, and hands the buffers back to the chip.
#include <algorithm>

#include "io/mlink/MLinkBoard.h"
#include "io/mlink/MLinkBoardAccess.h"

namespace {

constexpr uint16_t kNoAnswer = 0x00FF;

int32_t SlotCount(const MLINK_BoardHandle* h, int32_t count) {
  return std::clamp<int32_t>(count, 0, h->slotWords - 1);
}

uint16_t SlotAddress(uint16_t base, const MLINK_BoardHandle* h, int32_t station) {
  return static_cast<uint16_t>(base + h->slotWords * station);
}

}  // namespace

int32_t MLinkBoardBeginTransfer(MLINK_BoardHandle* handle) {
  MLinkRegWrite(handle->registers, MLINK_REG_CONTROL, MLINK_CTL_TO_HOST);
  handle->savedAddress = MLinkRegRead(handle->registers, MLINK_REG_ADDRESS);
  return 0;
}

// Reading the error register and writing the value back clears it.
uint16_t MLinkBoardReadErrors(MLINK_BoardHandle* handle) {
  uint16_t errors = MLinkRegRead(handle->registers, MLINK_REG_ERROR);
  MLinkRegWrite(handle->registers, MLINK_REG_ERROR, errors);
  return errors & MLINK_ERR_MASK;
}

bool MLinkBoardCyclePending(MLINK_BoardHandle* handle) {
  return (MLinkRegRead(handle->registers, MLINK_REG_EVENT) & MLINK_EVT_CYCLE) != 0;
}

int32_t MLinkWriteStationCommand(MLINK_BoardHandle* handle, int32_t station, const uint16_t* words,
                                 int32_t count) {
  int32_t n = SlotCount(handle, count);
  uint16_t base = handle->bank ? handle->commandBase1 : handle->commandBase0;
  uint32_t regs = handle->registers;
  MLinkRegWrite(regs, MLINK_REG_ADDRESS, static_cast<uint16_t>(SlotAddress(base, handle, station) + 1));
  for (int32_t k = 0; k < n; ++k) MLinkRegWrite(regs, MLINK_REG_DATA, words[k]);
  return n;
}

// The header is set back to "no answer" after the read, so that a slot the chip does not
// refresh reads as missing at the next cycle.
int32_t MLinkReadStationResponse(MLINK_BoardHandle* handle, int32_t station, uint16_t* words,
                                 int32_t count) {
  int32_t n = SlotCount(handle, count);
  uint16_t base = handle->bank ? handle->responseBase1 : handle->responseBase0;
  uint16_t header = SlotAddress(base, handle, station);
  uint32_t regs = handle->registers;
  MLinkRegWrite(regs, MLINK_REG_ADDRESS, header);
  if (MLinkRegRead(regs, MLINK_REG_DATA) == kNoAnswer) return -24;
  for (int32_t k = 0; k < n; ++k) words[k] = MLinkRegRead(regs, MLINK_REG_DATA);
  MLinkRegWrite(regs, MLINK_REG_ADDRESS, header);
  MLinkRegWrite(regs, MLINK_REG_DATA, kNoAnswer);
  return n;
}

int32_t MLinkBoardEndTransfer(MLINK_BoardHandle* handle) {
  MLinkRegWrite(handle->registers, MLINK_REG_ADDRESS, handle->savedAddress);
  MLinkRegWrite(handle->registers, MLINK_REG_EVENT, MLINK_EVT_CYCLE);
  MLinkRegWrite(handle->registers, MLINK_REG_CONTROL, MLINK_CTL_TO_CHIP);
  return 0;
}
