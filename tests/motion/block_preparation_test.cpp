// The look-ahead: queuing order, release, merging, the backward pass, holds and commands.
#include <gtest/gtest.h>

#include <cmath>

#include "motion/planner/MotionMath.h"
#include "tests/motion/MotionHarness.h"

using namespace motion_test;
using MotionMath::ReachableSpeed;
using MotionMath::TestBit;

namespace {

// Hands over moves as the planner does, without running the pipeline.
const PreparationStatus& HandOver(BlockPreparation& p, const std::vector<MoveEntry>& moves) {
  // The moves must be in the entry buffer before Process runs, because HandOverCount only says how
  // many of them to take. The largest batch in these tests is 500 moves.
  std::copy(moves.begin(), moves.end(), p.Entries());
  p.HandOverCount = static_cast<int32_t>(moves.size());
  return p.Process();
}

// A count of -1 stands for the end of the input, so the preparation can close the block it was
// still holding back.
const PreparationStatus& EndInput(BlockPreparation& p) {
  p.HandOverCount = -1;
  return p.Process();
}

// What the pipeline does on reaching the synchronisation block.
const PreparationStatus& SyncReached(MotionHarness& h) {
  // No pipeline runs in these tests, so the flag is set by hand. The zero count makes Process go
  // on with what it already holds instead of taking the entry buffer as new moves.
  h.pipe.GetRing().SetFlag(kRingSyncReached);
  h.prep.HandOverCount = 0;
  return h.prep.Process();
}

// One move alone leaves the ring empty, since its end speed depends on what follows. Ending the
// input then queues three blocks at once: the move, braked to zero, and two closing blocks of zero
// length.
TEST(BlockPreparation, FirstBlockWaitsForItsSuccessorAndInputEndsWithTwoClosingBlocks) {
  MotionHarness h(DefaultConfig());
  BlockRing& r = h.pipe.GetRing();
  HandOver(h.prep, {Line(5, 0, 0, 3000, 7)});
  EXPECT_EQ(r.GetPlanCount(), 0);
  EXPECT_EQ(EndInput(h.prep).State, 2);
  ASSERT_EQ(r.GetPlanCount(), 3);
  std::vector<PreparedBlock> b = h.Blocks(3);
  EXPECT_EQ(b[0].SourceRef, 7u);
  EXPECT_EQ(b[0].EndSpeed, 0.0);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(b[i].Length, 0.0);
    EXPECT_EQ(b[i].EndSpeed, 0.0);
    EXPECT_TRUE(TestBit(kBlockExactStop, b[i].BlockFlags));
  }
  // Both closing blocks are exact stops, but only the second is marked as the last block.
  EXPECT_FALSE(TestBit(kBlockLastBlock, b[1].BlockFlags));
  EXPECT_TRUE(TestBit(kBlockLastBlock, b[2].BlockFlags));
  EXPECT_TRUE(r.TestFlag(kRingReleased));
  EXPECT_TRUE(r.TestFlag(kRingInputEnded));
}

// Six batches of 500 make 3000 moves, yet the newest is held back for its successor, so 2999 are
// queued and the release is still off. One further move pushes the 3000th block in and sets the
// flag.
TEST(BlockPreparation, InterpolationIsReleasedAtTheThreeThousandthBlock) {
  MotionHarness h(DefaultConfig());
  BlockRing& r = h.pipe.GetRing();
  for (int batch = 0; batch < 6; ++batch) {
    std::vector<MoveEntry> moves;
    for (int i = 1; i <= 500; ++i) moves.push_back(Line(batch * 500 + i, 0, 0, 3000));
    ASSERT_EQ(HandOver(h.prep, moves).State, 0);
  }
  EXPECT_EQ(r.GetPlanCount(), 2999);
  EXPECT_FALSE(r.TestFlag(kRingReleased));
  HandOver(h.prep, {Line(4000, 0, 0, 3000)});
  EXPECT_EQ(r.GetPlanCount(), 3000);
  EXPECT_TRUE(r.TestFlag(kRingReleased));
}

// Four collinear moves of equal feed and a positioning move.
std::vector<MoveEntry> MergeProgram() {
  return {Line(1, 0, 0, 3000, 1), Line(2, 0, 0, 3000, 2), Line(3, 0, 0, 3000, 3),
          Line(4, 0, 0, 3000, 4), Rapid(4, 5, 0, 9000, 5)};
}

TEST(BlockPreparation, MergingCutsRunsOfCollinearMoves) {
  struct Case {
    int32_t mergeCount;
    std::vector<uint32_t> refs;
  };
  // With a merge count of 3 all five moves keep their own block. With 10 the second move
  // disappears into the block of the third, so reference 2 is absent.
  const Case cases[] = {{3, {1, 2, 3, 4, 5}}, {10, {1, 3, 4, 5}}};
  for (const Case& c : cases) {
    MotionConfig config = DefaultConfig();
    config.MergeCount = c.mergeCount;
    MotionHarness h(config);
    HandOver(h.prep, MergeProgram());
    EndInput(h.prep);
    std::vector<PreparedBlock> b = h.Blocks(static_cast<int32_t>(c.refs.size()));
    for (size_t i = 0; i < c.refs.size(); ++i)
      EXPECT_EQ(b[i].SourceRef, c.refs[i]) << "merge " << c.mergeCount << " block " << i;
    // The next block has zero length, which shows that no further move was queued behind the
    // expected ones.
    EXPECT_EQ(h.Blocks(static_cast<int32_t>(c.refs.size()) + 1).back().Length, 0.0);
  }
}

TEST(BlockPreparation, MergedBlockTakesOverTheSkippedMovesAxes) {
  MotionConfig config = DefaultConfig();
  config.MergeCount = 10;
  MotionHarness h(config);
  std::vector<MoveEntry> moves = MergeProgram();
  // Masks are bit sets over the axes, so the merged block should carry 1 | 2 = 3. Its X end is
  // 2.0, from the skipped second move, because the third does not program X and its target of 3
  // must not count.
  moves[1].AxisMask = 1;  // the second move programs only X
  moves[2].AxisMask = 2;  // the third only Y (which stays 0)
  HandOver(h.prep, moves);
  EndInput(h.prep);
  PreparedBlock third = h.Blocks(2)[1];
  EXPECT_EQ(third.SourceRef, 3u);
  EXPECT_EQ(third.AxisMask, 3u);
  EXPECT_EQ(third.End[0], 2.0);
}

TEST(BlockPreparation, BackwardPassLowersEndSpeedsNewestFirstUntilOneIsSlowEnough) {
  MotionHarness h(DefaultConfig());
  BlockRing& r = h.pipe.GetRing();
  std::vector<MoveEntry> moves;
  for (int i = 1; i <= 40; ++i) moves.push_back(Line(0.5 * i, 0, 0, 9000));
  HandOver(h.prep, moves);
  EndInput(h.prep);
  // Record 39 is the last move (end speed 0); walking back, each end speed is what the
  // following block can brake from, until the feed is reached.
  const double feed = MotionMath::TruncBits(0.15, 24);
  int lowered = 0;
  // The feed is 9000 mm/min, or 0.15 mm per tick at 60000 ticks a minute, cut to the same
  // precision as the stored speeds so that they compare exactly. The distance left for braking is
  // the following block's length less its filter tail.
  for (int i = 38; i >= 0 && r.SpeedAt(i).EndSpeed < feed; --i, ++lowered) {
    const BlockSpeedRecord& f = r.SpeedAt(i + 1);
    EXPECT_EQ(r.SpeedAt(i).EndSpeed, ReachableSpeed(f.EndSpeed, f.PathAccel, f.Length - f.FilterTail))
        << i;
  }
  // Braking from 150 mm/s at 2500 mm/s^2 takes 4.5 mm: nine blocks of 0.5 mm.
  EXPECT_EQ(lowered, 9);
  // With nine speeds lowered, records 30 to 38 are below the feed and records 0 to 29 must still
  // end at it.
  for (int i = 0; i < 39 - lowered; ++i) EXPECT_EQ(r.SpeedAt(i).EndSpeed, feed) << i;
}

TEST(BlockPreparation, HoldQueuesAStoppingBlockAndLosesNothingWhenItResumes) {
  MotionHarness h(DefaultConfig());
  BlockRing& r = h.pipe.GetRing();
  HandOver(h.prep, {Line(1, 0, 0, 3000, 1), Line(2, 0, 0, 3000, 2)});
  r.SetFlag(kRingHold);
  // Move 2 was still waiting for its successor when the hold came. It is now queued with end speed
  // zero, while moves 3 and 4 stay pending and must reappear in order after the resume.
  EXPECT_EQ(HandOver(h.prep, {Line(3, 0, 0, 3000, 3), Line(4, 0, 0, 3000, 4)}).State, 1);
  EXPECT_TRUE(r.TestFlag(kRingSyncRequested));
  ASSERT_EQ(r.GetPlanCount(), 2);
  EXPECT_EQ(h.Blocks(2)[1].EndSpeed, 0.0);
  r.ClearFlag(kRingHold);
  EXPECT_EQ(SyncReached(h).State, 0);
  EndInput(h.prep);
  std::vector<PreparedBlock> b = h.Blocks(4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i].SourceRef, static_cast<uint32_t>(i + 1));
  EXPECT_EQ(b[3].End[0], 4.0);
}

TEST(BlockPreparation, NoHoldMovesAreNotStoppedByAHold) {
  MotionHarness h(DefaultConfig());
  h.pipe.GetRing().SetFlag(kRingHold);
  std::vector<MoveEntry> moves = {Line(1, 0, 0, 3000, 1), Line(2, 0, 0, 3000, 2),
                                  Line(3, 0, 0, 3000, 3)};
  // The hold flag is set as in the previous test, but these moves override it: the state stays 0
  // and the first block keeps a speed at its end.
  for (MoveEntry& m : moves) m.NoHold = 1;
  EXPECT_EQ(HandOver(h.prep, moves).State, 0);
  EXPECT_GT(h.Blocks(1)[0].EndSpeed, 0.0);
}

TEST(BlockPreparation, RelativeArcCentresAreTakenFromTheStartOfTheArc) {
  PreparationStart s;
  s.Start[0] = 5.0;
  s.RelativeCentres = 1;
  MotionHarness h(DefaultConfig(), nullptr, &s);
  // The centre is given as the offset (-5, 0). Added to the start (5, 0) it yields the centre (0,
  // 0) and a radius of 5, on which the end (0, 5) also lies.
  HandOver(h.prep, {Arc(0, 5, -5, 0, true, 3000, 1)});
  EXPECT_EQ(EndInput(h.prep).State, 2);
  PreparedBlock arc = h.Blocks(1)[0];
  EXPECT_EQ(arc.Centre1, 0.0);
  EXPECT_EQ(arc.Centre2, 0.0);
  EXPECT_NEAR(arc.Radius, 5.0, 1e-12);
}

TEST(BlockPreparation, KinematicCommandErrors) {
  MotionConfig config = DefaultConfig(5);
  // Only head 0 and table 1 are given axes. Table 0 keeps its defaults, which is what makes its
  // activation fail with kind 3.
  config.AxisConfiguration.Heads[0].DrivenIndex = 3;
  config.AxisConfiguration.Heads[0].LinearAxes[0] = 0;
  config.AxisConfiguration.Heads[0].LinearAxes[1] = 1;
  config.AxisConfiguration.Heads[0].LinearAxes[2] = 2;
  config.AxisConfiguration.Tables[1].DrivenIndex = 4;
  struct Case {
    const char* name;
    std::vector<uint32_t> commands;  // 1 head 0, 2 table 0 (no axes), 3 table 1
    int32_t kind;
  };
  const Case cases[] = {{"head", {1}, 0},
                        {"head twice", {1, 1}, 4},
                        {"table without axes", {2}, 3},
                        {"table twice", {3, 3}, 5}};
  for (const Case& c : cases) {
    MotionHarness h(config);
    HandOver(h.prep, {Line(1, 0, 0, 3000, 1)});
    for (uint32_t cmd : c.commands) {
      const PreparationStatus& st = cmd == 1 ? h.prep.RequestHead(0)
                                             : h.prep.RequestTable(cmd == 2 ? 0 : 1);
      // Even a command that will be refused first waits in state 1; the error is checked only
      // after the synchronisation block has been reached.
      EXPECT_EQ(st.State, 1) << c.name;
      SyncReached(h);
    }
    EXPECT_EQ(h.prep.Status().ErrorKind, c.kind) << c.name;
    EXPECT_EQ(h.prep.Status().State, c.kind ? 4 : 0) << c.name;
  }
}

TEST(BlockPreparation, CommandsInARowQueueEachCommandBlockOnce) {
  MotionHarness h(DefaultConfig());
  BlockRing& r = h.pipe.GetRing();
  HandOver(h.prep, {Line(1, 0, 0, 3000, 1), Line(2, 0, 0, 3000, 2)});
  // Nothing is active here, yet each deactivation still gets its own block, with consecutive
  // sequence numbers.
  h.prep.RequestDeactivate();
  SyncReached(h);
  h.prep.RequestDeactivate();
  SyncReached(h);
  // Two moves and two command blocks.
  ASSERT_EQ(r.GetPlanCount(), 4);
  std::vector<PreparedBlock> b = h.Blocks(4);
  EXPECT_EQ(b[2].HeadCommand, kHeadTableDeactivate);
  EXPECT_EQ(b[3].HeadCommand, kHeadTableDeactivate);
  EXPECT_EQ(b[3].Sequence, b[2].Sequence + 1);
}

}  // namespace

namespace {

// The owner hands moves over while the preparation still waits for room in the ring: the
// block that did not fit and every entry still pending are kept.
TEST(BlockPreparation, HandOverDuringAWaitForRoomLosesNothing) {
  MotionHarness h(DefaultConfig());
  for (int i = 1; i <= 5000; ++i) h.Add(Line(0.1 * i, 0, 0, 9000, i));
  // Nothing is output during these ten batches, so the ring fills up and the later ones arrive
  // while the preparation is already waiting.
  for (size_t n = 0; n < h.moves.size(); n += 500) {
    std::copy(h.moves.begin() + n, h.moves.begin() + n + 500, h.prep.Entries());
    h.prep.HandOverCount = 500;
    h.prep.Process();
  }
  EXPECT_EQ(h.prep.Status().State, 1);
  // The moves were handed over directly, so the harness must not feed them a second time.
  h.next = h.moves.size();
  double prev = 0.0, fastest = 0.0;
  ASSERT_TRUE(h.Run(200000, [&] {
    fastest = std::max(fastest, h.out.OutPosition[0] - prev);
    prev = h.out.OutPosition[0];
  }));
  EXPECT_EQ(h.out.OutPosition[0], 500.0);
  // The feed of 9000 mm/min is 0.15 mm per tick; the margin covers the position grid of about
  // 6.1e-5 mm.
  EXPECT_LE(fastest, 0.15 + 1e-4);
}

}  // namespace
