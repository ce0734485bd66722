// The handwheel's coupling seam for tests: records every start and stop.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "ui/manual/control/ManualControl.h"

// A coupling seam that records every call.
class RecordingCouplings : public HandwheelCouplings {
 public:
  struct Call {
    bool start;
    int32_t slot, axis, master;
    double num, den;
  };
  int32_t Start(int32_t slot, int32_t slave, int32_t master, double num, double den) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Calls.push_back({true, slot, slave, master, num, den});
    return 1;
  }
  void Stop(int32_t slot, int32_t axis) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Calls.push_back({false, slot, axis, 0, 0, 0});
  }
  std::vector<Call> Calls() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Calls;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Calls.clear();
  }

 private:
  std::mutex m_Lock;
  std::vector<Call> m_Calls;
};
