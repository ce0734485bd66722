// The simulated interface board: registers, buffer memory and the network cycle.
#include "platform/hw/mlink/SimMlinkBoard.h"

#include <algorithm>
#include <chrono>

namespace hw {
namespace {

constexpr uint32_t kControl = 0x00, kStatus = 0x02, kEvents = 0x04, kSystem1 = 0x06;
constexpr uint32_t kErrors = 0x08, kSystem0 = 0x0A, kAddress = 0x12, kData = 0x14;
constexpr uint32_t kSystem2 = 0x1C, kSystem3 = 0x1E;

constexpr uint16_t kCtlReset = 0x8000, kCtlSystem = 0x0400, kCtlComm = 0x0004;
constexpr uint16_t kCtlStart = 0x0100, kCtlToChip = 0x0040, kCtlToHost = 0x0020;
constexpr uint16_t kReady = 0x2000;
constexpr uint16_t kEvtSystem = 0x0400, kEvtComm = 0x0004, kEvtCycle = 0x0040;
constexpr uint16_t kErrParam = 0x0004;
constexpr uint16_t kAddressMask = SimMlinkBoard::kBufferWords - 1;

}  // namespace

SimMlinkBoard::~SimMlinkBoard() { Remove(); }

bool SimMlinkBoard::Install(uint32_t base) {
  if (m_Installed) return true;
  m_Installed = krn::AttachMemoryWindow(base, kWindow, this);
  return m_Installed;
}

void SimMlinkBoard::Remove() {
  if (!m_Installed) return;
  krn::DetachMemoryWindow(this);
  m_Installed = false;
}

bool SimMlinkBoard::Attach(SimServoDrive* drive) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  for (SimServoDrive*& slot : m_Drives) {
    if (slot) continue;
    slot = drive;
    return true;
  }
  return false;
}

void SimMlinkBoard::Detach(SimServoDrive* drive) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  for (SimServoDrive*& slot : m_Drives)
    if (slot == drive) slot = nullptr;
}

void SimMlinkBoard::RunCycle() {
  {
    std::unique_lock<DeviceLock> lock(m_Lock);
    if (!m_Running) return;
    // The host has not taken the last cycle yet (its cycle event is still set: a host late on a
    // loaded machine, or one that does not exchange yet): the machine waits for it. The cycle
    // exchanges nothing and the drives do not move; only the interrupt is raised again. The
    // drives move in the cycles the control takes, as beside a control on time: a drive in
    // speed control ran on at its last reference while a late control stood, ahead of every
    // position the control then commanded.
    if (m_Events & kEvtCycle) {
      ++m_Late;
    } else {
      m_Released.wait_for(lock, m_HostHoldLimit, [this] { return !m_HostHolds; });
      bool exchanged = !m_HostHolds;
      if (exchanged)
        for (int n = 1; n <= std::min<int>(m_Comm[1], kMaxStations); ++n) ExchangeStation(n);
      int64_t period = m_System[0] & 1 ? m_Comm[2] / 2 : m_Comm[2];
      for (SimServoDrive* drive : m_Drives)
        if (drive) drive->Advance(period);
      // A missed cycle refreshed no slot: an interrupt now would have the host read slots it
      // has already taken, as stations that did not answer.
      if (!exchanged) {
        ++m_Missed;
        return;
      }
      m_Events |= kEvtCycle;
      ++m_Cycles;
    }
  }
  krn::RaiseIrq(kIrq);
}

bool SimMlinkBoard::IsRunning() const {
  std::lock_guard<DeviceLock> lock(m_Lock);
  return m_Running;
}

int64_t SimMlinkBoard::CyclePeriodUs() const {
  std::lock_guard<DeviceLock> lock(m_Lock);
  int64_t period = m_System[0] & 1 ? m_Comm[2] / 2 : m_Comm[2];
  return period > 0 ? period : 1000;
}

uint32_t SimMlinkBoard::LateCycles() const {
  std::lock_guard<DeviceLock> lock(m_Lock);
  return m_Late;
}

uint32_t SimMlinkBoard::CycleCount() const {
  std::lock_guard<DeviceLock> lock(m_Lock);
  return m_Cycles;
}

int SimMlinkBoard::SlotWords() const { return m_Comm[4] / 2 + 1; }

SimServoDrive* SimMlinkBoard::DriveAt(uint8_t address) const {
  for (SimServoDrive* drive : m_Drives)
    if (drive && drive->Address() == address) return drive;
  return nullptr;
}

// The command slot's header names the station's drive; its answer goes to the response slot.
void SimMlinkBoard::ExchangeStation(int n) {
  int slot = SlotWords();
  int command = slot * n;
  int response = m_Comm[10] / 2 + slot * n;
  if (command + slot > kBufferWords || response + slot > kBufferWords) return;
  uint8_t address = static_cast<uint8_t>(m_Ram[command]);
  SimServoDrive* drive = DriveAt(address);
  if (!drive || !drive->Answers()) return;
  int words = std::min(slot - 1, SimServoDrive::kMaxFrame / 2);
  uint8_t out[SimServoDrive::kMaxFrame] = {};
  uint8_t in[SimServoDrive::kMaxFrame] = {};
  for (int k = 0; k < words; ++k) {
    out[2 * k] = static_cast<uint8_t>(m_Ram[command + 1 + k]);
    out[2 * k + 1] = static_cast<uint8_t>(m_Ram[command + 1 + k] >> 8);
  }
  drive->Exchange(out, in, 2 * words);
  m_Ram[response] = static_cast<uint16_t>(0x0300 | address);
  for (int k = 0; k < words; ++k)
    m_Ram[response + 1 + k] = static_cast<uint16_t>(in[2 * k] | (in[2 * k + 1] << 8));
}

// ---- Faults and inspection -------------------------------------------------------------------

void SimMlinkBoard::SetFaults(uint32_t faults) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  m_Faults = faults;
}

void SimMlinkBoard::SetHostHoldLimit(std::chrono::milliseconds limit) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  m_HostHoldLimit = limit;
}

uint32_t SimMlinkBoard::MissedCycles() const {
  std::lock_guard<DeviceLock> lock(m_Lock);
  return m_Missed;
}

void SimMlinkBoard::SetStuckWord(int address, uint16_t value) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  m_StuckAddress = address;
  m_StuckValue = value;
}

void SimMlinkBoard::RaiseErrors(uint16_t bits) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  m_Errors |= bits;
}

void SimMlinkBoard::RaiseErrorsDuringTransfer(uint16_t bits) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  m_TransferErrors |= bits;
}

uint16_t SimMlinkBoard::BufferWord(int address) const {
  std::lock_guard<DeviceLock> lock(m_Lock);
  return m_Ram[address & kAddressMask];
}

void SimMlinkBoard::SetBufferWord(int address, uint16_t value) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  m_Ram[address & kAddressMask] = value;
}

// ---- Registers ---------------------------------------------------------------------------------

// The chip decodes word accesses; a byte read sees half a register without side effects.
uint8_t SimMlinkBoard::Read8(uint32_t offset) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  uint32_t reg = offset & ~1u;
  uint16_t word = reg == kData ? m_Ram[m_Address] : ReadRegister(reg);
  return static_cast<uint8_t>(word >> (8 * (offset & 1)));
}

void SimMlinkBoard::Write8(uint32_t, uint8_t) {}

uint16_t SimMlinkBoard::Read16(uint32_t offset) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  return ReadRegister(offset);
}

void SimMlinkBoard::Write16(uint32_t offset, uint16_t value) {
  std::lock_guard<DeviceLock> lock(m_Lock);
  WriteRegister(offset, value);
}

uint16_t SimMlinkBoard::ReadRegister(uint32_t offset) {
  switch (offset) {
    case kControl: return m_StartPending ? kCtlStart : 0;
    case kStatus: return m_Ready ? kReady : 0;
    case kEvents: return m_Events;
    case kSystem1: return m_System[1];
    case kErrors: return m_Errors;
    case kSystem0: return m_System[0];
    case kAddress: return m_Address;
    case kData: return ReadData();
    case kSystem2: return m_System[2];
    case kSystem3: return m_System[3];
    default: return 0;
  }
}

void SimMlinkBoard::WriteRegister(uint32_t offset, uint16_t value) {
  switch (offset) {
    case kControl: WriteControl(value); break;
    case kEvents: m_Events = static_cast<uint16_t>(m_Events & ~value); break;
    case kSystem1: m_System[1] = value; break;
    case kErrors: m_Errors = static_cast<uint16_t>(m_Errors & ~value); break;
    case kSystem0: m_System[0] = value; break;
    case kAddress: m_Address = value & kAddressMask; break;
    case kData: WriteData(value); break;
    case kSystem2: m_System[2] = value; break;
    case kSystem3: m_System[3] = value; break;
    default: break;
  }
}

void SimMlinkBoard::WriteControl(uint16_t value) {
  if (value & kCtlReset) {
    Reset();
    return;
  }
  if ((value & kCtlSystem) && !(m_Faults & kSystemNotTaken)) m_Events |= kEvtSystem;
  if (value & kCtlComm) TakeCommParams();
  if (value & kCtlStart) {
    m_StartPending = (m_Faults & kStartNotTaken) || !m_CommTaken;
    m_Running = !m_StartPending;
  }
  if (value & kCtlToHost) m_HostHolds = true;
  if (value & kCtlToChip) {
    m_HostHolds = false;
    m_Errors |= m_TransferErrors;
    m_TransferErrors = 0;
    m_Released.notify_all();
  }
}

void SimMlinkBoard::Reset() {
  m_Running = false;
  m_CommTaken = false;
  m_StartPending = false;
  m_HostHolds = false;
  m_Ready = !(m_Faults & kNeverReady);
  m_Events = 0;
  m_Errors = 0;
  m_Released.notify_all();
}

void SimMlinkBoard::TakeCommParams() {
  for (int k = 0; k < kCommWords; ++k) m_Comm[k] = m_Ram[(m_System[2] + k) & kAddressMask];
  m_CommTaken = true;
  if (!(m_Faults & kCommNotTaken)) m_Events |= kEvtComm;
  if ((m_Faults & kParamError) || !CommParamsValid()) m_Errors |= kErrParam;
}

// One to thirty stations, 17- or 32-byte frames and a cycle.
bool SimMlinkBoard::CommParamsValid() const {
  return m_Comm[1] >= 1 && m_Comm[1] <= kMaxStations && (m_Comm[4] == 17 || m_Comm[4] == 32) &&
         m_Comm[2] > 0;
}

uint16_t SimMlinkBoard::ReadData() {
  uint16_t value = m_Address == m_StuckAddress ? m_StuckValue : m_Ram[m_Address];
  m_Address = (m_Address + 1) & kAddressMask;
  return value;
}

void SimMlinkBoard::WriteData(uint16_t value) {
  m_Ram[m_Address] = value;
  m_Address = (m_Address + 1) & kAddressMask;
}

}  // namespace hw
