// One played run for the machine tests: the code under test runs on a worker while the test
// thread moves the manual clock and plays the axes' cycle tick by tick, the drives following
// their set-points. What differs from test to test (when and how a run is ended, a drive of the
// test's own, what is sampled each tick) is given as options, so that the worker-and-clock loop
// is written once.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "core/CNC.h"
#include "iso/IsoChannel.h"
#include "tests/rig/PlayedCycle.h"
#include "tests/rig/WaitedTicks.h"

// The drives as the test plays them, over the fixture's own records: the set-points of one tick
// are the counts the next tick reads back.
struct PlayedDrives {
  AxesInputRecord& input;
  AxesOutputRecord& output;
  double (&counts)[8];

  void Follow() {
    for (int a = 0; a < 8; ++a) {
      counts[a] += static_cast<int16_t>(output.setPoints[a]);
      input.positionCounts[a] = counts[a];
    }
  }
};

// One tick as the options see it: its number from 0, and whether the run has gone on too long
// (WaitedTicks).
struct PlayTick {
  int t;
  bool runAway;
};

struct PlayOptions {
  // Drives that follow their set-points; none: every tick reads `input`, or a blank input.
  PlayedDrives* drives = nullptr;
  AxesInputRecord* input = nullptr;
  // Once `until` holds, or the run has gone on too long, `then` runs 100 ticks later (a run that
  // waits at its end for the next cycle start is ended there).
  std::function<bool(const PlayTick&)> until;
  std::function<void()> then;
  // Without `until`: the channel aborted once when the run goes on too long, so that a failing
  // test does not hang.
  IsoChannel* abortOnRunAway = nullptr;
  // On the test thread each tick: `moved` after the drives followed, before the clock moves;
  // `ticked` after the axes' cycle.
  std::function<void(const PlayTick&)> moved;
  std::function<void()> ticked;
  // The ticks the run may wait for before it is a run-away (0: the rig's default), for a run
  // that knows its length.
  uint64_t waitedTicks = 0;
};

// A played run that the test thread steps: fn starts on a worker at once; Until plays ticks
// until a condition holds (a test that acts between the steps of the run, as the debugger's
// keys do), Finish until fn has returned.
class PlayedRun {
 public:
  explicit PlayedRun(std::function<void()> fn, PlayOptions o = {})
      : m_Options(std::move(o)), m_Waited(m_Options.waitedTicks), m_Worker([this, fn = std::move(fn)] {
          m_Waited.Watch();
          fn();
          m_Done = true;
        }) {}
  ~PlayedRun() { Finish(); }
  PlayedRun(const PlayedRun&) = delete;
  PlayedRun& operator=(const PlayedRun&) = delete;

  // Plays ticks until `cond` holds or the run has gone on too long; whether it holds.
  bool Until(const std::function<bool()>& cond) {
    while (!m_Waited.RunAway()) {
      if (cond()) return true;
      Tick();
    }
    return cond();
  }
  // Plays until fn has returned.
  void Finish() {
    while (!m_Done) Tick();
    if (m_Worker.joinable()) m_Worker.join();
  }
  bool Done() const { return m_Done; }
  // The program's stop asked for (CNC::RequestStop) with the clock standing, as the stop leaves
  // it until the very end: true when fn returned within `seconds` of host time without another
  // tick. One that did not is released (an abort) and played to its end, so that a failing test
  // does not hang.
  bool EndsOnTheStop(const std::function<void()>& release, double seconds = 10.0) {
    CNC::RequestStop();
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    while (!m_Done && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool ended = m_Done;
    if (!ended && release) release();
    Finish();
    return ended;
  }

 private:
  void Tick() {
    const PlayOptions& o = m_Options;
    const PlayTick now{m_T, m_Waited.BeforeTick()};
    if (o.until) {
      if (m_At < 0 && (o.until(now) || now.runAway)) m_At = m_T + 100;
      if (m_T == m_At && o.then) o.then();
    } else if (o.abortOnRunAway && !m_Aborted && now.runAway) {
      o.abortOnRunAway->Abort();
      m_Aborted = true;
    }
    if (o.drives) o.drives->Follow();
    if (o.moved) o.moved(now);
    krn::AdvanceTicks(1);
    if (o.drives) {
      PlayAxesCycle(&o.drives->input, &o.drives->output);
    } else {
      AxesInputRecord blank{};
      AxesOutputRecord output;
      PlayAxesCycle(o.input ? o.input : &blank, &output);
    }
    if (o.ticked) o.ticked();
    std::this_thread::yield();
    ++m_T;
  }

  PlayOptions m_Options;
  std::atomic<bool> m_Done{false};
  PlayedCycle m_Cycle;
  WaitedTicks m_Waited;
  int m_T = 0;
  int m_At = -1;
  bool m_Aborted = false;
  std::thread m_Worker;  // last: it starts once the rest is in place
};

// Runs fn on a worker and plays the machine until fn returns.
inline void Play(const std::function<void()>& fn, const PlayOptions& o = {}) {
  PlayedRun run(fn, o);
  run.Finish();
}
