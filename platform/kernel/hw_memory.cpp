// Physical-memory windows below 1 MB and the range table they share with the I/O ports.
#include "platform/kernel/hw_ranges.h"

namespace krn {

// Finds the device behind an address and passes the access to it. RangeTable serves the memory
// windows here and the port ranges alike: Attach and Detach change entries under m_Change, while
// Find walks them without a lock and returns the device with the offset into its range. The
// physical-memory functions turn a miss into 0xFF or an ignored write.
uint16_t IoDevice::Read16(uint32_t offset) {
  uint8_t low = Read8(offset);
  return static_cast<uint16_t>(low | (Read8(offset + 1) << 8));
}

void IoDevice::Write16(uint32_t offset, uint16_t value) {
  Write8(offset, static_cast<uint8_t>(value));
  Write8(offset + 1, static_cast<uint8_t>(value >> 8));
}

namespace detail {

bool RangeTable::Overlaps(uint32_t base, uint32_t size) const {
  for (const Entry& e : m_Entries) {
    if (!e.device.load()) continue;
    uint32_t b = e.base.load();
    // Ranges are half-open, so windows that only touch do not overlap. The sums cannot wrap,
    // because Attach checks the range against its limit first.
    if (base < b + e.size.load() && b < base + size) return true;
  }
  return false;
}

bool RangeTable::Attach(uint32_t base, uint32_t size, uint32_t limit, IoDevice* device) {
  // Subtracting from the limit avoids an overflow in base + size: at base 0xFFFFF, only size 1
  // fits below 0x100000.
  if (!device || size == 0 || base >= limit || size > limit - base) return false;
  std::lock_guard<std::mutex> lock(m_Change);
  if (Overlaps(base, size)) return false;
  for (Entry& e : m_Entries) {
    if (e.device.load()) continue;
    e.base.store(base);
    e.size.store(size);
    // Pairs with the acquire load in Find: a reader that sees this device also sees its base and
    // size.
    e.device.store(device, std::memory_order_release);
    return true;
  }
  return false;
}

bool RangeTable::Detach(IoDevice* device) {
  std::lock_guard<std::mutex> lock(m_Change);
  bool found = false;
  for (Entry& e : m_Entries) {
    if (!device || e.device.load() != device) continue;
    e.device.store(nullptr);
    found = true;
  }
  return found;
}

RangeTable::Hit RangeTable::Find(uint32_t address) const {
  for (const Entry& e : m_Entries) {
    IoDevice* device = e.device.load(std::memory_order_acquire);
    if (!device) continue;
    uint32_t base = e.base.load();
    uint32_t size = e.size.load();
    // The first test keeps the subtraction from wrapping. For base 0xD0000 and size 0x10, address
    // 0xD000F gives offset 0xF with 1 byte remaining, so a word there is split.
    if (address >= base && address - base < size)
      return Hit{device, address - base, size - (address - base)};
  }
  return Hit{};
}

}  // namespace detail

namespace {

detail::RangeTable& Memory() {
  static detail::RangeTable* table = new detail::RangeTable();  // outlives late device threads
  return *table;
}

}  // namespace

bool AttachMemoryWindow(uint32_t base, uint32_t size, IoDevice* device) {
  return Memory().Attach(base, size, PHYS_MEMORY_END, device);
}

bool DetachMemoryWindow(IoDevice* device) { return Memory().Detach(device); }

uint8_t ReadPhysByte(uint32_t address) {
  detail::RangeTable::Hit hit = Memory().Find(address);
  return hit.device ? hit.device->Read8(hit.offset) : 0xFF;
}

void WritePhysByte(uint32_t address, uint8_t value) {
  detail::RangeTable::Hit hit = Memory().Find(address);
  if (hit.device) hit.device->Write8(hit.offset, value);
}

// A word that straddles two windows (or a window's end) is two byte accesses.
uint16_t ReadPhysWord(uint32_t address) { return detail::ReadWord(Memory(), address, ReadPhysByte); }

void WritePhysWord(uint32_t address, uint16_t value) { detail::WriteWord(Memory(), address, value, WritePhysByte); }

}  // namespace krn
