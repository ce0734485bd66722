// Runs part programs on a channel from a worker thread while the test thread advances the
// manual clock and steps the axes.
#pragma once

#include "motion/AXES_Module.h"
#include "tests/iso/Play.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"
#include "tests/core/CncProbe.h"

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
    PlayOptions o;
    if (when) o.until = [&](const PlayTick&) { return when(); };
    o.then = event;
    Play(fn, o);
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
