// Part programs and single lines run on a channel for the tests: the tick hook of the machine's
// time base, a line readied for the block executor, and runs played on a worker (tests/rig/Play.h)
// while the test thread moves the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CNC.h"
#include "core/ToolRecord.h"
#include "iso/IsoChannel.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/rig/Machine.h"
#include "tests/rig/Play.h"

struct RunTools {
  // The machine's time base on the manual clock: one tick is one millisecond, the real-time
  // cycle's stages are left to the played cycle.
  static void StartRunClock() { ManualClockMachine::StartRunClock(); }

  // One line compiled alone and read as the block that runs next, as the immediate line is: the
  // channel's first word group is ready for ExecuteBlock.
  static void ReadyLine(IsoChannel& ch, const std::string& line) {
    EXPECT_EQ(IsoTools::CompileOne(ch, line), 0) << line;
    ExecutionPosition at;
    ch.GetExecutionPosition(&at);
    ch.SetExecutionPosition(0, SLOT_IMMEDIATE, at.inMacro, at.callKind, at.reserved, at.file,
                            at.fileSize, at.bytesRead);
    EXPECT_GE(ch.ReadBlock(SLOT_IMMEDIATE, 0, 0, ch.GetBlockWords()), 0) << line;
  }

  // One line readied and its first word group through the channel's block executor (immediate
  // 1: as the immediate line), run by `runner` (the fixture's way of moving the machine
  // meanwhile); the block's result.
  static int ExecuteLine(IsoChannel& ch, const std::string& line, int immediate,
                         const std::function<void(const std::function<void()>&)>& runner) {
    ReadyLine(ch, line);
    int r = -1;
    runner([&] { r = ch.ExecuteBlock(immediate); });
    return r;
  }

  // A modal line of the set-up (no move, no wait) run on the test thread; the channel's
  // position in its program stays where it was.
  static void SetUpLine(IsoChannel& ch, const std::string& line) {
    ExecutionPosition at;
    ch.GetExecutionPosition(&at);
    ReadyLine(ch, line);
    EXPECT_EQ(ch.ExecuteBlock(0), 0) << line;
    ch.SetExecutionPosition(at.block, at.slot, at.inMacro, at.callKind, at.reserved, at.file,
                            at.fileSize, at.bytesRead);
  }

  // One of the channel's SET selectors set as a part program sets it (its flag goes to P499,
  // which no test reads): 23 the spindle axis, 24 the spindle select, 25 the plane's extra axis.
  static void SetSelector(IsoChannel& ch, int selector, int value) {
    SetUpLine(ch, "[P499]=SET" + std::to_string(selector) + "," + std::to_string(value) + ",0");
  }

  // The radius of corrector d (1..) as the tool table gives it, loaded into the channel as a
  // reset loads it (the channel's corrector lengths come again from the table with it).
  static void SetCorrectorRadius(IsoChannel& ch, int d, double r) {
    ToolRecord& t = *g_CNC.GetToolRecord(d - 1);
    t.R = r - t.OR;
    ch.LoadCorrectorTables();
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
  static int Run(IsoChannel& ch, const std::vector<std::string>& lines, int searchLine = -1,
                 int directStart = 0) {
    IsoTools::Load(ch, SLOT_MAIN, lines);
    EXPECT_EQ(ch.CompileProgram(SLOT_MAIN, 0, 0), 0);
    return RunCompiled(ch, searchLine, directStart);
  }
  static int RunCompiled(IsoChannel& ch, int searchLine = -1, int directStart = 0) {
    ch.SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    ch.ResetState(searchLine, 0, 1, 0);
    ch.SetDirectStart(directStart);
    int r = -1;
    // M30 rewinds and waits for the next cycle start: the test ends the run there.
    Drive([&] { r = ch.RunPartProgram(); }, [&] { return ch.IsCycleStarted() == 0; },
          [&] { ch.Abort(); });
    return r;
  }

  // Starts the compile of the program the DNC link feeds and drives its run to the end; a run
  // that never takes its lines is ended, so that a failing test does not hang. False when the
  // compile did not start.
  static bool RunFromDnc(IsoChannel& ch) {
    if (ch.StartProgramCompile("DNC", nullptr, -1, 0, 0, 0, 0, 1) != 1) return false;
    Drive([&] {
      ch.WaitCompileThread();
      // A run that took all its lines before this thread looked has closed its mailbox.
      while (!ch.IsProgramActive() && !ch.Dnc().IsClosed()) Sleep(0);
      ch.CycleStart();
      while (ch.IsProgramActive()) Sleep(0);
    }, [&] { return false; }, [&] { ch.Abort(); });
    return true;
  }
};
