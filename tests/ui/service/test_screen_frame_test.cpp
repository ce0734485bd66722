// The frame the diagnostic test screens share, tried on the flag screen as the main menu opens
// it: one copy, the window limit, the common keys and the 40 ms refresh, in front or behind.
#include "tests/ui/ScreenFixture.h"

#include <vector>

#include "core/CNC.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/frame/ScreenRegistry.h"
#include "ui/service/TestScreens.h"

namespace {

class TestScreenFrameTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    g_MainFrame.SetAccessLevel(3);  // the PLC page asks no password
  }
  // Setup, Test, PLC, FLAG.
  const std::vector<int> kOpenFlags{Soft(8), Soft(2), Soft(2), Soft(4)};
  FlagTestScreen* OpenFlags() {
    Press(kOpenFlags);
    return dynamic_cast<FlagTestScreen*>(g_MainFrame.GetCurrentScreen());
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      krn::AdvanceTimeUs(20'000);
      Run();
    }
  }
};

TEST_F(TestScreenFrameTest, OpeningAnOpenScreenBringsTheSameCopyBackAsItWasLeft) {
  FlagTestScreen* flags = OpenFlags();
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(TitleShown(), LS(3419));
  EXPECT_EQ(KeyShown(0), LS(1941));
  Press({605, 605, 9, 9});
  const int32_t row = flags->GetSelectedRow();
  ASSERT_EQ(flags->GetPage(), 2);

  Press({659});
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
  EXPECT_EQ(TitleShown(), LS(644));
  EXPECT_EQ(FlagTestScreen::GetInstanceCount(), 1);

  EXPECT_EQ(OpenFlags(), flags);
  EXPECT_EQ(FlagTestScreen::GetInstanceCount(), 1);
  EXPECT_EQ(TitleShown(), LS(3419));
  EXPECT_EQ(KeyShown(0), LS(1941));
  EXPECT_EQ(flags->GetPage(), 2);
  EXPECT_EQ(flags->GetSelectedRow(), row);
  Key(27);
}

TEST_F(TestScreenFrameTest, WithNineteenScreensOnlyTheWindowLimitBoxComes) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    if (open) OpenFlags();
    g_MainFrame.ShowScreen(menu);
    const int32_t copies = FlagTestScreen::GetInstanceCount();
    std::vector<TestScreen> fill(19 - g_MainFrame.GetScreenCount());
    for (TestScreen& s : fill) g_MainFrame.RegisterScreen(&s, 1060, 651, 651, 651, 651, 651, 651, 651, 651);
    ASSERT_EQ(g_MainFrame.GetScreenCount(), 19);
    g_MainFrame.ShowScreen(menu);
    Press({659, Soft(8), Soft(2), Soft(2)});
    PressWatched({Soft(4)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, LS(1060));
    EXPECT_EQ(seen[0].text.rfind(LS(421), 0), 0u) << "text";
    EXPECT_EQ(FlagTestScreen::GetInstanceCount(), copies);
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu) << "an open copy is not brought forward either";
    for (TestScreen& s : fill) g_MainFrame.UnregisterScreen(&s, 0);
  }
}

TEST_F(TestScreenFrameTest, TwoClosingKeysInARowCloseOnceAndGiveTheMenuBack) {
  for (int closeKey : {27, 658}) {
    SCOPED_TRACE(closeKey);
    const int32_t registered = g_MainFrame.GetScreenCount();
    Press({Soft(8), Soft(2), Soft(2)});
    const std::wstring title = TitleShown(), key = KeyShown(0);
    Press({Soft(4)});
    ASSERT_NE(dynamic_cast<FlagTestScreen*>(g_MainFrame.GetCurrentScreen()), nullptr);
    ASSERT_EQ(g_MainFrame.GetScreenCount(), registered + 1);
    Queue({closeKey, closeKey});
    Run();
    EXPECT_EQ(FlagTestScreen::GetInstanceCount(), 0);
    EXPECT_EQ(g_MainFrame.GetScreenCount(), registered);
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
    EXPECT_EQ(TitleShown(), title);
    EXPECT_EQ(KeyShown(0), key);
    Press({659});
  }
}

TEST_F(TestScreenFrameTest, RefreshesEveryTwoTicksAlsoBehindTheMainMenu) {
  FlagTestScreen* flags = OpenFlags();
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(Text(flags->PageCell()), L"");
  Ticks(1);
  EXPECT_EQ(Text(flags->PageCell()), L"") << "refreshed after one tick";
  Ticks(1);
  EXPECT_EQ(Text(flags->PageCell()), L"0");

  Press({659});
  ASSERT_EQ(g_MainFrame.GetCurrentScreen(), menu);
  EXPECT_EQ(FlagTestScreen::GetInstanceCount(), 1);
  g_CNC.Plc().SetFlagBit(0, 3, 1);
  Ticks(1);
  EXPECT_EQ(Text(flags->ValueCell(3)), L"OFF");
  Ticks(1);
  EXPECT_EQ(Text(flags->ValueCell(3)), L"ON");
  g_CNC.Plc().SetFlagBit(0, 3, 0);

  // F11 from the screen brings the next registered one forward and leaves it open.
  Press(kOpenFlags);
  Press({660});
  EXPECT_NE(g_MainFrame.GetCurrentScreen(), flags);
  EXPECT_EQ(FlagTestScreen::GetInstanceCount(), 1);
  g_MainFrame.ShowScreen(flags);
  Key(27);
}

TEST_F(TestScreenFrameTest, TraceIndexStartsAtZeroWhenArmedAndWrapsAfterTheLastSlot) {
  g_CNC.StartTrace(0);
  for (int i = 0; i < 17; ++i) g_CNC.SampleTrace();
  g_CNC.StartTrace(1);
  EXPECT_EQ(g_CNC.GetTraceWriteIndex(), 0);
  for (int i = 0; i < 9999; ++i) g_CNC.SampleTrace();
  EXPECT_EQ(g_CNC.GetTraceWriteIndex(), 9999);
  g_CNC.SampleTrace();
  EXPECT_EQ(g_CNC.GetTraceWriteIndex(), 0);
  g_CNC.StopTrace();
}

}  // namespace
