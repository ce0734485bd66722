// Spindle warm-up cycles after a long standstill.
#pragma once

#include <cstdint>

class WarmUpCycle {
 public:
  WarmUpCycle() = default;
  virtual ~WarmUpCycle() = default;
  bool CheckDue(int32_t tell);
  bool IsRunning();
  void GetStatus(int32_t out[10]);
};
