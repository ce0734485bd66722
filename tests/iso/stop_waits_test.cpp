// The program's stop ends a run in every wait it can stand in: on a move in progress, before a
// word group in single block, at the end of its program (M30) waiting for the next cycle start,
// in a WAIT for an input; with the clock standing, for the real-time cycle is the last thing
// the stop stops.
#include <functional>
#include <string>
#include <vector>

#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "tests/iso/RunFixture.h"
#include "tests/rig/PlayedAxes.h"

namespace {

class StopWaits : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    axes_.Start();
    ch = &Open(1);
  }
  void TearDown() override {
    krn::ResetStopRequest();
    RunFixture::TearDown();
  }

  PlayedAxes axes_;
  IsoChannel* ch = nullptr;
};

struct StopCase {
  const char* what;
  std::vector<std::string> lines;
  int continuous;  // 0: single block
  // Holds once the run stands in its wait.
  std::function<bool(IsoChannel&)> inWait;
  // The wait holds the block after it (a move's blocks are queued ahead: its run may stand in
  // the end's wait for the move instead).
  bool holdsTheNextBlock = true;
};

bool AtBlock(IsoChannel& ch, int block) {
  ExecutionPosition p;
  ch.GetExecutionPosition(&p);
  return p.block == block && p.slot == SLOT_MAIN;
}

TEST_F(StopWaits, TheStopEndsTheRunInEachOfItsWaits) {
  int turns = 0;
  const StopCase cases[] = {
      {"a move in progress", {"G1 X200 F600", "[P1]=1"}, 1,
       [](IsoChannel&) { return g_CNC.Axes().IsAxisMoving(0) != 0; }, false},
      {"single block, before the next word group", {"[P2]=2", "[P1]=1"}, 0,
       [&](IsoChannel& c) { return ++turns > 50 && AtBlock(c, 0); }},
      {"the program ended at M30", {"G1 X1 F6000", "M30", "[P1]=1"}, 1,
       [](IsoChannel& c) {
         return c.IsCycleStarted() == 0 && g_CNC.Plc().GetFlagBit(0, 6) && AtBlock(c, 0);
       }},
      {"a WAIT for an input", {"WAIT 1 P3 V1", "[P1]=1"}, 1,
       [&](IsoChannel& c) { return ++turns > 50 && AtBlock(c, 0); }},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    turns = 0;
    ch->SetVariable(1, 0.0);
    Load(*ch, SLOT_MAIN, c.lines);
    ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
    ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    ch->ResetState(-1, 0, c.continuous, 0);
    PlayedDrives drives{axes_.input, axes_.output, axes_.counts};
    PlayOptions o;
    o.drives = &drives;
    int result = -1;
    PlayedRun run([&] { result = ch->RunPartProgram(); }, o);
    ASSERT_TRUE(run.Until([&] { return c.inWait(*ch); }));
    EXPECT_TRUE(run.EndsOnTheStop([&] { ch->Abort(); }));
    EXPECT_EQ(result, 0);  // abandoned
    if (c.holdsTheNextBlock) {
      EXPECT_EQ(ch->GetVariable(1), 0.0);  // the block after the wait never ran
    }
    EXPECT_LT(g_CNC.Axes().GetAxisPosition(0), 200.0);  // nor did a move end, the clock standing
    krn::ResetStopRequest();
  }
}

}  // namespace
