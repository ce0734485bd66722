// The simulated field-bus interface board: a communication chip with 16-bit registers in a
// window of physical memory (0xD4000) and a buffer memory of 2048 words behind an address
// register and an auto-incrementing data port; it interrupts on IRQ 10 once per network cycle.
//
// Registers (byte offsets): 0x00 control (0x8000 reset, 0x0400 take system parameters,
// 0x0004 take communication parameters, 0x0100 start, reads back 0x0100 while the start is
// pending, 0x0020 the host takes the buffers, 0x0040 it hands them back), 0x02 status (0x2000
// ready), 0x04 events (0x0400 system and 0x0004 communication parameters taken, 0x0040 network
// cycle; writing a bit clears it), 0x08 errors (0x0004 parameter error; writing a value clears
// its bits), 0x06/0x0A/0x1C/0x1E system parameter words 1, 0, 2 and 3, 0x12 address, 0x14 data.
//
// The communication block (18 words at system word 2) gives the station count (word 1), the
// cycle (word 2, in us, or half us when system word 0 bit 0 chooses the second protocol) and the
// frame size (word 4); station n's slot is frame/2 + 1 words at n × slot in the command area
// (from 0) and in the response area (from word 10 / 2). Word 0 of a command slot holds the
// station's address; in a network cycle each station whose drive answers gets the slot's words,
// and its answer lands in the response slot with a header other than 0x00FF. A slot whose drive
// is silent is left alone. The chip waits for the host to hand the buffers back.
//
// Any thread may call; register accesses and the cycle are atomic against each other.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/hw/DeviceLock.h"

#include "platform/hw/mlink/SimServoDrive.h"
#include "platform/kernel/hardware.h"

namespace hw {

class SimMlinkBoard : public krn::IoDevice {
 public:
  static constexpr uint32_t kDefaultBase = 0xD4000;
  static constexpr uint32_t kWindow = 0x20;
  static constexpr int kIrq = 10;
  static constexpr int kBufferWords = 2048;
  static constexpr int kMaxStations = 30;
  static constexpr int kCommWords = 18;

  // Faults of the opening sequence.
  enum Fault : uint32_t {
    kNoFault = 0,
    kNeverReady = 1,       // status never reports ready after a reset
    kSystemNotTaken = 2,   // the system parameters are never taken
    kCommNotTaken = 4,     // the communication parameters are never taken
    kParamError = 8,       // the chip refuses the communication parameters
    kStartNotTaken = 16,   // the start stays pending
  };

  SimMlinkBoard() = default;
  ~SimMlinkBoard() override;
  SimMlinkBoard(const SimMlinkBoard&) = delete;
  SimMlinkBoard& operator=(const SimMlinkBoard&) = delete;

  // Puts the registers into physical memory; false when the range is taken.
  bool Install(uint32_t base = kDefaultBase);
  void Remove();

  // Drives on the bus, found by their address; false when the bus is full.
  bool Attach(SimServoDrive* drive);
  void Detach(SimServoDrive* drive);

  // One network cycle once started: every station slot exchanged with its drive, the drives
  // moved by one cycle, then the interrupt raised (in the calling thread). While the host holds
  // the buffers the cycle waits for them, up to the hold limit; past it the chip misses the
  // cycle: no exchange, no cycle event, no interrupt, and the drives still move on. A cycle
  // while the host has not yet taken the one before (its cycle event still set) is skipped
  // whole: the drives do not move, the machine waits for a late host (LateCycles counts them).
  void RunCycle();
  bool IsRunning() const;
  int64_t CyclePeriodUs() const;
  uint32_t CycleCount() const;

  // ---- Faults and inspection (tests) ----
  void SetFaults(uint32_t faults);
  void SetHostHoldLimit(std::chrono::milliseconds limit);
  uint32_t MissedCycles() const;
  uint32_t LateCycles() const;
  // A buffer word that reads back this value whatever was written.
  void SetStuckWord(int address, uint16_t value);
  // Error bits reported at once, or once the host hands the buffers back.
  void RaiseErrors(uint16_t bits);
  void RaiseErrorsDuringTransfer(uint16_t bits);
  uint16_t BufferWord(int address) const;
  void SetBufferWord(int address, uint16_t value);

  uint8_t Read8(uint32_t offset) override;
  void Write8(uint32_t offset, uint8_t value) override;
  uint16_t Read16(uint32_t offset) override;
  void Write16(uint32_t offset, uint16_t value) override;

 private:
  uint16_t ReadRegister(uint32_t offset);
  void WriteRegister(uint32_t offset, uint16_t value);
  void WriteControl(uint16_t value);
  void Reset();
  void TakeCommParams();
  bool CommParamsValid() const;
  void ExchangeStation(int station);
  SimServoDrive* DriveAt(uint8_t address) const;
  int SlotWords() const;
  uint16_t ReadData();
  void WriteData(uint16_t value);

  // Taken on each register access: the driver reads and writes about a hundred words a cycle.
  mutable DeviceLock m_Lock;
  std::condition_variable_any m_Released;
  bool m_Installed = false;
  uint32_t m_Faults = kNoFault;
  // Registers.
  uint16_t m_System[4] = {};
  uint16_t m_Events = 0;
  uint16_t m_Errors = 0;
  uint16_t m_TransferErrors = 0;
  uint16_t m_Address = 0;
  bool m_Ready = true;
  bool m_StartPending = false;
  bool m_HostHolds = false;
  // Buffer memory.
  uint16_t m_Ram[kBufferWords] = {};
  int32_t m_StuckAddress = -1;
  uint16_t m_StuckValue = 0;
  // Network.
  uint16_t m_Comm[kCommWords] = {};
  bool m_CommTaken = false;
  bool m_Running = false;
  uint32_t m_Cycles = 0;
  uint32_t m_Missed = 0;
  uint32_t m_Late = 0;
  // How long the chip waits for the host to hand the buffers back before it misses a cycle.
  std::chrono::milliseconds m_HostHoldLimit{100};
  SimServoDrive* m_Drives[kMaxStations] = {};
};

}  // namespace hw
