// The controller's services for a screen or service tested alone, without the CNC object: the
// start-up log's lines and the registered threads kept in memory, and a time base the test sets
// or that moves on by a step at each reading (a loop on it then runs its course on the test's
// thread). Any thread (the servers log from theirs).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/ControllerServices.h"

class ServicesFake : public ControllerServices {
 public:
  void RegisterThread(uint32_t handle, const char* name) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Threads[handle] = name ? name : "";
  }
  void UnregisterThread(uint32_t handle) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Threads.erase(handle);
  }
  void WriteStartUpLog(int32_t level, const char* text) override {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Log.push_back(std::to_string(level) + " " + text);
  }
  // Kept as the other lines: a test of a server sees every line it wrote.
  void WriteNetworkLog(int32_t level, const char* text) override { WriteStartUpLog(level, text); }
  int32_t GetTimeMs() const override {
    return int32_t(m_TimeMs.fetch_add(uint32_t(m_TimeStep.load())));
  }

  void SetTimeMs(int32_t ms, int32_t stepPerReading = 0) {
    m_TimeMs = uint32_t(ms);
    m_TimeStep = stepPerReading;
  }
  // The time the next reading gives.
  int32_t NextTimeMs() const { return int32_t(m_TimeMs.load()); }
  // Each line as "<level> <text>".
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Log;
  }
  // The names of the threads registered now.
  std::vector<std::string> Threads() {
    std::lock_guard<std::mutex> lock(m_Lock);
    std::vector<std::string> names;
    for (const auto& [handle, name] : m_Threads) names.push_back(name);
    return names;
  }

 private:
  std::mutex m_Lock;
  std::vector<std::string> m_Log;
  std::map<uint32_t, std::string> m_Threads;
  mutable std::atomic<uint32_t> m_TimeMs{0};  // wraps as the controller's count does
  std::atomic<int32_t> m_TimeStep{0};
};
