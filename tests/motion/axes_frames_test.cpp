// Positions, frames and kinematics handed from the axes object to a channel: the preset offsets
// taken off and added back, the refusals, and the channel's accessors of the queue.
#include <gtest/gtest.h>

#include "tests/motion/axes_driver.h"
#include "tests/core/CncProbe.h"

namespace axes_test {
namespace {

// The tests call the axes object and check the result either there or directly in motion channel
// 1, which lies behind it. Preset offsets are held on the axes side: coordinates going down lose
// the offset and coordinates coming back gain it, so the channel works in machine coordinates.
// Each test starts from a fresh machine at position 0, and time passes only through explicit
// ticks, so a test without a tick sees the state just after its calls.
class AxesFramesTest : public AxesDriver {
 protected:
  void SetUp() override {
    AxesDriver::SetUp();
    // Must follow the base set-up, which writes the axis parameters that Start applies to the
    // channel.
    Start();
  }
};

TEST_F(AxesFramesTest, PresetMovesTheProgrammedCoordinateOnly) {
  ASSERT_EQ(axes().MoveAxis(0, 3000.0, 0.0, 0.0, 30.0, -1, 0), 1);
  // The axis has to stand at 30 first, because the offset comes from its position at the preset:
  // 100 - 30 = 70.
  RunToStandstill(0);
  axes().PresetAxisPosition(0, 100.0);
  EXPECT_NEAR(axes().GetPresetOffset(0), 70.0, 1e-9);
  EXPECT_NEAR(axes().GetAxisPosition(0), 100.0, 1e-9);
  EXPECT_NEAR(axes().GetAxisSetPosition(0), 30.0, 1e-9);
  EXPECT_NEAR(axes().GetAxisCommandPosition(0), 100.0, 1e-9);
  axes().ClearPresetOffset(0);
  EXPECT_NEAR(axes().GetAxisPosition(0), 30.0, 1e-9);
}

TEST_F(AxesFramesTest, FrameAxisCommandPositionIsTheChannelsUnderAFrame) {
  axes().PresetAxisPosition(0, 5.0);
  axes().PresetAxisPosition(3, 7.0);
  ASSERT_EQ(axes().AddFrameTransform(0, 2, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0), 1);
  channel().Frames().Enable();
  ASSERT_EQ(axes().IsFrameActive(0), 1);
  EXPECT_EQ(axes().GetAxisCommandPosition(0), channel().GetAxisCommandPosition(0));
  // Axis 3 lies outside the frame, so its preset 7 is still added; axis 0 gets the channel's value
  // unchanged.
  EXPECT_EQ(axes().GetAxisCommandPosition(3), channel().GetAxisCommandPosition(3) + 7.0);
  // The frame axis returns 1 plus its preset 5; axis 3 returns the bare 1 despite its preset 7.
  EXPECT_EQ(axes().AddFrameOffset(0, 1.0), 6.0);
  EXPECT_EQ(axes().AddFrameOffset(3, 1.0), 1.0);
}

TEST_F(AxesFramesTest, FrameListTakesTwentyTransforms) {
  for (int32_t i = 0; i < 20; ++i)
    ASSERT_EQ(axes().AddFrameTransform(0, 1, i, 0.0, 0.0, 0.0, 0.0, 0.0), 1);
  EXPECT_EQ(axes().AddFrameTransform(0, 1, 99.0, 0.0, 0.0, 0.0, 0.0, 0.0), 0);
  EXPECT_EQ(channel().Frames().Data().count[1], 20);
}

TEST_F(AxesFramesTest, FrameConversionsWorkInProgrammedCoordinates) {
  axes().PresetAxisPosition(0, 5.0);
  ASSERT_EQ(axes().AddFrameTransform(0, 2, 10.0, 0.0, 0.0, 0.0, 0.0, 0.0), 1);
  channel().Frames().Enable();
  double out[3];
  // The preset cancels out: 1 - 5 + 10 + 5 = 11. Y has neither shift nor preset and stays 2.
  axes().FrameToMachine(out, 0, 1.0, 2.0, 3.0);
  EXPECT_NEAR(out[0], 11.0, 1e-9);
  EXPECT_NEAR(out[1], 2.0, 1e-9);
  axes().GetFrameToolVector(out, 0);
  EXPECT_NEAR(out[2], 1.0, 1e-9);
}

TEST_F(AxesFramesTest, KinematicsVectorsArriveInMachineCoordinates) {
  axes().PresetAxisPosition(0, 5.0);
  axes().PresetAxisPosition(1, 6.0);
  // Stored less the presets: 15 - 5 = 10 and 16 - 6 = 10; Z has no preset and stays 1.
  axes().SetKinematicsVectorA(0, 0, 15.0, 16.0, 1.0);
  double x, y, z;
  channel().Kinematics(0)->GetVectorA(x, y, z);
  EXPECT_EQ(x, 10.0);
  EXPECT_EQ(y, 10.0);
  EXPECT_EQ(z, 1.0);
  EXPECT_EQ(axes().PrepareKinematics(0, 0), 1);
  EXPECT_EQ(axes().GetKinematicsState(0, 0), 1);
  EXPECT_EQ(axes().UnprepareKinematics(0, 0), 1);
  EXPECT_EQ(axes().GetKinematicsState(5, 0), 0);
}

// The vectors are stored without switching the table on: only the tick's activation does.
TEST_F(AxesFramesTest, ActivationWithVectorKeepsTheTableOffWhenRefused) {
  // Without a running machine cycle no tick can take up the activation, so the call returns 0, yet
  // vector B is kept.
  g_CNC.StopMachineCycle();
  EXPECT_EQ(axes().ActivateKinematicsWithVector(0, 0, 1.0, 2.0, 3.0), 0);
  EXPECT_EQ(channel().Kinematics(0)->GetState(), 0);
  double x, y, z;
  channel().Kinematics(0)->GetVectorB(x, y, z);
  EXPECT_EQ(y, 2.0);
  ASSERT_EQ(axes().AddFrameTransform(0, 2, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0), 1);
  channel().Frames().Enable();
  EXPECT_EQ(axes().ActivateKinematicsWithPoint(0, 0, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0), 0);
  EXPECT_EQ(axes().ActivateKinematics(0, 0), 0);  // refused while a frame is active
}

TEST_F(AxesFramesTest, QueueAccessorsTellTheQueuedAxesApart) {
  ASSERT_EQ(channel().MoveAxis(1, 600.0, 0.0, 0.0, 10.0, 42, 0), 1);
  EXPECT_EQ(channel().IsAxisMoving(4), 1);  // any segment queued
  EXPECT_EQ(channel().IsAxisMovingInQueue(1), 1);
  EXPECT_EQ(channel().IsAxisMovingInQueue(4), 0);
  // The count is still 0 although the move is already queued, so it cannot serve as a test for an
  // empty queue.
  EXPECT_EQ(channel().GetQueuedSegmentCount(), 0);
  EXPECT_EQ(axes().GetAxisMoveDirection(1), 1);
  // The block number 42 and the end position are read once a tick has run.
  Tick();
  EXPECT_EQ(axes().GetCurrentBlockNumber(1), 42);
  EXPECT_EQ(channel().GetAxisEndPosition(1), 10.0);
}

TEST_F(AxesFramesTest, ResumeDoesNothingWhileHeld) {
  channel().SetAxisFault(0);
  channel().ResumePlanner();
  EXPECT_EQ(channel().IsPlannerMode(), 0);
  // The fault set on the channel is cleared through the axes object.
  axes().ResetAxisFault(0);
  EXPECT_EQ(axes().IsAxisFault(0), 0);
}

}  // namespace
}  // namespace axes_test
