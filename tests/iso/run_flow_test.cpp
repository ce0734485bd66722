// Program flow in a running program: loops, jumps, sub-routines and block IFs.
#include <algorithm>

#include "io/plc/PLC_Module.h"
#include "tests/iso/RunFixture.h"

namespace {

class RunFlow : public Iso1RunFixture {
 protected:
  double P(int n) { return ch->GetVariable(n); }
};

TEST_F(RunFlow, ForRunsItsBodyCountTimesAndAtLeastOnce) {
  const struct {
    int count;
    double passes;
  } cases[] = {{3, 3}, {1, 1}, {0, 1}};
  for (const auto& c : cases) {
    ASSERT_EQ(Run(*ch, {"[P1]=0", "FOR " + std::to_string(c.count), "[P1]=[P1]+1", "NEXT"}), 0);
    EXPECT_EQ(P(1), c.passes) << c.count;
  }
}

// A screen or a cycle start reads the position while the run jumps back through its loop: the
// run moves it under the position lock the reader takes (ThreadSanitizer reports a jump made
// outside it). The loop runs unpaced, racing the reads; the dwell after it holds the run on its
// line until the test has moved the clock on, and the test reads before every tick, so at least
// one read falls inside the dwell however the threads are scheduled.
TEST_F(RunFlow, ThePositionIsReadWhileTheRunLoops) {
  Load(*ch, SLOT_MAIN, {"[P1]=0", "FOR 500", "[P1]=[P1]+1", "NEXT", "G14 K5", "[P2]=1"});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
  ch->ResetState(-1, 0, 1, 0);
  ch->SetVariable(2, 0);
  int32_t furthest = 0;
  auto watch = [&] {
    ExecutionPosition p;
    ch->GetExecutionPosition(&p);
    furthest = std::max(furthest, p.block);
    return ch->IsCycleStarted() == 0;  // the program's end waits for the next cycle start
  };
  int r = -1;
  Drive([&] { r = ch->RunPartProgram(); }, watch, [&] { ch->Abort(); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(P(1), 500);
  EXPECT_EQ(P(2), 1);
  EXPECT_GE(furthest, 4);  // a read saw the run past its loop, on the dwell or after it
}

TEST_F(RunFlow, NestedForLoopsAndTheTwentiethFails) {
  ASSERT_EQ(Run(*ch, {"[P1]=0", "FOR 2", "FOR 3", "[P1]=[P1]+1", "NEXT", "NEXT"}), 0);
  EXPECT_EQ(P(1), 6);
  std::vector<std::string> deep;
  for (int k = 0; k < 20; ++k) deep.push_back("FOR 1");
  EXPECT_EQ(Run(*ch, deep), 4);  // the executor's 3 ends the run with 4
  deep.pop_back();
  EXPECT_EQ(Run(*ch, deep), 0);
}

TEST_F(RunFlow, BreakLeavesTheLoop) {
  ASSERT_EQ(Run(*ch, {"[P1]=0", "FOR 5", "[P1]=[P1]+1", "IF[P1]=2THENN20", "NEXT",
                      "GOTO 30", "N20", "BREAK 30", "[P1]=99", "N30", "[P2]=1"}),
            0);
  EXPECT_EQ(P(1), 2);
  EXPECT_EQ(P(2), 1);
}

TEST_F(RunFlow, GosubReturnsAndReturnWithoutGosubFails) {
  ASSERT_EQ(Run(*ch, {"[P1]=0", "GOSUB 100", "[P1]=[P1]*10", "GOTO 200", "N100",
                      "[P1]=[P1]+1", "RETURN", "N200", "[P2]=1"}),
            0);
  EXPECT_EQ(P(1), 10);
  EXPECT_EQ(Run(*ch, {"RETURN"}), 4);
}

TEST_F(RunFlow, GotoToAMissingLabelFails) {
  EXPECT_EQ(Run(*ch, {"GOTO 77"}), 4);
  ch->SetVariable(7, 20);
  ASSERT_EQ(Run(*ch, {"[P1]=0", "GOTO[P7]", "[P1]=1", "N20", "[P2]=5"}), 0);
  EXPECT_EQ(P(1), 0);
}

TEST_F(RunFlow, LineIfComparesOnFiveDecimals) {
  const struct {
    double p1;
    double jumped;
  } cases[] = {{1.000004, 1}, {1.000006, 0}};
  for (const auto& c : cases) {
    ch->SetVariable(1, c.p1);
    ch->SetVariable(2, 1.0);
    ASSERT_EQ(Run(*ch, {"[P3]=0", "IF[P1]=[P2]THENN100", "GOTO 200", "N100",
                    "[P3]=1", "N200"}),
              0);
    EXPECT_EQ(P(3), c.jumped) << c.p1;
  }
}

// Branch taken per value of P1 in IF/ELSEIF/ELSEIF/ELSE/ENDIF.
TEST_F(RunFlow, BlockIfRunsExactlyOneBranch) {
  const std::vector<std::string> program = {
      "[P2]=0",          "IF[P1]=1THEN",     "[P2]=[P2]+1", "ELSEIF[P1]<3THEN", "[P2]=[P2]+10",
      "ELSEIF[P1]<4THEN", "[P2]=[P2]+100",   "ELSE",        "[P2]=[P2]+1000",   "ENDIF",
      "[P3]=1"};
  const struct {
    double p1, p2;
  } cases[] = {{1, 1}, {2, 10}, {3, 100}, {7, 1000}};
  for (const auto& c : cases) {
    ch->SetVariable(1, c.p1);
    ASSERT_EQ(Run(*ch, program), 0) << c.p1;
    EXPECT_EQ(P(2), c.p2) << c.p1;
    EXPECT_EQ(P(3), 1);
  }
}

// Regression: a false IF used to jump to the ELSE of an IF nested inside its skipped branch.
TEST_F(RunFlow, NestedBlockIfJumpsOverTheInnerIf) {
  const std::vector<std::string> program = {
      "[P2]=0",       "IF[P1]=1THEN", "IF[P5]=0THEN", "[P2]=1", "ELSE",
      "[P2]=2",       "ENDIF",        "ELSE",         "[P2]=3", "ENDIF"};
  const struct {
    double p1, p5, p2;
  } cases[] = {{0, 0, 3}, {0, 1, 3}, {1, 0, 1}, {1, 1, 2}};
  for (const auto& c : cases) {
    ch->SetVariable(1, c.p1);
    ch->SetVariable(5, c.p5);
    ASSERT_EQ(Run(*ch, program), 0);
    EXPECT_EQ(P(2), c.p2) << c.p1 << "," << c.p5;
  }
}

TEST_F(RunFlow, TwentyFirstNestedIfAndStrayEndifFail) {
  std::vector<std::string> deep;
  for (int k = 0; k < 21; ++k) deep.push_back("IF[P1]=0THEN");
  for (int k = 0; k < 21; ++k) deep.push_back("ENDIF");
  ch->SetVariable(1, 0);
  EXPECT_EQ(Run(*ch, deep), 4);
  deep.erase(deep.begin());
  deep.pop_back();
  EXPECT_EQ(Run(*ch, deep), 0);
  EXPECT_EQ(Run(*ch, {"ENDIF"}), 4);
}

TEST_F(RunFlow, DivisionByZeroEndsTheRunWithTheTargetUnchanged) {
  ch->SetVariable(1, 5);
  EXPECT_EQ(Run(*ch, {"[P2]=0", "[P1]=[P1]/[P2]", "[P3]=1"}), 4);
  EXPECT_EQ(P(1), 5);
}

}  // namespace

namespace {

// The simulation never jumps backward, so that a program loop cannot hold it for ever.
TEST_F(RunFlow, GraphicChannelIgnoresABackwardGoto) {
  IsoChannel& graphic = Open(3, 1);
  graphic.SetVariable(1, 0);
  ASSERT_EQ(Run(graphic, {"N10", "[P1]=[P1]+1", "GOTO 10", "GOTO 40", "[P1]=50", "N40"}), 0);
  EXPECT_EQ(graphic.GetVariable(1), 1.0);
}

TEST_F(RunFlow, WaitAndOutCheckTheirRanges) {
  EXPECT_EQ(Run(*ch, {"WAIT 1 P193 V1"}), 4);
  EXPECT_EQ(Run(*ch, {"OUT 1 P161 V1"}), 4);
  ASSERT_EQ(Run(*ch, {"OUT 1 P10 V1"}), 0);
  EXPECT_EQ(g_CNC.Plc().GetOutputBit(1, 1), 1);  // output 10 is bit 1.1
}

// Regression: a WAIT for a machine input inside an M macro ignored the abort and held the
// channel's thread for ever.
TEST_F(RunFlow, WaitForAnInputEndsOnAbortAlsoInAMacro) {
  Load(*ch, SLOT_MAIN, {"WAIT 1 P3 V1", "[P1]=7"});
  ASSERT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
  ch->SetVariable(1, 0);
  ch->ResetState(-1, 0, 1, 0);
  ch->SetExecutionPosition(0, SLOT_MAIN, 1, 0, 0, nullptr, 0, 0);
  ASSERT_GE(ch->ReadBlock(SLOT_MAIN, 0, 0, ch->GetBlockWords()), 0);
  int r = -1;
  Drive([&] { r = ch->ExecuteBlock(0); }, [] { return true; }, [&] { ch->Abort(); });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(ch->GetVariable(1), 0.0);
}

}  // namespace
