// The condition stack of a channel: one entry per open block IF.
#include "tests/iso/RunFixture.h"

namespace {

class Stacks : public Iso1RunFixture {};

TEST_F(Stacks, ConditionStackHoldsTwentyOpenIfs) {
  EXPECT_EQ(ch->TopCondition(), 0);
  EXPECT_EQ(ch->PopCondition(), 0);
  for (int k = 0; k < SMALL_STACK; ++k) {
    ASSERT_EQ(ch->PushCondition(k % 2), 1) << k;
    EXPECT_EQ(ch->TopCondition(), k % 2) << k;
  }
  EXPECT_EQ(ch->PushCondition(0), 0);  // the 21st is refused and changes nothing
  EXPECT_EQ(ch->TopCondition(), 1);
  ch->SetIfLevelState(0);
  EXPECT_EQ(ch->TopCondition(), 0);
  EXPECT_EQ(ch->PopCondition(), 1);
  EXPECT_EQ(ch->TopCondition(), 0);  // entry 18
  EXPECT_EQ(ch->PopCondition(), 1);
  EXPECT_EQ(ch->TopCondition(), 1);  // entry 17
  // A reset of the execution state closes every level.
  ch->ResetState(-1, 0, 1, 0);
  EXPECT_EQ(ch->TopCondition(), 0);
  EXPECT_EQ(ch->PopCondition(), 0);
}

}  // namespace
