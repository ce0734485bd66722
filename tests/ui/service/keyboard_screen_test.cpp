// The keyboard screen: the code of each key the keyboard delivers (F9 among them, which does not
// close it), the upper keyboard's code and the lower keyboard's inputs as conditioned.
#include "tests/ui/ScreenFixture.h"

#include <string>

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/service/KeyboardTestScreen.h"

namespace {

class KeyboardScreen : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // Setup, Test, Keyboard.
    screen = PressTo<KeyboardTestScreen>({Soft(8), Soft(2), Soft(3)});
    ASSERT_NE(screen, nullptr);
  }
  KeyboardTestScreen* screen = nullptr;
};

TEST_F(KeyboardScreen, ShowsTheCodeOfEveryKeyAndClosesOnEscOnly) {
  EXPECT_EQ(Text(screen->KeyCodeField()), L"");
  Refresh();
  EXPECT_EQ(Text(screen->KeyCodeField()), L"0");

  struct Case {
    uint16_t scan;
    const wchar_t* shown;
  } cases[] = {{0x3B, L"650"}, {0x3C, L"651"}, {0x42, L"657"}, {0x43, L"658"}, {0x58, L"661"},
               {0x1C, L"13"},  {0x0E, L"8"},   {0x0F, L"9"},   {0xE049, L"604"}};
  for (const Case& c : cases) {
    krn::InjectKey(c.scan, true, 0);
    Run();
    krn::InjectKey(c.scan, false, 0);  // the release leaves the field
    Run();
    Refresh();
    EXPECT_EQ(Text(screen->KeyCodeField()), c.shown) << std::hex << c.scan;
    EXPECT_EQ(g_MainFrame.GetCurrentScreen(), screen) << "still open";
  }

  // F10 brings the main menu and leaves the screen open; back on it, the field shows 659.
  Key(659);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), menu);
  EXPECT_EQ(KeyboardTestScreen::GetInstanceCount(), 1);
  Press({Soft(8), Soft(2), Soft(3)});
  ASSERT_EQ(g_MainFrame.GetCurrentScreen(), screen);
  Refresh();
  EXPECT_EQ(Text(screen->KeyCodeField()), L"659");
  Key(27);
  EXPECT_EQ(KeyboardTestScreen::GetInstanceCount(), 0);
}

TEST_F(KeyboardScreen, ShowsTheUpperKeyboardCodeAndTheLowerKeyboardsInputs) {
  PLC_Module& plc = g_CNC.Plc();
  plc.SetTemporary(17, 200);
  plc.ForceInputBit(1, 18, 0, 1);
  plc.ForceInputBit(1, 22, 4, 1);
  plc.ForceInputBit(1, 22, 0, 1);
  plc.ForceInputBit(1, 19, 7, 0);
  Refresh();
  EXPECT_EQ(Text(screen->UpperCodeField()), L"200");
  EXPECT_EQ(Text(screen->ValueCell(0, 0)), L"ON");
  EXPECT_EQ(screen->ValueCell(0, 0)->GetColor(0), 82);
  EXPECT_EQ(Text(screen->ValueCell(3, 4)), L"ON");
  EXPECT_EQ(Text(screen->ValueCell(1, 7)), L"OFF");
  EXPECT_EQ(Text(screen->ValueCell(3, 0)), L"") << "byte 22 shows only keys 25 and EME";
  EXPECT_EQ(screen->ValueCell(3, 0)->GetColor(0), PegColorRed);
  plc.SetTemporary(17, 0);
  for (auto [byte, bit] : {std::pair{18, 0}, {22, 4}, {22, 0}, {19, 7}}) plc.ForceInputBit(0, byte, bit, 0);
  Refresh();
  EXPECT_EQ(Text(screen->UpperCodeField()), L"0");
  Key(27);
}

}  // namespace
