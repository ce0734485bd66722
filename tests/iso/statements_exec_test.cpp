// Assignments, operators and functions executed on a channel.
#include <cmath>
#include <cstring>

#include "io/plc/PLC_Module.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/IsoFixture.h"
#include "tests/core/CncProbe.h"
#include "tests/rig/Runs.h"

namespace {

// Statements run directly on the test thread with nothing driving the clock, so only those that do
// not wait belong here. ExecuteStatement gives 0 when the statement ran and 3 when it was refused.
// A test may point ch at another channel before it calls Exec.
class Statements : public Iso1Fixture {
 protected:
  // One line compiled alone, read as a word group and executed as a statement.
  int Exec(const std::string& line) {
    RunTools::ReadyLine(*ch, line);
    return ch->ExecuteStatement();
  }
};

TEST_F(Statements, FunctionsAndOperatorsComputeTheirTable) {
  // This is pi rounded to single precision, about 8.7e-8 too large. The expected angles must use
  // the same constant, because EXPECT_DOUBLE_EQ allows a difference of only 4 units in the last
  // place.
  const double pi = 3.1415927410125732;
  // p1 is the target's value beforehand, and several functions use it as their first operand: POW
  // with 2 and 10 gives 1024, and MOD with -7 and 3 gives -1, keeping the dividend's sign. ANDN
  // and ORN invert p2 logically, not bit by bit: p2 = 0 counts as 1, so 4 ORN 0 is 4|1 = 5. INT
  // cuts towards zero, while NEI rounds halves away from it.
  const struct {
    const char* line;
    double p1, p2, p3, want;
  } cases[] = {
      {"[P1]=[P2]", 0, 4.5, 0, 4.5},
      {"[P1]=[P2]+[P3]", 0, 2, 3, 5},
      {"[P1]=[P2]-[P3]", 0, 2, 3, -1},
      {"[P1]=[P2]*[P3]", 0, 2, 3, 6},
      {"[P1]=[P2]/[P3]", 0, 3, 2, 1.5},
      {"[P1]=SQR[P2]", 0, 16, 0, 4},
      {"[P1]=POW[P2]", 2, 10, 0, 1024},
      {"[P1]=ABS[P2]", 0, -2.5, 0, 2.5},
      {"[P1]=INT[P2]", 0, -2.7, 0, -2},
      {"[P1]=NEI[P2]", 0, 2.5, 0, 3},
      {"[P1]=NEI[P2]", 0, -2.5, 0, -3},
      {"[P1]=NEI[P2]", 0, 2.49, 0, 2},
      {"[P1]=RMD[P2]", 0, -2.75, 0, -0.75},
      {"[P1]=MOD[P2]", -7, 3, 0, -1},
      {"[P1]=SIN[P2]", 0, 30, 0, std::sin(30 * pi / 180)},
      {"[P1]=TAN[P2]", 0, 450, 0, std::tan(450 * pi / 180)},
      {"[P1]=ASIN[P2]", 0, 1, 0, std::asin(1.0) * 180 / pi},
      {"[P1]=LOG10[P2]", 0, 100, 0, 2},
      {"[P1]=AND[P2]", 6, 3, 0, 2},
      {"[P1]=OR[P2]", 4, 3, 0, 7},
      {"[P1]=ANDN[P2]", 7, 0, 0, 1},
      {"[P1]=ANDN[P2]", 7, 5, 0, 0},
      {"[P1]=ORN[P2]", 4, 0, 0, 5},
      {"[P1]=NOT[P2]", 9, 0.5, 0, 0},
      {"[P1]=NOT[P2]", 9, 0, 0, 1},
      {"[P1]=PT[P2]", 0, 7, 0, 7},
  };
  for (const auto& c : cases) {
    // All three are set for every row, as P1 still holds the previous row's result and may be an
    // operand of this one.
    ch->SetVariable(1, c.p1);
    ch->SetVariable(2, c.p2);
    ch->SetVariable(3, c.p3);
    ASSERT_EQ(Exec(c.line), 0) << c.line;
    EXPECT_DOUBLE_EQ(ch->GetVariable(1), c.want) << c.line << " with P2=" << c.p2;
  }
  // Guards the constant's effect: with it the sine of 30 degrees comes out near 0.5000000126, so
  // an exact 0.5 would mean that another pi was used.
  EXPECT_NE(std::sin(30 * pi / 180), 0.5);
}

// No infinite or undefined value may reach a variable, a feed or a target: every out-of-domain
// argument ends the statement with 3 and leaves the target as it was.
TEST_F(Statements, OutOfDomainEndsWithThreeAndKeepsTheTarget) {
  // The last row has valid operands but an infinite result, 1e300 * 1e300 being beyond the range
  // of a double; the result has to be checked as well as the arguments.
  const struct {
    const char* line;
    double p2, p3;
  } cases[] = {
      {"[P1]=[P2]/[P3]", 5, 0},  {"[P1]=SQR[P2]", -4, 0}, {"[P1]=TAN[P2]", 90, 0},
      {"[P1]=TAN[P2]", -270, 0}, {"[P1]=LOG[P2]", 0, 0},  {"[P1]=LOG10[P2]", -1, 0},
      {"[P1]=ASIN[P2]", 2, 0},   {"[P1]=ACOS[P2]", -1.5, 0}, {"[P1]=MOD[P2]", 0, 0},
      {"[P1]=[P2]*[P3]", 1e300, 1e300},
  };
  for (const auto& c : cases) {
    ch->SetVariable(1, 42.0);
    ch->SetVariable(2, c.p2);
    ch->SetVariable(3, c.p3);
    EXPECT_EQ(Exec(c.line), 3) << c.line;
    EXPECT_EQ(ch->GetVariable(1), 42.0) << c.line;
  }
  // POW takes its base from the target itself, so the mark 42 cannot be used and the base -8 must
  // survive instead.
  ch->SetVariable(1, -8.0);
  ch->SetVariable(2, 0.5);
  EXPECT_EQ(Exec("[P1]=POW[P2]"), 3);  // a negative number to a fractional power
  EXPECT_EQ(ch->GetVariable(1), -8.0);
}

TEST_F(Statements, TimeStampsAndElapsedTime) {
  ManualClockMachine::StartTimeBase();
  ch->SetVariable(2, 0.0);
  ASSERT_EQ(Exec("[P5]=TIM0"), 0);
  // TIM0 stores the time base in seconds. Exact equality holds only if the clock stands still
  // between the statement and this reading.
  double now = g_CNC.GetTimeMs() / 1000.0;
  EXPECT_DOUBLE_EQ(ch->GetVariable(5), now);
  // A stamp 10 seconds ahead of the clock would give a negative elapsed time; it is refused and
  // the target keeps its 3.
  ch->SetVariable(2, now + 10.0);
  ch->SetVariable(1, 3.0);
  EXPECT_EQ(Exec("[P1]=TIM[P2]"), 3);
  EXPECT_EQ(ch->GetVariable(1), 3.0);
}

// An operand that is off makes SET and RESET do nothing, yet they still return 0; the flag holds
// its state between triggers. F10 is byte 1, bit 1, because flags count from 1 and 1*8+1+1 = 10.
TEST_F(Statements, LatchesWriteOnlyWhenTriggered) {
  PLC_Module& plc = g_CNC.Plc();
  plc.SetFlagBit(1, 1, 0);  // F10
  plc.SetInputByte(0, 0);
  ASSERT_EQ(Exec("[F10]=SET[I3]"), 0);
  EXPECT_EQ(plc.GetFlagBit(1, 1), 0);
  plc.SetInputByte(0, 1 << 2);  // I3 on
  ASSERT_EQ(Exec("[F10]=SET[I3]"), 0);
  EXPECT_EQ(plc.GetFlagBit(1, 1), 1);
  ASSERT_EQ(Exec("[F10]=RESET[I4]"), 0);
  EXPECT_EQ(plc.GetFlagBit(1, 1), 1);
  // The whole input byte is replaced, so I3 goes off as I4 comes on and only the reset is
  // triggered.
  plc.SetInputByte(0, 1 << 3);  // I4 on
  ASSERT_EQ(Exec("[F10]=RESET[I4]"), 0);
  EXPECT_EQ(plc.GetFlagBit(1, 1), 0);
}

TEST_F(Statements, UnreadableOperandOrTargetGivesThree) {
  EXPECT_EQ(Exec("[P1]=[P600]"), 3);
  EXPECT_EQ(Exec("[P600]=1"), 3);
  EXPECT_EQ(Exec("[P1]=[I193]"), 3);
}

TEST_F(Statements, CountOnTheGraphicChannelGivesThree) {
  ch = &Open(3);
  BlockWord* w = ch->GetBlockWords();
  // The word group is written by hand, with no compile step: the statement's code comes first,
  // then the target and the operand as variable words.
  w[0] = BlockWord{0, 49, 0.0};
  w[1] = BlockWord{BW_VARIABLE, 'P', 1.0};
  w[2] = BlockWord{BW_VARIABLE, 'P', 2.0};
  SetWordCount(w, 3);
  EXPECT_EQ(ch->ExecuteStatement(), 3);
}

// ---- Messages, alarms and the engraving text -------------------------------------------------------

std::string PendingMessage() { return CncProbe::PendingMessage(); }
// Returned as std::string so that EXPECT_EQ compares the characters, not the addresses.
std::string EmergencyText() { return CncProbe::EmergencyText(); }

TEST_F(Statements, DisplayFormatsTheValueAfterTheText) {
  ch->SetVariable(5, 3.14159);
  ASSERT_EQ(Exec("DSP\"SPEED \",8,2,[P5]"), 0);
  // The value takes 8 places with 2 decimals, so 3.14 gets four leading blanks after the text's
  // own one, and 20 blanks follow it.
  EXPECT_EQ(PendingMessage(), "SPEED     3.14" + std::string(20, ' '));
  ASSERT_EQ(Exec("DSP\"SPEED \",8,2,[U5]"), 3);
}

TEST_F(Statements, DisplayWithPositionsButNoValueHasFourWordsAndFails) {
  EXPECT_EQ(Exec("DSP1,2,3,\"ABC\""), 3);
  ch->SetVariable(5, 1.0);
  // With positions in front, the complete form is accepted, but only the text reaches the message;
  // the value is not added.
  ASSERT_EQ(Exec("DSP1,2,3,\"ABC\",8,2,[P5]"), 0);
  EXPECT_EQ(PendingMessage(), "ABC");
}

TEST_F(Statements, WarnPostsOnlyWhenItsConditionHolds) {
  g_CNC.SetPendingMessage("");
  ch->SetVariable(2, 0.0);
  ASSERT_EQ(Exec("WARN\"OIL LOW\",[P2]"), 0);
  EXPECT_EQ(PendingMessage(), "");
  ch->SetVariable(2, 1.0);
  ASSERT_EQ(Exec("WARN\"OIL LOW\",[P2]"), 0);
  EXPECT_EQ(PendingMessage(), "OIL LOW");
}

// The first alarm's text stands: a second ALARM executes but does not replace it. A DSP given
// while the emergency flag is set does replace it, and moves temporary 3 from 4 to 5, so the order
// of these statements matters.
TEST_F(Statements, AlarmSetsCauseFourAndTheEmergencyFlagThenDisplayReplacesItsText) {
  PLC_Module& plc = g_CNC.Plc();
  ASSERT_EQ(Exec("ALARM\"DOOR OPEN\""), 0);
  EXPECT_EQ(plc.GetTemporary(3), 4);
  EXPECT_EQ(plc.GetFlagBit(0, 7), 1);
  EXPECT_EQ(EmergencyText(), "DOOR OPEN");
  ASSERT_EQ(Exec("ALARM\"SECOND\""), 0);
  EXPECT_EQ(EmergencyText(), "DOOR OPEN");
  ASSERT_EQ(Exec("DSP\"CLOSE THE DOOR\""), 0);
  EXPECT_EQ(EmergencyText(), "CLOSE THE DOOR");
  EXPECT_EQ(plc.GetTemporary(3), 5);
}

TEST_F(Statements, MessageNumbersSelectTheirTableEntry) {
  _mkdir("C:\\PLC");
  // The file must exist before LoadPlcMessages reads it. The number in brackets is the message's
  // id, not its place: id 12 becomes entry 0.
  WriteFile("C:\\PLC\\SYS-MSG-1", "[12]=DOOR\n");
  ch->LoadPlcMessages();
  ASSERT_EQ(ch->GetMessageCount(), 1);
  ASSERT_EQ(ch->Message(0).id, 12);
  ASSERT_EQ(Exec("ALARM\"MSG#12\""), 0);
  EXPECT_EQ(ch->Message(0).active, 1);
  EXPECT_EQ(ch->Message(0).kind, 1);
  EXPECT_EQ(g_CNC.Plc().GetTemporary(3), 4);
  g_CNC.SetPendingMessage("");
  // No entry has the id 13, so the text is posted literally instead of being dropped.
  ASSERT_EQ(Exec("WARN\"MSG#13\""), 0);
  EXPECT_EQ(PendingMessage(), "MSG#13");
}

TEST_F(Statements, TextBuildsTheEngravingString) {
  ch->SetVariable(3, 2.5);
  ch->SetVariable(10, 7.0);
  ASSERT_EQ(Exec("TEXT\"\""), 0);
  EXPECT_STREQ(ch->GetTextOperand(), "");
  // Each TEXT appends to what is there. [P10] = 7 is written without decimals, [C65] gives the
  // character with code 65, an A, and [P3] = 2.5 is written with three decimals, which together
  // make LOT 7A2.500.
  const char* lines[] = {"TEXT\"LOT \"", "TEXT\"[P10]\"", "TEXT\"[C65]\"", "TEXT\"[P3]\""};
  for (const char* l : lines) ASSERT_EQ(Exec(l), 0) << l;
  EXPECT_STREQ(ch->GetTextOperand(), "LOT 7A2.500");
}

TEST_F(Statements, TextSetsFontAxesAndScales) {
  // Each axis word gives two things: its letter selects the axis of that plane position, and its
  // number becomes the scale, sign included. The number may also come from a variable, as [P4]
  // does below.
  ASSERT_EQ(Exec("TEXT\"ABC\",\"ROMAN\",X1,Y1,Z-1"), 0);
  EXPECT_STREQ(IsoChannelProbe::Operands(*ch).m_FontName, "ROMAN");
  EXPECT_EQ(IsoChannelProbe::Operands(*ch).m_TextPlaneAxes[0], ch->GetAxisIndexOfLetter('X'));
  EXPECT_EQ(IsoChannelProbe::Operands(*ch).m_TextPlaneAxes[2], ch->GetAxisIndexOfLetter('Z'));
  EXPECT_EQ(IsoChannelProbe::Operands(*ch).m_TextScales[2], -1.0);
  ch->SetVariable(4, 2.0);
  ASSERT_EQ(Exec("TEXT\"ABC\",\"ROMAN\",X[P4],Y1,Z1"), 0);
  EXPECT_EQ(IsoChannelProbe::Operands(*ch).m_TextScales[0], 2.0);
}

// The text operand holds 300 characters: a long text is cut, never overrun.
TEST_F(Statements, TextOperandNeverOverruns) {
  std::string line = "TEXT\"" + std::string(250, 'A') + "\"";
  ASSERT_EQ(Exec(line), 0);
  // The second run would bring the operand to 500 characters; only 50 more are taken, and the
  // statement still returns 0.
  ASSERT_EQ(Exec(line), 0);
  EXPECT_EQ(std::string(ch->GetTextOperand()).size(), 300u);
}

TEST_F(Statements, MessagesDoNothingOnTheGraphicChannel) {
  Open(3);
  // The words as ISO 1 reads them, executed on the graphic channel.
  auto OnGraphic = [this](IsoChannel& iso, const std::string& line) {
    EXPECT_EQ(CompileOne(iso, line), 0);
    EXPECT_GE(iso.ReadBlock(SLOT_IMMEDIATE, 0, 0, iso.GetBlockWords()), 0);
    IsoChannel& g = g_CNC.Iso().Channel(3);
    g.ClearSlot(SLOT_IMMEDIATE);
    g.Source(SLOT_IMMEDIATE).AddLine(line.c_str());
    std::memcpy(g.GetBlockWords(), iso.GetBlockWords(), sizeof(BlockWord) * BLOCK_WORDS);
    g.SetExecutionPosition(0, SLOT_IMMEDIATE, 0, 0, 0, nullptr, 0, 0);
    return g.ExecuteStatement();
  };
  g_CNC.SetPendingMessage("");
  // Both statements report 0, so a program with messages runs through on this channel, but neither
  // the emergency flag nor the pending message may change.
  ASSERT_EQ(OnGraphic(*ch, "ALARM\"X\""), 0);
  ASSERT_EQ(OnGraphic(*ch, "DSP\"X\""), 0);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 7), 0);
  EXPECT_EQ(PendingMessage(), "");
}

}  // namespace
