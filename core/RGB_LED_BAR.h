// The RGB LED bar on the operator panel.
#pragma once

#include <cstdint>

class RGB_LED_BAR {
 public:
  RGB_LED_BAR() = default;
  virtual ~RGB_LED_BAR() = default;
  int32_t Init(int32_t type, int32_t refreshMs);
  void Update();
  int32_t IsFrameDue();
  uint8_t GetNextByte();
};
