// Spindle start and stop, coolant, and the spindle's speed and position modes, on a simulated
// PLC image.
#include <gtest/gtest.h>

#include "tests/core/genm_rig.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/iso/IsoChannelProbe.h"

namespace {

class GenmSpindleTest : public GenmRig {
 protected:
  static constexpr int kRampMs = 1000;  // from 0 to the maximum speed
  // The spindle's reset in the mode (0 speed, 1 position) run to its end.
  void RunResetSpindle(int mode) {
    Start([this, mode] {
      genm().ResetSpindle(1, mode);
      return 0;
    });
    Finish();
  }
  void SetUp() override {
    GenmRig::SetUp();
    Iso1Spindle(0, 0, kRampMs);
    U(13) = 4000;                   // maximum of the range
  }
};

TEST_F(GenmSpindleTest, ClockwiseStartClearsTheOtherDirectionFirst) {
  plc().SetOutputBit(1, 7, 1);
  plc().SetFlagBit(0, 4, 1);  // turning: no ramp wait
  U(5) = 2000;
  EXPECT_EQ(genm().SpindleStart(1, 1), 0);
  EXPECT_TRUE(Out(1, 6));
  EXPECT_FALSE(Out(1, 7));
}

TEST_F(GenmSpindleTest, StartWaitsForItsShareOfTheRamp) {
  U(5) = 2000;  // half the maximum: 500 ms of the 1000 ms ramp
  int start = Now();
  Start([this] { return genm().SpindleStart(1, -1); });
  EXPECT_EQ(Finish(), 0);
  EXPECT_TRUE(Out(1, 7));
  EXPECT_GE(Now() - start, 500);
  EXPECT_LE(Now() - start, 502);
}

TEST_F(GenmSpindleTest, NoRampWaitWhenItIsNotWanted) {
  struct Case {
    const char* name;
    int keyboard;
    bool out16, flag02;
    int speed;
  };
  const Case cases[] = {
      {"keyboard type 2, direction output already set", 2, true, false, 2000},
      {"flag 0.2", 0, false, true, 2000},
      {"speed of 50 or below", 0, false, false, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gen(49, c.keyboard);
    plc().SetOutputBit(1, 6, c.out16);
    plc().SetOutputBit(1, 7, 1);
    plc().SetFlagBit(0, 2, c.flag02);
    U(5) = c.speed;
    int start = Now();
    EXPECT_EQ(genm().SpindleStart(1, 1), 0);  // on this thread: a wait would never end
    EXPECT_EQ(Now(), start);
    EXPECT_TRUE(Out(1, 6));
    // Keyboard type 2 drives the direction outputs without interlock.
    EXPECT_EQ(Out(1, 7), c.keyboard == 2);
  }
}

TEST_F(GenmSpindleTest, StartRefusedWhileUnclampedOrInPositionMode) {
  Gen(135, 2);  // driver type 2: unclamped while input 4.3 is clear
  EXPECT_EQ(genm().SpindleStart(1, 1), 2);
  In(4, 3);
  plc().SetFlagBit(2, 4, 1);
  EXPECT_EQ(genm().SpindleStart(1, 1), 2);
  EXPECT_FALSE(Out(1, 6));
  plc().SetFlagBit(2, 4, 0);
  U(5) = 0;
  EXPECT_EQ(genm().SpindleStart(1, 1), 0);
}

TEST_F(GenmSpindleTest, EmergencyEndsTheRampWait) {
  U(5) = 4000;
  Start([this] { return genm().SpindleStart(1, 1); });
  RunUntil([] { return false; }, 200);
  EXPECT_FALSE(Done());
  g_CNC.SetEmergency(1);
  EXPECT_EQ(Finish(), 2);
  EXPECT_TRUE(Out(1, 6));
}

TEST_F(GenmSpindleTest, StopWaitsForTheRampedReferenceOrTheRampTime) {
  plc().SetFlagBit(0, 4, 1);
  U(5) = 1000;
  plc().SetOutputBit(1, 6, 1);
  Iso1Spindle(0, 1, kRampMs);  // wait for the reference to reach 0
  U(7) = 100000;
  Start([this] { return genm().SpindleStop(1); });
  RunUntil([] { return false; }, 50);
  EXPECT_FALSE(Done());
  EXPECT_FALSE(Out(1, 6));
  U(7) = 0;
  EXPECT_EQ(Finish(), 0);

  Iso1Spindle(0, 0, kRampMs);  // a quarter of the ramp time
  int start = Now();
  Start([this] { return genm().SpindleStop(1); });
  EXPECT_EQ(Finish(), 0);
  EXPECT_GE(Now() - start, 250);
  EXPECT_LE(Now() - start, 252);
}

TEST_F(GenmSpindleTest, StopOfAStandingSpindleClearsBothOutputsAtOnce) {
  plc().SetOutputBit(1, 6, 1);
  plc().SetOutputBit(1, 7, 1);
  U(5) = 3000;
  EXPECT_EQ(genm().SpindleStop(1), 0);
  EXPECT_FALSE(Out(1, 6));
  EXPECT_FALSE(Out(1, 7));
}

TEST_F(GenmSpindleTest, CoolantOutputs) {
  EXPECT_EQ(genm().CoolantOn(1, 8), 0);
  EXPECT_TRUE(Out(1, 5));
  EXPECT_EQ(genm().CoolantOn(1, 7), 0);
  EXPECT_TRUE(Out(1, 3));
  EXPECT_EQ(genm().CoolantOn(1, 9), 0);
  EXPECT_EQ(genm().CoolantOff(1), 0);
  EXPECT_FALSE(Out(1, 5));
  EXPECT_FALSE(Out(1, 3));
}

TEST_F(GenmSpindleTest, SpeedAndPositionModes) {
  Iso1Spindle(3, 4, kRampMs);
  RunResetSpindle(0);
  EXPECT_TRUE(Flag(2, 4));
  EXPECT_EQ(PlcProbe::AxisRecord()[3].setPointEnable, 0u);
  RunResetSpindle(1);
  EXPECT_FALSE(Flag(2, 4));
  EXPECT_EQ(PlcProbe::AxisRecord()[3].setPointEnable, 1u);
}

TEST_F(GenmSpindleTest, SpindleOnMachineAxisZeroIsLeftAlone) {
  Iso1Spindle(0, 4, kRampMs);
  genm().ResetSpindle(1, 0);  // would wait 100 ms on this thread if it did anything
  EXPECT_FALSE(Flag(2, 4));
}

}  // namespace
