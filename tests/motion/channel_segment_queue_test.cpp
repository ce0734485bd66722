// The segment ring of a channel on its own: capacity, the overflow latch, pops and the time step
// handed to the profile.
#include <gtest/gtest.h>

#include <memory>

#include "motion/channel/SegmentQueue.h"

namespace {

class SegmentRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    area = std::make_unique<SegmentQueueArea>();
    ASSERT_EQ(SegmentQueue_Init(&area->Queue, SEGMENT_SLOTS, area->Slots, nullptr), 0);
  }
  SegmentQueue* q() { return &area->Queue; }
  std::unique_ptr<SegmentQueueArea> area;
};

TEST_F(SegmentRingTest, HoldsAThousandAndRefusesTheNext) {
  Segment s;
  for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(SegmentQueue_Push(q(), s), 0) << i;
  EXPECT_EQ(SegmentQueue_IsNearlyFull(q()), 1);
  EXPECT_EQ(SegmentQueue_Push(q(), s), -1);
  EXPECT_EQ(q()->Overflow.load(), 1u);
  EXPECT_EQ(SegmentQueue_Count(q()), 1000);
}

// Regression: the overflow latch used to refuse every push until a stop, even with room again.
TEST_F(SegmentRingTest, OverflowLatchDoesNotBlockOnceThereIsRoom) {
  Segment s;
  for (int32_t i = 0; i < 1001; ++i) SegmentQueue_Push(q(), s);
  ASSERT_EQ(q()->Overflow.load(), 1u);
  ASSERT_EQ(SegmentQueue_Pop(q(), 1), 0);
  EXPECT_EQ(SegmentQueue_Push(q(), s), 0);
  EXPECT_EQ(q()->Overflow.load(), 0u);
}

// Regression: a failed pop of the profile sets the latch on an empty queue.
TEST_F(SegmentRingTest, LatchSetOnAnEmptyQueueStillTakesMoves) {
  Segment s;
  EXPECT_EQ(SegmentQueue_Pop(q(), 1), -1);
  q()->Overflow = 1;
  EXPECT_EQ(SegmentQueue_Push(q(), s), 0);
  EXPECT_EQ(SegmentQueue_Count(q()), 1);
}

TEST_F(SegmentRingTest, PopAndAtStayInsideTheHeldSegments) {
  Segment s;
  for (int32_t i = 0; i < 3; ++i) {
    s.Length = i + 1.0;
    SegmentQueue_Push(q(), s);
  }
  EXPECT_EQ(SegmentQueue_Pop(q(), 0), 0);
  EXPECT_EQ(SegmentQueue_Pop(q(), 4), -1);
  EXPECT_EQ(SegmentQueue_Count(q()), 3);
  EXPECT_EQ(SegmentQueue_At(q(), 3, 0.004), nullptr);
  EXPECT_EQ(SegmentQueue_At(q(), -1, 0.004), nullptr);
  ASSERT_EQ(SegmentQueue_Pop(q(), 2), 0);
  ASSERT_NE(SegmentQueue_At(q(), 0, 0.004), nullptr);
  EXPECT_EQ(SegmentQueue_At(q(), 0, 0.004)->Length, 3.0);
}

// Regression: the profile's time step is the cycle time in seconds, not a thousandth of it.
TEST_F(SegmentRingTest, AtHandsTheCycleTimeToTheSegment) {
  Segment s;
  SegmentQueue_Push(q(), s);
  EXPECT_DOUBLE_EQ(SegmentQueue_At(q(), 0, 0.004)->TimeStep, 0.004);
}

TEST_F(SegmentRingTest, HeaderServices) {
  EXPECT_EQ(SegmentQueue_Init(q(), 0, area->Slots, nullptr), 0);
  EXPECT_EQ(q()->Capacity, 32);
  EXPECT_EQ(SegmentQueue_SetAxisPosition(q(), 8, 1.0, 1), 0);
  EXPECT_EQ(SegmentQueue_GetAxisPosition(q(), 8), 0.0);
  SegmentQueue_Stop(q());
  SegmentQueue_Stop(q());
  EXPECT_EQ(q()->Stopping, 1u);
  SegmentQueue_ClearHold(q());
  EXPECT_EQ(q()->Hold, 0u);
  EXPECT_EQ(q()->Stopping, 1u);
  EXPECT_EQ(SegmentQueue_SetContouring(q(), 3, 0.02, 0.002, 1.0, 50, 0.0), -1);
}

}  // namespace
