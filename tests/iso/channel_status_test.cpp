// Status queries of a channel: the posted immediate line, the return to the interruption point,
// the graphic channel's frame snapshots and run progress, and the word-group reader.
#include "io/plc/PLC_Module.h"
#include "motion/AXES_Module.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

class ChannelStatus : public BlockFixture {};

TEST_F(ChannelStatus, ImmediateLineFromPostUntilItHasRun) {
  EXPECT_EQ(ch->HasImmediateLine(), 0);
  ch->PostImmediateLine("G94");
  EXPECT_EQ(ch->HasImmediateLine(), 1);
  Drive([&] { ch->ServiceStep(); });
  EXPECT_EQ(ch->HasImmediateLine(), 0);
  ch->PostImmediateLine("G1 X[");  // does not compile
  Drive([&] { ch->ServiceStep(); });
  EXPECT_EQ(ch->GetImmediateLineState(), -1);
  EXPECT_EQ(ch->HasImmediateLine(), 0);
}

TEST_F(ChannelStatus, ReturnIsRequestedOnlyWithASavedPoint) {
  ch->RequestReturnToInterruption();
  EXPECT_EQ(ch->IsReturnToInterruptionRequested(), 0);
  // Saved at a cycle stop: the axes in channel mode, the cycle stop on the panel.
  ASSERT_EQ(g_CNC.Axes().Init_Module(1, 1.0), 1);
  ch->CycleStop();
  g_CNC.Plc().SetFlagBit(3, 0, 1);
  ASSERT_EQ(ch->SaveInterruptionPoint(), 1);
  ch->RequestReturnToInterruption();
  EXPECT_EQ(ch->IsReturnToInterruptionRequested(), 1);
}

TEST_F(ChannelStatus, FrameSnapshotsOfTheGraphicChannel) {
  IsoChannel& g = Open(3);
  ASSERT_EQ(g.AddFrameTransform(0, 1.0, 2.0, 3.0, 0, 0, 90.0), 1);
  ASSERT_EQ(g.GetFrameSnapshots().size(), 1u);
  EXPECT_EQ(g.GetFrameSnapshots()[0].count[0],
            IsoChannelProbe::Frames(g).m_FrameSet.Data().count[0]);
  g.FreeFrameSnapshots();
  EXPECT_TRUE(g.GetFrameSnapshots().empty());
  // The ISO channels keep none.
  ASSERT_EQ(ch->TakeFrameSnapshot(), 1);
  EXPECT_TRUE(ch->GetFrameSnapshots().empty());
}

// The time to the end of ISO 1's run as the graphic channel estimates it.
TEST_F(ChannelStatus, RunProgressIsTheRemainingSimulatedTime) {
  IsoChannel& g = Open(3);
  // ISO 1 measured a run of 30 s (G38 V0 to G38 V1).
  ChannelSetup::Lines(*ch, {"G38 V0"});
  krn::AdvanceTimeUs(30'000'000);
  ChannelSetup::Lines(*ch, {"G38 V1"});
  ASSERT_EQ(ch->GetElapsedTime(), 30);
  g.PathRecords().m_SimulatedTime = 100.0;
  ExecutionPosition p{};
  EXPECT_EQ(g.GetRunProgress(p, 0, CH_ISO1), g.GetSimulatedRemainingTime(CH_ISO1));
  EXPECT_GE(g.GetRunProgress(p, 0, CH_ISO1), 1);
  EXPECT_EQ(ch->GetRunProgress(p, 0, CH_ISO1), 0);
}

// A block of several word groups is read group by group: the statement after each, then 0.
TEST_F(ChannelStatus, ReadNextBlockGoesThroughTheWordGroups) {
  ASSERT_EQ(CompileOne(*ch, "S1000 M3"), 0);
  BlockWord w[BLOCK_WORDS];
  int32_t next = ch->ReadNextBlock(SLOT_IMMEDIATE, 0, 0, w);
  ASSERT_GT(next, 0);
  EXPECT_EQ(w[0].letter, 'S');
  next = ch->ReadNextBlock(SLOT_IMMEDIATE, 0, next, w);
  ASSERT_GT(next, 0);
  EXPECT_EQ(w[0].letter, 'M');
  EXPECT_EQ(ch->ReadNextBlock(SLOT_IMMEDIATE, 0, next, w), 0);
  EXPECT_LT(ch->ReadNextBlock(SLOT_IMMEDIATE, 1, 0, w), 0);  // no such block
  EXPECT_LT(ch->ReadNextBlock(PROGRAM_SLOTS, 0, 0, w), 0);
}

}  // namespace
