// Built-in machine logic, spindle: gear, override and limits, the ramp and the analogue
// set-point, the speed ratio, the supervision (deviation, load, overspeed) and the alarm reset.
#include "tests/io/plc/PlcRig.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

class Spindle : public PlcRig {
 protected:
  void SetUp() override {
    PlcRig::SetUp();
    channel.spindleAxis = 1;     // channel axis 1
    channel.machineAxis[1] = 4;  // is machine axis 4
    Axis(4, 14, 3000);           // first gear
    Axis(4, 15, 800);            // second gear
    Tick();                      // start-up values: U4 = 600, U13 = 3000
  }
  int32_t SetPoint() { return PlcProbe::AxisRecord()[4].setPoint; }
  // The spindle started forwards at 1500: the ramp's value U7 after its first tick is `first`,
  // `before` after `ticks` more and `after` one tick later.
  void ExpectRamp(int32_t first, int ticks, int32_t before, int32_t after) {
    U(4) = 1500;
    SetO(1, 6);
    Tick();
    EXPECT_EQ(U(7), first);
    Ticks(ticks);
    EXPECT_EQ(U(7), before);
    Tick();
    EXPECT_EQ(U(7), after);
  }
};

TEST_F(Spindle, FirstCycleTakesAFifthOfTheFirstGear) {
  EXPECT_EQ(U(13), 3000);
  EXPECT_EQ(U(5), 600);
  EXPECT_EQ(U(4), 600);
}

TEST_F(Spindle, GearSelectsTheMaximum) {
  U(4) = 2000;
  Raw(4, 5, true);  // second gear with GEN 130 = 0
  Tick();
  EXPECT_EQ(F(2, 6), 1);
  EXPECT_EQ(U(13), 800);
  EXPECT_EQ(U(4), 800);
  Gen(130, 2);  // the gear from O 2.6
  Tick();
  EXPECT_EQ(F(2, 6), 0);
  EXPECT_EQ(U(13), 3000);
  Gen(130, 7);  // no gear logic: the maximum stays
  U(13) = 1234;
  SetF(2, 6);
  Tick();
  EXPECT_EQ(U(13), 1234);
  EXPECT_EQ(F(2, 6), 1);
}

// The ramp of GEN 62 ms to the gear maximum: 3000 × 100 over 1000 ms at 1 ms is 300 a cycle.
TEST_F(Spindle, RampUpAndDownWithTheDirectionOutputHeld) {
  channel.spindleOptions = 1;
  Gen(62, 1000);
  ExpectRamp(300, 498, 149700, 150000);
  Tick();
  EXPECT_EQ(U(7), 150000);
  SetO(1, 6, 0);
  Ticks(499);
  EXPECT_EQ(U(7), 300);
  EXPECT_EQ(PO(1, 6), 1);  // held on in the last direction
  EXPECT_EQ(PO(1, 7), 0);
  Tick();
  EXPECT_EQ(U(7), 0);
  EXPECT_EQ(PO(1, 6), 0);
  SetO(1, 7);
  Tick();
  EXPECT_EQ(U(7), -300);
  EXPECT_EQ(F(0, 1), 1);
  Tick();
  SetO(1, 7, 0);
  Tick();
  EXPECT_EQ(PO(1, 7), 1);
  EXPECT_EQ(PO(1, 6), 0);
}

TEST_F(Spindle, RampBelowGen57TakesTheSlopeOfGen58) {
  channel.spindleOptions = 1;
  Gen(62, 1000);
  Gen(57, 100);   // below 100 rpm
  Gen(58, 2000);  // 100 × 100 × 2 / 4000 = 5 a cycle
  ExpectRamp(5, 1999, 10000, 10300);
}

struct SetPointCase {
  int32_t gen61;
  int32_t axis52;
  int32_t speed;
  int32_t setPoint;
};

TEST_F(Spindle, AnalogueSetPointOfTheSpindleAxis) {
  const SetPointCase cases[] = {
      {0, 0, 1500, 16383}, {0, 100, 1500, 16483}, {5000, 0, 1500, 8191},
      {0, 0, 3000, 32767}, {0, -20, 0, -20},
  };
  for (const SetPointCase& c : cases) {
    Gen(61, c.gen61);
    Axis(4, 52, c.axis52);
    U(4) = c.speed;
    Tick();
    EXPECT_EQ(SetPoint(), c.setPoint) << c.gen61 << " " << c.axis52 << " " << c.speed;
  }
  SetF(2, 5);  // the output value from U71
  U(71) = 3000;
  Gen(61, 0);
  Axis(4, 52, 0);
  Tick();
  EXPECT_EQ(SetPoint(), 32767);
}

// GEN 211 = 20: the minimum is a fifth of the programmed speed, whatever the override.
TEST_F(Spindle, MinimumSpeedHoldsAgainstTheOverride) {
  Axis(4, 0, 1);     // the override applies
  U(192) = 15;       // override selector 2 forced to 15 %
  Gen(211, 20);
  U(4) = 1000;
  Tick();
  EXPECT_EQ(U(14), 200);
  EXPECT_EQ(U(5), 200);
  U(192) = 50;
  Tick();
  EXPECT_EQ(U(5), 500);
  SetF(1, 3);  // the fixed speed U6
  U(6) = 77;
  Tick();
  EXPECT_EQ(U(5), 77);
}

TEST_F(Spindle, SpeedLimitOfGen95) {
  Gen(95, 4);
  Gen(40, 400);
  U(4) = 1000;
  Tick();
  EXPECT_EQ(U(5), 1000);
  Raw(3, 6, true);
  Tick();
  EXPECT_EQ(U(5), 400);
  Gen(40, 0);
  Tick();
  EXPECT_EQ(U(5), 50);
  SetF(1, 7);  // an interrupted program without saved positions keeps its speed
  Tick();
  EXPECT_EQ(U(5), 1000);
}

TEST_F(Spindle, ConstantCuttingSpeed) {
  SetF(2, 2);
  U(16) = 2;
  U(70) = 2500;
  axes.position[2] = 40.0;
  channel.variables[8] = 10.0;    // centre
  channel.variables[7] = 60000.0;  // cutting speed
  Tick();                          // the record takes the position
  Tick();
  EXPECT_EQ(U(12), 2000);
  EXPECT_EQ(U(5), 2000);
  axes.position[2] = 20.0;
  Ticks(2);
  EXPECT_EQ(U(12), 2500);  // at most U70
  U(16) = 9;               // no such axis: its position reads 0
  Ticks(1);
  EXPECT_EQ(U(12), 2500);
}

TEST_F(Spindle, SpeedRatioOfTheSelectedSpindle) {
  channel.spindleSelect = 2;  // channel axis 2: machine axis 2
  axes.followingError[2] = 0.75;
  SetF(6, 2);
  U(4) = 1000;
  U(152) = 900;
  Ticks(2);
  EXPECT_EQ(U(49), 90);
  EXPECT_EQ(U(38), 900);
  EXPECT_EQ(channel.variables[6], 0.75);
}

// ---- Supervision --------------------------------------------------------------------------------

TEST_F(Spindle, SpeedDeviationWaitsForTheEndOfTheRamp) {
  channel.spindleOptions = 1;
  Gen(62, 1000);
  Gen(212, 10);   // 10 %
  Gen(213, 100);  // ms
  U(4) = 1500;
  SetO(1, 6);
  Ticks(2);  // F 0.4 on
  U(154) = 0;
  Ticks(300);  // still ramping: no check
  EXPECT_EQ(F(40, 2), 0);
  Ticks(200);
  ASSERT_EQ(U(7), 150000);
  U(154) = 1400;  // within 10 %
  Ticks(200);
  EXPECT_EQ(F(40, 2), 0);
  U(154) = 1300;
  Ticks(100);
  EXPECT_EQ(F(40, 2), 0);
  Ticks(2);
  EXPECT_EQ(F(40, 2), 1);
  EXPECT_EQ(M(2, 4), 1);
  EXPECT_EQ(F(3, 0), 1);
}

TEST_F(Spindle, LoadAboveTheToolLimitForItsTime) {
  ToolRecord* tool = g_CNC.GetToolRecord(4);
  tool->S_O_LOAD = 80;
  tool->ALARM_ms = 300;
  channel.corrector = 5;
  U(4) = 1000;
  SetO(1, 6);
  Ticks(2);
  U(195) = 90;
  Ticks(301);
  EXPECT_EQ(F(40, 3), 0);
  Tick();
  EXPECT_EQ(F(40, 3), 1);
  EXPECT_EQ(M(2, 3), 1);
  plc().SetMFunction(0, 1);  // the alarm reset
  U(195) = 50;
  Tick();
  EXPECT_EQ(F(40, 3), 0);
  EXPECT_EQ(M(2, 3), 0);
}

TEST_F(Spindle, OverspeedOfTheSpindle) {
  Gen(95, 4);
  Raw(3, 6, true);
  Gen(40, 1000);  // limit 1200
  U(154) = 1200;
  Tick();
  EXPECT_EQ(U(3), 0);
  U(154) = -1201;
  Tick();
  EXPECT_EQ(U(3), PLC_ALARM_OVERSPEED);
  EXPECT_EQ(F(0, 7), 1);
}

// A coupled axis is left out while coupled and for 500 ms after its coupling ends.
TEST_F(Spindle, OverspeedGraceForACoupledAxis) {
  Gen(95, 5);
  SetF(19, 0);
  Gen(40, 5000);
  Gen(41, 1000);  // limit 1200 for the other axes
  axes.settings[3][35] = 1.0;
  U(173) = 2000;
  axes.coupled[3] = 1;
  Ticks(10);  // the last coupled cycle at 10 ms
  axes.coupled[3] = 0;
  Ticks(500);
  EXPECT_EQ(U(3), 0);
  Tick();
  EXPECT_EQ(U(3), PLC_ALARM_OVERSPEED);
}

TEST_F(Spindle, StandstillFlag19_2) {
  EXPECT_EQ(F(19, 2), 1);
  SetF(1, 7);
  axes.moving[0] = 1;
  Ticks(3);
  EXPECT_EQ(F(19, 2), 0);  // an axis moves
  axes.moving[0] = 0;
  Ticks(3);
  EXPECT_EQ(F(19, 2), 1);
  SetO(1, 6);
  Ticks(2);
  EXPECT_EQ(F(19, 2), 0);  // the spindle turns
}

TEST_F(Spindle, AlarmResetByMFunctionRecord0) {
  const int32_t reset[][2] = {{0, 1}, {0, 5}, {0, 6}, {1, 1}, {1, 2}, {2, 3}, {2, 4}};
  for (const auto& m : reset) SetM(m[0], m[1]);
  SetM(2, 0);  // not one of the reset bits
  SetF(40, 2);
  plc().SetMFunction(0, 1);
  Tick();
  EXPECT_EQ(PlcProbe::Fmd()[0], 0);
  EXPECT_EQ(PlcProbe::Fmd()[1], 0);
  EXPECT_EQ(PlcProbe::Fmd()[2], 0x01);
  EXPECT_EQ(F(40, 2), 0);
  EXPECT_EQ(plc().GetMFunctionStatus(0), 0);
}

// ---- No spindle configured ----------------------------------------------------------------------

// A channel without a spindle (or whose spindle maps to no machine axis) must never make the
// logic touch a record or word with axis -1; every spindle unit is exercised here.
TEST_F(Spindle, NoSpindleTouchesNoAxisMinusOne) {
  for (int32_t spindleAxis : {-1, 3}) {
    plc().Init_Module();
    channel.spindleAxis = spindleAxis;
    channel.machineAxis[3] = -1;
    channel.spindleSelect = -1;
    channel.spindleOptions = 1;
    Gen(62, 1000);
    Gen(95, 4);
    Raw(3, 6, true);
    Gen(212, 10);
    Gen(211, 50);
    SetF(6, 2);
    U(4) = 500;
    U(149) = 4242;
    U(169) = 4242;
    SetO(1, 6);
    SetF(1, 7);
    Ticks(5);
    EXPECT_TRUE(axes.badAxes.empty()) << spindleAxis;
    EXPECT_EQ(U(149), 4242);
    EXPECT_EQ(U(169), 4242);
    EXPECT_EQ(U(49), 0);
    for (const PlcAxisRecord& rec : PlcProbe::AxisRecord()) EXPECT_EQ(rec.setPoint, 0);
    EXPECT_EQ(U(3), 0);
  }
}

}  // namespace
