// Where the USB host controller of a given kind sits on the PCI bus.
#pragma once

#include <cstdint>

constexpr uint32_t USB_HOST_NOT_FOUND = 0xC0000000u;

uint32_t FindUsbHostController(uint32_t classCode, uint32_t startBus, uint32_t startDevice,
                               uint32_t startFunction, uint32_t* bus, uint32_t* device,
                               uint32_t* function);
