// The graphic channel's time estimate in the look-ahead mode: moves are queued for its own block
// preparation and timed in batches, and when the look-ahead mode ends.
#include "io/plc/PLC_Module.h"
#include "motion/AxisSettings.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

constexpr double kAccel = 1000.0;  // mm/s^2 on every axis

class LookAheadEstimate : public RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    ASSERT_EQ(g_CNC.Axes().Init_Module(1, 1.0), 1);
    for (int a = 0; a < 8; ++a) {
      g_CNC.Axes().SetAxisParam(a, axs::MAX_ACCEL, kAccel);
      g_CNC.Axes().SetAxisParam(a, axs::MAX_SPEED, 30000.0);
      g_CNC.Axes().SetAxisParam(a, axs::MAX_SPEED_KINEMATICS, 30000.0);
      SetAxis(a, 58, 30000.0);  // the rapid feed a run starts with
    }
    // The axes' own acceleration
    SetGen(gen::WORK_RAMP_MS, 0);
    SetGen(gen::RAPID_RAMP_MS, 0);
    g = &Open(CH_GRAPHIC, 1);
    ASSERT_EQ(g->GetWorkRamp(), 0);
    ASSERT_EQ(g->GetRapidRamp(), 0);
    ASSERT_EQ(g->GetRapidFeed(), 30000.0);
  }

  // The look-ahead mode on as G27 L1 switches it on (before the next move is recorded), off as
  // the wait for the axes ends it.
  void LookAheadMode(bool on) {
    if (on == (IsoChannelProbe::Modal(*g).m_LookAheadMode == 1)) return;
    if (on) ChannelSetup::Lines(*g, {"G27 L1"});
    else g->WaitChannelMotionEnd();
  }

  // One move of the path record from the previous end; the channel in or out of look-ahead.
  void Move(double x, double feed, bool lookAhead, int line = 0) {
    LookAheadMode(lookAhead);
    g->GetPathRecord()->sourceLine = line;
    ChannelSetup::RecordPathMove(*g, 1, x, feed);
  }
  double Time() const { return g->PathRecords().m_SimulatedTime; }
  IsoChannel* g = nullptr;
};

// A 100 mm line at 100 mm/s takes 1 s plus half of each 0.1 s ramp; nothing is timed before
// the look-ahead mode ends, and the wait for the axes ends it.
TEST_F(LookAheadEstimate, MovesAreTimedWhenTheLookAheadModeEnds) {
  Move(100.0, 6000.0, true);
  EXPECT_EQ(IsoChannelProbe::LookAhead(*g).m_MoveBatchCount, 1);
  EXPECT_EQ(Time(), 0.0);
  EXPECT_EQ(g->WaitChannelMotionEnd(), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*g).m_LookAheadMode, 0);
  EXPECT_NEAR(Time(), 1.0 + 100.0 / kAccel, 0.01);
  EXPECT_EQ(IsoChannelProbe::LookAhead(*g).m_MoveBatchCount, 0);
  EXPECT_EQ(IsoChannelProbe::LookAhead(*g).m_MoveSequence, 1);
  // Out of the look-ahead mode each move is timed at its feed again.
  double before = Time();
  Move(110.0, 600.0, false);
  EXPECT_NEAR(Time() - before, 1.0, 1e-9);
}

// A stretch in the look-ahead mode starts from the end of the moves timed before it, and each
// new stretch starts the estimator afresh.
TEST_F(LookAheadEstimate, StretchesStartWhereThePathStands) {
  Move(50.0, 600.0, false);  // 5 s without look-ahead
  ASSERT_NEAR(Time(), 5.0, 1e-9);
  Move(150.0, 6000.0, true);  // 100 mm from X50
  g->WaitChannelMotionEnd();
  double first = Time() - 5.0;
  EXPECT_GT(first, 1.0);
  Move(250.0, 6000.0, true);
  g->WaitChannelMotionEnd();
  EXPECT_NEAR(Time() - 5.0 - first, first, 1e-9);
}

// A move that the estimate does not time (the first of a run, whose start is not known) still
// moves the path: the next move is timed from its end, not from where the stretch began.
TEST_F(LookAheadEstimate, AJumpOfThePathIsNotTimed) {
  LookAheadMode(true);
  ChannelSetup::RecordPathMove(*g, 1, 400.0, 600.0, 0x02, 1);
  EXPECT_EQ(IsoChannelProbe::LookAhead(*g).m_MoveBatchCount, 0);
  Move(500.0, 6000.0, true);  // 100 mm from X400
  g->WaitChannelMotionEnd();
  EXPECT_GT(Time(), 1.0);
  EXPECT_LT(Time(), 1.5);
}

// The 500th queued move hands the batch to the estimator at once; once 3000 blocks are queued
// the estimator plays them, before the look-ahead mode ends.
TEST_F(LookAheadEstimate, EveryFiveHundredMovesMakeABatch) {
  for (int i = 1; i < 500; ++i) Move(i, 6000.0, true);
  EXPECT_EQ(IsoChannelProbe::LookAhead(*g).m_MoveBatchCount, 499);
  Move(500.0, 6000.0, true);
  EXPECT_EQ(IsoChannelProbe::LookAhead(*g).m_MoveBatchCount, 0);
  EXPECT_EQ(IsoChannelProbe::LookAhead(*g).m_MoveSequence, 501);
  for (int i = 501; i <= 3500; ++i) Move(i, 6000.0, true);
  EXPECT_GT(Time(), 0.0);
  double queued = Time();
  g->WaitChannelMotionEnd();
  // 3500 mm at 100 mm/s, with one ramp up and one down.
  EXPECT_GT(Time(), queued);
  EXPECT_GT(Time(), 35.0);
  EXPECT_LT(Time(), 35.5);
}

// Moves that do not count are not queued, but the path still moves on with them.
TEST_F(LookAheadEstimate, MovesThatDoNotCountAreNotQueued) {
  struct Case {
    const char* name;
    double feed;
    uint8_t flags, flags2;
  } cases[] = {
      {"feed 0", 0.0, 0x02, 0},
      {"no drawing flag", 6000.0, 0x01, 0},
      {"flag 5", 6000.0, 0x22, 0},
      {"second flag bit 0", 6000.0, 0x02, 1},
  };
  for (const Case& c : cases) {
    LookAheadMode(true);
    const PathRecord& p = *g->GetPathRecord();
    ChannelSetup::RecordPathMove(*g, 1, p.end[0] + 10.0, c.feed, c.flags, c.flags2);
    EXPECT_EQ(IsoChannelProbe::LookAhead(*g).m_MoveBatchCount, 0) << c.name;
    EXPECT_EQ(IsoChannelProbe::Estimate(*g).m_SimPrevPosition[0], p.end[0]) << c.name;
  }
  g->WaitChannelMotionEnd();
  EXPECT_EQ(Time(), 0.0);
}

// An arc is handed over with its plane and centre: a half circle of radius 10 at 10 mm/s
// takes about pi seconds.
TEST_F(LookAheadEstimate, ArcsAreTimedAlongTheirLength) {
  Move(10.0, 0.0, false);  // to the start, feed 0
  LookAheadMode(true);
  PathRecord& p = *g->GetPathRecord();
  p.planeAxis1 = 0;
  p.planeAxis2 = 1;
  p.centre[0] = p.centre[1] = 0.0;
  p.end[1] = 0.0;
  ChannelSetup::RecordPathMove(*g, 3, -10.0, 600.0);  // counter-clockwise about the origin
  g->WaitChannelMotionEnd();
  EXPECT_GT(Time(), 3.14159);
  EXPECT_LT(Time(), 3.3);
}

// With PLC flag 1.7 every block of the run carries the time at which it is reached; the blocks
// that close the estimate name no program line, so the first block keeps its own time.
TEST_F(LookAheadEstimate, BlocksRecordTheTimeTheyAreReached) {
  Load(*g, SLOT_MAIN, {"G1 X10", "G1 X110", "G1 X210", "G1 X310"});
  ASSERT_EQ(g->CompileProgram(SLOT_MAIN, 1, 0), 0);
  CompiledProgram& prog = g->Program(SLOT_MAIN);
  ASSERT_GE(prog.GetBlockCount(), 4);
  for (int b = 0; b < 4; ++b) ASSERT_EQ(prog.GetBlock(b).sourceLine, b);
  g_CNC.Plc().SetFlagBit(1, 7, 1);
  ChannelSetup::StartRunHere(*g);
  g->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  Move(10.0, 60.0, false, 0);  // 10 s to X10
  for (int line = 1; line <= 3; ++line) {
    g->SetExecutionPosition(line, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    Move(10.0 + 100.0 * line, 6000.0, true, line);
  }
  g->WaitChannelMotionEnd();
  g->Close();  // the run ends: the channel runs no thread
  EXPECT_EQ(prog.GetBlock(0).fourth, 10);
  EXPECT_EQ(prog.GetBlock(1).fourth, 10);  // starts where the simple estimate ended
  EXPECT_EQ(prog.GetBlock(2).fourth, 11);
  EXPECT_EQ(prog.GetBlock(3).fourth, 12);
  EXPECT_GT(Time(), 13.0);
}

TEST_F(LookAheadEstimate, NoBlockTimesWithoutFlag17) {
  Load(*g, SLOT_MAIN, {"G1 X100", "G1 X200"});
  ASSERT_EQ(g->CompileProgram(SLOT_MAIN, 1, 0), 0);
  ChannelSetup::StartRunHere(*g);
  g->SetExecutionPosition(1, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  Move(100.0, 6000.0, true, 0);
  Move(200.0, 6000.0, true, 1);
  g->WaitChannelMotionEnd();
  g->Close();  // the run ends: the channel runs no thread
  EXPECT_GT(Time(), 2.0);
  EXPECT_EQ(g->Program(SLOT_MAIN).GetBlock(0).fourth, 0);
  EXPECT_EQ(g->Program(SLOT_MAIN).GetBlock(1).fourth, 0);
}

// A simulated program that ends in the look-ahead mode still counts its last moves, and leaves
// nothing queued for the next run. The first move of the run is not timed.
TEST_F(LookAheadEstimate, AProgramEndingInLookAheadModeIsTimedToItsEnd) {
  int r = Run(*g, {"G27 L1", "G1 X100 F6000", "G1 X200", "G1 X300"});
  EXPECT_EQ(r, 0);
  EXPECT_GT(Time(), 2.0);
  EXPECT_LT(Time(), 2.5);
  EXPECT_EQ(IsoChannelProbe::Estimate(*g).m_PrevLookAheadMode, 0);
  EXPECT_EQ(IsoChannelProbe::LookAhead(*g).m_MoveSequence, 1);
}

}  // namespace
