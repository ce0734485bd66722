// Runs part programs on a channel from a worker thread while the test thread advances the
// manual clock and steps the axes (RunFixture), and single lines through the block executor of
// ISO 1 (BlockFixture): the machine of tests/rig with its run tools.
#pragma once

#include <string>

#include "motion/AXES_Module.h"
#include "tests/core/CncProbe.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"
#include "tests/rig/Machine.h"
#include "tests/rig/Play.h"
#include "tests/rig/Runs.h"

class RunFixture : public ::testing::Test, public IsoTools, public RunTools {
 protected:
  using RunTools::Run;  // not the test's own Run
  void SetUp() override {
    machine_.Start();
    SetUpChannels();
    StartRunClock();
  }
  void TearDown() override { machine_.Stop(); }

  ManualClockMachine machine_;
  std::string& root_ = machine_.root;
};

using Iso1RunFixture = WithIso1<RunFixture>;

// ISO 1 ready for single blocks: one line compiled alone, its first word group executed by the
// block executor on a worker while the test drives the clock.
class BlockFixture : public Iso1RunFixture {
 protected:
  void SetUp() override {
    Iso1RunFixture::SetUp();
    ch->ResetState(-1, 0, 1, 0);
  }

  int Exec(const std::string& line, int immediate = 0) {
    return ExecuteLine(*ch, line, immediate, [](const std::function<void()>& fn) { Drive(fn); });
  }

  // One line's statement executed on the test thread (one that does not wait).
  int ExecStatement(const std::string& line) {
    ReadyLine(*ch, line);
    return ch->ExecuteStatement();
  }
};
