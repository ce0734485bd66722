// The warm-up's spindle for the tests: records each call of ISO channel 1's machine sequences
// ("T<n>", "M11 <speed>", "M3", "M4", "M5") and answers as told.
#pragma once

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
    return 0;
  }
  int32_t SpindleStart(int32_t direction) override {
    Put(direction < 0 ? "M4" : "M3");
    return 0;
  }
  int32_t SpindleStop() override {
    Put("M5");
    return 0;
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Calls;
  }

  int32_t activeTool = 0;
  int32_t toolChangeResult = 0;

 private:
  void Put(std::string call) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Calls.push_back(std::move(call));
  }
  std::mutex m_Lock;
  std::vector<std::string> m_Calls;
};
