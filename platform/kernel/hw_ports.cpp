// The I/O port space: attached devices, with the interrupt controllers' ports kept by the layer.
#include "platform/kernel/hw_ranges.h"

namespace krn {
namespace {

constexpr uint32_t kPortSpace = 0x10000;

detail::RangeTable& Ports() {
  static detail::RangeTable* table = new detail::RangeTable();
  return *table;
}

bool CoversPicPort(uint16_t first, uint16_t count) {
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
  detail::RangeTable::Hit hit = Ports().Find(port);
  if (hit.device && hit.remaining >= 2) return hit.device->Read16(hit.offset);
  uint8_t low = InPortByte(port);
  return static_cast<uint16_t>(low | (InPortByte(static_cast<uint16_t>(port + 1)) << 8));
}

void OutPortWord(uint16_t port, uint16_t value) {
  detail::RangeTable::Hit hit = Ports().Find(port);
  if (hit.device && hit.remaining >= 2) {
    hit.device->Write16(hit.offset, value);
    return;
  }
  OutPortByte(port, static_cast<uint8_t>(value));
  OutPortByte(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

}  // namespace krn
