// Built-in machine logic, axes: the analogue positioning of axes without a position-controlled
// drive, and the oscillating axis with and without a servo.
#include "tests/io/plc/PlcRig.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

// ---- Analogue positioning -----------------------------------------------------------------------

class AnaloguePositioning : public PlcRig {
 protected:
  void SetUp() override {
    PlcRig::SetUp();
    SetO(1, 0);  // axes on
    Analogue(0, 1);
  }
  void Analogue(int32_t axis, uint32_t mode) {
    plc().SetAxisPositioning(axis, mode, 100, 1.0, 0.1);
    axes.settings[axis][39] = 10.0;
    Axis(axis, 52, 5);
    axes.commandPosition[axis] = 100.0;
    axes.actualPosition[axis] = 50.0;
  }
  int32_t SetPoint(int32_t axis = 0) { return PlcProbe::AxisRecord()[axis].setPoint; }
};

struct AnalogueCase {
  const char* what;
  uint32_t mode;
  int32_t direction;
  double gain;
  double error;
  double actual;  // the command stands at 100
  int32_t setPoint;
  int32_t directionAfter;
};

TEST_F(AnaloguePositioning, SetPoints) {
  const AnalogueCase cases[] = {
      {"mode 1, small error: the minimum", 1, 1, 10.0, 0.5, 50.0, 105, 1},
      {"mode 1, error 20", 1, 1, 10.0, 20.0, 50.0, 205, 1},
      {"mode 2 negates", 2, 1, 10.0, 20.0, 50.0, -195, 1},
      // Mode word 8: analogue, output mode 0.
      {"mode 0 keeps the gain", 8, 1, 10.0, 0.5, 50.0, 10, 1},
      {"mode 1 against the direction", 1, 1, 10.0, -20.0, 50.0, 105, 1},
      {"mode 0 against the direction", 8, 1, 10.0, -20.0, 50.0, -195, 1},
      {"inverted drive", 8, 1, -10.0, 20.0, 50.0, -195, 1},
      {"slow-down zone", 8, 1, 10.0, 20.0, 99.5, 105, 1},
      {"slow-down zone, inverted drive", 8, 1, -10.0, 20.0, 99.5, -95, 1},
      {"slow-down zone backwards", 8, -1, 10.0, -20.0, 100.5, -95, -1},
      {"stop window ends the move", 8, 1, 10.0, 0.05, 99.95, 5, 0},
      {"stop zone, error still large", 8, 1, 10.0, 0.5, 99.95, 105, 1},
      {"no direction", 1, 0, 10.0, 20.0, 50.0, 105, 0},
  };
  for (const AnalogueCase& c : cases) {
    plc().SetAxisPositioning(0, c.mode, 100, 1.0, 0.1);
    U(110) = c.direction;
    axes.settings[0][39] = c.gain;
    axes.followingError[0] = c.error;
    axes.actualPosition[0] = c.actual;
    Tick();
    EXPECT_EQ(SetPoint(), c.setPoint) << c.what;
    EXPECT_EQ(U(110), c.directionAfter) << c.what;
  }
}

TEST_F(AnaloguePositioning, DirectionFromTheQueuedSegmentAndItsOutputs) {
  plc().SetAxisPositioning(0, 1 | 4, 100, 1.0, 0.1);
  axes.inQueue[0] = 1;
  axes.direction[0] = -1;
  axes.actualPosition[0] = 150.0;
  axes.followingError[0] = -20.0;
  Tick();
  EXPECT_EQ(U(110), 0);  // the queued segment shows from the next cycle
  Tick();
  EXPECT_EQ(U(110), -1);
  EXPECT_EQ(O(2, 0), 0);
  EXPECT_EQ(O(2, 1), 1);
  EXPECT_EQ(SetPoint(), 205);
  SetO(1, 0, 0);  // axes off: no direction
  Tick();
  EXPECT_EQ(U(110), 0);
  EXPECT_EQ(O(2, 1), 0);
}

TEST_F(AnaloguePositioning, FollowingErrorLimitFaultsTheAxisAndStopsTheLoop) {
  Analogue(1, 1);
  U(110) = U(111) = 1;
  axes.settings[0][35] = 5.0;
  axes.followingError[0] = 4.9;
  axes.followingError[1] = 20.0;
  Tick();
  EXPECT_TRUE(axes.faults.empty());
  EXPECT_EQ(SetPoint(1), 205);
  axes.followingError[0] = 5.0;
  axes.followingError[1] = 30.0;
  Tick();
  EXPECT_EQ(axes.faults, std::vector<int32_t>{0});
  EXPECT_EQ(g_CNC.IsEmergency(), 1);
  EXPECT_EQ(SetPoint(1), 205);  // not handled in this cycle
  SetF(5, 0);                   // the limit is off for axis 0
  Tick();
  EXPECT_EQ(axes.faults.size(), 1u);
  EXPECT_EQ(SetPoint(1), 305);
}

// ---- Oscillating axis ---------------------------------------------------------------------------

class OscillatingAxis : public PlcRig {
 protected:
  void SetUp() override {
    PlcRig::SetUp();
    Gen(186, 2);
    channel.variables[300] = 100.0;  // A, the upper end
    channel.variables[301] = 0.0;    // B
    channel.variables[302] = 0.0;    // dwell
    channel.variables[303] = 500.0;
    channel.variables[304] = 50.0;
    axes.position[2] = 50.0;
  }
  // The PLC channel executes the posted move; the axis moves until told to stop.
  void ExecuteAndMove() {
    plc().ExecuteAxisCommands();
    axes.moving[2] = 1;
  }
};

TEST_F(OscillatingAxis, ServoReversesTheCycleAfterTheStopIsSeen) {
  Gen(185, 1 | 32);
  SetF(12, 0);
  Tick();
  EXPECT_EQ(F(13, 0), 1);
  EXPECT_EQ(F(12, 0), 0);
  ExecuteAndMove();
  ASSERT_EQ(axes.moves.size(), 1u);
  EXPECT_EQ(axes.moves[0].target, 0.0);  // towards B first
  EXPECT_EQ(axes.moves[0].speed, 500.0);
  EXPECT_EQ(axes.moves[0].acceleration, 50.0);
  EXPECT_EQ(axes.moves[0].deceleration, 50.0);
  Ticks(20);
  axes.moving[2] = 0;
  Tick();  // the refresh reports the stop
  Tick();  // the logic sees it: next target A, start again
  EXPECT_EQ(F(13, 1), 1);
  plc().ExecuteAxisCommands();
  EXPECT_EQ(axes.moves.size(), 1u);
  Tick();  // posted one cycle later
  plc().ExecuteAxisCommands();
  ASSERT_EQ(axes.moves.size(), 2u);
  EXPECT_EQ(axes.moves[1].target, 100.0);
}

TEST_F(OscillatingAxis, ServoDwellsAtEachEnd) {
  Gen(185, 1 | 32);
  channel.variables[302] = 40.0;
  SetF(12, 0);
  Tick();
  ExecuteAndMove();
  Ticks(5);
  axes.moving[2] = 0;
  Ticks(2);
  Ticks(40);
  plc().ExecuteAxisCommands();
  EXPECT_EQ(axes.moves.size(), 1u);
  Ticks(2);  // posted in the cycle after the dwell expired
  plc().ExecuteAxisCommands();
  EXPECT_EQ(axes.moves.size(), 2u);
}

TEST_F(OscillatingAxis, ServoStopsAtARequestedEnd) {
  Gen(185, 1 | 32);
  SetF(12, 0);
  Tick();
  ExecuteAndMove();
  SetF(12, 3);  // stop at B, where this stroke goes
  Ticks(3);
  axes.moving[2] = 0;
  Ticks(3);
  EXPECT_EQ(F(13, 0), 0);
  EXPECT_EQ(F(12, 3), 0);
  Ticks(5);
  plc().ExecuteAxisCommands();
  EXPECT_EQ(axes.moves.size(), 1u);
}

// A rising end switch stops the axis and reports which end, whatever the mode.
TEST_F(OscillatingAxis, EndSwitchStopsInEveryMode) {
  const int32_t modes[] = {1, 1 | 32, 1 | 16, 1 | 32 | 16};
  for (int32_t q : modes) {
    plc().Init_Module();
    std::memset(raw, 0, sizeof raw);
    axes.moving[2] = 0;
    axes.stops.clear();
    Gen(185, q);
    SetF(12, 0);
    Tick();
    ExecuteAndMove();
    Ticks(3);
    ASSERT_EQ(F(13, 0), 1) << q;
    Raw(5, 2, true);
    Tick();
    EXPECT_EQ(F(13, 0), 0) << q;
    EXPECT_EQ(F(13, 2), 1) << q;
    EXPECT_EQ(O(3, 2), 0) << q;
    plc().ExecuteAxisCommands();
    EXPECT_EQ(axes.stops.size(), (q & 32) ? 1u : 0u) << q;
  }
}

TEST_F(OscillatingAxis, WithoutServoTheOutputsDriveTheAxis) {
  Gen(185, 1);
  SetF(12, 4);  // manual drive
  Tick();
  EXPECT_EQ(O(3, 2), 1);
  EXPECT_EQ(O(3, 3), 1);
  SetF(12, 4, 0);
  SetF(12, 5);
  Tick();
  EXPECT_EQ(O(3, 2), 1);
  EXPECT_EQ(O(3, 3), 0);
  SetF(12, 5, 0);
  Tick();
  EXPECT_EQ(O(3, 2), 0);
  SetF(12, 0);
  Tick();
  EXPECT_EQ(F(13, 0), 1);
  EXPECT_EQ(O(3, 2), 1);
  EXPECT_EQ(O(3, 3), 0);  // towards B
  Raw(5, 1, true);        // at B: next target A
  Tick();
  EXPECT_EQ(F(13, 1), 1);
  EXPECT_EQ(O(3, 3), 1);
  SetF(12, 2);  // stop at A
  Raw(5, 0, true);
  Tick();
  EXPECT_EQ(F(13, 0), 0);
  EXPECT_EQ(F(12, 2), 0);
  EXPECT_EQ(O(3, 2), 0);
  EXPECT_TRUE(axes.moves.empty());
}

TEST_F(OscillatingAxis, EmergencyStopsAndCancelWorks) {
  Gen(185, 1 | 32);
  SetF(12, 0);
  Tick();
  ExecuteAndMove();
  Tick();
  SetF(12, 1);
  Tick();
  EXPECT_EQ(F(13, 0), 0);
  EXPECT_EQ(F(12, 1), 0);
  plc().ExecuteAxisCommands();
  EXPECT_EQ(axes.stops, std::vector<int32_t>{2});
  SetF(12, 0);
  g_CNC.SetEmergency(1);
  axes.moving[2] = 0;
  Ticks(2);
  EXPECT_EQ(F(13, 0), 0);
  EXPECT_EQ(F(12, 0), 0);
  plc().ExecuteAxisCommands();
  EXPECT_EQ(axes.moves.size(), 1u);
}

TEST_F(OscillatingAxis, EndSwitchesFeedTheLimitWords) {
  Gen(185, 1);
  axes.settings[2][50] = 1.0;
  Raw(5, 2, true);
  Raw(5, 3, true);
  Tick();
  EXPECT_EQ(plc().GetPositiveLimitWord(2), 1u);
  EXPECT_EQ(plc().GetNegativeLimitWord(2), 0u);  // no negative switch configured
}

TEST_F(OscillatingAxis, AxisOutsideTheMachineIsNotDriven) {
  Gen(185, 1 | 32);
  Gen(186, 8);
  SetF(12, 0);
  Ticks(3);
  EXPECT_EQ(F(13, 0), 0);
  EXPECT_TRUE(axes.badAxes.empty());
}

}  // namespace
