// Gear range change (M11) and tool clamp (M13) / unclamp (M12) on a simulated PLC image.
#include <gtest/gtest.h>

#include <vector>

#include "tests/core/genm_rig.h"
#include "tests/io/plc/PlcProbe.h"

namespace {

// Drives gear changes and tool clamping through the GENM module and checks outputs, FMD bits and
// return codes. Calls that wait are launched with Start, the clock is stepped while inputs change,
// and Finish collects the result. For a gear change 0 is success, 1 a manual change aborted and 2
// an automatic one that failed. GEN 130 selects the kind of gear change and GEN 135 the kind of
// clamp driver, so each test sets its type before calling.
class GenmGearTest : public GenmRig {
 protected:
  void SetUp() override {
    GenmRig::SetUp();
    SpindleOnAxis3();
    Axis(3, 15, 1000);  // above 1000 rpm the high range is needed
  }
};

TEST_F(GenmGearTest, ManualChangeToTheEngagedRangeOnlyTakesTheSpeed) {
  Gen(130, 0);
  // With the wanted range already engaged the call asks nothing of the operator: no message
  // appears and the speed goes straight to U4.
  In(4, 5);  // high range engaged
  Start([this] { return genm().ExecM11(1, 1500); });
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(U(4), 1500);
  EXPECT_TRUE(RecordingDisplay::Installed().m_Shown.empty());
}

TEST_F(GenmGearTest, ManualChangeWaitsForTheOperator) {
  Gen(130, 0);
  Start([this] { return genm().ExecM11(1, 1500); });
  // The condition is never true, so this only lets time pass to show that the call is still
  // waiting.
  RunUntil([] { return false; }, 20);
  EXPECT_FALSE(Done());
  EXPECT_EQ(ch().IsCycleStarted(), 0);
  ASSERT_FALSE(RecordingDisplay::Installed().m_Shown.empty());
  // The recorder puts a blank after the number, so a warning without text reads "W31 ".
  EXPECT_EQ(RecordingDisplay::Installed().m_Shown.back(), "W31 ");
  In(4, 5);
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(U(4), 1500);
}

TEST_F(GenmGearTest, OperatorAbortGivesOneForManualAndTwoForAutomatic) {
  for (int type : {0, 1, 3}) {
    SCOPED_TRACE(type);
    Gen(130, type);
    // The time-out is set far away so that input 19.2 is what ends the wait.
    Gen(133, 100000);
    // The previous round left the abort input on and, for an automatic type, FMD bit 0.5 set. Both
    // must go off or the next round would start aborted.
    In(19, 2, 0);
    plc().SetFmdBit(0, 5, 0);
    Start([this] { return genm().ExecM11(1, 1500); });
    RunUntil([] { return false; }, 20);
    In(19, 2);
    EXPECT_EQ(Finish(), type == 0 ? 1 : 2);
    EXPECT_EQ(Fmd(0, 5), type != 0);
    EXPECT_FALSE(Flag(1, 3));
  }
}

// Type 1 with GEN 131 = 400: the spindle reverses every 400 ms until the range input confirms.
TEST_F(GenmGearTest, AutomaticChangeOscillatesUntilTheRangeConfirms) {
  Gen(130, 1);
  Gen(131, 400);
  Gen(132, 30);
  Gen(133, 10000);
  Gen(134, 50);
  Start([this] { return genm().ExecM11(1, 1500); });
  ASSERT_TRUE(RunUntil([this] { return Out(1, 6); }, 1000));
  EXPECT_TRUE(Flag(1, 3));
  EXPECT_EQ(U(6), 30);
  EXPECT_TRUE(Out(2, 7));
  EXPECT_FALSE(Out(2, 6));
  std::vector<int> reversals;
  bool cw = true;
  int startOfRun = Now();
  while (Now() - startOfRun < 1300) {
    Step();
    bool nowCw = Out(1, 6);
    // A reversal counts only once a direction output is on. Between directions both may be off,
    // and output 1.6 alone would then look like a turn the other way.
    if (nowCw != cw && (Out(1, 6) || Out(1, 7))) {
      reversals.push_back(Now());
      cw = nowCw;
    }
  }
  // Reversals 400 apart fall near 400, 800 and 1200, so the window of 1300 holds three.
  ASSERT_GE(reversals.size(), 3u);
  for (size_t i = 1; i < reversals.size(); ++i) {
    EXPECT_GE(reversals[i] - reversals[i - 1], 400);
    EXPECT_LE(reversals[i] - reversals[i - 1], 402);
  }
  In(4, 6);
  EXPECT_EQ(Finish(), 0);
  EXPECT_FALSE(Out(1, 6));
  EXPECT_FALSE(Out(1, 7));
  EXPECT_FALSE(Flag(1, 3));
  EXPECT_FALSE(Out(2, 7));
  EXPECT_EQ(U(4), 1500);
}

TEST_F(GenmGearTest, AutomaticChangeTimesOut) {
  Gen(130, 3);
  Gen(133, 300);
  int start = Now();
  // 200 is below the limit of 1000, so the low range and its output 2.6 are chosen. No input
  // confirms it, and the call ends after 300.
  Start([this] { return genm().ExecM11(1, 200); });
  EXPECT_EQ(Finish(), 2);
  EXPECT_GE(Now() - start, 300);
  EXPECT_TRUE(Out(2, 6));  // type 3 keeps its range output
  EXPECT_TRUE(Fmd(0, 5));
}

TEST_F(GenmGearTest, TimedChangeToTheSelectedRangeOnlyTakesTheSpeed) {
  Gen(130, 2);
  // This type recognises the current range by its output, without a confirmation input. 500 rpm
  // needs the low range, which is already selected, so the turning spindle is left alone.
  plc().SetOutputBit(2, 6, 1);  // low range selected
  plc().SetOutputBit(1, 6, 1);
  plc().SetFlagBit(0, 4, 1);
  Start([this] { return genm().ExecM11(1, 500); });
  EXPECT_EQ(Finish(), 0);
  EXPECT_TRUE(Out(2, 6));
  EXPECT_TRUE(Out(1, 6));  // the spindle was not stopped
  EXPECT_EQ(U(4), 500);
}

TEST_F(GenmGearTest, TravelPerCycleGoesToVariableFive) {
  Gen(130, 5);  // no built-in change
  Axis(3, 16, 360);
  Gen(21, 2.0);  // the PLC takes its cycle time from the applied GEN 21 as it starts
  g_CNC.ApplyParamFile(PAR_GENERAL);
  plc().Init_Module();
  Start([this] { return genm().ExecM11(1, 600); });
  EXPECT_EQ(Finish(), 0);
  // 600 rpm times 360 per turn is 216000 a minute, or 3.6 a millisecond; a cycle of 2 ms gives
  // 7.2.
  EXPECT_DOUBLE_EQ(ch().GetVariable(5), 600 * 360 * 2.0 / 60000.0);
}

// In these tests the second argument of ExecM12M13 is 0 to clamp and 1 to unclamp.
class GenmClampTest : public GenmRig {};

TEST_F(GenmClampTest, ClampPolarityFollowsGen139) {
  Gen(135, 1);
  for (int work : {0, 1}) {
    SCOPED_TRACE(work);
    // p is the inverse of GEN 139: with 0, p is 1 and unclamping switches output 2.4 on; with 1, p
    // is 0 and clamping does.
    Gen(139, work);
    EXPECT_EQ(genm().ExecM12M13(1, 0), 0);
    EXPECT_EQ(Out(2, 4), work == 1);  // clamp: 1 - p
    EXPECT_EQ(genm().ExecM12M13(1, 1), 0);
    EXPECT_EQ(Out(2, 4), work == 0);  // unclamp: p
  }
}

TEST_F(GenmClampTest, UnclampWhileTheSpindleTurnsFails) {
  Gen(135, 1);
  plc().SetFlagBit(0, 4, 1);
  EXPECT_EQ(genm().ExecM12M13(1, 1), 1);
  EXPECT_FALSE(Out(2, 4));
  EXPECT_TRUE(Fmd(0, 2));
  // A failure the PLC program has not cleared makes the next one fail after doing its work.
  plc().SetFlagBit(0, 4, 0);
  EXPECT_EQ(genm().ExecM12M13(1, 1), 1);
  EXPECT_TRUE(Out(2, 4));
}

TEST_F(GenmClampTest, PulseDriverClearsItsOutputsAfterThePulse) {
  Gen(135, 4);
  Gen(136, 80);
  Start([this] { return genm().ExecM12M13(1, 0); });
  ASSERT_TRUE(RunUntil([this] { return Out(2, 7); }, 10));
  EXPECT_FALSE(Out(2, 4));  // clamp, p = 1: output 2.4 = 0, output 2.7 = 1
  // 60 is still inside the pulse of 80, so output 2.7 must be on here and off only after the call
  // ends.
  RunUntil([] { return false; }, 60);
  EXPECT_TRUE(Out(2, 7));
  EXPECT_EQ(Finish(), 0);
  EXPECT_FALSE(Out(2, 7));
}

TEST_F(GenmClampTest, ConfirmationInputsAndTimeOut) {
  struct Case {
    int type, which;
    bool in3, in4;
    int result;
  };
  // With both inputs off, type 2 unclamps and type 6 clamps successfully, while type 1 cannot
  // clamp without input 4.3 and fails after the 100 set in GEN 137.
  const Case cases[] = {
      {1, 0, true, false, 0},  {1, 1, false, true, 0}, {2, 1, false, false, 0},
      {3, 0, false, true, 0},  {3, 1, true, false, 1}, {5, 0, true, true, 1},
      {6, 0, false, false, 0}, {6, 1, false, true, 0}, {1, 0, false, false, 1},
  };
  Gen(137, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " which " << c.which);
    Gen(135, c.type);
    // A failure bit left by the previous row would make this one return 1 even with the right
    // inputs.
    plc().SetFmdBit(0, 2, 0);
    In(4, 3, c.in3);
    In(4, 4, c.in4);
    Start([this, c] { return genm().ExecM12M13(1, c.which); });
    EXPECT_EQ(Finish(), c.result);
    EXPECT_EQ(Fmd(0, 2), c.result != 0);
  }
}

TEST_F(GenmClampTest, UnclampedStateByDriverType) {
  struct Case {
    int type;
    bool in3, in4;
    int unclamped;
  };
  // With both inputs off, types 0 and 4 report 0 but type 2 reports unclamped. For type 1 input
  // 4.4 makes the difference while 4.3 stays on.
  const Case cases[] = {{0, false, false, 0}, {4, false, false, 0}, {1, true, false, 0},
                        {1, true, true, 1},   {2, false, false, 1}, {3, false, true, 0},
                        {6, true, false, 1}};
  for (const Case& c : cases) {
    Gen(135, c.type);
    In(4, 3, c.in3);
    In(4, 4, c.in4);
    EXPECT_EQ(genm().IsToolUnclamped(), c.unclamped) << "type " << c.type;
  }
}

}  // namespace
