// What the engine asks of the spindle warm-up: whether one is due after a standstill, whether
// one runs, and its progress for the LED bar. commissioning/warmup fills it at start-up
// (CNC::SetWarmUpCheck); with none installed no warm-up is ever due or running.
#pragma once

#include <cstdint>

class WarmUpCheck {
 public:
  virtual ~WarmUpCheck() = default;
  virtual bool CheckDue(int32_t tell) = 0;
  virtual bool IsRunning() = 0;
  virtual void GetStatus(int32_t out[10]) = 0;
  // The program's stop (CNC::Stop, before the channels): a warm-up that runs ends, its waits
  // ending on the stop request, and its thread is waited for within the stop's time.
  virtual void EndWithStop() {}
};
