// The block ring: room, wrapping cursors, counts and handshake flags.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "motion/planner/BlockRing.h"

namespace {

void Queue(BlockRing& r, uint32_t sequence) {
  PreparedBlock b;
  b.Sequence = sequence;
  BlockSpeedRecord s;
  s.Sequence = sequence;
  r.Write(b);
  r.AppendSpeed(s);
  r.CommitWrite();
}

TEST(BlockRing, RoomEndsAtFourThousandBlocksBetweenOutputAndWriter) {
  auto r = std::make_unique<BlockRing>();
  for (uint32_t i = 1; i <= 3999; ++i) Queue(*r, i);
  EXPECT_TRUE(r->HasRoom());
  Queue(*r, 4000);
  EXPECT_FALSE(r->HasRoom());
  r->AdvanceOut();
  EXPECT_TRUE(r->HasRoom());
}

// Run dry, the consumer keeps the block it left: the slot at its cursor is the producer's until
// committed, and a block being written there is never read half-written.
TEST(BlockRing, ConsumerReadsNoSlotThatIsNotCommitted) {
  auto r = std::make_unique<BlockRing>();
  Queue(*r, 7);
  EXPECT_EQ(r->PlanBlock().Sequence, 7u);
  r->AdvancePlan();
  r->AdvanceOut();
  PreparedBlock next;
  next.Sequence = 8;
  r->Write(next);  // written, not yet committed
  EXPECT_EQ(r->PlanBlock().Sequence, 7u);
  EXPECT_EQ(r->OutBlock().Sequence, 7u);
  r->CommitWrite();
  EXPECT_EQ(r->PlanBlock().Sequence, 8u);
  EXPECT_EQ(r->OutBlock().Sequence, 8u);
}

// The producer starts again at slot 0 after a reset, and fills the ring up to its room around
// the planning cursor: run dry, the cursor still reads the block it left, not a slot being
// written.
TEST(BlockRing, LeftBlockStaysThroughResetAndAFullRing) {
  auto r = std::make_unique<BlockRing>();
  Queue(*r, 3);
  r->AdvancePlan();
  r->AdvanceOut();
  r->Reset();
  PreparedBlock next;
  next.Sequence = 4;
  r->Write(next);
  EXPECT_EQ(r->PlanBlock().Sequence, 3u);
  EXPECT_EQ(r->OutBlock().Sequence, 3u);
  r->CommitWrite();
  r->AdvancePlan();
  r->AdvanceOut();
  for (uint32_t i = 5; r->HasRoom(); ++i) {
    next.Sequence = i;
    r->Write(next);
    EXPECT_EQ(r->PlanBlock().Sequence, i - 1) << i;
    r->CommitWrite();
    r->AdvancePlan();
  }
  EXPECT_EQ(r->OutBlock().Sequence, 5u);
}

TEST(BlockRing, CursorsWrapAtTheCapacityNotAtAPowerOfTwo) {
  auto r = std::make_unique<BlockRing>();
  for (uint32_t i = 1; i <= BlockRing::kCapacity; ++i) {
    Queue(*r, i);
    EXPECT_EQ(r->PlanBlock().Sequence, i);
    EXPECT_EQ(r->SpeedRecord().Sequence, i);
    r->AdvancePlan();
    r->AdvanceOut();
    r->AdvanceSpeed();
  }
  // Slot 4004 was the last one; the next block lands in slot 0 again.
  Queue(*r, 9999);
  EXPECT_EQ(r->BlockAt(0).Sequence, 9999u);
  EXPECT_EQ(r->PlanBlock().Sequence, 9999u);
  int32_t index = 0;
  EXPECT_EQ(r->PreviousSpeed(index).Sequence, static_cast<uint32_t>(BlockRing::kCapacity));
  EXPECT_EQ(index, 4004);
}

TEST(BlockRing, TakeFirstLowersTheCountsOnlyOnceUntilReset) {
  auto r = std::make_unique<BlockRing>();
  for (uint32_t i = 1; i <= 5; ++i) Queue(*r, i);
  r->TakeFirst();
  r->TakeFirst();
  EXPECT_EQ(r->GetPlanCount(), 4);
  EXPECT_EQ(r->GetOutCount(), 4);
  EXPECT_EQ(r->GetSpeedCount(), 4);
  r->Reset();
  Queue(*r, 1);
  r->TakeFirst();
  EXPECT_EQ(r->GetPlanCount(), 0);
}

// The producer adds each block's length, the consumer removes it: what is left is exact, the
// counts follow both cursors, and a reset starts both sides' totals again.
TEST(BlockRing, QueuedLengthAndCountsFollowBothSides) {
  auto r = std::make_unique<BlockRing>();
  const double lengths[] = {0.2, 1234.5678, 0.00006103515625, 17.25};
  for (uint32_t i = 0; i < 4; ++i) {
    Queue(*r, i + 1);
    r->AddQueuedLength(std::ldexp(std::trunc(std::ldexp(lengths[i], 14)), -14));
  }
  for (int k = 0; k < 2; ++k) {
    r->RemoveQueuedLength(std::ldexp(std::trunc(std::ldexp(lengths[k], 14)), -14));
    r->AdvancePlan();
  }
  r->AdvanceOut();
  r->AdvanceSpeed();
  double left = std::ldexp(std::trunc(std::ldexp(lengths[2], 14)), -14) +
                std::ldexp(std::trunc(std::ldexp(lengths[3], 14)), -14);
  EXPECT_EQ(r->GetQueuedLength(), left);
  EXPECT_EQ(r->GetPlanCount(), 2);
  EXPECT_EQ(r->GetOutCount(), 3);
  EXPECT_EQ(r->GetSpeedCount(), 3);
  EXPECT_EQ(r->PlanBlock().Sequence, 3u);
  r->Reset();
  EXPECT_EQ(r->GetQueuedLength(), 0.0);
  EXPECT_EQ(r->GetOutCount(), 0);
  Queue(*r, 9);
  r->AddQueuedLength(0.5);
  EXPECT_EQ(r->GetQueuedLength(), 0.5);
  EXPECT_EQ(r->GetPlanCount(), 1);
}

TEST(BlockRing, FlagsReportTheirPreviousStateAndResetClearsEverything) {
  auto r = std::make_unique<BlockRing>();
  EXPECT_FALSE(r->SetFlag(kRingReleased));
  EXPECT_TRUE(r->SetFlag(kRingReleased));
  EXPECT_TRUE(r->ClearFlag(kRingReleased));
  EXPECT_FALSE(r->TestFlag(kRingReleased));
  r->SetFlag(kRingFinished);
  r->AddQueuedLength(12.5);
  r->LowerMinRapidAccel(0.25);
  r->LowerMinRapidAccel(0.5);
  EXPECT_EQ(r->GetMinRapidAccel(), 0.25);
  Queue(*r, 1);
  r->Reset();
  EXPECT_FALSE(r->TestFlag(kRingFinished));
  EXPECT_EQ(r->GetQueuedLength(), 0.0);
  EXPECT_EQ(r->GetMinRapidAccel(), 1e20);
  EXPECT_EQ(r->GetPlanCount(), 0);
  EXPECT_EQ(r->GetSpeedCount(), 0);
}

}  // namespace
