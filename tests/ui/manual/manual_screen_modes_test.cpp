// The manual-mode screen's object and its ways of opening: what each opener gets back, the PLC
// flag of an open screen, the feed mode of over-travel unlock, the memo lines' notice and the
// layout.
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/manual/ManualScreenProbe.h"

namespace {

class ManualModes : public ManualFixture {};

TEST_F(ManualModes, FlagCountAndOpenFlagComeBackAfterClose) {
  const int32_t before = ManualScreen::GetInstanceCount();
  ManualScreen* s = Open();
  EXPECT_EQ(ManualScreen::GetInstanceCount(), before + 1);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(1, 6), 1);
  EXPECT_TRUE(Until([&] { return ManualScreenProbe::Running(s); }));
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), s);
  Close();
  EXPECT_EQ(ManualScreen::GetInstanceCount(), before);
  EXPECT_EQ(g_CNC.Plc().GetFlagBit(1, 6), 0);
  EXPECT_EQ(m_Opener->openFlag, 0);
  EXPECT_EQ(m_Opener->Count(ManualScreen::MSG_OPEN_LOOP_DONE), 0);
  EXPECT_EQ(m_Opener->Count(ManualScreen::MSG_LINES_MEMORISED), 0);
}

}  // namespace
