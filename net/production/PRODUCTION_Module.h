// Production records: the state file and the CSV event log in C:\PROD.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

class PRODUCTION_Module {
 public:
  PRODUCTION_Module() = default;
  virtual ~PRODUCTION_Module() = default;
  // 1 when the state file was loaded, 0 when a fresh one was written.
  int32_t Init(const char* folder, const char* archive);
  int32_t LogEvent(int32_t event, const char* text);
  // An event with a value (14: end of a machining macro); 1 accepted, 0 refused.
  int32_t LogEvent(int32_t event, int32_t value);
  int32_t GetAbsTime();

  // Sees every event logged (text, or null for an event with a value); for tests. Set it while
  // no channel runs.
  using EventRecorder = std::function<void(int32_t event, const char* text)>;
  void SetEventRecorder(EventRecorder recorder) { m_Recorder = std::move(recorder); }

 private:
  EventRecorder m_Recorder;
};
