#include "core/UsbHostController.h"

#include "platform/kernel/kernel.h"

namespace {

struct Controller {
  uint32_t classCode;
  uint16_t vendor;
  uint16_t device;
};

// The controllers the USB stack supports, searched in this order.
const Controller kSupported[] = {
    {0x0C0320, 0x1106, 0x3104}, {0x0C0320, 0x1033, 0x00E0}, {0x0C0320, 0x8086, 0x24DD},
    {0x0C0320, 0x1022, 0x2095}, {0x0C0300, 0x1106, 0x3038}, {0x0C0300, 0x8086, 0x2442},
    {0x0C0300, 0x8086, 0x2444}, {0x0C0300, 0x8086, 0x7112}, {0x0C0300, 0x8086, 0x2412},
    {0x0C0300, 0x8086, 0x24C2}, {0x0C0300, 0x8086, 0x24C4}, {0x0C0300, 0x8086, 0x24C7},
    {0x0C0300, 0x8086, 0x24D2}, {0x0C0300, 0x8086, 0x24D4}, {0x0C0300, 0x8086, 0x24D7},
    {0x0C0300, 0x8086, 0x24DE}, {0x0C0310, 0x1033, 0x0035}, {0x0C0310, 0x10B9, 0x5237},
    {0x0C0310, 0x0E11, 0xA0F8}, {0x0C0310, 0x1022, 0x2094}, {0, 0, 0},
};

bool IsSupported(uint32_t classCode, uint16_t vendor, uint16_t device) {
  for (const Controller* c = kSupported; c->classCode != 0; ++c)
    if (c->classCode == classCode && c->vendor == vendor && c->device == device) return true;
  return false;
}

}  // namespace

uint32_t FindUsbHostController(uint32_t classCode, uint32_t startBus, uint32_t startDevice,
                               uint32_t startFunction, uint32_t* bus, uint32_t* device,
                               uint32_t* function) {
  uint32_t d0 = startDevice, f0 = startFunction;
  for (uint32_t b = startBus; b <= 255; ++b, d0 = 0) {
    for (uint32_t d = d0; d <= 31; ++d, f0 = 0) {
      for (uint32_t f = f0; f <= 7; ++f) {
        if ((krn::PciReadConfig32(b, d, f, 8) >> 8) != classCode) continue;
        uint16_t vendor = krn::PciReadConfig16(b, d, f, 0);
        uint16_t id = krn::PciReadConfig16(b, d, f, 2);
        if (!IsSupported(classCode, vendor, id)) continue;
        *bus = b;
        *device = d;
        *function = f;
        return 0;
      }
    }
  }
  return USB_HOST_NOT_FOUND;
}
