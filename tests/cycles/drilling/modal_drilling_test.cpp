// The modal drilling cycles G181, G183, G185 and G186 through the dispatcher and the modal
// repetition, on ISO 1 with the axes played and on the graphic channel.
#include <gtest/gtest.h>

#include "cycles/common/CycleSteps.h"
#include "cycles/drilling/DrillingCycleEntries.h"
#include "tests/cycles/CycleHarness.h"
#include "tests/TestPaths.h"

namespace {

class ModalDrilling : public CycleHarness {
 protected:
  void SetUp() override {
    CycleHarness::SetUp();
    ch->SetToolNumber(1);
    gr->SetToolNumber(1);
  }
  // A system macro compiled into its slot of ISO 1, answering "done" (#100 = 0).
  void MacroDone(int slot) {
    ch->ClearSlot(slot);
    ch->Source(slot).AddLine("[P100]=0");
    ASSERT_EQ(ch->CompileProgram(slot, 2, 1), 0);
  }
  std::vector<double> Z_() const { return TargetsOf(Z); }
};

using V = std::vector<double>;

// The frame's checks through G181: word count, letters, the T/D pair, the immediate line and
// the block search.
TEST_F(ModalDrilling, FrameChecksThroughG181) {
  // The refused blocks of tests/cycles/drilling/cases, each followed by the modal cycle's end.
  cycle_cases::Runner r = CaseRunner();
  r.runBlock = [this](IsoChannel& c, const std::string& line) {
    const int result = Run1(line);
    c.SetActiveCycle(80);
    return result;
  };
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g181_frame_checks.cases", r);
  EXPECT_EQ(Run1("G181.1131 X1 Y2 Z50 Z0 Z-8 K0 T1 D1 F100 S10", 1), 3);
  ch->ResetState(20, 0, 1, 0);
  EXPECT_EQ(Run1("G181.1131 X1 Y2 Z50 Z0 Z-8 K0 T1 D1 F100 S10"), 0);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(ch->GetOperationCount(OP_DRILLING), 2);  // faults after the count: K and T/D
}

// One hole: approach at rapid, the approach distance at the working feed, dwell, rapid out.
TEST_F(ModalDrilling, G181DrillsOneHole) {
  ASSERT_EQ(Run1("G181.1111 X10 Y20 Z50 Z0 Z-8 K0.5 T1 D1 F100 S10"), 0);
  EXPECT_EQ(Z_(), (V{50.0, 2.0, 0.0, -8.0, 50.0}));
  ASSERT_EQ(moves.size(), 6u);
  EXPECT_EQ(moves[1].targets[0], 10.0);
  EXPECT_EQ(moves[1].targets[1], 20.0);
  EXPECT_EQ(moves[3].feed, 100.0);
  EXPECT_EQ(moves[4].feed, 100.0);
  EXPECT_EQ(moves[5].feed, 6000.0);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].what, "M8");
  EXPECT_EQ(events[1].what, "M3");
  EXPECT_TRUE(moveStates[0].cw && moveStates[0].m8);
  EXPECT_EQ(ch->GetOperationCount(OP_DRILLING), 1);
  EXPECT_EQ(ch->GetActiveCycle(), 181);
  // Upwards: the approach stops below Zi.
  moves.clear();
  ch->SetActiveCycle(80);
  ASSERT_EQ(Run1("G181.1331 X10 Y20 Z-50 Z0 Z8 K0 T1 D1 F100 S10"), 0);
  EXPECT_EQ(Z_(), (V{-50.0, -2.0, 0.0, 8.0, -50.0}));
}

// Execution mode 2: nothing at the own block; the next positioning block drills where it left
// the tool (it waits for the positioning to end first: in motion mode 0 the positioning does not
// wait, and the hole went to where the axes happened to be); a second block of the active cycle drills at the current position too.
TEST_F(ModalDrilling, ModalRepetitionDrillsWhereThePositioningLeftTheTool) {
  ASSERT_EQ(Run1("G181.1132 X10 Y20 Z50 Z0 Z-8 K0 T1 D1 F100 S10"), 0);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(ch->GetOperationCount(OP_DRILLING), 0);
  ASSERT_EQ(Run1("X30 Y40"), 0);
  ASSERT_EQ(moves.size(), 7u);  // the positioning, then the hole
  EXPECT_EQ(moves[2].targets[0], 30.0);
  EXPECT_EQ(moves[2].targets[1], 40.0);
  EXPECT_EQ(ch->GetOperationCount(OP_DRILLING), 1);
  moves.clear();
  ASSERT_EQ(Run1("G181.1131 X10 Y20 Z50 Z0 Z-8 K0 T1 D1 F100 S10"), 0);
  ASSERT_EQ(moves.size(), 6u);
  EXPECT_EQ(moves[1].targets[0], 30.0);
  EXPECT_EQ(moves[1].targets[1], 40.0);
}

// In G91 the centre is relative to the current position, except from the short form.
TEST_F(ModalDrilling, IncrementalCentreExceptFromTheShortForm) {
  ASSERT_EQ(Run1("G0 X5 Y5"), 0);
  ASSERT_EQ(Run1("G91"), 0);
  moves.clear();
  ASSERT_EQ(Run1("G181.1331 X10 Y0 Z50 Z0 Z-8 K0 T1 D1 F100 S10"), 0);
  EXPECT_EQ(moves[1].targets[0], 15.0);
  EXPECT_EQ(Z_(), (V{50.0, 2.0, 0.0, -8.0, 50.0}));
  ch->SetActiveCycle(80);
  moves.clear();
  ASSERT_EQ(CompileOne(*ch, "G181.1331 X10 Y0 Z50 Z0 Z-8 K0 T1 D1 F100 S10"), 0);
  ASSERT_GE(ch->ReadBlock(SLOT_IMMEDIATE, 0, 0, ch->GetBlockWords()), 0);
  int r = -1;
  Play([&] {
    cyc::CycleSteps st(*ch, cyc::InstalledCycleMachine());
    r = Cycle_G181_CenteringDrilling(st, 1);
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(moves[1].targets[0], 10.0);
}

// A restart inside the hole starts the work at the restart height, once; a height beyond the
// bottom starts at Zi and is consumed as well.
TEST_F(ModalDrilling, RestartHeightIsTakenOnceAndOnlyWithinTheHole) {
  ch->SetResumeRequest({1, -5.0, 1, 1});
  ASSERT_EQ(Run1("G181.1331 X10 Y20 Z50 Z0 Z-8 K0 T1 D1 F100 S10"), 0);
  EXPECT_EQ(Z_(), (V{50.0, -3.0, -5.0, -8.0, 50.0}));
  EXPECT_EQ(ch->GetResumeRequest().flag, 0);
  ch->SetResumeRequest({1, -20.0, 1, 1});
  moves.clear();
  ch->SetActiveCycle(80);
  ASSERT_EQ(Run1("G181.1331 X10 Y20 Z50 Z0 Z-8 K0 T1 D1 F100 S10"), 0);
  EXPECT_EQ(Z_(), (V{50.0, 2.0, 0.0, -8.0, 50.0}));
  EXPECT_EQ(ch->GetResumeRequest().flag, 0);
}

// On the graphic channel the hole's three records come before the moves; its mark is counted.
TEST_F(ModalDrilling, GraphicHoleRecordsBeforeTheMoves) {
  SetCorrectorRadius(*gr, 2, 2.5);  // corrector 2
  const int marks = gr->GetDrillingMarks();
  ASSERT_EQ(RunGraphic("G181.1131 X10 Y20 Z50 Z0 Z-8 K0 T1 D2 F100 S10"), 0);
  EXPECT_EQ(gr->GetDrillingMarks(), marks + 1);  // the one hole's mark counted
  ASSERT_GE(records.size(), 8u);
  EXPECT_EQ(records[0].end[Z], 0.0);
  EXPECT_EQ(records[0].flags & 0x76, 0x30);
  EXPECT_EQ(records[0].flags2 & 1, 1);
  EXPECT_EQ(records[1].end[Z], -8.0);
  EXPECT_EQ(records[1].end[X], 10.0);
  EXPECT_EQ(records[1].toolDiameter, 5.0);
  EXPECT_EQ(records[1].motionKind, 1);
  EXPECT_EQ(records[1].flags & 0x70, 0x70);
  EXPECT_EQ(records[2].flags2 & 1, 1);
  EXPECT_EQ(records[3].end[Z], 50.0);
  EXPECT_EQ(records[3].flags & 0x76, 0x10);
  EXPECT_EQ(records.back().end[Z], 50.0);
  EXPECT_EQ(gr->GetPathRecord()->flags & 0x76, 0x02);
}

// G183: pecks with discharge to Zi and rapid re-approach Sm short of the depth drilled.
TEST_F(ModalDrilling, G183PecksDischargesAndShrinks) {
  ASSERT_EQ(Run1("G183.1331 X0 Y0 Z50 Z0 Z-10 Z4 Z100 Z1 K0 Z0 Z0 T1 D1 F100 S10"), 0);
  EXPECT_EQ(Z_(), (V{50, 2, 0, -4, 0, -3, -8, 0, -7, -10, 50}));
  moves.clear();
  ch->SetActiveCycle(80);
  ASSERT_EQ(Run1("G183.1331 X0 Y0 Z50 Z0 Z-10 Z4 Z0 Z1 K0 Z0.5 Z1 T1 D1 F100 S10"), 0);
  V depths;
  for (size_t i = 0; i < moves.size(); ++i)
    if (moves[i].feed == 100.0) depths.push_back(moves[i].targets[0]);
  EXPECT_EQ(depths, (V{0, -4, -6, -7, -8, -9, -10}));
  // A return height stops every discharge.
  moves.clear();
  ch->SetActiveCycle(80);
  ASSERT_EQ(Run1("G183.1331 X0 Y0 Z50 Z0 Z-10 Z4 Z100 Z1 K0 Z0 Z0 T1 D1 F100 S10 Z-2"), 0);
  EXPECT_EQ(Z_(), (V{50, 2, 0, -4, -2, -3, -8, -2, -7, -10, 50}));
}

// The refused values of tests/cycles/drilling/cases.
TEST_F(ModalDrilling, G183AndG185ValueChecks) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/g183_g185_checks.cases", CaseRunner());
}

// G185: out at the exit feed to the approach point, then rapid.
TEST_F(ModalDrilling, G185ExitsAtItsOwnFeed) {
  ASSERT_EQ(Run1("G185.1331 X0 Y0 Z50 Z0 Z-10 K0 F40 T1 D1 F0 S10"), 0);
  EXPECT_EQ(Z_(), (V{50, 2, 0, -10, 2, 50}));
  EXPECT_EQ(moves[3].feed, 500.0);  // F 0: the programmed feed
  EXPECT_EQ(moves[5].feed, 40.0);
  EXPECT_EQ(moves[6].feed, 6000.0);
}

// G186: shift of plane axis 2 after the oriented stop, back after the release; shift digit 3
// is a format error.
TEST_F(ModalDrilling, G186ShiftsTheBarBetweenOrientationAndRelease) {
  MacroDone(14);
  ch->SetVariable(105, -1.0);
  ASSERT_EQ(Run1("G186.12131 X10 Y20 Z50 Z0 Z-10 K0 Y-0.2 T1 D1 F100 S10"), 0);
  ASSERT_EQ(moves.size(), 8u);
  EXPECT_EQ(moves[5].axes[0], Y);
  EXPECT_NEAR(moves[5].targets[0], 19.8, 1e-12);
  EXPECT_EQ(moveStates[5].v105, 1.0);  // oriented before the shift
  EXPECT_FALSE(moveStates[5].cw);      // spindle stopped
  EXPECT_EQ(moves[6].targets[0], 50.0);
  EXPECT_EQ(moveStates[7].v105, 0.0);  // released before the return
  EXPECT_EQ(moves[7].targets[0], 10.0);
  EXPECT_EQ(moves[7].targets[1], 20.0);
  EXPECT_EQ(Run1("G186.13131 X10 Y20 Z50 Z0 Z-10 K0 Y-0.2 T1 D1 F100 S10"), 3);
  EXPECT_EQ(ch->GetCycleErrorParameter(), 0);
}

// A stop during the feed move: the three axes are stopped, the cycle answers 0 and the abort
// flag ends the run.
TEST_F(ModalDrilling, AbortDuringTheFeedMove) {
  ASSERT_NO_FATAL_FAILURE(ExpectAbortedDuringMove("G181.1331 X10 Y20 Z50 Z0 Z-8 K0 T1 D1 F100 S10", 5));
  EXPECT_EQ(ch->GetPathRecord()->flags & 0x76, 0x02);
}

}  // namespace
