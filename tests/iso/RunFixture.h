// Runs part programs on a channel from a worker thread while the test thread advances the
// manual clock and steps the axes.
#pragma once

#include <chrono>

#include "motion/AXES_Module.h"
#include "motion/AxesCycleInput.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"
#include "tests/core/CncProbe.h"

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

class RunFixture : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    CncProbe::TickPeriod() = 1.0;
    CncProbe::CycleEnable() = 0;
    krn::SetEventHook(krn::EVENT_TIMER_TICK, &CNC::RealTimeTickHook, &g_CNC, 1);
  }

  // Runs fn on a worker; `event` is called once, 100 ticks after `when` first holds.
  static void Drive(const std::function<void()>& fn, const std::function<bool()>& when = {},
                    const std::function<void()>& event = {}) {
    int at = -1;
    std::atomic<bool> done{false};
    PlayedCycle cycle;
    std::thread worker([&] {
      fn();
      done = true;
    });
    for (int t = 0; !done; ++t) {
      // A run that never gets there is ended too, so that a failing test does not hang.
      if (at < 0 && when && (when() || cycle.RunAway())) at = t + 100;
      if (t == at && event) event();
      AxesInputRecord input{};
      int32_t setPoints[8] = {};
      krn::AdvanceTicks(1);
      PlayAxesCycle(&input, setPoints);
      std::this_thread::yield();
    }
    worker.join();
  }

  // Compiles the lines into the main slot and runs them; the run's result.
  int Run(IsoChannel& ch, const std::vector<std::string>& lines, int searchLine = -1,
          int directStart = 0) {
    Load(ch, SLOT_MAIN, lines);
    EXPECT_EQ(ch.CompileProgram(SLOT_MAIN, 0, 0), 0);
    return RunCompiled(ch, searchLine, directStart);
  }
  int RunCompiled(IsoChannel& ch, int searchLine = -1, int directStart = 0) {
    ch.SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    ch.ResetState(searchLine, 0, 1, 0);
    IsoChannelProbe::Run(ch).m_DirectStart = directStart;
    int r = -1;
    // M30 rewinds and waits for the next cycle start: the test ends the run there.
    Drive([&] { r = ch.RunPartProgram(); }, [&] { return ch.IsCycleStarted() == 0; },
          [&] { ch.Abort(); });
    return r;
  }
};

// ISO 1 ready for single blocks: one line compiled alone, its first word group executed by the
// block executor on a worker while the test drives the clock.
class BlockFixture : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    ch = &Open(1);
    ch->ResetState(-1, 0, 1, 0);
  }
  int Exec(const std::string& line, int immediate = 0) {
    EXPECT_EQ(CompileOne(*ch, line), 0) << line;
    IsoChannelProbe::Position(*ch).m_ExecPos.slot = SLOT_IMMEDIATE;
    IsoChannelProbe::Position(*ch).m_ExecPos.block = 0;
    EXPECT_GE(ch->ReadBlock(SLOT_IMMEDIATE, 0, 0, ch->GetBlockWords()), 0) << line;
    int r = -1;
    Drive([&] { r = ch->ExecuteBlock(immediate); });
    return r;
  }
  IsoChannel* ch = nullptr;
};
