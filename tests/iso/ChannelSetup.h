// Channel state set up for the channel tests the way the machine reaches it: modal lines run
// as a program runs them, moves read by the block reader, call levels entered and left, runs
// marked by the run start, parameters read again by an opened channel (ISO 2 on the machine's
// eight axes), the PLC and the machine cycle started as the start-up starts them.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/CNC.h"
#include "core/params/GeneralParams.h"
#include "io/plc/PLC_Module.h"
#include "iso/IsoChannel.h"
#include "tests/rig/Machine.h"
#include "tests/rig/Runs.h"

struct ChannelSetup {
  // The machine cycle on, as the start-up leaves it, with a field bus configured whose cycle
  // the test runs itself: the kernel's tick then only counts the time base.
  static void StartCycleOnFieldBus() {
    g_CNC.StartMachineCycle();
    IsoTools::SetGen(gen::MLINK_CONFIG, 5);  // bus 1, kept without stations
    g_CNC.ConfigureMLink();
    ASSERT_TRUE(g_CNC.IsMLinkConfigured());
  }

  // The PLC's cycle time as its start-up takes it: the general parameters applied, then the
  // PLC initialised on them; the kernel's time base stays as it was.
  static void StartPlcWithCycleTime(double ms) {
    const double timeBase = gen::Get(gen::CYCLE_TIME_MS);
    IsoTools::SetGen(gen::CYCLE_TIME_MS, ms);
    g_CNC.ApplyParamFile(PAR_GENERAL);
    ASSERT_EQ(g_CNC.Plc().Init_Module(), 1);
    IsoTools::SetGen(gen::CYCLE_TIME_MS, timeBase);
  }

  // Modal lines (no move, no wait) run on the test thread, one after the other.
  static void Lines(IsoChannel& ch, std::initializer_list<const char*> lines) {
    for (const char* l : lines) RunTools::SetUpLine(ch, l);
  }

  // A move read by the block reader as a program's block is read: the modal motion is its
  // code, the axis records take its end and centre.
  static void ReadMove(IsoChannel& ch, const std::string& line) {
    ASSERT_EQ(IsoTools::CompileOne(ch, line), 0) << line;
    BlockWord words[BLOCK_WORDS];
    EXPECT_GT(ch.ReadBlock(SLOT_IMMEDIATE, 0, 0, words), 0) << line;
  }

  // The block `block` of `slot` made the one that runs next, the rest of the position kept.
  static void StandAtBlock(IsoChannel& ch, int slot, int block) {
    ExecutionPosition at;
    ch.GetExecutionPosition(&at);
    ch.SetExecutionPosition(block, slot, at.inMacro, at.callKind, at.reserved, at.file,
                            at.fileSize, at.bytesRead);
  }
  // The channel at a macro's level (on) or back at the program's, where it stands.
  static void AtMacroLevel(IsoChannel& ch, int on) {
    ExecutionPosition at;
    ch.GetExecutionPosition(&at);
    ch.SetExecutionPosition(at.block, at.slot, on, at.callKind, at.reserved, at.file,
                            at.fileSize, at.bytesRead);
  }

  // `levels` sub-program calls that stay where the channel stands, as a called program that
  // calls again; and the returns from all of them.
  static void EnterCalls(IsoChannel& ch, int levels) {
    ExecutionPosition at;
    ch.GetExecutionPosition(&at);
    for (int k = 0; k < levels; ++k) ASSERT_EQ(ch.PushCallFrame(at, 0), 1) << k;
  }
  static void ReturnFromCalls(IsoChannel& ch) {
    while (ch.PopCallFrame() == 1) {
    }
  }

  // ISO 2 on machine axes 0 to 7 with the letters of ISO 1, plane X/Y and tool axis Z, its
  // correctors counted from `correctorBase` in the tool table; opened without its thread.
  static IsoChannel& OpenSecondChannel(int correctorBase) {
    IsoTools::SetGen(gen::CHANNEL2_AXES, 8);
    for (int i = 0; i < 8; ++i) {
      IsoTools::SetGen(gen::At(gen::CHANNEL2_AXIS_FIRST, i), i);
      IsoTools::SetGen(gen::At(gen::CHANNEL2_LETTER_FIRST, i), g_CNC.GetAxisLetter(i));
    }
    IsoTools::SetGen(gen::PLANE_AXIS1_ISO2, 0);
    IsoTools::SetGen(gen::PLANE_AXIS2_ISO2, 1);
    IsoTools::SetGen(gen::TOOL_AXIS_ISO2, 2);
    IsoTools::SetGen(gen::CORRECTOR_BASE_ISO2, correctorBase);
    return IsoTools::Open(CH_ISO2);
  }

  // A line-by-line run (lineByLine 1) or a run from memory (0) started on a channel without
  // its thread: the run is marked active and nothing runs it; the mark of a run before is
  // ended first, as the channel's thread ends it.
  static void StartRunHere(IsoChannel& ch, int lineByLine = 0) {
    ch.Close();
    ch.StartRun(-1, 0, 0, 0, lineByLine, 0, 0, nullptr);
  }
  // The end of such a run as the channel's thread leaves it: no line-by-line mode, no run.
  static void EndRunHere(IsoChannel& ch) {
    StartRunHere(ch, 0);
    ch.Close();
  }
  // One move recorded in the graphic channel's path record as the block preparation records it
  // (from the previous end, on the first axis; the rest of the record as it stands), and handed
  // to the channel's simulation, which times it.
  static void RecordPathMove(IsoChannel& g, int kind, double x, double feed, uint8_t flags = 0x02,
                             uint8_t flags2 = 0) {
    PathRecord& p = *g.GetPathRecord();
    p.motionKind = kind;
    p.end[0] = x;
    p.moveValue = feed;
    p.flags = flags;
    p.flags2 = flags2;
    g.UpdateSimulation();
  }
};
