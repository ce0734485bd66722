// Production records: the state file and the CSV event log in C:\PROD.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "core/ProductionLog.h"

class PRODUCTION_Module : public ProductionLog {
 public:
  PRODUCTION_Module() = default;
  ~PRODUCTION_Module() override = default;
  // 1 when the state file was loaded, 0 when a fresh one was written.
  int32_t Init(const char* folder, const char* archive) override;
  int32_t LogEvent(int32_t event, const char* text) override;
  // An event with a value (14: end of a machining macro); 1 accepted, 0 refused.
  int32_t LogEvent(int32_t event, int32_t value) override;
  int32_t GetAbsTime() override;

  // Sees every event logged (text, or null for an event with a value); for tests. Set it while
  // no channel runs.
  using EventRecorder = std::function<void(int32_t event, const char* text)>;
  void SetEventRecorder(EventRecorder recorder) { m_Recorder = std::move(recorder); }

  // 1 while a production is started (event 1 started it, event 2 ended it).
  int32_t IsProdStarted() const override { return m_Started.load(); }

 private:
  int32_t Accept(int32_t event, const char* text);

  EventRecorder m_Recorder;
  std::atomic<int32_t> m_Started{0};
};
