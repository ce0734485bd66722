// Spindle warm-up cycles after a long standstill.
#pragma once

#include <cstdint>

#include "core/WarmUpCheck.h"

class WarmUpCycle : public WarmUpCheck {
 public:
  WarmUpCycle() = default;
  ~WarmUpCycle() override = default;
  bool CheckDue(int32_t tell) override;
  bool IsRunning() override;
  void GetStatus(int32_t out[10]) override;
};
