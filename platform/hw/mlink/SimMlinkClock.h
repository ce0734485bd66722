// Paces the simulated board's network cycle on the host's clock, for the running program: once
// the board is started, one cycle per network period. Tests run the cycles themselves instead.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/hw/mlink/SimMlinkBoard.h"

namespace hw {

class SimMlinkClock {
 public:
  explicit SimMlinkClock(SimMlinkBoard& board) : m_Board(board) {}
  ~SimMlinkClock();
  SimMlinkClock(const SimMlinkClock&) = delete;
  SimMlinkClock& operator=(const SimMlinkClock&) = delete;

  // Called on the clock's thread after each network cycle; set it before Start.
  void SetCycleObserver(std::function<void()> observer) { m_Observer = std::move(observer); }
  void Start();
  void Stop();

 private:
  void Run();

  SimMlinkBoard& m_Board;
  std::thread m_Thread;
  std::mutex m_Lock;
  std::condition_variable m_Wake;
  bool m_Stop = false;
  std::function<void()> m_Observer;
};

}  // namespace hw
