// What the engine asks of the production records: the start-up's folders, the events the
// channels and the menu log, the production's run state and its time stamp. net/production
// fills it at start-up (CNC::SetProductionLog); with none installed nothing is recorded and
// every event is refused.
#pragma once

#include <cstdint>

class ProductionLog {
 public:
  virtual ~ProductionLog() = default;
  // 1 when the state file was loaded, 0 when a fresh one was written.
  virtual int32_t Init(const char* folder, const char* archive) = 0;
  // 1 accepted, 0 refused.
  virtual int32_t LogEvent(int32_t event, const char* text) = 0;
  // An event with a value (14: end of a machining macro).
  virtual int32_t LogEvent(int32_t event, int32_t value) = 0;
  virtual int32_t GetAbsTime() = 0;
  // 1 while a production is started (event 1 started it, event 2 ended it).
  virtual int32_t IsProdStarted() const = 0;
};
