// Block search: the blocks before the chosen line run without moving the machine, and the axes
// are brought to the positions the search recorded before the line runs.
#include "app/MachiningCycles.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/PositioningFixture.h"

namespace {

class BlockSearch : public PositioningFixture {
 protected:
  int RunFrom(const std::vector<std::string>& lines, int searchLine) {
    Load(*ch, SLOT_MAIN, lines);
    EXPECT_EQ(ch->CompileProgram(SLOT_MAIN, 0, 0), 0);
    ch->SetExecutionPosition(0, SLOT_MAIN, 0, 0, 0, nullptr, 0, 0);
    ch->ResetState(searchLine, 0, 1, 0);  // the cycle started, single blocks off
    ch->SetMotionMode(0);
    int r = -1;
    Do([&] { r = ch->RunPartProgram(); });
    return r;
  }
};

// Before the line nothing moves: the axes go to the recorded positions one after the other at
// rapid, then the line runs from there.
TEST_F(BlockSearch, AxesAreRepositionedBeforeTheSearchLine) {
  ASSERT_EQ(RunFrom({"G1 X10 Y5 F1000", "G0 Z3", "G1 X20", "M2"}, 2), 0);
  ASSERT_GE(moves.size(), 4u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(moves[k].n, 1) << "one axis at a time";
    EXPECT_EQ(moves[k].feed, IsoChannelProbe::Feeds(*ch).m_RapidFeed);
  }
  EXPECT_EQ(TargetsOf(X), (std::vector<double>{10.0, 20.0}));
  EXPECT_EQ(TargetsOf(Y), (std::vector<double>{5.0}));
  EXPECT_EQ(TargetsOf(Z), (std::vector<double>{3.0}));
}

// A tool change met during the search only notes the tool; a search that never reaches its line
// moves nothing, changes no tool and ends in error at the end of the program.
TEST_F(BlockSearch, ToolChangeDuringTheSearchChangesNoTool) {
  ch->SetToolNumber(3);
  ch->SetVariable(1, 0.0);
  EXPECT_EQ(RunFrom({"M6 T12", "G1 X10 F1000", "[P1]=7", "M2"}, 50), 3);
  EXPECT_EQ(ch->GetActiveTool(), 3);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SearchTool, 12);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(ch->GetVariable(1), 7.0);  // statements run during the search
}

// G81 met during the search is drilled in the search's positions only: nothing moves, and the
// axes are brought to where the cycle left them (above the hole, at the initial level) before
// the search line runs; the G0 after it cancels the cycle and moves on its own.
TEST_F(BlockSearch, CannedCycleDuringTheSearchOnlyRecordsItsPositions) {
  InstallMachiningCycles(g_CNC);
  ch->Init(CH_ISO1, 1, 0);  // a manager from the drilling cycles' factory
  ch->Close();
  asInRun = true;  // positions are the search's, as in a run
  int r = RunFrom({"G0 X5 Y6 Z10", "G81 X10 Y10 Z-3 R1 F100", "[P1]=1", "G0 X20 Y20", "M2"}, 2);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_ActiveCycle, 80);
  // One axis at a time to the recorded positions, then the G0 of the program.
  ASSERT_EQ(moves.size(), 4u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(moves[k].n, 1) << k;
  EXPECT_EQ(TargetsOf(Z), (std::vector<double>{10.0}));
  EXPECT_EQ(moves[3].n, 2);
  EXPECT_EQ(TargetsOf(X), (std::vector<double>{10.0, 20.0}));
  EXPECT_EQ(TargetsOf(Y), (std::vector<double>{10.0, 20.0}));
}

}  // namespace
