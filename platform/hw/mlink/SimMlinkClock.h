// Paces the simulated board's network cycle for the running program: once the board is started,
// one cycle per network period, run by the kernel's timer thread as a device clock (no thread of
// its own: one wake-up serves the tick and the network). Tests run the cycles themselves instead.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/hw/mlink/SimMlinkBoard.h"

namespace hw {

class SimMlinkClock {
 public:
  explicit SimMlinkClock(SimMlinkBoard& board) : m_Board(board) {}
  ~SimMlinkClock();
  SimMlinkClock(const SimMlinkClock&) = delete;
  SimMlinkClock& operator=(const SimMlinkClock&) = delete;

  // Called on the timer thread after each network cycle; set it before Start.
  void SetCycleObserver(std::function<void()> observer) { m_Observer = std::move(observer); }
  void Start();
  // Once it returns no cycle runs or will run.
  void Stop();

 private:
  static int64_t Cycle(void* self);

  SimMlinkBoard& m_Board;
  int m_ClockId = 0;
  std::function<void()> m_Observer;
};

}  // namespace hw
