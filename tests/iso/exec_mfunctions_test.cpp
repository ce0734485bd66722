// M functions of the block executor.
#include "io/plc/PLC_Module.h"
#include "tests/iso/ChannelSetup.h"
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

// Runs single M-function lines through the channel's block executor and checks the returned code
// together with the state left in the channel and in the PLC flags. Exec compiles the line into
// the immediate slot, stands the channel at block 0, then alternates ReadBlock and ExecuteBlock
// until a group returns nonzero or the statements run out. What a line recorded is then read
// through the channel's own getters or IsoChannelProbe.
class MFunctions : public BlockFixture, public ChannelSetup {
 protected:
  // One line compiled alone and executed group by group as the program run would.
  int Exec(const std::string& line, int immediate = 0) {
    EXPECT_EQ(CompileOne(*ch, line), 0) << line;
    StandAtBlock(*ch, SLOT_IMMEDIATE, 0);
    int r = 0;
    // ReadBlock returns where the next group starts, so its result goes back in as the next start;
    // 0 or less, or the block's statementCount, ends the line.
    for (int group = 0; r == 0;) {
      group = ch->ReadBlock(SLOT_IMMEDIATE, 0, group, ch->GetBlockWords());
      EXPECT_GE(group, 0) << line;
      Drive([&] { r = ch->ExecuteBlock(immediate); });
      if (group <= 0 || group >= ch->Program(SLOT_IMMEDIATE).GetBlock(0).statementCount) break;
    }
    return r;
  }
};

TEST_F(MFunctions, ShapesAndNumbersOutsideTheTableGiveThree) {
  const struct {
    const char* line;
    int result;
  } cases[] = {{"M11", 3}, {"M14", 3}, {"M90", 3}, {"M55", 0}, {"M55 P3", 0}, {"M2", 1}, {"M6", 0}, {"M6 T251", 3}};
  for (const auto& c : cases) EXPECT_EQ(Exec(c.line), c.result) << c.line;
}

TEST_F(MFunctions, M99InTheMainProgramAbortsWithThree) {
  EXPECT_EQ(Exec("M99"), 3);
  EXPECT_EQ(ch->IsAbortRequested(), 1);
  EXPECT_EQ(Exec("M99", 1), 3);
}

TEST_F(MFunctions, M30InsideAMacroGivesThree) {
  AtMacroLevel(*ch, 1);
  EXPECT_EQ(CompileOne(*ch, "M30"), 0);
  // The steps of Exec are spelled out here because the position needs 1 as its third argument,
  // which StandAtBlock in Exec does not take.
  ch->SetExecutionPosition(0, SLOT_IMMEDIATE, 1, 0, 0, nullptr, 0, 0);
  ASSERT_GE(ch->ReadBlock(SLOT_IMMEDIATE, 0, 0, ch->GetBlockWords()), 0);
  EXPECT_EQ(ch->ExecuteBlock(0), 3);
}

TEST_F(MFunctions, SuppressedSpindleStillRecordsTheDirection) {
  g_CNC.Plc().SetFlagBit(0, 5, 1);
  ASSERT_EQ(Exec("M3"), 0);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SpindleRecord, 1);
  ASSERT_EQ(Exec("M4"), 0);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SpindleRecord, -1);
}

TEST_F(MFunctions, OptionalStopOnlyWithItsFlag) {
  ASSERT_EQ(ch->IsCycleStarted(), 1);  // the state reset starts the cycle
  ASSERT_EQ(Exec("M1"), 0);
  EXPECT_EQ(ch->IsCycleStarted(), 1);
  g_CNC.Plc().SetFlagBit(24, 7, 1);
  ASSERT_EQ(Exec("M1"), 0);
  EXPECT_EQ(ch->IsCycleStarted(), 0);
}

TEST_F(MFunctions, BlockSearchOnlyRecords) {
  // The 5 starts a block search, so M6 T12 must leave the active tool alone and only put 12 in
  // m_SearchTool.
  ch->ResetState(5, 0, 1, 0);
  int tool = ch->GetActiveTool();
  const struct {
    const char* line;
  } cases[] = {{"M6 T12"}, {"M4"}, {"M8"}};
  for (const auto& c : cases) EXPECT_EQ(Exec(c.line), 0) << c.line;
  EXPECT_EQ(ch->GetActiveTool(), tool);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SearchTool, 12);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_SpindleRecord, -1);
  EXPECT_EQ(IsoChannelProbe::Search(*ch).m_CoolantRecord, 8);
}

TEST_F(MFunctions, M30RewindsAndStopsTheCycle) {
  ASSERT_EQ(ch->IsCycleStarted(), 1);  // the state reset starts the cycle
  // A modal cycle is set first, so that the 80 read below shows a change made by M30.
  ch->SetActiveCycle(81);
  ASSERT_EQ(Exec("M30"), 0);
  EXPECT_EQ(ch->IsCycleStarted(), 0);
  EXPECT_EQ(IsoChannelProbe::Position(*ch).m_ExecPos.block, 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_ActiveCycle, 80);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(0, 6), 1);
}

}  // namespace
