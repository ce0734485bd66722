// One played run for the machine tests: the code under test runs on a worker while the test
// thread moves the manual clock and plays the axes' cycle tick by tick, the drives following
// their set-points. What differs from test to test (when and how a run is ended, a drive of the
// test's own, what is sampled each tick) is given as options, so that the worker-and-clock loop
// is written once.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "iso/IsoChannel.h"
#include "tests/iso/PlayedCycle.h"

// The drives as the test plays them, over the fixture's own records: the set-points of one tick
// are the counts the next tick reads back.
struct PlayedDrives {
  AxesInputRecord& input;
  int32_t (&setPoints)[8];
  double (&counts)[8];

  void Follow() {
    for (int a = 0; a < 8; ++a) {
      counts[a] += static_cast<int16_t>(setPoints[a]);
      input.positionCounts[a] = counts[a];
    }
  }
};

// One tick as the options see it: its number from 0, and whether the run has gone on too long by
// the wall clock.
struct PlayTick {
  int t;
  bool runAway;
};

struct PlayOptions {
  // Drives that follow their set-points; none: every tick reads a blank input.
  PlayedDrives* drives = nullptr;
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
};

// Runs fn on a worker and plays the machine until fn returns.
inline void Play(const std::function<void()>& fn, const PlayOptions& o = {}) {
  std::atomic<bool> done{false};
  PlayedCycle cycle;
  std::thread worker([&] {
    fn();
    done = true;
  });
  bool aborted = false;
  int at = -1;
  for (int t = 0; !done; ++t) {
    const PlayTick now{t, cycle.RunAway()};
    if (o.until) {
      if (at < 0 && (o.until(now) || now.runAway)) at = t + 100;
      if (t == at && o.then) o.then();
    } else if (o.abortOnRunAway && !aborted && now.runAway) {
      o.abortOnRunAway->Abort();
      aborted = true;
    }
    if (o.drives) o.drives->Follow();
    if (o.moved) o.moved(now);
    krn::AdvanceTicks(1);
    if (o.drives) {
      PlayAxesCycle(&o.drives->input, o.drives->setPoints);
    } else {
      AxesInputRecord input{};
      int32_t setPoints[8] = {};
      PlayAxesCycle(&input, setPoints);
    }
    if (o.ticked) o.ticked();
    std::this_thread::yield();
  }
  worker.join();
}
