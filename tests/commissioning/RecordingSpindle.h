// The warm-up's spindle for the tests: records each call of ISO channel 1's machine sequences
// ("T<n>", "M11 <speed>", "M3", "M4", "M5") and answers as told. It turns at the speed of the last
// M11 from its start to its stop, unless told that it stands.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "commissioning/warmup/WarmUpCycle.h"

class RecordingSpindle : public WarmUpSpindle {
 public:
  int32_t ActiveTool() override { return activeTool; }
  int32_t ToolChange(int32_t tool) override {
    Put("T" + std::to_string(tool));
    return toolChangeResult;
  }
  int32_t ExecM11(int32_t speed) override {
    Put("M11 " + std::to_string(speed));
    m_Speed = speed;
    return 0;
  }
  int32_t SpindleStart(int32_t direction) override {
    Put(direction < 0 ? "M4" : "M3");
    m_Direction = direction < 0 ? -1 : 1;
    return 0;
  }
  int32_t SpindleStop() override {
    Put("M5");
    m_Direction = 0;
    return 0;
  }
  int32_t MeasuredRpm() override { return stands ? 0 : m_Speed.load() * m_Direction.load(); }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Calls;
  }

  int32_t activeTool = 0;
  int32_t toolChangeResult = 0;
  std::atomic<bool> stands{false};  // the drive does not turn the spindle

 private:
  void Put(std::string call) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Calls.push_back(std::move(call));
  }
  std::mutex m_Lock;
  std::vector<std::string> m_Calls;
  std::atomic<int32_t> m_Speed{0};
  std::atomic<int32_t> m_Direction{0};
};
