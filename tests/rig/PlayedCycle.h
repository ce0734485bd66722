// The axes' cycle as a test thread plays it for a worker: the played-cycle mark and one step.
#pragma once

#include <chrono>

#include "core/CNC.h"
#include "motion/AXES_Module.h"
#include "motion/AxesCycleInput.h"
#include "platform/kernel/kernel.h"

// Held by the test thread while it plays the axes' cycle for a worker: the worker's waits for a
// tick then wait for these cycles, and a worker that never ends is told by the wall clock, not
// by a tick count, since under load the test thread races the manual clock on while the worker
// is starved. The bound is far above a sound run: a threading cycle that takes 6 s on a quiet
// machine took over 60 s with fifty processes on eight cores.
class PlayedCycle {
 public:
  PlayedCycle() { SetAxesCyclePlayedOutside(true); }
  ~PlayedCycle() { SetAxesCyclePlayedOutside(false); }
  PlayedCycle(const PlayedCycle&) = delete;
  PlayedCycle& operator=(const PlayedCycle&) = delete;
  bool RunAway() const {
    return std::chrono::steady_clock::now() - m_Start > std::chrono::seconds(300);
  }

 private:
  std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};

// One step of the axes' cycle played by the test thread, under the scheduler lock as the
// machine's real-time cycle runs: the worker's reads and changes of the motion records fall
// between two steps. The PLC's and the channels' decisions go into the input first, as the
// machine's cycle puts them.
inline void PlayAxesCycle(AxesInputRecord* input, int32_t setPoints[8]) {
  krn::SchedulerGuard rt;
  g_CNC.FillAxesInputStates(*input);
  g_CNC.Axes().Cycle(input, setPoints);
}
