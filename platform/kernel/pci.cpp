// The simulated PCI bus: configuration spaces of the functions the simulation adds.
#include <array>
#include <map>
#include <mutex>

#include "platform/kernel/kernel.h"

namespace krn {
namespace {

struct PciBus {
  std::mutex mutex;
  std::map<uint32_t, std::array<uint8_t, 256>> functions;
};

// Allocated on first use and never deleted, so threads still running at process exit can use it.
PciBus& Bus() {
  static PciBus* bus = new PciBus();
  return *bus;
}

// The fields do not overlap: bus 1, device 2, function 3 gives 0x100 | 0x10 | 3 = 0x113.
uint32_t Key(uint32_t bus, uint32_t device, uint32_t function) {
  return (bus & 0xFF) << 8 | (device & 0x1F) << 3 | (function & 0x7);
}

// Must hold before Key is used, whose masks would fold device 32 onto device 0.
bool ValidAddress(uint32_t bus, uint32_t device, uint32_t function) {
  return bus < 256 && device < 32 && function < 8;
}

// Reads `bytes` little-endian bytes at the aligned offset; absent functions read all ones.
uint32_t Read(uint32_t bus, uint32_t device, uint32_t function, uint32_t offset, int bytes) {
  if (!ValidAddress(bus, device, function) || offset > 256u - static_cast<uint32_t>(bytes)) return 0xFFFFFFFFu;
  // Clears the low bits, so bytes must be a power of two: a 4-byte read at 6 starts at 4.
  offset &= ~static_cast<uint32_t>(bytes - 1);
  PciBus& b = Bus();
  std::lock_guard<std::mutex> lock(b.mutex);
  auto it = b.functions.find(Key(bus, device, function));
  if (it == b.functions.end()) return 0xFFFFFFFFu;
  uint32_t value = 0;
  // Goes from the highest byte down: 0x34, 0x12 in the space read as 0x1234.
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | it->second[offset + i];
  return value;
}

}  // namespace

uint32_t PciReadConfig32(uint32_t bus, uint32_t device, uint32_t function, uint32_t offset) {
  return Read(bus, device, function, offset, 4);
}

uint16_t PciReadConfig16(uint32_t bus, uint32_t device, uint32_t function, uint32_t offset) {
  // The cast cuts the all-ones answer to 0xFFFF.
  return static_cast<uint16_t>(Read(bus, device, function, offset, 2));
}

void PciAddFunction(uint32_t bus, uint32_t device, uint32_t function, const uint8_t config[256]) {
  if (!ValidAddress(bus, device, function) || !config) return;
  PciBus& b = Bus();
  std::lock_guard<std::mutex> lock(b.mutex);
  // Adding the same address again overwrites its space; the bytes are copied, so config may go
  // afterwards.
  auto& space = b.functions[Key(bus, device, function)];
  std::copy(config, config + 256, space.begin());
}

void PciClear() {
  PciBus& b = Bus();
  std::lock_guard<std::mutex> lock(b.mutex);
  b.functions.clear();
}

}  // namespace krn
