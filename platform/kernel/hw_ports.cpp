// The I/O port space: attached devices, with the interrupt controllers' ports kept by the layer.
#include "platform/kernel/hw_ranges.h"

namespace krn {
namespace {

// Routes port accesses to the interrupt controllers or to the device whose range holds the port,
// checking the controllers first.
constexpr uint32_t kPortSpace = 0x10000;

detail::RangeTable& Ports() {
  static detail::RangeTable* table = new detail::RangeTable();
  return *table;
}

bool CoversPicPort(uint16_t first, uint16_t count) {
  // Counted in 32 bits so that a range ending at the last port terminates correctly: 0xFFF0 + 0x10
  // is 0x10000, which 16 bits would turn into 0.
  for (uint32_t p = first; p < static_cast<uint32_t>(first) + count; ++p)
    if (detail::IsPicPort(static_cast<uint16_t>(p))) return true;
  return false;
}

}  // namespace

bool AttachPortRange(uint16_t first, uint16_t count, IoDevice* device) {
  if (CoversPicPort(first, count)) return false;
  return Ports().Attach(first, count, kPortSpace, device);
}

bool DetachPortRange(IoDevice* device) { return Ports().Detach(device); }

uint8_t InPortByte(uint16_t port) {
  if (detail::IsPicPort(port)) return detail::PicRead(port);
  detail::RangeTable::Hit hit = Ports().Find(port);
  return hit.device ? hit.device->Read8(hit.offset) : 0xFF;
}

void OutPortByte(uint16_t port, uint8_t value) {
  if (detail::IsPicPort(port)) {
    detail::PicWrite(port, value);
    return;
  }
  detail::RangeTable::Hit hit = Ports().Find(port);
  if (hit.device) hit.device->Write8(hit.offset, value);
}

uint16_t InPortWord(uint16_t port) {
  // No attached range holds a controller port, so a word at 0x20 misses the table and is read
  // through InPortByte, 0x20 first and then 0x21.
  return detail::ReadWord(Ports(), port, [](uint32_t p) { return InPortByte(static_cast<uint16_t>(p)); });
}

void OutPortWord(uint16_t port, uint16_t value) {
  detail::WriteWord(Ports(), port, value,
                    [](uint32_t p, uint8_t byte) { OutPortByte(static_cast<uint16_t>(p), byte); });
}

}  // namespace krn
