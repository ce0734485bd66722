// The canned-cycle manager: which blocks it takes, repeats, updates and cancels, and the blocks
// it refuses.
#include <algorithm>

#include "tests/cycles/drilling/CannedFixture.h"
#include "tests/TestPaths.h"

namespace {

class CannedManager : public CannedFixture {
 protected:
  // ISO 1's main program compiled from the lines, for the manager's scans.
  bool CompileMain(const std::vector<std::string>& lines) {
    Load(*ch, SLOT_MAIN, lines);
    return ch->CompileProgram(SLOT_MAIN, 0, 0) == 0;
  }
  // The manager's scan of a block of the main program (with its line stamp) into `table`.
  int Scan(int block, int stamp = 0) {
    return Manager(*ch).ScanBlock(&ch->Program(0), SLOT_MAIN, block, stamp, table);
  }
  BlockWordEntry table[BLOCK_WORD_ENTRIES];
};

const std::vector<std::string> kRepeatProgram = {
    "G0 X0 Y0 Z50", "G81 X10 Y10 Z-5 R2 F100", "X20", "F200", "G80", "G0 X0", "M30"};

TEST_F(CannedManager, RepeatsUpdatesTheFeedAndCancelsOnTheGraphicChannel) {
  IsoChannel& g = Graphic();
  EXPECT_EQ(RunLines(g, kRepeatProgram), 0);
  const std::vector<PathRecord> bores = Bores(g);
  ASSERT_EQ(bores.size(), 2u);
  EXPECT_EQ(bores[0].end[X], 10.0);
  EXPECT_EQ(bores[1].end[X], 20.0);
  for (const PathRecord& b : bores) {
    EXPECT_EQ(b.end[Y], 10.0);
    EXPECT_EQ(b.end[Z], -5.0);
    EXPECT_EQ(b.moveValue, 100.0);
  }
  EXPECT_EQ(g.GetProgrammedFeed(), 200.0);
  EXPECT_EQ(Manager(g).GetCycleInForce(), 0);
  EXPECT_EQ(PathOf(g).back().end[X], 0.0);  // G0 X0 ran after the cancel
}

TEST_F(CannedManager, RepeatsUpdatesTheFeedAndCancelsOnIso1) {
  EXPECT_EQ(RunLines(*ch, kRepeatProgram), 0);
  // Tool axis: G0 Z50 travels with X and Y; each hole: R, bottom, back to the initial level.
  EXPECT_EQ(AxisTargets(Z), (std::vector<double>{2, -5, 50, 2, -5, 50}));
  std::vector<double> xs;
  for (const AxesMoveRequest& m : moves)
    for (int i = 0; i < m.n; ++i)
      if (m.axes[i] == X) xs.push_back(m.targets[i]);
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());  // the cycle re-issues its position
  EXPECT_EQ(xs, (std::vector<double>{0, 10, 20, 0}));
  for (const AxesMoveRequest& m : moves) {
    if (m.n == 1 && m.axes[0] == Z && m.targets[0] == -5.0) { EXPECT_EQ(m.feed, 100.0); }
  }
  EXPECT_EQ(ch->GetProgrammedFeed(), 200.0);
  EXPECT_EQ(Manager(*ch).GetCycleInForce(), 0);
}

// Blocks that end the run with result 4, each before the tool axis has moved to a hole
// (tests/cycles/drilling/cases).
TEST_F(CannedManager, RefusedBlocksEndTheRun) {
  cycle_cases::RunCases(std::string(CNC_CASES_DIR) + "/canned_refused.cases", CaseRunner());
}

TEST_F(CannedManager, RepeatWithTwoWordsForOneAxisIsRefusedBeforeItMoves) {
  EXPECT_EQ(RunLines(*ch, {"G81 X10 Z-5 R2 F100", "X20 X30", "M30"}), 4);
  for (const AxesMoveRequest& m : moves) {
    for (int i = 0; i < m.n; ++i) EXPECT_NE(m.axes[i] == X ? m.targets[i] : 0.0, 20.0);
  }
  EXPECT_EQ(AxisTargets(Z), (std::vector<double>{2, -5, 0}));
}

TEST_F(CannedManager, CallWordsInTheirOrderAndSubCodes) {
  ASSERT_TRUE(CompileMain({"M98 P10", "P10 M98", "G81.5 X10 Z-5 R2", "G81 G83"}));
  EXPECT_EQ(Scan(0), 0);
  EXPECT_EQ(Scan(1), 3);
  EXPECT_EQ(Scan(2), 1);
  EXPECT_EQ(Manager(*ch).GetCycleInForce(), 81);
  EXPECT_EQ(table['X'].letter, 1);
  EXPECT_EQ(table['X'].value, 10.0);
  EXPECT_EQ(table['Z'].letter, 0);  // the tool axis stays out of the table
  EXPECT_EQ(Scan(3), 3);
}

// A block already scanned answers from the stored status; a new line stamp scans it anew.
TEST_F(CannedManager, SameBlockAnswersFromTheStoredStatus) {
  ASSERT_TRUE(CompileMain({"G81 X10 Z-5 R2", "X20"}));
  ASSERT_EQ(Scan(0), 1);
  ASSERT_EQ(Scan(1), 1);
  Manager(*ch).ResetWords();  // no cycle in force any more
  EXPECT_EQ(Scan(1), 1);
  EXPECT_EQ(Scan(1, 7), 0);
}

// A lone G81 makes the next block a repeat: its feed is the channel's, never 0.
TEST_F(CannedManager, RepeatAfterALoneCodeDrillsAtTheProgrammedFeed) {
  EXPECT_EQ(RunLines(*ch, {"F300", "G81", "X5 Z-5 R2", "M30"}), 0);
  EXPECT_EQ(AxisTargets(Z), (std::vector<double>{2, -5, 0}));
  for (const AxesMoveRequest& m : moves) {
    EXPECT_GT(m.feed, 0.0);
    if (m.n == 1 && m.axes[0] == Z && m.targets[0] == -5.0) { EXPECT_EQ(m.feed, 300.0); }
  }
}

TEST_F(CannedManager, BlocksOfCodesAloneGoToTheChannel) {
  // S and G91 alone are executed by the channel and the cycle does not repeat; the next
  // hole's X is an increment.
  EXPECT_EQ(RunLines(*ch, {"G81 X10 Z-5 R2 F100", "S200", "G91", "X5", "M30"}), 0);
  EXPECT_EQ(AxisTargets(Z), (std::vector<double>{2, -5, 0, 2, -5, 0}));
  ASSERT_GE(AxisTargets(X).size(), 2u);
  EXPECT_EQ(AxisTargets(X)[0], 10.0);
  EXPECT_EQ(AxisTargets(X)[1], 15.0);
}

}  // namespace
