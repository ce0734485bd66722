// F, S, T, D, H words and the mode codes of the block executor.
#include "tests/iso/IsoChannelProbe.h"
#include "tests/iso/RunFixture.h"

namespace {

// Runs F, S, T, D, H and G mode lines through BlockFixture's Exec and checks the result code, then
// the feed, corrector or modal state the line left in the channel. State carries over from one
// Exec to the next within a test, so limits and modes must be set before the lines that depend on
// them.
class ExecWords : public BlockFixture {};

TEST_F(ExecWords, EmptyGroupAndLabelDoNothing) {
  ch->GetBlockWords()[0] = BlockWord{};
  EXPECT_EQ(ch->ExecuteBlock(0), 0);
  EXPECT_EQ(Exec("N10"), 0);
}

TEST_F(ExecWords, FeedIsLimitedToTheRapidFeed) {
  // G10 sets the rapid feed that caps F: 6000 is cut to 5000, while 120 passes unchanged.
  SetUpLine(*ch, "G10 F5000");
  ASSERT_EQ(Exec("F6000"), 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed, 5000);
  ASSERT_EQ(Exec("F120"), 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_ProgrammedFeed, 120);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_DisplayedFeedPerMinute, 120);
}

TEST_F(ExecWords, SpindleSpeedIsLimitedToTheAxisMaximum) {
  int m = ch->GetMachineAxis(ch->GetSpindleAxis());
  ASSERT_GE(m, 0);
  // Parameter 14 of the spindle's machine axis is the cap, so S4500 is stored as 3000.
  SetAxis(m, 14, 3000);
  ASSERT_EQ(Exec("S4500"), 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_SpindleSpeed, 3000);
}

TEST_F(ExecWords, ToolAndCorrectorWords) {
  EXPECT_EQ(Exec("T251"), 3);
  EXPECT_EQ(Exec("D251"), 3);
  EXPECT_EQ(Exec("H251"), 3);
  ASSERT_EQ(Exec("D4"), 0);
  EXPECT_EQ(ch->GetCorrector(), 4);
  EXPECT_EQ(Exec("H5"), 3);  // length and radius corrector must agree
  // With 0x2000 in general parameter 88, H5 is accepted although D4 is still active.
  SetGen(88, 0x2000);
  EXPECT_EQ(Exec("H5"), 0);
  EXPECT_EQ(ch->GetLengthCorrector(), 5);
}

TEST_F(ExecWords, StatementsAreRefusedOnTheImmediateLine) {
  EXPECT_EQ(Exec("[P1]=2", 1), 3);
  EXPECT_EQ(Exec("G40", 1), 3);
  EXPECT_EQ(Exec("FOR 2", 1), 3);
  EXPECT_EQ(Exec("ENDIF", 1), 3);  // accepted in immediate mode, but no IF is open
}

TEST_F(ExecWords, ModeCodes) {
  ASSERT_EQ(Exec("G91"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_AbsoluteMode, 0);
  ASSERT_EQ(Exec("G90"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_AbsoluteMode, 1);
  ASSERT_EQ(Exec("G10 F2500"), 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_RapidFeed, 2500);
  ASSERT_EQ(Exec("G12 V150"), 0);
  EXPECT_EQ(IsoChannelProbe::Feeds(*ch).m_RampValue, 150);
  ASSERT_EQ(Exec("G21"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_WaitMode, 1);
  // G25 changes two fields: the mode code becomes 25 and the wait mode goes from the 1 left by G21
  // to 3.
  ASSERT_EQ(Exec("G25"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_ProgramModeCode, 25);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_WaitMode, 3);
  ch->SetActiveCycle(191);
  ASSERT_EQ(Exec("G80"), 0);
  EXPECT_EQ(IsoChannelProbe::Modal(*ch).m_ActiveCycle, 80);
}

}  // namespace
