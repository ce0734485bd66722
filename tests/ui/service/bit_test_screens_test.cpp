// The flag and FMD screens as the technician uses them: paging through the bytes, toggling a bit
// with "Set bit" or its row's button, and the states shown in the frame buffer.
#include "tests/ui/ScreenFixture.h"

#include <string>
#include <vector>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/service/BitTestScreens.h"

namespace {

class BitTestScreens : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    g_MainFrame.SetAccessLevel(3);  // the PLC page asks no password
  }
  template <class Screen>
  void Check(int key, int32_t pages, int32_t (PLC_Module::*get)(int32_t, int32_t),
             void (PLC_Module::*set)(int32_t, int32_t, int32_t)) {
    PLC_Module& plc = g_CNC.Plc();
    auto* screen = PressTo<Screen>({Soft(8), Soft(2), Soft(2), key});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Text(screen->PageCell()), L"") << "before the first refresh";
    EXPECT_EQ(Text(screen->NumberCell(0)), L"");
    for (int r = 0; r < 8; ++r) (plc.*set)(0, r, 0);
    (plc.*set)(pages - 1, 2, 1);

    Refresh();
    EXPECT_EQ(Text(screen->PageCell()), L"0");
    for (int r = 0; r < 8; ++r) EXPECT_EQ(Text(screen->NumberCell(r)), std::to_wstring(r + 1));

    // The last page, and no further.
    for (int i = 0; i < pages + 2; ++i) Key(605);
    Refresh();
    EXPECT_EQ(screen->GetPage(), pages - 1);
    EXPECT_EQ(Text(screen->PageCell()), std::to_wstring(pages - 1));
    for (int r = 0; r < 8; ++r) EXPECT_EQ(Text(screen->NumberCell(r)), std::to_wstring(8 * (pages - 1) + r + 1));
    EXPECT_EQ(Text(screen->ValueCell(2)), L"ON");
    EXPECT_EQ(Text(screen->ValueCell(3)), L"OFF");
    for (int i = 0; i < pages + 2; ++i) Key(604);
    EXPECT_EQ(screen->GetPage(), 0);

    // "Set bit" with no row chosen: bit 0; twice gives the bit back.
    Key(650);
    EXPECT_EQ((plc.*get)(0, 0), 1);
    Key(650);
    EXPECT_EQ((plc.*get)(0, 0), 0);
    Key(650);

    // Row 5's button takes the focus; the row stays chosen across a page change.
    Pm()->SetFocus(screen->SetButton(5));
    Run();
    ASSERT_EQ(screen->GetSelectedRow(), 5);
    Key(605);
    Key(650);
    EXPECT_EQ((plc.*get)(1, 5), 1);
    EXPECT_EQ((plc.*get)(0, 5), 0);
    // Activating the focused button (Enter or Space) toggles its row as well.
    Key(gui::KEY_ENTER);
    EXPECT_EQ((plc.*get)(1, 5), 0);
    Key(gui::KEY_SPACE);
    EXPECT_EQ((plc.*get)(1, 5), 1);
    Key(604);

    // The states, drawn: ON on green, OFF on red.
    Refresh();
    EXPECT_EQ(Text(screen->ValueCell(0)), L"ON");
    EXPECT_GT(CountColor(Inside(screen->ValueCell(0)), 82), 0);
    EXPECT_EQ(CountColor(Inside(screen->ValueCell(0)), 9), 0);
    EXPECT_EQ(Text(screen->ValueCell(1)), L"OFF");
    EXPECT_GT(CountColor(Inside(screen->ValueCell(1)), 9), 0);
    EXPECT_EQ(CountColor(Inside(screen->ValueCell(1)), 82), 0);
    (plc.*set)(0, 0, 0);
    (plc.*set)(1, 5, 0);
    (plc.*set)(pages - 1, 2, 0);
    Key(27);
    EXPECT_EQ(Screen::GetInstanceCount(), 0);
  }
};

TEST_F(BitTestScreens, Flags) { Check<FlagTestScreen>(Soft(4), 50, &PLC_Module::GetFlagBit, &PLC_Module::SetFlagBit); }

TEST_F(BitTestScreens, Fmd) { Check<FmdTestScreen>(Soft(5), 3, &PLC_Module::GetFmdBit, &PLC_Module::SetFmdBit); }

}  // namespace
