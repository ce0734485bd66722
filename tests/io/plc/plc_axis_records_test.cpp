// Per-axis PLC records: the status refresh of every cycle, move and stop requests, and their
// execution by the PLC channel's thread.
#include "tests/io/plc/PlcRig.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

// Plays axis states through FakeAxes and checks the status bits that each Tick() derives from
// them. PostAxisMove and RequestAxisStop only mark an axis record; nothing reaches the axes until
// ExecuteAxisCommands runs, and FakeAxes then logs the call. A record holds one request at a time
// and is free again after the request is executed and the next cycle has refreshed it.
class AxisRecords : public PlcRig {
 protected:
  uint8_t Status(int32_t axis) { return PlcProbe::AxisRecord()[axis].status; }
};

TEST_F(AxisRecords, RefreshCarriesTheAxisStateAndItsEdges) {
  axes.position[3] = 12.5;
  axes.followingError[3] = 0.25;
  axes.moving[3] = 1;
  axes.inQueue[3] = 1;
  Tick();
  // Both start edges appear because the axis was at rest in the cycle before; the free bit is set
  // because no request is pending.
  EXPECT_EQ(Status(3), PLC_AXIS_MOVING | PLC_AXIS_STARTED | PLC_AXIS_IN_QUEUE |
                           PLC_AXIS_QUEUE_STARTED | PLC_AXIS_FREE);
  EXPECT_EQ(PlcProbe::AxisRecord()[3].position, 12.5);
  EXPECT_EQ(PlcProbe::AxisRecord()[3].followingError, 0.25);
  Tick();
  EXPECT_EQ(Status(3), PLC_AXIS_MOVING | PLC_AXIS_IN_QUEUE | PLC_AXIS_FREE);
  axes.moving[3] = 0;
  axes.inQueue[3] = 0;
  Tick();
  EXPECT_EQ(Status(3), PLC_AXIS_STOPPED | PLC_AXIS_QUEUE_ENDED | PLC_AXIS_FREE);
  EXPECT_EQ(PlcProbe::AxisRecordPrevious()[3].status, Status(3));
  Tick();
  EXPECT_EQ(Status(3), PLC_AXIS_FREE);
  EXPECT_EQ(F(15, 3), 0);
}

TEST_F(AxisRecords, MovingAxesAreMirroredInFlags15And38) {
  axes.moving[5] = 1;
  axes.inQueue[6] = 1;
  Ticks(2);
  // Bit n stands for axis n: axis 5 moving gives 1 << 5 = 0x20, axis 6 in the queue gives 1 << 6 =
  // 0x40.
  EXPECT_EQ(plc().GetFlagByte(15), 0x20);
  EXPECT_EQ(plc().GetFlagByte(38), 0x40);
}

TEST_F(AxisRecords, PostedMoveIsExecutedOnceByThePlcChannel) {
  plc().PostAxisMove(2, 500.0, 40.0, 60.0, 123.0);
  EXPECT_EQ(Status(2) & (PLC_AXIS_MOVE_REQUEST | PLC_AXIS_FREE), PLC_AXIS_MOVE_REQUEST);
  Tick();
  // The fake axis still reports standing, so this bit comes from the pending request; a program
  // waiting for it to drop won't take the move as finished too early.
  EXPECT_EQ(Status(2) & PLC_AXIS_MOVING, PLC_AXIS_MOVING);  // moving before the move starts
  plc().ExecuteAxisCommands();
  // The first call consumed the request, so this one must not start the move again.
  plc().ExecuteAxisCommands();
  ASSERT_EQ(axes.moves.size(), 1u);
  const FakeAxes::Move& m = axes.moves[0];
  EXPECT_EQ(m.axis, 2);
  EXPECT_EQ(m.speed, 500.0);
  EXPECT_EQ(m.acceleration, 40.0);
  EXPECT_EQ(m.deceleration, 60.0);
  EXPECT_EQ(m.target, 123.0);
  EXPECT_EQ(m.a, -1);
  EXPECT_EQ(m.b, 0);
  // The axis starts: bit 0 stays set, no falling edge; the record is free again.
  axes.moving[2] = 1;
  Tick();
  EXPECT_EQ(Status(2), PLC_AXIS_MOVING | PLC_AXIS_FREE);
}

TEST_F(AxisRecords, PendingRequestsBlockFurtherOnes) {
  plc().RequestAxisStop(4);
  plc().RequestAxisStop(4);
  // The pending stop makes the record refuse this move; it is dropped, not queued for later.
  plc().PostAxisMove(4, 1.0, 1.0, 1.0, 1.0);
  Tick();
  EXPECT_EQ(Status(4) & (PLC_AXIS_FREE | PLC_AXIS_MOVE_REQUEST), 0);
  plc().ExecuteAxisCommands();
  EXPECT_EQ(axes.stops, std::vector<int32_t>{4});
  EXPECT_TRUE(axes.moves.empty());
  Tick();
  EXPECT_EQ(Status(4), PLC_AXIS_FREE);
  plc().PostAxisMove(4, 1.0, 1.0, 1.0, 1.0);
  plc().RequestAxisStop(4);
  plc().ExecuteAxisCommands();
  // One move from this second round and one stop from the first: the stop requested behind the
  // pending move was dropped.
  EXPECT_EQ(axes.moves.size(), 1u);
  EXPECT_EQ(axes.stops.size(), 1u);
}

TEST_F(AxisRecords, AxesOutsideTheRecordsAreIgnored) {
  for (int32_t axis : {8, -1, 1000}) {
    plc().PostAxisMove(axis, 1.0, 1.0, 1.0, 1.0);
    plc().RequestAxisStop(axis);
  }
  plc().ExecuteAxisCommands();
  EXPECT_TRUE(axes.moves.empty());
  EXPECT_TRUE(axes.stops.empty());
  // No tick has run, so the free bit is the records' initial state, untouched by the refused
  // requests.
  for (int32_t a = 0; a < 8; ++a) EXPECT_EQ(Status(a), PLC_AXIS_FREE) << a;
}

}  // namespace
