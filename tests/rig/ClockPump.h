// Moves the manual clock from a helper thread while the test's thread waits on it: whole ticks
// for CNC::WaitMs (the tick hook counts the CNC's time), microseconds for the busy-waits on the
// high-resolution counter, and a paced clock for the network services while a real client, a
// process of its own, talks to them: stepUs of kernel time per millisecond of host time, so that
// the services' delays pass quickly and their time-outs still leave the client room.
// ClockWhileAsleep moves it in step with one machine thread that polls by Sleep.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/kernel/kernel.h"

class ClockPump {
 public:
  enum Mode { kTicks, kMicroseconds, kPaced };
  explicit ClockPump(Mode mode, uint64_t stepUs = 5000)
      : m_Thread([this, mode, stepUs] {
          while (!m_Stop) {
            if (mode == kTicks) {
              krn::AdvanceTicks(1);
            } else if (mode == kMicroseconds) {
              krn::AdvanceTimeUs(10);
            } else {
              krn::AdvanceTimeUs(stepUs);
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
              continue;
            }
            std::this_thread::yield();
          }
        }) {}
  ~ClockPump() {
    m_Stop = true;
    m_Thread.join();
  }

 private:
  std::atomic<bool> m_Stop{false};
  std::thread m_Thread;
};

// Moves the manual clock `stepTicks` at a time, each step only once a thread sleeps on the clock,
// until `done` (or `maxSteps` steps): the thread takes each step before the next, however late the
// host runs it. A look that finds no sleeper within 100 ms counts as a step, so that a thread
// that ended without `done` ends the loop too.
template <typename Done>
void ClockWhileAsleep(Done done, uint64_t stepTicks, int maxSteps = 10000) {
  for (int k = 0; k < maxSteps && !done(); ++k)
    if (krn::WaitForClockWaiters(1, 100)) krn::AdvanceTicks(stepTicks);
}
