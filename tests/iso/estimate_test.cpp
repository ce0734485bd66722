// The graphic channel's time estimate and the elapsed and remaining times of a run.
#include <cmath>

#include "io/plc/PLC_Module.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

class Estimate : public IsoFixture {
 protected:
  void SetUp() override {
    IsoFixture::SetUp();
    g = &Open(CH_GRAPHIC, 1);
  }
  // One move of the path record from the previous end, at the feed (per minute).
  void Move(int kind, double x, double y, double feed, double cx = 0.0, double cy = 0.0) {
    PathRecord& p = *g->GetPathRecord();
    p.planeAxis1 = 0;
    p.planeAxis2 = 1;
    p.end[1] = y;
    p.centre[0] = cx;
    p.centre[1] = cy;
    ChannelSetup::RecordPathMove(*g, kind, x, feed);
  }
  double Time() const { return g->PathRecords().m_SimulatedTime; }
  // Three moves compiled into the main slot, block b reached at `step` * b seconds, and the
  // simulation's whole time `total`.
  void ThreeTimedBlocks(int32_t step, double total) {
    Load(*g, SLOT_MAIN, {"G1 X1", "G1 X2", "G1 X3"});
    ASSERT_EQ(g->CompileProgram(SLOT_MAIN, 1, 0), 0);
    CompiledProgram& p = g->Program(SLOT_MAIN);
    for (int b = 0; b < 3; ++b) {
      BlockEntry e = p.GetBlock(b);
      p.SetBlock(b, e.sourceLine, e.statementCount, e.firstStatement, step * b);
    }
    g->PathRecords().m_SimulatedTime = total;
  }
  IsoChannel* g = nullptr;
};

TEST_F(Estimate, StraightMovesAtTheirFeed) {
  Move(1, 30.0, 40.0, 600.0);  // 50 mm at 10 mm/s
  EXPECT_NEAR(Time(), 5.0, 1e-9);
  Move(0, 30.0, 40.0, 0.0);  // feed 0: no time
  EXPECT_NEAR(Time(), 5.0, 1e-9);
  EXPECT_EQ(g->GetSimulatedTime(), 5);
}

// A move at a feed of 0 or less, or at no number, is refused on the machine: it takes no time,
// and the estimate never goes below 0.
TEST_F(Estimate, MovesAtNoFeedAddNoTime) {
  for (double feed : {-500.0, -0.001, std::nan("")}) {
    Move(1, 30.0, 40.0, feed);
    EXPECT_EQ(Time(), 0.0) << feed;
    Move(1, 0.0, 0.0, 0.0);
  }
  EXPECT_EQ(g->GetSimulatedTime(), 0);
}

TEST_F(Estimate, MovesThatDoNotCountAddNoTime) {
  ChannelSetup::RecordPathMove(*g, 1, 100.0, 600.0, 0x02, 1);
  EXPECT_EQ(Time(), 0.0);
  ChannelSetup::RecordPathMove(*g, 1, 100.0, 600.0, 0x22, 0);
  EXPECT_EQ(Time(), 0.0);
}

TEST_F(Estimate, ArcsAndAFullCircle) {
  Move(0, 10.0, 0.0, 0.0);  // to the start without time
  Move(3, 0.0, 10.0, 60.0);  // counter-clockwise quarter about the origin, 1 mm/s
  EXPECT_NEAR(Time(), 10.0 * 1.5707963705062866, 1e-6);
  double before = Time();
  Move(2, 0.0, 10.0, 60.0);  // clockwise from there back to the same point: a full circle
  EXPECT_NEAR(Time() - before, 10.0 * 6.2831854820251465, 1e-6);
}

TEST_F(Estimate, NothingOnTheMachineChannels) {
  IsoChannel& ch = Open(CH_ISO1);
  ch.GetPathRecord()->motionKind = 1;
  ch.GetPathRecord()->end[0] = 100.0;
  ch.GetPathRecord()->moveValue = 600.0;
  ch.GetPathRecord()->flags = 0x02;
  ch.GetPathRecord()->flags2 = 0;
  ch.UpdateSimulation();
  EXPECT_EQ(ch.PathRecords().m_SimulatedTime, 0.0);
  EXPECT_EQ(ch.GetSimulatedTime(), 0);
}

TEST_F(Estimate, ThreadingPassTime) {
  g->AddSimulatedTime(20.0, 2.0, 600.0);  // 10 turns at 600 rpm
  EXPECT_NEAR(Time(), 1.0, 1e-9);
  g->AddSimulatedTime(20.0, 0.0, 600.0);
  EXPECT_NEAR(Time(), 1.0, 1e-9);
}

TEST_F(Estimate, BlocksRecordTheTimeTheyAreReached) {
  Load(*g, SLOT_MAIN, {"G1 X1", "G1 X2"});
  ASSERT_EQ(g->CompileProgram(SLOT_MAIN, 1, 0), 0);
  g_CNC.Plc().SetFlagBit(1, 7, 1);
  g->SetExecutionPosition(1, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  Move(1, 120.0, 0.0, 600.0);
  EXPECT_EQ(g->Program(SLOT_MAIN).GetBlock(1).fourth, 12);
  EXPECT_EQ(g->Program(SLOT_MAIN).GetBlock(0).fourth, 0);
}

TEST_F(Estimate, ElapsedAndRemainingTime) {
  IsoChannel& ch = Open(CH_ISO1);
  EXPECT_EQ(ch.GetElapsedTime(), 0);
  // A run of 90 s measured by G38 V0 and G38 V1.
  ChannelSetup::Lines(ch, {"G38 V0"});
  krn::AdvanceTimeUs(90'000'000);
  ChannelSetup::Lines(ch, {"G38 V1"});
  EXPECT_EQ(ch.GetElapsedTime(), 90);
  g->PathRecords().m_SimulatedTime = 150.0;
  EXPECT_EQ(g->GetSimulatedRemainingTime(CH_ISO1), 60);
  g_CNC.SetOverride(TruncInt(g_CNC.GetParam(PAR_AXIS, g->GetMachineAxis(0), 18)), 50.0);
  EXPECT_EQ(g->GetSimulatedRemainingTime(CH_ISO1), 120);
  g->PathRecords().m_SimulatedTime = 10.0;
  EXPECT_EQ(g->GetSimulatedRemainingTime(CH_ISO1), 1);
  EXPECT_EQ(ch.GetSimulatedRemainingTime(CH_ISO1), 0);
}

// The run outlasts the estimate (which times the moves at their feeds only): the time to go is
// then what the simulation had left after the block the run stands on, so that it still counts
// down through the run. A block the simulation reached at 0 s, or a line without a block, leaves
// the estimate less the run's time; nothing estimated leaves nothing to go.
TEST_F(Estimate, RemainingTimeCountsDownWithTheBlocksOnceTheRunOutlastsTheEstimate) {
  IsoChannel& ch = Open(CH_ISO1);
  ChannelSetup::Lines(ch, {"G38 V0"});
  krn::AdvanceTimeUs(90'000'000);
  ChannelSetup::Lines(ch, {"G38 V1"});
  ASSERT_EQ(ch.GetElapsedTime(), 90);
  ASSERT_NO_FATAL_FAILURE(ThreeTimedBlocks(40, 100.0));
  struct Case {
    int line;
    int32_t left;
  } cases[] = {{-1, 10}, {0, 10}, {1, 60}, {2, 20}, {7, 10}};
  for (const Case& c : cases) EXPECT_EQ(g->GetSimulatedRemainingTime(CH_ISO1, c.line), c.left) << c.line;
  ExecutionPosition pos{};
  EXPECT_EQ(g->GetRunProgress(pos, 1, CH_ISO1), 60);
  g->PathRecords().m_SimulatedTime = 0.0;
  EXPECT_EQ(g->GetSimulatedRemainingTime(CH_ISO1, 1), 0);
  EXPECT_EQ(g->GetRunProgress(pos, 1, CH_ISO1), 0);
}

// The remaining time from the recorded block times: the time at which the block before the line
// is reached, less the time spent there while the cycle runs; nothing for the first block.
TEST_F(Estimate, RemainingTimeFromTheBlockTimes) {
  ASSERT_NO_FATAL_FAILURE(ThreeTimedBlocks(10, 40.0));
  PLC_Module& plc = g_CNC.Plc();
  plc.SetFlagBit(3, 3, 1);
  plc.SetFlagBit(3, 4, 1);
  ManualClockMachine::StartRunClock();  // one tick of the time base is 1 ms
  EXPECT_EQ(g->GetRemainingTime(-1, SLOT_MAIN, 2), 30);  // reached at 10 s
  krn::AdvanceTicks(5000);  // 5 s of the time base
  EXPECT_EQ(g->GetRemainingTime(-1, SLOT_MAIN, 2), 25);
  plc.SetFlagBit(3, 0, 1);  // held: the time at the block stands
  krn::AdvanceTicks(4000);
  EXPECT_EQ(g->GetRemainingTime(-1, SLOT_MAIN, 2), 25);
  EXPECT_EQ(g->GetRemainingTime(-1, SLOT_MAIN, 0), 0);
  EXPECT_EQ(g->GetRemainingTime(-1, SLOT_MAIN, 40), 0);
}

// The LED bar's progress of ISO 1: the line reached over the lines without an estimate, -1 in
// a system program, nothing without flag 1.7.
TEST_F(Estimate, ProgressForTheLedBar) {
  IsoChannel& ch = Open(CH_ISO1);
  g->PathRecords().m_SimulatedTime = 0.0;  // no estimate: the lines count
  Load(ch, SLOT_MAIN, {"G1 X1", "G1 X2", "G1 X3", "G1 X4"});
  ASSERT_EQ(ch.CompileProgram(SLOT_MAIN, 0, 0), 0);
  ch.SetExecutionPosition(2, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  EXPECT_EQ(ch.GetProgressForLedBar(), 0);
  g_CNC.Plc().SetFlagBit(1, 7, 1);
  EXPECT_EQ(ch.GetProgressForLedBar(),
            ch.GetCurrentSourceLine() * 100 / ch.Source(SLOT_MAIN).GetLineCount());
  EXPECT_GT(ch.GetProgressForLedBar(), 0);
  ch.SetExecutionPosition(2, SLOT_MAIN, 1, 0, 0, nullptr, 0, 0);
  EXPECT_EQ(ch.GetProgressForLedBar(), -1);
  EXPECT_EQ(g->GetProgressForLedBar(), 0);
}

// M30 ends the run and rewinds it to wait for the next start: nothing is left to go, whatever
// the estimate (it read the estimate less the run's time, or 1 s for ever once the run had
// outlasted it). The next cycle start runs the program again, and its time to go with it.
class EstimateOfARun : public Iso1RunFixture {};

TEST_F(EstimateOfARun, NothingIsLeftAfterM30UntilTheNextStart) {
  IsoChannel& g = Open(CH_GRAPHIC, 1);
  g.PathRecords().m_SimulatedTime = 150.0;
  Load(*ch, SLOT_MAIN, {"G38 V0", "M30"});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  ch->ResetState(-1, 0, 1, 0);
  int32_t atM30 = -1;
  Drive([&] { ch->RunPartProgram(); }, [&] { return ch->IsCycleStarted() == 0; },
        [&] {
          atM30 = g.GetSimulatedRemainingTime(CH_ISO1, 0);
          ch->Abort();
        });
  EXPECT_EQ(atM30, 0);
  ch->CycleStart();
  EXPECT_EQ(g.GetSimulatedRemainingTime(CH_ISO1, 0), 150);
}

}  // namespace
