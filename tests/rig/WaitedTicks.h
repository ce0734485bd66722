// The bound of a run on a worker that the test thread clocks, in the run's own terms: the ticks
// the worker waited for. A played tick counts when the worker is back in its tick wait after a
// poll begun since the tick before (krn::PolledSinceTick), so a worker that the host leaves
// behind while the test thread races the manual clock on is not counted as waiting, and one that
// waits in vain is told after as many ticks as a sound run could have used. The host's clock
// (300 s, as long as a sound run may take with fifty processes on eight cores) is only the last
// net, for a worker that never comes back to a tick wait.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/kernel.h"

class WaitedTicks {
 public:
  // Three times the longest sound run of the suite (a contouring cycle's, 31 000).
  static constexpr uint64_t kDefaultBound = 100'000;
  // Past the run-away, the ticks a released run (aborted) still may wait before the program's
  // stop is asked.
  static constexpr uint64_t kReleaseTicks = 20'000;

  // bound 0: the rig's default.
  explicit WaitedTicks(uint64_t bound = 0) : m_Bound(bound ? bound : kDefaultBound) {}

  // On the worker's own thread, before its run; or with the worker's handle.
  void Watch() { m_Worker.store(GetCurrentThread()); }
  void Watch(HANDLE worker) { m_Worker.store(worker); }

  // On the test thread before each tick it plays; whether the run is a run-away. Once the bound
  // is spent it is one (the test fails, the caller may release the run); a run that still waits
  // kReleaseTicks more gets the program's stop, which ends every wait on the machine; one that
  // not even the stop ends within a minute of host time ends the test program, which would hang
  // otherwise.
  bool BeforeTick() {
    const HANDLE worker = m_Worker.load();
    ++m_Played;
    if (worker != 0 && krn::PolledSinceTick(worker, krn::TickCount())) ++m_Count;
    const auto now = std::chrono::steady_clock::now();
    if (m_Stage == Stage::kRunning && (m_Count >= m_Bound || now - m_Start > kHostNet)) {
      ADD_FAILURE() << "the run still went on after " << m_Count << " ticks it waited for (its bound "
                    << m_Bound << "; " << m_Played << " played in "
                    << std::chrono::duration_cast<std::chrono::seconds>(now - m_Start).count()
                    << " s): ended as a run-away";
      m_Stage = Stage::kRunAway;
      m_RunAwayAt = m_Count;
      m_Since = now;
    } else if (m_Stage == Stage::kRunAway &&
               (m_Count >= m_RunAwayAt + kReleaseTicks || now - m_Since > kHostNet / 10)) {
      ADD_FAILURE() << "the run did not end on its release: the program's stop is asked";
      krn::RequestStop();
      m_Stage = Stage::kStopped;
      m_Since = now;
    } else if (m_Stage == Stage::kStopped && now - m_Since > std::chrono::seconds(60)) {
      std::fprintf(stderr, "the run did not end on the program's stop: the test program ends\n");
      std::abort();
    }
    return RunAway();
  }

  bool RunAway() const { return m_Stage != Stage::kRunning; }

 private:
  enum class Stage { kRunning, kRunAway, kStopped };
  static constexpr std::chrono::seconds kHostNet{300};

  const uint64_t m_Bound;
  std::atomic<HANDLE> m_Worker{0};
  uint64_t m_Count = 0, m_Played = 0, m_RunAwayAt = 0;
  Stage m_Stage = Stage::kRunning;
  std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now(), m_Since;
};
