// The register layer of the CAN module: the two BasicCAN controllers of the CAN card, one per
// bus, each a window of byte registers in physical memory.
#include "io/can/CAN_Module.h"
#include "io/can/CanHost.h"
#include "io/can/CanFields.h"
#include "platform/kernel/hardware.h"

namespace {

// Offsets from the start of a bus's window; the card's own reset register lies above the
// controller's registers, in the same window.
enum ControllerRegister : int32_t {
  REG_CONTROL = 0,
  REG_COMMAND = 1,
  REG_STATUS = 2,
  REG_ACCEPTANCE_CODE = 4,
  REG_ACCEPTANCE_MASK = 5,
  REG_BUS_TIMING0 = 6,
  REG_BUS_TIMING1 = 7,
  REG_OUTPUT_CONTROL = 8,
  REG_TX_IDENTIFIER = 10,
  REG_TX_DESCRIPTOR = 11,
  REG_TX_DATA = 12,
  REG_RX_IDENTIFIER = 20,
  REG_RX_DESCRIPTOR = 21,
  REG_RX_DATA = 22,
  REG_CLOCK_DIVIDER = 31,
  REG_CARD_RESET = 0x100,
};

constexpr uint8_t CONTROL_RESET_REQUEST = 0x01;
constexpr uint8_t COMMAND_TX_REQUEST = 0x01;
constexpr uint8_t COMMAND_RELEASE_RX = 0x04;
constexpr uint8_t STATUS_RX_FULL = 0x01;
constexpr uint8_t STATUS_TX_COMPLETE = 0x08;
constexpr uint8_t STATUS_ERROR = 0x40;
constexpr uint8_t CLOCK_EXTENDED_MODE = 0x80;
constexpr uint8_t OUTPUT_NORMAL_PUSH_PULL = 0xFA;
constexpr int64_t SEND_TIMEOUT_US = 500;

bool ValidBus(int32_t bus) { return bus == 0 || bus == 1; }

}  // namespace

// A real-mode segment counts 16-byte units and each bus has a 0x200 byte window: segment 0xD000,
// bus 1, register 2 gives 0xD0000 + 0x200 + 2 = 0xD0202.
uint32_t CAN_Module::RegisterAddress(int32_t bus, uint32_t segment, int32_t reg) {
  return segment * 16 + static_cast<uint32_t>(bus) * 0x200 + static_cast<uint32_t>(reg);
}

void CAN_Module::WriteRegister(int32_t bus, int32_t reg, uint8_t value) {
  if (ValidBus(bus)) krn::WritePhysByte(RegisterAddress(bus, m_Segment, reg), value);
}

uint8_t CAN_Module::ReadRegister(int32_t bus, int32_t reg) {
  // 0xFF for an invalid bus has the reset request bit set, so it reads like a controller held in
  // reset.
  return ValidBus(bus) ? krn::ReadPhysByte(RegisterAddress(bus, m_Segment, reg)) : 0xFF;
}

// A controller found in reset must leave it when asked, and enter it again on a card reset.
int32_t CAN_Module::InitController(uint32_t segment) {
  // Accepts only 4 KB steps from 0xC800 to 0xEF00. The segment is stored before the first access
  // because every register address is built from it.
  if (segment < 0xC800 || segment > 0xEF00 || segment % 0x100 != 0) return 0;
  m_Segment = segment;
  for (int32_t bus = 0; bus < CAN_BUSES; ++bus) {
    if (ReadRegister(bus, REG_CONTROL) & CONTROL_RESET_REQUEST) {
      // Bit 0 is clear in 0x60, which asks the controller to leave reset.
      WriteRegister(bus, REG_CONTROL, 0x60);
      if (ReadRegister(bus, REG_CONTROL) & CONTROL_RESET_REQUEST) return 0;
    }
    ResetBus(bus);
    if (!(ReadRegister(bus, REG_CONTROL) & CONTROL_RESET_REQUEST)) return 0;
  }
  return 1;
}

// The card resets a controller when its reset register is written back.
int32_t CAN_Module::ResetBus(int32_t bus) {
  WriteRegister(bus, REG_CARD_RESET, ReadRegister(bus, REG_CARD_RESET));
  GetCanHost().WaitMs(100);
  return 1;
}

// Leaves the controller in reset mode, so StartBus must follow before the bus carries frames. The
// waits add up to more than 200 ms, which confines the call to start-up.
int32_t CAN_Module::ConfigureBus(int32_t bus, CanBusTiming timing) {
  ResetBus(bus);
  WriteRegister(bus, REG_CONTROL, CONTROL_RESET_REQUEST);
  WriteRegister(bus, REG_CARD_RESET, ReadRegister(bus, REG_CARD_RESET));
  WriteRegister(bus, REG_CONTROL, CONTROL_RESET_REQUEST);
  GetCanHost().WaitMs(100);
  // Clearing only this bit selects BasicCAN mode, on which the register offsets above depend; the
  // other divider bits are kept.
  WriteRegister(bus, REG_CLOCK_DIVIDER,
                static_cast<uint8_t>(ReadRegister(bus, REG_CLOCK_DIVIDER) & ~CLOCK_EXTENDED_MODE));
  GetCanHost().WaitMs(10);
  WriteRegister(bus, REG_CONTROL, CONTROL_RESET_REQUEST);
  GetCanHost().WaitMs(10);
  WriteRegister(bus, REG_BUS_TIMING0, timing.busTiming0);
  WriteRegister(bus, REG_BUS_TIMING1, timing.busTiming1);
  GetCanHost().WaitMs(10);
  // Reading the timing back shows whether the controller took it; on a mismatch the remaining
  // registers stay unwritten.
  if (ReadRegister(bus, REG_BUS_TIMING0) != timing.busTiming0 ||
      ReadRegister(bus, REG_BUS_TIMING1) != timing.busTiming1)
    return 0;
  WriteRegister(bus, REG_ACCEPTANCE_CODE, timing.acceptanceCode);
  WriteRegister(bus, REG_ACCEPTANCE_MASK, timing.acceptanceMask);
  WriteRegister(bus, REG_OUTPUT_CONTROL, OUTPUT_NORMAL_PUSH_PULL);
  GetCanHost().WaitMs(10);
  return 1;
}

int32_t CAN_Module::StartBus(int32_t bus) {
  uint8_t control = ReadRegister(bus, REG_CONTROL);
  // Clears the reset request alone; the other control bits keep their values.
  if (control & CONTROL_RESET_REQUEST)
    WriteRegister(bus, REG_CONTROL, static_cast<uint8_t>(control & ~CONTROL_RESET_REQUEST));
  return 1;
}

// Waits at most 500 µs for the transmit buffer; a buffer that stays busy blocks the bus until
// the flags are cleared. The call does not wait for the frame to leave.
int32_t CAN_Module::SendMessage(int32_t bus, CanMessage message) {
  // Once a timeout is flagged, later sends fail at once instead of costing the real-time cycle
  // another 500 µs per frame.
  if (!ValidBus(bus) || TxTimeout[bus]) return 0;
  int64_t start = can::Counter();
  for (;;) {
    uint8_t status = ReadRegister(bus, REG_STATUS);
    // An error status fails this frame only; unlike a timeout it sets no flag, so the next call
    // tries again.
    if (status & STATUS_ERROR) return 0;
    if (status & STATUS_TX_COMPLETE) break;
    if (can::Counter() - start > SEND_TIMEOUT_US) {
      TxTimeout[bus] = 1;
      return 0;
    }
  }
  uint8_t length = message.length > 8 ? 8 : message.length;
  // The identifier is split over two registers: 0x23 with 8 data bytes gives 0x04 here and 0x60 |
  // 8 = 0x68 in the descriptor.
  WriteRegister(bus, REG_TX_IDENTIFIER, static_cast<uint8_t>(message.identifier >> 3));
  WriteRegister(bus, REG_TX_DESCRIPTOR,
                static_cast<uint8_t>(((message.identifier & 7) << 5) |
                                     (message.remote == 1 ? 0x10 : 0) | length));
  for (int32_t i = 0; i < length; ++i) WriteRegister(bus, REG_TX_DATA + i, message.data[i]);
  // The request comes last, since it sends whatever the transmit buffer holds at that moment.
  WriteRegister(bus, REG_COMMAND, COMMAND_TX_REQUEST);
  return 1;
}

// Takes what is already in the receive buffer; never waits.
int32_t CAN_Module::ReceiveMessage(int32_t bus, CanMessage* message) {
  if (!ValidBus(bus) || !message) return 0;
  if (!(ReadRegister(bus, REG_STATUS) & STATUS_RX_FULL)) return 0;
  uint8_t* scratch = m_RxScratch[bus];
  scratch[0] = ReadRegister(bus, REG_RX_IDENTIFIER);
  scratch[1] = ReadRegister(bus, REG_RX_DESCRIPTOR);
  // The four length bits can say up to 15; the limit of 8 keeps the copy within the 10 scratch
  // bytes, two of them header.
  int32_t length = scratch[1] & 15;
  if (length > 8) length = 8;
  for (int32_t i = 0; i < length; ++i) scratch[2 + i] = ReadRegister(bus, REG_RX_DATA + i);
  // Releasing lets the next frame take the buffer's place, so it must follow the last data read.
  WriteRegister(bus, REG_COMMAND, COMMAND_RELEASE_RX);
  // Reverses the split made in SendMessage: 0x04 and 0x68 give 0x20 | 3 = 0x23. The mask drops the
  // top three of the 11 identifier bits.
  message->identifier = static_cast<uint8_t>(((scratch[0] << 3) | (scratch[1] >> 5)) & 0xFF);
  message->remote = (scratch[1] >> 4) & 1;
  message->length = static_cast<uint8_t>(length);
  // Bytes beyond the length are zeroed, so a reused message keeps nothing of an earlier frame.
  for (int32_t i = 0; i < 8; ++i) message->data[i] = i < length ? scratch[2 + i] : 0;
  return 1;
}
