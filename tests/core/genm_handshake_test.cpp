// The M-function macro handshake and the auxiliary functions of the GENM module.
#include <gtest/gtest.h>

#include "tests/core/genm_rig.h"
#include "tests/io/plc/PlcProbe.h"
#include "tests/iso/IsoChannelProbe.h"

namespace {

using GenmHandshakeTest = GenmRig;

// The macro's answer in #100 decides: error, done, stop the cycle, built-in as well.
TEST_F(GenmHandshakeTest, AnswerDecidesWhetherTheBuiltInStepRuns) {
  struct Case {
    double answer;
    int result;    // of CoolantOn
    bool builtin;  // output 1.5 set by the built-in step
    bool stopped;  // the channel's cycle stopped
  };
  // The answer is not read as bits: 5 runs the built-in step like 2 and lets the cycle go on,
  // although 1 and 3 stop it.
  const Case cases[] = {{-1.0, 2, false, false}, {0.0, 0, false, false}, {1.0, 0, false, true},
                        {2.0, 0, true, false},   {3.0, 0, true, true},   {5.0, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Rows leave the output on or the cycle stopped, so both are put back before each answer is
    // tried.
    plc().SetOutputBit(1, 5, 0);
    ch().CycleStart();
    Macro(8, c.answer);
    EXPECT_EQ(genm().CoolantOn(1, 8), c.result);
    EXPECT_EQ(Out(1, 5), c.builtin);
    EXPECT_EQ(ch().IsCycleStarted() == 0, c.stopped);
  }
}

TEST_F(GenmHandshakeTest, ParametersGoToTheMacroBeforeItRuns) {
  Macro(6, 0.0);
  // Tool 12 arrives in #105 and 34 in #106. The answer 0 ends the change with the macro.
  genm().ToolChange(1, 12, 34);
  EXPECT_EQ(ch().GetVariable(105), 12.0);
  EXPECT_EQ(ch().GetVariable(106), 34.0);
}

TEST_F(GenmHandshakeTest, GraphicChannelNeverTouchesTheMachine) {
  // On channel 1 the answer 2 would switch the coolant on, and GEN 135 = 1 would move the clamp
  // output. Here both are set so that the untouched outputs mean something. #105 staying 0 shows
  // that the tool number 5 was not handed over either.
  Macro(8, 2.0, 3);
  Gen(135, 1);
  EXPECT_EQ(genm().CoolantOn(3, 8), 0);
  EXPECT_EQ(genm().SpindleStart(3, 1), 0);
  EXPECT_EQ(genm().ExecM12M13(3, 1), 0);
  EXPECT_EQ(genm().ToolChange(3, 5, 0), 0);
  EXPECT_EQ(genm().ExecMFunction(3, 1), 0);
  EXPECT_EQ(ch(3).GetVariable(105), 0.0);
  for (int byte = 0; byte < PLC_OUTPUT_BYTES; ++byte) EXPECT_EQ(PlcProbe::LogicalOutput()[byte], 0);
}

TEST_F(GenmHandshakeTest, AuxiliaryCodesWithoutMacroDoNothing) {
  EXPECT_EQ(genm().ExecMFunction(1, 7), 0);
  // Code 7 is served by macro 1 and passed to it in #105; its answer -1 comes back as result 2.
  Macro(1, -1.0);
  EXPECT_EQ(genm().ExecMFunction(1, 7), 2);
  EXPECT_EQ(ch().GetVariable(105), 7.0);
}

TEST_F(GenmHandshakeTest, PlcExecutionCodes) {
  // Switching on comes first, so that the switching off by 90 is a visible change.
  EXPECT_EQ(genm().ExecMFunction(1, 91), 0);
  EXPECT_TRUE(ch().IsPlcEnabled());
  EXPECT_EQ(genm().ExecMFunction(1, 90), 0);
  EXPECT_FALSE(ch().IsPlcEnabled());
}

TEST_F(GenmHandshakeTest, OrientationNeedsAPositionableSpindle) {
  SpindleOnAxis3(0);
  EXPECT_EQ(genm().ExecMFunction(1, 1), 1);
  // Orientation asks macro 14 first, so its answer 0 avoids the refusal of a spindle that cannot
  // be positioned.
  Macro(14, 0.0);
  EXPECT_EQ(genm().ExecMFunction(1, 1), 0);  // the macro did it all
}

TEST_F(GenmHandshakeTest, OrientationWaitsInPositionThenHalfASecond) {
  SpindleOnAxis3(4);
  int start = Now();
  Start([this] { return genm().ExecMFunction(1, 1); });
  EXPECT_EQ(Finish(), 0);
  EXPECT_GE(Now() - start, 600);  // 100 ms of the mode switch, 500 ms after standing
  EXPECT_TRUE(Flag(2, 4));        // position mode
}

TEST_F(GenmHandshakeTest, BackToSpeedMode) {
  SpindleOnAxis3(4);
  // The spindle begins in position mode, otherwise the cleared flag would prove nothing.
  plc().SetFlagBit(2, 4, 1);
  Start([this] { return genm().ExecMFunction(1, 2); });
  EXPECT_EQ(Finish(), 0);
  EXPECT_FALSE(Flag(2, 4));
  SpindleOnAxis3(0);
  EXPECT_EQ(genm().ExecMFunction(1, 2), 1);
}

TEST_F(GenmHandshakeTest, ChannelFreeOnlyWithoutPendingRequest) {
  // The first query answers 0 and leaves M function 95 pending. Once that request has been read,
  // the same query answers 1. Channels 3 and -1 answer 1 at once.
  EXPECT_EQ(genm().IsChannelFree(1), 0);
  EXPECT_EQ(ch().GetPendingMFunction(), 95);
  EXPECT_EQ(genm().IsChannelFree(1), 1);
  EXPECT_EQ(genm().IsChannelFree(3), 1);
  EXPECT_EQ(genm().IsChannelFree(-1), 1);
}

}  // namespace
