// The jog screen: the selector and pushbutton inputs as the conditioned hardware input shows
// them (forced, inverted) at the next refresh, without the input filter's delay.
#include "tests/ui/ScreenFixture.h"

#include "core/CNC.h"
#include "io/plc/PLC_Module.h"
#include "tests/ui/menu/MenuFixture.h"
#include "ui/service/JogTestScreen.h"

namespace {

class JogScreen : public MenuFixture {};

TEST_F(JogScreen, ShowsForcedAndInvertedInputsAtOnce) {
  // Setup, Test, Axis test, jog.
  auto* screen = PressTo<JogTestScreen>({Soft(8), Soft(2), Soft(1), Soft(5)});
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(TitleShown(), LS(3401));
  EXPECT_EQ(Text(screen->ValueCell(1, 0)), L"");
  EXPECT_EQ(screen->ValueCell(1, 0)->GetColor(0), PegColorRed);

  PLC_Module& plc = g_CNC.Plc();
  const int32_t before = plc.GetHardwareInputBit(21, 3);
  plc.ForceInputBit(1, 21, 2, 1);
  plc.ForceInputBit(1, 1, 0, 0);
  plc.SetInputInversion(21, 1 << 3);
  Refresh();
  EXPECT_EQ(Text(screen->ValueCell(1, 2)), L"ON");
  EXPECT_EQ(screen->ValueCell(1, 2)->GetColor(0), 82);
  EXPECT_EQ(Text(screen->ValueCell(0, 0)), L"OFF");
  EXPECT_EQ(Text(screen->ValueCell(1, 3)), before ? L"OFF" : L"ON") << "inverted";
  // Bits nobody watches stay blank.
  EXPECT_EQ(Text(screen->ValueCell(0, 4)), L"");
  EXPECT_EQ(Text(screen->ValueCell(2, 3)), L"");
  EXPECT_NE(Text(screen->ValueCell(2, 2)), L"");

  plc.ForceInputBit(1, 21, 2, 0);
  Refresh();
  EXPECT_EQ(Text(screen->ValueCell(1, 2)), L"OFF");
  plc.ForceInputBit(0, 21, 2, 0);
  plc.ForceInputBit(0, 1, 0, 0);
  plc.SetInputInversion(21, 0);
  for (int key : {650, 604, 605}) Key(key);
  EXPECT_EQ(g_MainFrame.GetCurrentScreen(), screen);
  Key(658);
  EXPECT_EQ(JogTestScreen::GetInstanceCount(), 0);
}

}  // namespace
