// The address ranges of the memory and I/O buses: which device answers an address. Internal to
// the kernel layer's hardware access.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/kernel/hardware.h"

namespace krn::detail {

// A fixed table read without a lock from any thread: an entry is published by storing its
// device last and withdrawn by clearing it first.
class RangeTable {
 public:
  static constexpr int kEntries = 32;

  struct Hit {
    IoDevice* device = nullptr;
    uint32_t offset = 0;
    uint32_t remaining = 0;  // bytes of the range from the address on
  };

  bool Attach(uint32_t base, uint32_t size, uint32_t limit, IoDevice* device);
  bool Detach(IoDevice* device);
  Hit Find(uint32_t address) const;

 private:
  struct Entry {
    std::atomic<uint32_t> base{0};
    std::atomic<uint32_t> size{0};
    std::atomic<IoDevice*> device{nullptr};
  };
  bool Overlaps(uint32_t base, uint32_t size) const;

  Entry m_Entries[kEntries];
  std::mutex m_Change;
};

// A word access of a bus: the device's own when the word lies in its range, else two byte
// accesses (low byte first) through the bus's byte functions, for a word that straddles two
// ranges or a range's end.
template <class ReadByte>
uint16_t ReadWord(const RangeTable& bus, uint32_t address, ReadByte readByte) {
  const RangeTable::Hit hit = bus.Find(address);
  if (hit.device && hit.remaining >= 2) return hit.device->Read16(hit.offset);
  const uint8_t low = readByte(address);
  return static_cast<uint16_t>(low | (readByte(address + 1) << 8));
}

template <class WriteByte>
void WriteWord(const RangeTable& bus, uint32_t address, uint16_t value, WriteByte writeByte) {
  const RangeTable::Hit hit = bus.Find(address);
  if (hit.device && hit.remaining >= 2) {
    hit.device->Write16(hit.offset, value);
    return;
  }
  writeByte(address, static_cast<uint8_t>(value));
  writeByte(address + 1, static_cast<uint8_t>(value >> 8));
}

// The interrupt controllers' ports (0x20, 0x21, 0xA0, 0xA1).
bool IsPicPort(uint16_t port);
uint8_t PicRead(uint16_t port);
void PicWrite(uint16_t port, uint8_t value);

}  // namespace krn::detail
